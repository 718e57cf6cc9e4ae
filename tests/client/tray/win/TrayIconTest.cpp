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
    NOTIFYICONDATAW last{};    // the last call's record
};
ShellStandIn shell;

BOOL StandInNotify(DWORD message, NOTIFYICONDATAW* data) {
    shell.calls.push_back(message);
    shell.last = *data;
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

// A frost or heat alert: a balloon of the icon with the warning icon and the system's own
// sound (NIIF_NOSOUND left off), said only once the shell has the icon.
TEST(TrayIcon, ABalloonCarriesTitleAndTextOnceTheShellHasTheIcon) {
    shell = ShellStandIn{1, {}};
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        TrayIcon tray(window, {}, StandInNotify);
        tray.TrayIconSet(-1, LoadIconW(nullptr, IDI_APPLICATION), "-3 °C", 1);
        tray.ShowBalloon("Заморозки: −0.4 °C", "Измерено 12.12.2026 в 11:59");
        EXPECT_EQ(shell.calls, std::vector<DWORD>{NIM_ADD});  // refused: nothing to show on
        ASSERT_TRUE(PumpUntil([&] { return tray.IsShown(); }, 2 * TrayIcon::kRetryMs + 2000));
        tray.ShowBalloon("Жара: +30.2 °C", "Измерено 12.12.2026 в 15:00");
        EXPECT_EQ(shell.calls.back(), static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(shell.last.uFlags, static_cast<UINT>(NIF_INFO));
        EXPECT_EQ(shell.last.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));
        EXPECT_STREQ(shell.last.szInfoTitle, L"Жара: +30.2 °C");
        EXPECT_STREQ(shell.last.szInfo, L"Измерено 12.12.2026 в 15:00");
        EXPECT_EQ(tray.LastBalloon(), L"Жара: +30.2 °C\nИзмерено 12.12.2026 в 15:00");
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace norvela::testing
