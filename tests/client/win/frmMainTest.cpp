// The Win32 face of the main window over the fake platform: window styles, the pop-up
// menu, what the windows show, and how the windows' messages reach the rules
// (tests/client/core/MainWindowTest.cpp holds the rules).
#include <gtest/gtest.h>

#include "client/win/frmMain.h"

#include <commctrl.h>

#include <filesystem>

#include "client/core/DisplayFormat.h"
#include "client/history/core/SqliteHistoryStore.h"
#include "common/win/LibTool.h"
#include "common/win/WideText.h"
#include "tests/client/win/WinTestSupport.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {
namespace {

// The 64-character buffer starts zeroed, so a missing item reads as empty and longer texts are cut
// short.
std::wstring MenuText(HMENU menu, UINT item, UINT by = MF_BYCOMMAND) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, item, text, 64, by);
    return text;
}

bool Checked(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

LONG_PTR ExStyle(HWND window) {
    return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

// The constructor stores an address choice and a temperature before each test, so formats have a
// known value to show.
class frmMainTest : public ::testing::Test {
protected:
    frmMainTest() {
        store.WriteSetting("Settings", "NumIP", "3");
        store.WriteSetting("Settings", "InetIP", "127.0.0.1");
        store.WriteSetting("Settings", "Temper", "-19.46");
    }
    // Shutdown posts a quit message. The queue is drained so that message cannot end a pump loop
    // in a later test on the same thread.
    ~frmMainTest() override {
        if (main) {
            main->Shutdown();
        }
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // drops the quit message of the shutdown
        }
    }

    frmMain& Load() {
        // No message callback and empty extras. The write log is cleared, so tests see only writes
        // after start-up.
        main.emplace(frmMain::Platform{fake.Services(), nullptr, {}});
        EXPECT_TRUE(main->Load());
        store.ClearWrites();
        return *main;
    }

    FakeClientPlatform fake;
    FakeSocket& socket = fake.socket;
    MemorySettingsStore& store = fake.store;
    // Optional, so a test can build the window with its own platform and destroy it at a chosen
    // moment.
    std::optional<frmMain> main;
};

TEST_F(frmMainTest, WindowsAreTopmostOwnedByAHiddenWindowAndLayered) {
    frmMain& m = Load();
    const HWND owner = m.OwnerWindow();
    EXPECT_FALSE(IsWindowVisible(owner));
    for (HWND window : {m.Window(), m.CompactWindow()}) {
        EXPECT_EQ(GetWindow(window, GW_OWNER), owner);  // owned: out of the taskbar
        EXPECT_NE(ExStyle(window) & WS_EX_TOPMOST, 0);
        EXPECT_EQ(ExStyle(window) & WS_EX_APPWINDOW, 0);
    }
    EXPECT_NE(ExStyle(m.CompactWindow()) & WS_EX_TOOLWINDOW, 0);
    // The compact window has a border but no title bar: of the caption bits, only WS_BORDER is
    // set.
    EXPECT_EQ(GetWindowLongPtrW(m.CompactWindow(), GWL_STYLE) & WS_CAPTION, WS_BORDER);
    EXPECT_NE(GetWindowLongPtrW(m.Window(), GWL_STYLE) & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(GetWindowLongPtrW(m.Window(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    EXPECT_TRUE(IsWindowVisible(m.Window()));
    EXPECT_FALSE(IsWindowVisible(m.CompactWindow()));

    // Transparency percent to alpha. The expected values match 255 × (100 − level) / 100 rounded
    // down: 50 gives 127 and 80 gives 51.
    for (const auto& [level, alpha] : {std::pair{0, 255}, std::pair{50, 127}, std::pair{80, 51}}) {
        m.Rules().ApplyTransparency(level);
        for (HWND window : {m.Window(), m.CompactWindow()}) {
            BYTE got = 0;
            DWORD flags = 0;
            EXPECT_NE(ExStyle(window) & WS_EX_LAYERED, 0);
            ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &got, &flags));
            EXPECT_EQ(got, alpha) << level;
            EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
        }
    }
}

TEST_F(frmMainTest, MenuHasTheDesignItemsFormatsAndCheckMarks) {
    frmMain& m = Load();
    const HMENU menu = m.PopUp();
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), L"Скрыть");
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(MenuText(menu, 2, MF_BYPOSITION), L"Вид");
    EXPECT_EQ(MenuText(menu, 3, MF_BYPOSITION), L"Формат");
    EXPECT_EQ(MenuText(menu, 4, MF_BYPOSITION), L"История…");
    EXPECT_EQ(MenuText(menu, 5, MF_BYPOSITION), L"Настройка");
    EXPECT_EQ(MenuText(menu, 6, MF_BYPOSITION), L"E&xit");
    // Without a history file the item is off.
    EXPECT_NE(GetMenuState(menu, kCmdHistory, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuText(menu, kCmdView0), L"Полный");
    EXPECT_EQ(MenuText(menu, kCmdView0 + 1), L"Краткий");

    // The format is set in the state directly. PrepareFormatMenu then rewrites captions and checks
    // from it.
    m.State().TmprFrmt = 4;
    m.Rules().PrepareFormatMenu();
    for (UINT i = 0; i < kFormatCount; ++i) {
        // Each caption is the same text FormatTemperature gives for -19.46 in that format.
        EXPECT_EQ(MenuText(menu, kCmdFormat0 + i),
                  Widen(FormatTemperature(-19.46, static_cast<int>(i))));
        EXPECT_EQ(Checked(menu, kCmdFormat0 + i), i == 4) << i;
    }
    EXPECT_TRUE(Checked(menu, kCmdView0));
    // Choosing the compact view through the menu moves the check mark to it.
    m.MenuCommand(kCmdView0 + 1);
    EXPECT_FALSE(Checked(menu, kCmdView0));
    EXPECT_TRUE(Checked(menu, kCmdView0 + 1));
}

TEST_F(frmMainTest, FormatChoiceShowsStoresAndResizesTheCompactWindow) {
    frmMain& m = Load();
    // Menu command for format 4.
    m.MenuCommand(kCmdFormat0 + 4);
    EXPECT_EQ(m.State().TmprFrmt, 4);
    EXPECT_EQ(m.TemperatureLabel().Text, L"-19.5 °C");
    EXPECT_EQ(m.CompactTemperatureLabel().Text, L"-19.5 °C");
    EXPECT_EQ(store.ReadSetting("Settings", "TmprFrmt", ""), "4");
    RECT compact{};
    GetClientRect(m.CompactWindow(), &compact);
    // 99 design units at 15 twips each, converted for this window: 99 pixels at 96 DPI.
    const int width = TwipsToPx(99 * 15.0, m.Window());
    EXPECT_EQ(m.TemperatureLabel().Rect.right - m.TemperatureLabel().Rect.left, width);
    EXPECT_EQ(compact.right - compact.left, width);
}

TEST_F(frmMainTest, ReplyShowsTheMeasurementInBothViewsAndTheTrayTip) {
    frmMain& m = Load();
    socket.Deliver("07.12.2012 09:24 -7.4", "127.0.0.1");
    EXPECT_EQ(m.TemperatureLabel().Text, L"-7.4");
    EXPECT_EQ(m.CompactTemperatureLabel().Text, L"-7.4");
    // The tray tip uses CRLF between the lines.
    EXPECT_EQ(m.Tray().Tip(), L"-7.4 °C\r\n07.12.2012 в 09:24");
    EXPECT_EQ(store.ReadSetting("Settings", "Date", ""), "07.12.2012");
}

// The history in the Windows client: "История…" opens the GDI+ window, a frost alert is a
// balloon at the tray icon, stale data greys the digits, the readings are in the file.
TEST_F(frmMainTest, HistoryOpensItsWindowAlertsInABalloonAndIsWritten) {
    namespace fs = std::filesystem;
    // A folder named after the process, so parallel runs do not share a file. It is removed first,
    // so leftovers from an earlier run cannot count.
    const fs::path folder = fs::temp_directory_path() /
                            ("norvela-win-history-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    store.WriteSetting("History", "FrostAlert", "True");
    store.WriteSetting("History", "StaleTray", "True");
    MainWindow::Services services = fake.Services();
    // The file lies in a subfolder that does not exist yet.
    services.historyPath = (folder / "Norvela" / "history.sqlite").string();
    main.emplace(frmMain::Platform{services, nullptr, {}});
    ASSERT_TRUE(main->Load());
    frmMain& m = *main;
    // With a history file, the history item is enabled.
    EXPECT_EQ(GetMenuState(m.PopUp(), kCmdHistory, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // A reading of 1.0 raises no frost alert. The next one, at -0.4, does.
    socket.Deliver("12.12.2026 11:58 1.0", "127.0.0.1");
    EXPECT_TRUE(m.Tray().LastBalloon().empty());
    socket.Deliver("12.12.2026 11:59 -0.4", "127.0.0.1");
    EXPECT_EQ(m.Tray().LastBalloon(), L"Заморозки: −0.4 °C\nИзмерено 12.12.2026 в 11:59");

    m.MenuCommand(kCmdHistory);
    ASSERT_NE(m.HistoryWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(m.HistoryWindow()->Handle()));
    // The window opens on period 0.
    EXPECT_EQ(m.HistoryWindow()->Shown().Period, 0);

    EXPECT_FALSE(m.Rules().TrayMuted());
    fake.timers.Advance(186 * 1000);  // three poll periods and the next look
    EXPECT_TRUE(m.Rules().TrayMuted());

    // Shutdown and destroying the window come before reading the file back, so the store is read
    // after the window is done with it.
    main->Shutdown();
    main.reset();
    std::vector<double> values;
    // Reads every stored reading over the full time range, in stored order.
    SqliteHistoryStore((folder / "Norvela" / "history.sqlite").string(),
                       SqliteHistoryStore::Mode::Read, 100)
        .Scan(0, INT64_MAX, false, [&](const StoredReading& r) { values.push_back(r.Value); });
    EXPECT_EQ(values, (std::vector<double>{1.0, -0.4}));
    fs::remove_all(folder);
}

TEST_F(frmMainTest, ShowHideToggleAndMinimiseInBothViews) {
    frmMain& m = Load();
    const HMENU menu = m.PopUp();
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(IsWindowVisible(m.Window()));
    EXPECT_EQ(m.State().Visible, 0);
    EXPECT_EQ(MenuText(menu, kCmdShow), L"Показать");
    // The tray icon's left press shows it again.
    SendMessageW(m.OwnerWindow(), kTrayCallbackMessage, 1, kTrayLeftButtonDown);
    EXPECT_TRUE(IsWindowVisible(m.Window()));
    EXPECT_EQ(m.State().Visible, 1);
    EXPECT_EQ(MenuText(menu, kCmdShow), L"Скрыть");
    // Minimising hides.
    SendMessageW(m.Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(m.Window()));
    // The window is hidden, not left iconic.
    EXPECT_FALSE(IsIconic(m.Window()));
    EXPECT_EQ(MenuText(menu, kCmdShow), L"Показать");

    // Choosing the compact view while hidden shows nothing.
    m.SetViewMode(1, false);
    EXPECT_FALSE(IsWindowVisible(m.CompactWindow()));
    // In the compact view, showing reveals only the compact window.
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(IsWindowVisible(m.CompactWindow()));
    EXPECT_FALSE(IsWindowVisible(m.Window()));
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(IsWindowVisible(m.CompactWindow()));
}

TEST_F(frmMainTest, SwitchingViewsAndBackReturnsTheFullWindowToItsPlace) {
    frmMain& m = Load();
    SetWindowPos(m.Window(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT before{};
    GetWindowRect(m.Window(), &before);
    m.SetViewMode(1, false);
    RECT compact{};
    GetWindowRect(m.CompactWindow(), &compact);
    // The label's left edge in the client area, less 150 twips converted to pixels for this
    // window.
    const int labelLeft = m.TemperatureLabel().Rect.left - TwipsToPx(150, m.Window());
    EXPECT_EQ(compact.left, before.left + labelLeft + 12);
    EXPECT_EQ(compact.top, before.top + 71);
    EXPECT_TRUE(IsWindowVisible(m.CompactWindow()));
    EXPECT_FALSE(IsWindowVisible(m.Window()));
    m.SetViewMode(0, false);
    RECT after{};
    GetWindowRect(m.Window(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

TEST_F(frmMainTest, ADenserScreenScalesTheDesignAndKeepsTheTexts) {
    frmMain& m = Load();
    const auto clientWidth = [](HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return client.right - client.left;
    };
    // The start-up density the expected widths assume.
    ASSERT_EQ(m.Dpi(), 96u);
    EXPECT_EQ(clientWidth(m.Window()), 145);  // 2175 twips at 15 twips a pixel
    const std::wstring text = m.TemperatureLabel().Text;
    RECT suggested{300, 200, 600, 500};
    // Simulates a move to a 144 DPI screen. The window must take the suggested rectangle's
    // position.
    SendMessageW(m.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(m.Dpi(), 144u);
    EXPECT_EQ(clientWidth(m.Window()), 218);  // 2175 twips at 10 twips a pixel
    // 1125 twips at 10 twips a pixel gives 112 pixels, and the compact window follows the label.
    EXPECT_EQ(m.TemperatureLabel().Rect.right - m.TemperatureLabel().Rect.left, 112);  // 1125 twips
    EXPECT_EQ(clientWidth(m.CompactWindow()), 112);
    // Only sizes change; the label's text stays the same.
    EXPECT_EQ(m.TemperatureLabel().Text, text);
    RECT place{};
    GetWindowRect(m.Window(), &place);
    EXPECT_EQ(place.left, 300);
    EXPECT_EQ(place.top, 200);
}

TEST_F(frmMainTest, ClosingWritesTheStateOnceAndEndsTheLoop) {
    frmMain& m = Load();
    m.SetViewMode(1, false);
    SetWindowPos(m.CompactWindow(), nullptr, 300, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(m.OwnerWindow(), WM_CLOSE, 0, 0);  // what taskkill and tools send
    EXPECT_TRUE(m.IsShutDown());
    std::vector<std::string> keys;
    for (const auto& write : store.Writes()) {
        keys.push_back(write.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"FormView", "Visible", "Top", "Left", "Date", "Time",
                                              "Temper"}));
    // Twips per pixel for this window's screen. Left and Top are stored as the window's pixels
    // times this value.
    const double twips = ScreenTwipsPerPixel(m.Window());
    EXPECT_EQ(store.ReadSetting("Settings", "FormView", ""), "1");
    EXPECT_DOUBLE_EQ(std::stod(store.ReadSetting("Settings", "Left", "")), 300 * twips);
    EXPECT_DOUBLE_EQ(std::stod(store.ReadSetting("Settings", "Top", "")), 90 * twips);
    EXPECT_FALSE(m.Tray().IsAdded());
    MSG quit{};
    // The close posted a quit message for the message loop.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    store.ClearWrites();
    // A later close of the main window and an end-of-session message write nothing more.
    SendMessageW(m.Window(), WM_CLOSE, 0, 0);
    SendMessageW(m.OwnerWindow(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(store.Writes().empty());  // once only
}

TEST_F(frmMainTest, BindFailureShowsTheMessageAndSavesNothing) {
    socket.bindFailure = SocketFailure(10048, "Address in use");
    std::string title;
    main.emplace(frmMain::Platform{
        fake.Services(), [&](const std::string& t, const std::string&) { title = t; }, {}});
    store.ClearWrites();
    EXPECT_FALSE(main->Load());
    EXPECT_EQ(main->ExitStatus(), 1);
    EXPECT_EQ(title, "Ошибка загрузки: Form_Load Error");
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_FALSE(main->Tray().IsAdded());
    // Emptied here, so the fixture's destructor does not call Shutdown on a window whose load
    // failed.
    main.reset();
}

}  // namespace
}  // namespace norvela::testing
