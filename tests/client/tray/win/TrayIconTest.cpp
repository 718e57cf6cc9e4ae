// The tray icon against a stand-in for the shell's call: an add the shell refuses (at
// log-on it may not be ready) is tried again until it succeeds; nothing is modified or
// removed that the shell never took.
#include "client/tray/win/TrayIcon.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../win/WinTestSupport.h"

namespace norvela::testing {
namespace {

struct ShellStandIn {
    int refusals = 0;          // NIM_ADD calls still to refuse
    std::vector<DWORD> calls;  // every call's message
};
ShellStandIn shell;

BOOL StandInNotify(DWORD message, NOTIFYICONDATAW*) {
    shell.calls.push_back(message);
    if (message == NIM_ADD && shell.refusals > 0) {
        --shell.refusals;
        return FALSE;
    }
    return TRUE;
}

TEST(TrayIcon, AnAddTheShellRefusesIsTriedAgainUntilItSucceeds) {
    shell = ShellStandIn{2, {}};
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        TrayIcon tray(window, {}, StandInNotify);
        tray.TrayIconSet(-1, LoadIconW(nullptr, IDI_APPLICATION), "-3 °C", 1);
        EXPECT_TRUE(tray.IsAdded());
        EXPECT_FALSE(tray.IsShown());
        tray.TrayTipChange("-4 °C");  // not shown yet: nothing to modify
        EXPECT_EQ(shell.calls, std::vector<DWORD>{NIM_ADD});

        ASSERT_TRUE(PumpUntil([&] { return tray.IsShown(); }, 4 * TrayIcon::kRetryMs + 2000));
        EXPECT_EQ(shell.calls, (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_ADD}));
        EXPECT_EQ(tray.Tip(), L"-4 °C");  // the add carries the newest tip

        tray.TrayTipChange("-5 °C");
        tray.TrayIconSet(0, nullptr, "", 1);
        EXPECT_EQ(shell.calls,
                  (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_ADD, NIM_MODIFY, NIM_DELETE}));
    }
    // Removed while the shell still refuses: the retries stop.
    shell = ShellStandIn{100, {}};
    {
        TrayIcon tray(window, {}, StandInNotify);
        tray.TrayIconSet(-1, LoadIconW(nullptr, IDI_APPLICATION), "", 1);
        tray.TrayIconSet(0, nullptr, "", 1);
        PumpUntil([] { return false; }, 2 * TrayIcon::kRetryMs + 500);
        EXPECT_EQ(shell.calls, std::vector<DWORD>{NIM_ADD});
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace norvela::testing
