// The Win32 face of the main window over the fake platform: window styles, the pop-up
// menu, what the windows show, and how the windows' messages reach the rules
// (tests/client/core/MainWindowTest.cpp holds the rules).
#include <gtest/gtest.h>

#include "client/win/frmMain.h"

#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "client/core/DisplayFormat.h"
#include "client/history/core/SqliteHistoryStore.h"
#include "client/settings/win/frmOptions.h"
#include "common/win/LibTool.h"
#include "common/win/WideText.h"
#include "tests/client/win/WinTestSupport.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {
namespace {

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

// Counts the WM_WINDOWPOSCHANGED messages a window gets while it lives.
class PositionChanges {
public:
    explicit PositionChanges(HWND window) : window_(window) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Proc, nullptr, GetCurrentThreadId());
    }
    ~PositionChanges() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    int Count() const { return count_; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current_ != nullptr && message->hwnd == current_->window_ &&
            message->message == WM_WINDOWPOSCHANGED) {
            ++current_->count_;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline PositionChanges* current_ = nullptr;
    HWND window_;
    HHOOK hook_;
    int count_ = 0;
};

// Drives modal dialogs from inside their own message loops: a CBT hook sees each dialog
// as it is created and sets a timer on it; the timer runs the steps in the first dialog
// (none in any later one) and then cancels the dialog.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(HWND)> steps) : steps_(std::move(steps)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, Proc, nullptr, GetCurrentThreadId());
    }
    ~ModalDriver() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    const std::vector<HWND>& Dialogs() const { return dialogs_; }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && current_ != nullptr) {
            const HWND window = reinterpret_cast<HWND>(wParam);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring_view(name) == L"#32770") {
                current_->dialogs_.push_back(window);
                SetTimer(window, 1, 20, Drive);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Drive(HWND dialog, UINT, UINT_PTR id, DWORD) {
        KillTimer(dialog, id);
        if (current_ != nullptr && dialog == current_->dialogs_.front()) {
            current_->steps_(dialog);
        }
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    }
    static inline ModalDriver* current_ = nullptr;
    std::function<void(HWND)> steps_;
    std::vector<HWND> dialogs_;
    HHOOK hook_;
};

