/*
 * Tests the fake clock and timers. Advance fires due timers in time order and moves the clock to
 * each tick. A callback may destroy its own timer, and re-enabling a timer restarts its interval.
 * The shared TimerContract suite also runs over these fakes.
 */
#include <gtest/gtest.h>

#include "tests/support/FakeTime.h"
#include "tests/support/TimerContract.h"

namespace norvela::testing {
namespace {

TEST(FakeTimers, FireInTimeOrderAndSurviveSelfDestruction) {
    FakeClock clock;
    FakeTimerFactory timers(clock);
    std::vector<std::string> log;
    std::unique_ptr<Timer> once;
    auto every = timers.CreateTimer([&] { log.push_back("1s@" + std::to_string(clock.ElapsedMs())); });
    every->SetInterval(1000);
    every->SetEnabled(true);
    once = timers.CreateTimer([&] {
        log.push_back("once@" + std::to_string(clock.ElapsedMs()));
        once.reset();  // a tick may remove its own timer
    });
    once->SetInterval(1500);
    once->SetEnabled(true);

    // Over 3000 ms the ticks fall at 1000, 1500 (once), 2000 and 3000. Once the one-shot timer
    // resets its own pointer, it never fires again.
    timers.Advance(3000);

    EXPECT_EQ(log, (std::vector<std::string>{"1s@1000", "once@1500", "1s@2000", "1s@3000"}));
    // Only the repeating timer is still alive.
    EXPECT_EQ(timers.LiveCount(), 1);
    EXPECT_EQ(clock.ElapsedMs(), 3000);
}

TEST(FakeTimers, EnablingStartsANewInterval) {
    FakeClock clock;
    FakeTimerFactory timers(clock);
    int ticks = 0;
    auto t = timers.CreateTimer([&] { ++ticks; });
    t->SetInterval(2000);
    t->SetEnabled(true);
    // The timer is restarted 1500 ms in, so its next tick is due 2000 ms later: nothing happens
    // after 1999 ms, and it fires 1 ms after that.
    timers.Advance(1500);
    t->SetEnabled(false);
    t->SetEnabled(true);  // restarts: next tick 2000 ms from now
    timers.Advance(1999);
    EXPECT_EQ(ticks, 0);
    timers.Advance(1);
    EXPECT_EQ(ticks, 1);
}

// The fake timers keep the promises the Qt and Win32 timers keep.
struct FakeTimerDriver {
    TimerFactory& Factory() { return timers; }
    bool RunUntil(const std::function<bool()>& done) {
        // Fake time advances in 5 ms steps for at most 60 s. The final done() result tells the
        // contract whether the condition was met in that time.
        for (int ms = 0; ms < 60000 && !done(); ms += 5) {
            timers.Advance(5);
        }
        return done();
    }
    FakeClock clock;
    FakeTimerFactory timers{clock};
};
// The shared timer contract runs with this driver under the prefix Fake.
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, TimerContract, FakeTimerDriver);

}  // namespace
}  // namespace norvela::testing
