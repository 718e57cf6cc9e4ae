#pragma once
// The promises of the timer interface (client/core/Timer.h), one suite for every
// implementation: the fake timers, Qt's and Win32's. A test file instantiates it with a
// driver:
//
//   struct Driver {
//       TimerFactory& Factory();
//       // Lets the timers run until done() holds; false if it never does in a generous
//       // time (no test depends on how long a tick takes).
//       bool RunUntil(const std::function<bool()>& done);
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, TimerContract, Driver);
//
// What only a fake clock can show (when exactly a timer fires) is tested on the fake.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/core/Timer.h"

namespace norvela::testing {

template <class Driver>
class TimerContract : public ::testing::Test {
protected:
    // Runs the timers until a probe timer of its own has ticked twice: time enough for
    // any timer that should not fire to have fired.
    void RunAWhile() {
        int probed = 0;
        auto probe = driver.Factory().CreateTimer([&] { ++probed; });
        probe->SetInterval(20);
        probe->SetEnabled(true);
        ASSERT_TRUE(driver.RunUntil([&] { return probed >= 2; }));
    }
    // A new timer with a tick counter, enabled at interval ms.
    std::unique_ptr<Timer> Counting(int& ticks, int interval, bool enabled = true) {
        auto timer = driver.Factory().CreateTimer([&ticks] { ++ticks; });
        timer->SetInterval(interval);
        timer->SetEnabled(enabled);
        return timer;
    }

    Driver driver;
};

TYPED_TEST_SUITE_P(TimerContract);

TYPED_TEST_P(TimerContract, ANewTimerIsDisabledWithIntervalZero) {
    auto timer = this->driver.Factory().CreateTimer([] {});
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 0);
    timer->SetInterval(250);
    timer->SetEnabled(true);
    EXPECT_EQ(timer->Interval(), 250);
    EXPECT_TRUE(timer->Enabled());
}

TYPED_TEST_P(TimerContract, FiresAgainAndAgainWhileEnabled) {
    int ticks = 0;
    auto timer = this->Counting(ticks, 5);
    ASSERT_TRUE(this->driver.RunUntil([&] { return ticks >= 3; }));
    timer->SetEnabled(false);
    const int stopped = ticks;
    this->RunAWhile();
    EXPECT_EQ(ticks, stopped);
}

TYPED_TEST_P(TimerContract, DisabledTimersAndIntervalsOfZeroOrLessNeverFire) {
    int ticks = 0;
    auto zero = this->Counting(ticks, 0);
    auto negative = this->Counting(ticks, -5);
    auto disabled = this->Counting(ticks, 1, false);
    this->RunAWhile();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(zero->Enabled());
    EXPECT_FALSE(disabled->Enabled());
}

TYPED_TEST_P(TimerContract, ATickMayDestroyItsOwnTimerAndCreateAnother) {
    int ticks = 0;
    int otherTicks = 0;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<Timer> other;
    timer = this->driver.Factory().CreateTimer([&] {
        ++ticks;
        timer.reset();
        other = this->Counting(otherTicks, 1);
    });
    timer->SetInterval(1);
    timer->SetEnabled(true);
    ASSERT_TRUE(this->driver.RunUntil([&] { return otherTicks >= 2; }));
    this->RunAWhile();
    EXPECT_EQ(ticks, 1);
}

TYPED_TEST_P(TimerContract, ATickMayDisableItsOwnTimer) {
    int ticks = 0;
    std::unique_ptr<Timer> timer;
    timer = this->driver.Factory().CreateTimer([&] {
        ++ticks;
        timer->SetEnabled(false);
    });
    timer->SetInterval(1);
    timer->SetEnabled(true);
    ASSERT_TRUE(this->driver.RunUntil([&] { return ticks >= 1; }));
    this->RunAWhile();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer->Enabled());
}

REGISTER_TYPED_TEST_SUITE_P(TimerContract, ANewTimerIsDisabledWithIntervalZero,
                            FiresAgainAndAgainWhileEnabled,
                            DisabledTimersAndIntervalsOfZeroOrLessNeverFire,
                            ATickMayDestroyItsOwnTimerAndCreateAnother, ATickMayDisableItsOwnTimer);

}  // namespace norvela::testing
