/*
 * Builds the client's three Win32 windows (a hidden owner, the full view and the compact view),
 * sends their messages to the MainWindow rules, and carries out the view calls those rules make
 * back. The constructor's order matters: windows first, then the rules, which take this object as
 * their view, then DPI and Layout, which calls into the rules, then tooltips and the tray objects.
 * All three windows share one window procedure and find this object through GWLP_USERDATA. The
 * owner's messages go to OnOwnerMessage and both views' to OnWindowMessage. Drawing state lives in
 * look_: view methods change it and then invalidate both windows.
 */
#include "client/win/frmMain.h"

#include <commctrl.h>
#include <windowsx.h>

#include "client/core/MainWindowDesign.h"
#include "client/history/core/HistoryFeature.h"
#include "common/core/LibToolMath.h"
#include "common/win/LibTool.h"
#include "common/win/WideText.h"
#include "common/win/WinColors.h"

namespace norvela {

namespace {

// The one tray icon's id, passed on every TrayIcon call so that tip and picture changes reach the
// same icon.
constexpr UINT kTrayIconId = 1;

// Tool identifiers of the tooltips.
enum Tool : UINT { kToolDate = 1, kToolTime, kToolTemper, kToolCredit, kToolIndicator };

}  // namespace

frmMain::frmMain(const Platform& platform)
    : platform_(platform), instance_(GetModuleHandleW(nullptr)) {
    // The windows must exist before the rules are built. Layout, called below, reaches rules_
    // through FitTemperatureWidth, so the rules must be built before it too.
    CreateWindows();
    // rules_ is an optional so that it can be built here, after the windows. The cast picks the
    // private MainWindowView base as the rules' view.
    rules_.emplace(platform_.services, static_cast<MainWindowView&>(*this));
    const UINT dpi = GetDpiForWindow(hwnd_);
    // GetDpiForWindow returns 0 on failure. The 96 DPI baseline is then used instead.
    dpi_ = dpi != 0 ? dpi : 96;
    Layout();
    AddToolTips();
    // The tray's two actions reach the same rules as the menu's show command and the window's
    // context-menu key.
    tray_ = std::make_unique<TrayIcon>(owner_,
                                       TrayMouse::Actions{[this] { rules_->mnuPopUpShow_Click(); },
                                                          [this] { rules_->SetTemperFormat(); }});
    trayPicture_ = std::make_unique<TrayPicture>(instance_, 1, programIcon_);
}

frmMain::~frmMain() {
    // history_ goes first because its options callback refers to a HistoryFeature reached through
    // the rules.
    history_.reset();  // reads through the rules' history
    rules_.reset();
    // Each window's user data is cleared before it is destroyed. WindowProc then finds no object
    // during WM_DESTROY and passes the message to DefWindowProc, so nothing reaches the rules that
    // were just reset. The owner goes last, and IsWindow skips a handle that is already gone.
    for (HWND window : {compact_, hwnd_, owner_}) {
        if (window != nullptr && IsWindow(window)) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }
}

void frmMain::CreateWindows() {
    // ICC_WIN95_CLASSES includes the tooltip class that the ToolTips controls need.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The icon is resource 1 of this module, or the stock application icon when that resource is
    // missing.
    programIcon_ = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    if (programIcon_ == nullptr) {
        programIcon_ = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    }
    // Explorer broadcasts this message when the taskbar is recreated, and tray icons must then be
    // added again. A return of 0 means registration failed, which OnOwnerMessage checks.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = instance_;
    windowClass.hIcon = programIcon_;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpfnWndProc = WindowProc;
    windowClass.lpszClassName = kOwnerClass;
    // Registration results are ignored. Only the two view classes get CS_DBLCLKS, so only they
    // receive WM_LBUTTONDBLCLK.
    RegisterClassExW(&windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpszClassName = kMainClass;
    RegisterClassExW(&windowClass);
    windowClass.lpszClassName = kCompactClass;
    RegisterClassExW(&windowClass);

    // The owner is zero-sized and never shown. Passing this as the creation parameter lets
    // WindowProc store it at WM_NCCREATE.
    owner_ = CreateWindowExW(0, kOwnerClass, L"Norvela", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             instance_, this);
    // Both views are owned by owner_. Their 100-pixel sizes last only until Layout and
    // SetTemperatureBox size them.
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, kMainClass, L"",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 100, 100,
                            owner_, nullptr, instance_, this);
    compact_ =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCompactClass, L"", WS_POPUP | WS_BORDER,
                        0, 0, 100, 30, owner_, nullptr, instance_, this);
    tips_.Create(hwnd_, instance_);
    compactTips_.Create(compact_, instance_);
}

