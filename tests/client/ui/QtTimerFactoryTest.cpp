// The Qt timers behind the client's timer interface: the mechanics the fake timers
// promise as well (a tick may destroy its own timer; interval 0 never fires).
#include <gtest/gtest.h>

#include <QTest>

#include "client/ui/QtTimerFactory.h"

namespace norvela {
namespace {

TEST(QtTimerFactoryTest, TickMayDestroyItsOwnTimer) {
    QtTimerFactory factory;
    std::unique_ptr<Timer> timer;
    int ticks = 0;
    timer = factory.CreateTimer([&] {
        ++ticks;
        timer.reset();
    });
    timer->SetInterval(1);
    timer->SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer == nullptr; }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(ticks, 1);
}

TEST(QtTimerFactoryTest, ZeroIntervalAndDisabledTimersNeverFire) {
    QtTimerFactory factory;
    int ticks = 0;
    auto zero = factory.CreateTimer([&] { ++ticks; });
    zero->SetEnabled(true);
    auto disabled = factory.CreateTimer([&] { ++ticks; });
    disabled->SetInterval(1);
    bool probed = false;
    auto probe = factory.CreateTimer([&] { probed = true; });
    probe->SetInterval(20);
    probe->SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probed; }, 2000));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(zero->Enabled());
    EXPECT_FALSE(disabled->Enabled());
}

}  // namespace
}  // namespace norvela
