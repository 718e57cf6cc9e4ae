// The Qt timers behind the client's timer interface keep the promises of the fake ones.
#include <QTest>

#include "client/ui/QtTimerFactory.h"
#include "tests/support/TimerContract.h"

namespace norvela::testing {
namespace {

struct QtTimerDriver {
    TimerFactory& Factory() { return timers; }
    bool RunUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    QtTimerFactory timers;
};
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, TimerContract, QtTimerDriver);

}  // namespace
}  // namespace norvela::testing