// Twips are 1/1440 inch. The factor follows dpi_, so the design's sizes grow with screen density.
int frmMain::Px(double twips) const {
    return TwipsToPixels(twips, TwipsPerPixelForDpi(dpi_));
}

void frmMain::AddToolTips() {
    // The rectangles come from look_, so Layout must already have run, as the constructor ensures.
    tips_.Add(kToolDate, look_.lblDate.Rect, Widen(kDateTip));
    tips_.Add(kToolTime, look_.lblTime.Rect, Widen(kTimeTip));
    tips_.Add(kToolTemper, look_.lblTemper.Rect, Widen(kTemperatureTip));
    tips_.Add(kToolCredit, look_.lbl0.Rect, Widen(kCreditTip));
    tips_.Add(kToolIndicator, look_.picInd, Widen(kIndicatorDesignTip));
    // The compact tip starts empty. ShowTemperature fills it.
    compactTips_.Add(kToolTemper, look_.compactTemper.Rect, L"");
}

void frmMain::Layout() {
    // The design fixes the client size. AdjustWindowRectExForDpi adds the caption and borders for
    // the window's own styles at dpi_, giving the outer size Resize needs.
    RECT outer{0, 0, Px(kMainClientWidthTwips), Px(kMainClientHeightTwips)};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi_);
    Resize(hwnd_, outer.right - outer.left, outer.bottom - outer.top);
    look_.Layout(dpi_);
    // The temperature tool is not updated in this list: SetTemperatureBox keeps its rectangle.
    rules_->FitTemperatureWidth();
    tips_.SetRect(kToolDate, look_.lblDate.Rect);
    tips_.SetRect(kToolTime, look_.lblTime.Rect);
    tips_.SetRect(kToolCredit, look_.lbl0.Rect);
    tips_.SetRect(kToolIndicator, look_.picInd);
}

// A window normally keeps its place and only changes size. During a DPI change for this window, it
// moves to the suggested point in the same SetWindowPos call.
void frmMain::Resize(HWND window, int width, int height) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    POINT place{};
    if (dpiMove_ && dpiMove_->first == window) {
        place = dpiMove_->second;
    } else {
        flags |= SWP_NOMOVE;
    }
    SetWindowPos(window, nullptr, place.x, place.y, width, height, flags);
}

// The two view commands map to views 0 and 1. Format commands cover ten ids, so kCmdFormat0 + 3
// chooses format 3. Any other id does nothing.
void frmMain::MenuCommand(UINT command) {
    if (command == kCmdShow) {
        rules_->mnuPopUpShow_Click();
    } else if (command == kCmdView0 || command == kCmdView0 + 1) {
        rules_->SetViewMode(static_cast<int>(command - kCmdView0), false);
    } else if (command >= kCmdFormat0 && command < kCmdFormat0 + 10) {
        rules_->ChooseFormat(static_cast<int>(command - kCmdFormat0));
    } else if (command == kCmdHistory) {
        rules_->mnuHistory_Click();
    } else if (command == kCmdOptions) {
        rules_->mnuOptions_Click();
    } else if (command == kCmdExit) {
        rules_->Shutdown();
    }
}

double frmMain::TwipsPerPixel() const {
    return TwipsPerPixelForDpi(dpi_);
}

