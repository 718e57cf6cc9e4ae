// The Win32 timers behind the client's timer interface keep the promises of the fake
// ones, driven by the message loop.
#include "client/win/WinTimerFactory.h"
#include "tests/client/win/WinTestSupport.h"
#include "tests/support/TimerContract.h"

namespace norvela::testing {
namespace {

struct WinTimerDriver {
    TimerFactory& Factory() { return timers; }
    bool RunUntil(const std::function<bool()>& done) { return PumpUntil(done); }
    WinTimerFactory timers;
};
INSTANTIATE_TYPED_TEST_SUITE_P(Win, TimerContract, WinTimerDriver);

}  // namespace
}  // namespace norvela::testing