bool Greyed(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

class frmMainTest : public ::testing::Test {
protected:
    frmMainTest() {
        store.WriteSetting("Settings", "NumIP", "3");
        store.WriteSetting("Settings", "InetIP", "127.0.0.1");
        store.WriteSetting("Settings", "Temper", "-19.46");
    }
    ~frmMainTest() override {
        if (main) {
            main->Shutdown();
        }
        DropMessages();  // the quit message of the shutdown
    }

    frmMain& Load(std::function<void(frmMain&)> showOptions = {}) {
        if (main) {  // a start after a shutdown
            main.reset();
            DropMessages();
        }
        main.emplace(frmMain::Platform{fake.Services(), nullptr, std::move(showOptions)});
        EXPECT_TRUE(main->Load());
        store.ClearWrites();
        return *main;
    }
    static void DropMessages() {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    FakeClientPlatform fake;
    FakeSocket& socket = fake.socket;
    MemorySettingsStore& store = fake.store;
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
    EXPECT_EQ(GetWindowLongPtrW(m.CompactWindow(), GWL_STYLE) & WS_CAPTION, WS_BORDER);
    EXPECT_NE(GetWindowLongPtrW(m.Window(), GWL_STYLE) & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(GetWindowLongPtrW(m.Window(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    EXPECT_TRUE(IsWindowVisible(m.Window()));
    EXPECT_FALSE(IsWindowVisible(m.CompactWindow()));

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

    m.State().TmprFrmt = 4;
    m.Rules().PrepareFormatMenu();
    for (UINT i = 0; i < kFormatCount; ++i) {
        EXPECT_EQ(MenuText(menu, kCmdFormat0 + i),
                  Widen(FormatTemperature(-19.46, static_cast<int>(i))));
        EXPECT_EQ(Checked(menu, kCmdFormat0 + i), i == 4) << i;
    }
    EXPECT_TRUE(Checked(menu, kCmdView0));
    m.MenuCommand(kCmdView0 + 1);
    EXPECT_FALSE(Checked(menu, kCmdView0));
    EXPECT_TRUE(Checked(menu, kCmdView0 + 1));
}

TEST_F(frmMainTest, FormatChoiceShowsStoresAndResizesTheCompactWindow) {
    frmMain& m = Load();
    m.MenuCommand(kCmdFormat0 + 4);
    EXPECT_EQ(m.State().TmprFrmt, 4);
    EXPECT_EQ(m.TemperatureLabel().Text, L"-19.5 °C");
    EXPECT_EQ(m.CompactTemperatureLabel().Text, L"-19.5 °C");
    EXPECT_EQ(store.ReadSetting("Settings", "TmprFrmt", ""), "4");
    RECT compact{};
    GetClientRect(m.CompactWindow(), &compact);
    const int width = TwipsToPx(99 * 15.0, m.Window());
    EXPECT_EQ(m.TemperatureLabel().Rect.right - m.TemperatureLabel().Rect.left, width);
    EXPECT_EQ(compact.right - compact.left, width);
}

TEST_F(frmMainTest, ReplyShowsTheMeasurementInBothViewsAndTheTrayTip) {
    frmMain& m = Load();
    socket.Deliver("07.12.2012 09:24 -7.4", "127.0.0.1");
    EXPECT_EQ(m.TemperatureLabel().Text, L"-7.4");
    EXPECT_EQ(m.CompactTemperatureLabel().Text, L"-7.4");
    EXPECT_EQ(m.Tray().Tip(), L"-7.4 °C\r\n07.12.2012 в 09:24");
    EXPECT_EQ(store.ReadSetting("Settings", "Date", ""), "07.12.2012");
}

// The history in the Windows client: "История…" opens the GDI+ window, a frost alert is a
// balloon at the tray icon, stale data greys the digits, the readings are in the file.
TEST_F(frmMainTest, HistoryOpensItsWindowAlertsInABalloonAndIsWritten) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() /
                            ("norvela-win-history-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    store.WriteSetting("History", "FrostAlert", "True");
    store.WriteSetting("History", "StaleTray", "True");
    MainWindow::Services services = fake.Services();
    services.historyPath = (folder / "Norvela" / "history.sqlite").string();
    main.emplace(frmMain::Platform{services, nullptr, {}});
    ASSERT_TRUE(main->Load());
    frmMain& m = *main;
    EXPECT_EQ(GetMenuState(m.PopUp(), kCmdHistory, MF_BYCOMMAND) & MF_GRAYED, 0u);

    socket.Deliver("12.12.2026 11:58 1.0", "127.0.0.1");
    EXPECT_TRUE(m.Tray().LastBalloon().empty());
    socket.Deliver("12.12.2026 11:59 -0.4", "127.0.0.1");
    EXPECT_EQ(m.Tray().LastBalloon(), L"Заморозки: −0.4 °C\nИзмерено 12.12.2026 в 11:59");

    m.MenuCommand(kCmdHistory);
    ASSERT_NE(m.HistoryWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(m.HistoryWindow()->Handle()));
    EXPECT_EQ(m.HistoryWindow()->Shown().Period, 0);

    EXPECT_FALSE(m.Rules().TrayMuted());
    fake.timers.Advance(186 * 1000);  // three poll periods and the next look
    EXPECT_TRUE(m.Rules().TrayMuted());

    main->Shutdown();
    main.reset();
    std::vector<double> values;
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
    EXPECT_FALSE(IsIconic(m.Window()));
    EXPECT_EQ(MenuText(menu, kCmdShow), L"Показать");

    // Choosing the compact view while hidden shows nothing.
    m.SetViewMode(1, false);
    EXPECT_FALSE(IsWindowVisible(m.CompactWindow()));
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(IsWindowVisible(m.CompactWindow()));
    EXPECT_FALSE(IsWindowVisible(m.Window()));
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(IsWindowVisible(m.CompactWindow()));
}

// Minimised by something other than its title bar (Win+M, "show desktop", another
// program): hidden like a minimise by the button, and the tray icon brings it back as
// it was, not minimised.
TEST_F(frmMainTest, AWindowMinimisedAnyWayHidesAndTheTrayBringsItBack) {
    for (const int view : {0, 1}) {
        SCOPED_TRACE(view);
        frmMain& m = Load();
        m.SetViewMode(view, false);
        const HWND window = view == 0 ? m.Window() : m.CompactWindow();
        ASSERT_TRUE(IsWindowVisible(window));
        ShowWindow(window, SW_MINIMIZE);
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_EQ(m.State().Visible, 0);
        EXPECT_EQ(MenuText(m.PopUp(), kCmdShow), L"Показать");
        SendMessageW(m.OwnerWindow(), kTrayCallbackMessage, 1, kTrayLeftButtonDown);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(m.State().Visible, 1);
        m.Shutdown();
    }
}

// The options dialog as the program shows it, modal in its own message loop: while it is
// open "Настройка" is greyed and runs no second dialog, the tray icon and the compact
// window are inert and bring the dialog to the front; afterwards all works again.
TEST_F(frmMainTest, OneOptionsDialogAtATimeThroughTheModalLoop) {
    frmMain& m = Load([this](frmMain& window) {
        ShowOptionsDialog(window.Window(), window.State(), store, window.Rules());
    });
    m.SetViewMode(1, false);
    const HWND compact = m.CompactWindow();
    ModalDriver driver([&](HWND dialog) {
        EXPECT_TRUE(Greyed(m.PopUp(), kCmdOptions));
        m.MenuCommand(kCmdOptions);  // a second dialog would open in this one
        SetForegroundWindow(compact);
        SendMessageW(m.OwnerWindow(), kTrayCallbackMessage, 1, kTrayLeftButtonDown);
        EXPECT_TRUE(IsWindowVisible(compact));
        SetForegroundWindow(compact);
        SendMessageW(compact, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(compact, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessageW(compact, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(GetForegroundWindow(), dialog);
        EXPECT_EQ(m.State().FormView, 1);
        EXPECT_TRUE(IsWindowVisible(compact));
    });
    m.MenuCommand(kCmdOptions);
    EXPECT_EQ(driver.Dialogs().size(), 1u);
    EXPECT_FALSE(Greyed(m.PopUp(), kCmdOptions));
    EXPECT_FALSE(m.Rules().OptionsOpen());
    SendMessageW(m.OwnerWindow(), kTrayCallbackMessage, 1, kTrayLeftButtonDown);
    EXPECT_FALSE(IsWindowVisible(compact));
}

// A place stored on monitors there are no more comes back onto the work area; a place
// the window was moved to on a denser screen comes back the same after a restart.
TEST_F(frmMainTest, TheWindowComesBackOnScreenAndWhereItWasAfterADensityChange) {
    store.WriteSetting("Settings", "Left", "450000");  // x = 30000
    store.WriteSetting("Settings", "Top", "3000");
    frmMain& m = Load();
    RECT place{};
    GetWindowRect(m.Window(), &place);
    const HMONITOR monitor = MonitorFromRect(&place, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &place, &info.rcWork));
    EXPECT_TRUE(EqualRect(&inside, &place));
    EXPECT_EQ(place.top, 200);

    RECT suggested{300, 200, 600, 500};
    SendMessageW(m.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    m.Shutdown();
    frmMain& again = Load();
    GetWindowRect(again.Window(), &place);
    EXPECT_EQ(place.left, 300);
    EXPECT_EQ(place.top, 200);
}

TEST_F(frmMainTest, SwitchingViewsAndBackReturnsTheFullWindowToItsPlace) {
    frmMain& m = Load();
    SetWindowPos(m.Window(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT before{};
    GetWindowRect(m.Window(), &before);
    m.SetViewMode(1, false);
    RECT compact{};
    GetWindowRect(m.CompactWindow(), &compact);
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
    ASSERT_EQ(m.Dpi(), 96u);
    EXPECT_EQ(clientWidth(m.Window()), 145);  // 2175 twips at 15 twips a pixel
    const std::wstring text = m.TemperatureLabel().Text;
    RECT suggested{300, 200, 600, 500};
    {
        PositionChanges changes(m.Window());
        SendMessageW(m.Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(changes.Count(), 1);  // moved and sized in one step
    }
    EXPECT_EQ(m.Dpi(), 144u);
    EXPECT_EQ(clientWidth(m.Window()), 218);  // 2175 twips at 10 twips a pixel
    EXPECT_EQ(m.TemperatureLabel().Rect.right - m.TemperatureLabel().Rect.left, 112);  // 1125 twips
    EXPECT_EQ(clientWidth(m.CompactWindow()), 112);
    EXPECT_EQ(m.TemperatureLabel().Text, text);
    RECT place{};
    GetWindowRect(m.Window(), &place);
    EXPECT_EQ(place.left, 300);
    EXPECT_EQ(place.top, 200);

    // The compact window moved back to a plain screen: the same, in one step.
    m.SetViewMode(1, false);
    RECT back{40, 50, 200, 90};
    PositionChanges changes(m.CompactWindow());
    SendMessageW(m.CompactWindow(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(clientWidth(m.CompactWindow()), 75);
    GetWindowRect(m.CompactWindow(), &place);
    EXPECT_EQ(place.left, 40);
    EXPECT_EQ(place.top, 50);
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
    const double twips = ScreenTwipsPerPixel(m.Window());
    EXPECT_EQ(store.ReadSetting("Settings", "FormView", ""), "1");
    EXPECT_DOUBLE_EQ(std::stod(store.ReadSetting("Settings", "Left", "")), 300 * twips);
    EXPECT_DOUBLE_EQ(std::stod(store.ReadSetting("Settings", "Top", "")), 90 * twips);
    EXPECT_FALSE(m.Tray().IsAdded());
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    store.ClearWrites();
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
    main.reset();
}

}  // namespace
}  // namespace norvela::testing