int frmMain::DragDistance() const {
    // SM_CXDRAG is the horizontal distance, in pixels, the mouse must move before a drag starts.
    return GetSystemMetrics(SM_CXDRAG);
}

void frmMain::SetCaption(const std::string& caption) {
    SetWindowTextW(hwnd_, Widen(caption).c_str());
}

ScreenPoint frmMain::WindowPlace(TemperWindow window) const {
    RECT rect{};
    // GetWindowRect gives the outer frame in screen coordinates.
    GetWindowRect(Handle(window), &rect);
    return {rect.left, rect.top};
}

void frmMain::MoveWindow(TemperWindow window, ScreenPoint place) {
    SetWindowPos(Handle(window), nullptr, place.X, place.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ScreenSize frmMain::WindowSize(TemperWindow window) const {
    RECT rect{};
    GetWindowRect(Handle(window), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Collects each monitor's work area, the screen less taskbars. The vector travels to the callback
// through the LPARAM. A monitor whose info cannot be read is skipped, and returning TRUE continues
// the enumeration.
std::vector<ScreenRect> frmMain::WorkAreas() const {
    std::vector<ScreenRect> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info)) {
                const RECT& work = info.rcWork;
                reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
                    {work.left, work.top, work.right, work.bottom});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

bool frmMain::IsShown(TemperWindow window) const {
    return IsWindowVisible(Handle(window)) != FALSE;
}

void frmMain::ShowOnTop(TemperWindow window) {
    // A minimised window is restored before SetTopMost.
    if (IsIconic(Handle(window))) {
        ShowWindow(Handle(window), SW_RESTORE);  // minimised by another way, then hidden
    }
    SetTopMost(Handle(window), true);
}

void frmMain::Hide(TemperWindow window) {
    if (window == TemperWindow::Compact && IsWindowVisible(compact_)) {
        SetTopMost(compact_, false);  // shows it: only while it is on screen
    }
    ShowWindow(Handle(window), SW_HIDE);
}

void frmMain::DragWindow(TemperWindow window) {
    norvela::DragWindow(Handle(window));
}

void frmMain::SetTemperatureBox(int left, int width) {
    // look_ places the label, and the tooltip and the compact window follow. For example, a
    // 60-pixel box gives a 62-pixel-wide compact window.
    look_.SetTemperatureBox(left, width);
    tips_.SetRect(kToolTemper, look_.lblTemper.Rect);
    Resize(compact_, width + 2, Px(kCompactHeightTwips));
    // The compact label then fills whatever client area the border leaves.
    GetClientRect(compact_, &look_.compactTemper.Rect);
    compactTips_.SetRect(kToolTemper, look_.compactTemper.Rect);
    Invalidate();
}

void frmMain::PaintColors(const MainWindowColors& colors) {
    look_.SetColors(colors);
    Invalidate();
}

void frmMain::SetTransparency(int level) {
    SetWindowTransparency(level, hwnd_);
    SetWindowTransparency(level, compact_);
}

void frmMain::PaintMenu(const PopUpMenuLook& look) {
    // The options item is enabled only when the look allows it and an options dialog callback
    // exists.
    menu_.Paint(look, look.OptionsEnabled && static_cast<bool>(platform_.showOptions));
}

void frmMain::OpenMenu() {
    // Track returns 0 when the menu is dismissed without a choice.
    if (const UINT command = menu_.Track(owner_); command != 0) {
        MenuCommand(command);
    }
}

void frmMain::SetTrayIcon(bool added) {
    // The first argument is -1 when adding and 0 when removing. When removing, no icon is passed.
    tray_->TrayIconSet(added ? -1 : 0, added ? programIcon_ : nullptr, "", kTrayIconId);
}

void frmMain::ShowCriticalMessage(const std::string& title, const std::string& text) {
    if (platform_.showCriticalMessage) {
        platform_.showCriticalMessage(title, text);
    }
}

void frmMain::ShowOptions() {
    if (platform_.showOptions) {
        platform_.showOptions(*this);
    }
}

// The history window is made on first use. Its callback captures history by reference, so that
// HistoryFeature must outlive history_. On later calls the current options are pushed into the
// existing window, and every call reapplies the scheme and correction, reloads and shows it.
void frmMain::ShowHistory(HistoryFeature& history, const ColorScheme& scheme, double correction) {
    if (!history_) {
        history_ = std::make_unique<frmHistory>(history.WindowSources(), history.Options());
        history_->optionsChanged = [&history](const HistoryOptions& options) {
            history.ApplyOptions(options);
        };
    } else {
        history_->ShowOptions(history.Options());  // the options dialog may have changed them
    }
    history_->ApplyScheme(scheme);
    history_->SetCorrection(correction);
    history_->Reload();
    history_->Show();
}

void frmMain::HistoryRecorded() {
    // A hidden history window is not reloaded here. ShowHistory reloads it when it is next shown.
    if (history_ && IsWindowVisible(history_->Handle())) {
        history_->Reload();
    }
}

void frmMain::ShowTrayNotice(const std::string& title, const std::string& text) {
    tray_->ShowBalloon(title, text);
}

void frmMain::RaiseOptions() {
    // The dialog, or the colour chooser or message box it opened itself.
    const HWND popup = GetLastActivePopup(hwnd_);
    if (popup != nullptr && popup != hwnd_) {
        SetForegroundWindow(popup);
    }
}

// Only the history window is hidden and the loop ended here. The destructor destroys the windows.
void frmMain::Finished() {
    if (history_) {
        ShowWindow(history_->Handle(), SW_HIDE);
    }
    PostQuitMessage(0);
}

void frmMain::Invalidate() {
    // Erasing is requested, but WM_ERASEBKGND does nothing and WM_PAINT draws everything.
    InvalidateRect(hwnd_, nullptr, TRUE);
    InvalidateRect(compact_, nullptr, TRUE);
}

void frmMain::RefreshTrayIcon() {
    // The tray picture is redrawn only while the icon is added.
    if (tray_->IsAdded()) {
        tray_->TrayIconChange(trayPicture_->Refresh(State(), TrayDpi(), rules_->TrayMuted()),
                              kTrayIconId);
    }
}

void frmMain::SetIndicatorTip(const std::string& tip) {
    tips_.SetText(kToolIndicator, Widen(tip));
}

void frmMain::SetIndicatorColor(Color color) {
    look_.indicatorColor = ToColorRef(color);
    // Only the indicator's rectangle is repainted, without erasing.
    InvalidateRect(hwnd_, &look_.picInd, FALSE);
}

void frmMain::ShowMeasurementTexts(const std::string& date, const std::string& time) {
    look_.lblDate.Text = Widen(date);
    look_.lblTime.Text = Widen(time);
    Invalidate();
}

void frmMain::ShowTemperature(const TemperatureDisplay& display) {
    // One reading updates the main label, the tray tip and the compact tip together.
    look_.SetTemperature(display.Text, display.TextColor);
    tray_->TrayTipChange(display.TrayTip, kTrayIconId);
    compactTips_.SetText(kToolTemper, Widen(display.CompactTip));
    Invalidate();
}

void frmMain::ShowAge(const std::string& text, Color color) {
    look_.SetTemperature(text, color);
    Invalidate();
}

LRESULT CALLBACK frmMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE stores the creation parameter. Messages sent before it, such as
    // WM_GETMINMAXINFO, find no object and go to DefWindowProc.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<frmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // While CreateWindowExW runs, hwnd_ or compact_ is not yet assigned. That window's creation
    // messages therefore match neither branch and fall through to DefWindowProc.
    if (self != nullptr && window == self->owner_) {
        return self->OnOwnerMessage(message, wParam, lParam);
    }
    if (self != nullptr && (window == self->hwnd_ || window == self->compact_)) {
        return self->OnWindowMessage(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT frmMain::OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTrayCallbackMessage) {
        // Tray clicks after shutdown are dropped.
        if (!rules_->IsShutDown()) {
            tray_->OnCallback(lParam);
        }
        return 0;
    }
    // The != 0 check keeps a failed registration from matching message 0.
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        tray_->Restore();
        return 0;
    }
    switch (message) {
        case WM_QUERYENDSESSION:
            // TRUE lets the session end. Saving happens at WM_ENDSESSION.
            return TRUE;
        case WM_ENDSESSION:
            // A nonzero wParam means the session really is ending, not just that the query was
            // cancelled.
            if (wParam != FALSE) {
                rules_->Shutdown();
            }
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            // High contrast or another theme: the "Windows" scheme's colours are the
            // system's, read again.
            if (rules_) {
                rules_->SystemColorsChanged();
            }
            return DefWindowProcW(owner_, message, wParam, lParam);
        case WM_CLOSE:
            // Closing the hidden owner ends the program the same way every other exit does.
            rules_->Shutdown();
            return 0;
        default:
            return DefWindowProcW(owner_, message, wParam, lParam);
    }
}

LRESULT frmMain::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // which, spot and the screen point come from lParam and mean something only for mouse
    // messages. The compact window is all temperature. In the full view the indicator is tested
    // first, so a point inside both rectangles counts as the indicator.
    const TemperWindow which = window == compact_ ? TemperWindow::Compact : TemperWindow::Full;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const MouseSpot spot = which == TemperWindow::Compact           ? MouseSpot::Temperature
                           : PtInRect(&look_.picInd, point)         ? MouseSpot::Indicator
                           : PtInRect(&look_.lblTemper.Rect, point) ? MouseSpot::Temperature
                                                                    : MouseSpot::Body;
    POINT screen = point;
    ClientToScreen(window, &screen);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            RECT client{};
            GetClientRect(window, &client);
            which == TemperWindow::Compact ? look_.PaintCompact(dc, client)
                                           : look_.PaintMain(dc, client);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills everything
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // All three buttons start the same press. The screen point lets the rules measure a
            // drag.
            rules_->MouseDown(which, spot, {screen.x, screen.y});
            return 0;
        case WM_MOUSEMOVE:
            // The flag is true while any of the three buttons is held.
            rules_->MouseMove({screen.x, screen.y},
                              (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0);
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            rules_->MouseUp(spot, message == WM_RBUTTONUP   ? MouseButton::Right
                                  : message == WM_LBUTTONUP ? MouseButton::Left
                                                            : MouseButton::Middle);
            return 0;
        case WM_LBUTTONDBLCLK:
            // Only a left double-click is handled.
            rules_->DoubleClick(which, spot, MouseButton::Left);
            return 0;
        case WM_DPICHANGED: {
            // Moved to a screen of another density: the design again at the new DPI,
            // where the system suggests.
            // One move and resize: a window sized at its old place first could cross
            // back onto the old screen and be scaled again.
            dpi_ = HIWORD(wParam);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            // dpiMove_ is set only while Layout runs, so Resize moves only the window that
            // received the message. The other window keeps its place but is laid out at the new
            // dpi_.
            dpiMove_.emplace(window, POINT{suggested->left, suggested->top});
            Layout();
            dpiMove_.reset();
            Invalidate();
            return 0;
        }
        case WM_SYSCOMMAND:
            // The low four bits of wParam are used by the system, so they are masked off.
            // Returning 0 stops the default minimise.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                rules_->Minimised(which);  // never left minimised: hidden, or shown again
                return 0;
            }
            break;
        case WM_SIZE:
            // Minimised some other way (Win+M, "show desktop", another program).
            if (wParam == SIZE_MINIMIZED) {
                rules_->Minimised(which);
            }
            return 0;
        case WM_CONTEXTMENU:
            // The menu key or Shift+F10: the pop-up menu, as a right click opens it.
            rules_->SetTemperFormat();
            return 0;
        case WM_CLOSE:
            // Closing either view, for example with Alt+F4, shuts the whole program down.
            rules_->Shutdown();
            return 0;
        default:
            break;
    }
    // Unhandled messages, including other system commands, get default handling.
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace norvela
