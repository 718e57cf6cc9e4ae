#include "client/win/frmMain.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "client/core/DisplayFormat.h"
#include "client/core/Exchange.h"
#include "client/core/Providers.h"
#include "client/core/Version.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsLoad.h"
#include "client/win/ProgramFolder.h"
#include "client/win/WinColors.h"
#include "common/core/LibToolMath.h"
#include "common/win/LibTool.h"
#include "common/win/WideText.h"

namespace norvela {

namespace {

// Offsets of the compact window from the full window, in pixels: they put it over the
// place where the full view shows its temperature.
constexpr int kViewDx = 12;
constexpr int kViewDy = 71;
constexpr UINT kTrayIconId = 1;

// Tool identifiers of the tooltips.
enum Tool : UINT { kToolDate = 1, kToolTime, kToolTemper, kToolCredit, kToolIndicator };

constexpr wchar_t kShowCaption[] = L"Показать";
constexpr wchar_t kHideCaption[] = L"Скрыть";
constexpr Color kDesignFormColor = 0x00C00000;

// The design's faces at their point sizes ("MS Sans Serif", "Times New Roman").
HFONT DesignFont(const wchar_t* face, double points, bool bold, UINT dpi) {
    return CreateFontW(-static_cast<int>(points * dpi / 72.0 + 0.5), 0, 0, 0,
                       bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       face);
}

bool Contains(const RECT& rect, POINT point) {
    return PtInRect(&rect, point) != FALSE;
}

RECT Offset(RECT rect, int dx, int dy) {
    OffsetRect(&rect, dx, dy);
    return rect;
}

// A face of the same kind as font, made smaller until text fits into room pixels; null
// when font itself fits. The caller deletes the result.
HFONT SmallerFontToFit(HDC dc, HFONT font, const std::wstring& text, int room) {
    LOGFONTW face{};
    GetObjectW(font, sizeof face, &face);
    HFONT smaller = nullptr;
    for (;;) {
        HGDIOBJ old = SelectObject(dc, smaller != nullptr ? smaller : font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        if (size.cx <= room || face.lfHeight >= -6) {
            return smaller;
        }
        face.lfHeight += 1;
        if (smaller != nullptr) {
            DeleteObject(smaller);
        }
        smaller = CreateFontIndirectW(&face);
    }
}

void PaintLabel(HDC dc, const PaintedLabel& label) {
    RECT rect = label.Rect;
    if (label.Back) {
        HBRUSH brush = CreateSolidBrush(*label.Back);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    if (label.Border) {
        HBRUSH brush = CreateSolidBrush(label.Fore);
        FrameRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    HFONT smaller = label.ShrinkToFit
                        ? SmallerFontToFit(dc, label.Font, label.Text, rect.right - rect.left - 4)
                        : nullptr;
    HGDIOBJ old = SelectObject(dc, smaller != nullptr ? smaller : label.Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, label.Fore);
    DrawTextW(dc, label.Text.c_str(), static_cast<int>(label.Text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    if (smaller != nullptr) {
        DeleteObject(smaller);
    }
}

void PaintFrame(HDC dc, RECT rect, const std::wstring& caption, HFONT font, COLORREF captionColor,
                COLORREF back) {
    // The caption keeps inside the frame's border.
    HFONT smaller = SmallerFontToFit(dc, font, caption, rect.right - rect.left - 20);
    HGDIOBJ old = SelectObject(dc, smaller != nullptr ? smaller : font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT edge = rect;
    if (!caption.empty()) {
        edge.top += metrics.tmHeight / 2;
    }
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        SIZE size{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        RECT box{rect.left + 8, rect.top, rect.left + 8 + size.cx + 4, rect.top + metrics.tmHeight};
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, captionColor);
        TextOutW(dc, box.left + 2, box.top, caption.c_str(), static_cast<int>(caption.size()));
    }
    SelectObject(dc, old);
    if (smaller != nullptr) {
        DeleteObject(smaller);
    }
}

}  // namespace

frmMain::frmMain(const Platform& platform)
    : platform_(platform), instance_(GetModuleHandleW(nullptr)) {
    CreateWindows();
    BuildLayout();
    BuildMenu();
    core_.emplace(state_,
                  ClientCore::Services{platform_.clock, platform_.timers, platform_.socket, *this,
                                       platform_.launcher, platform_.store},
                  platform_.rebindOnError);
    tray_ = std::make_unique<TrayIcon>(owner_, TrayMouse::Actions{[this] { mnuPopUpShow_Click(); },
                                                                  [this] { SetTemperFormat(); }});
    trayPicture_ = std::make_unique<TrayPicture>(instance_, 1, programIcon_);
}

frmMain::~frmMain() {
    core_.reset();
    for (HWND window : {compact_, hwnd_, owner_}) {
        if (window != nullptr && IsWindow(window)) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }
    if (mnuPopUp_ != nullptr) {
        DestroyMenu(mnuPopUp_);
    }
    for (HFONT font : {frameFont_, dateFont_, temperFont_, creditFont_}) {
        DeleteObject(font);
    }
}

void frmMain::CreateWindows() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    programIcon_ = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    if (programIcon_ == nullptr) {
        programIcon_ = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    }
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = instance_;
    windowClass.hIcon = programIcon_;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.lpszClassName = kOwnerClass;
    RegisterClassExW(&windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainProc;
    windowClass.lpszClassName = kMainClass;
    RegisterClassExW(&windowClass);
    windowClass.lpszClassName = kCompactClass;
    RegisterClassExW(&windowClass);

    owner_ = CreateWindowExW(0, kOwnerClass, L"Norvela", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             instance_, this);
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, kMainClass, L"",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 100, 100,
                            owner_, nullptr, instance_, this);
    compact_ =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCompactClass, L"", WS_POPUP | WS_BORDER,
                        0, 0, 100, 30, owner_, nullptr, instance_, this);
    for (HWND* tip : {&tooltip_, &compactTooltip_}) {
        *tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               tip == &tooltip_ ? hwnd_ : compact_, nullptr, instance_, nullptr);
        SendMessageW(*tip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
}

int frmMain::Px(double twips) const {
    return TwipsToPixels(twips, TwipsPerPixelForDpi(dpi_));
}

void frmMain::BuildLayout() {
    const UINT dpi = GetDpiForWindow(hwnd_);
    dpi_ = dpi != 0 ? dpi : 96;
    Layout();
    formColor_ = kDesignFormColor;
    captionColor_ = 0x0000FFFF;
    indicatorColor_ = ToColorRef(kIndicatorDesignColor);
    fram0Caption_ = L"Дата | время измерения";
    lblDate_.Text = L"07.12.2012";
    lblTime_.Text = L"09:24";
    lblTemper_.Text = compactTemper_.Text = L"-34.6 °C";
    lbl0_.Text = lbl1_.Text = L"© Norvela";
    for (PaintedLabel* label : {&lblDate_, &lblTime_}) {
        label->Fore = 0x00C0FFC0;
        label->Back = 0x00FF0000;
        label->Border = label->ShrinkToFit = true;
    }
    for (PaintedLabel* label : {&lblTemper_, &compactTemper_}) {
        label->Fore = 0x00C0FFFF;
        label->Border = label->ShrinkToFit = true;
    }
    lbl0_.Fore = 0x00C0FFFF;
    lbl1_.Fore = 0x00000080;

    AddTool(hwnd_, kToolDate, lblDate_.Rect, L"Дата последнего измерения температуры");
    AddTool(hwnd_, kToolTime, lblTime_.Rect, L"Время последнего измерения температуры");
    AddTool(hwnd_, kToolTemper, lblTemper_.Rect, L"Это температура");
    AddTool(hwnd_, kToolCredit, lbl0_.Rect, L"Автор программы");
    AddTool(hwnd_, kToolIndicator, picInd_, L"Жду изменений...");
    AddTool(compact_, kToolTemper, compactTemper_.Rect, L"");
}

void frmMain::Layout() {
    // The client area holds the design's 2175 x 1695 twips.
    RECT outer{0, 0, Px(2175), Px(1695)};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    for (HFONT font : {frameFont_, dateFont_, temperFont_, creditFont_}) {
        DeleteObject(font);
    }
    frameFont_ = DesignFont(L"MS Sans Serif", 8.25, false, dpi_);
    dateFont_ = DesignFont(L"MS Sans Serif", 9.75, true, dpi_);
    temperFont_ = DesignFont(L"MS Sans Serif", 18, true, dpi_);
    creditFont_ = DesignFont(L"Times New Roman", 9.75, true, dpi_);

    auto rect = [this](double left, double top, double width, double height) {
        return RECT{Px(left), Px(top), Px(left) + Px(width), Px(top) + Px(height)};
    };
    fram0_ = rect(30, 30, 2115, 1635);
    fram1_ = Offset(rect(120, 540, 1875, 735), fram0_.left, fram0_.top);
    lblDate_.Rect = Offset(rect(120, 240, 1215, 285), fram0_.left, fram0_.top);
    lblTime_.Rect = Offset(rect(1320, 240, 675, 285), fram0_.left, fram0_.top);
    lblDate_.Font = lblTime_.Font = dateFont_;
    lblTemper_.Rect = Offset(rect(180, 180, 1485, 465), fram1_.left, fram1_.top);
    lblTemper_.Font = compactTemper_.Font = temperFont_;
    lbl1_.Rect = Offset(rect(525, 1335, 1185, 255), fram0_.left, fram0_.top);
    lbl0_.Rect = Offset(rect(510, 1320, 1185, 255), fram0_.left, fram0_.top);
    lbl0_.Font = lbl1_.Font = creditFont_;
    picInd_ = rect(360, 1380, 135, 135);
    compactTemper_.Rect = RECT{0, 0, Px(1515) - 2, Px(465) - 2};
    SetWindowPos(compact_, nullptr, 0, 0, Px(1515), Px(465),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitTemperatureWidth();

    SetToolRect(hwnd_, kToolDate, lblDate_.Rect);
    SetToolRect(hwnd_, kToolTime, lblTime_.Rect);
    SetToolRect(hwnd_, kToolCredit, lbl0_.Rect);
    SetToolRect(hwnd_, kToolIndicator, picInd_);
}

void frmMain::AddTool(HWND window, UINT id, const RECT& rect, const std::wstring& text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = id;
    tool.rect = rect;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(window == hwnd_ ? tooltip_ : compactTooltip_, TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

void frmMain::SetToolText(HWND window, UINT id, const std::wstring& text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(window == hwnd_ ? tooltip_ : compactTooltip_, TTM_UPDATETIPTEXTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

void frmMain::SetToolRect(HWND window, UINT id, const RECT& rect) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    tool.rect = rect;
    SendMessageW(window == hwnd_ ? tooltip_ : compactTooltip_, TTM_NEWTOOLRECTW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

void frmMain::BuildMenu() {
    mnuPopUp_ = CreatePopupMenu();
    AppendMenuW(mnuPopUp_, MF_STRING, kCmdShow, kHideCaption);
    AppendMenuW(mnuPopUp_, MF_SEPARATOR, 0, nullptr);
    mnuVid_ = CreatePopupMenu();
    AppendMenuW(mnuVid_, MF_STRING, kCmdView0, L"Полный");
    AppendMenuW(mnuVid_, MF_STRING, kCmdView0 + 1, L"Краткий");
    AppendMenuW(mnuPopUp_, MF_POPUP, reinterpret_cast<UINT_PTR>(mnuVid_), L"Вид");
    mnuFrmt_ = CreatePopupMenu();
    for (UINT i = 0; i < kFormatCount; ++i) {
        AppendMenuW(mnuFrmt_, MF_STRING, kCmdFormat0 + i, L"");
    }
    AppendMenuW(mnuPopUp_, MF_POPUP, reinterpret_cast<UINT_PTR>(mnuFrmt_), L"Формат");
    AppendMenuW(mnuPopUp_, MF_STRING, kCmdOptions, L"Настройка");
    AppendMenuW(mnuPopUp_, MF_STRING, kCmdExit, L"E&xit");
}

bool frmMain::Load() {
    // 1, 2: the caption and the request.
    SetWindowTextW(hwnd_, Widen("(ver " + VersionText(kClientMajor, kClientMinor) + ")").c_str());
    state_.RequestText = BuildRequestText(platform_.buildTag, kClientMajor, kClientMinor);
    // 3: the compact window exists (hidden). 4: the built-in schemes.
    InitBuiltInSchemes(state_);
    // 5, 6.
    state_.AppFolder = ProgramFolder();
    state_.Providers = BuildProviderTable();
    // 7 to 17.
    ReadStartupSettings(state_, platform_.store,
                        platform_.launcher.FileExists(core_->Version().NoticeProgramPath()));
    ShowMeasurementTexts(state_.DateText, state_.TimeText);
    FitTemperatureWidth();
    // 18.
    if (state_.DefCScheme >= 0 &&
        static_cast<std::size_t>(state_.DefCScheme) < state_.Schemes.size()) {
        ApplySchemeToMain(state_.Schemes[static_cast<std::size_t>(state_.DefCScheme)]);
    }
    // 19, 20.
    SetWindowPos(CurrentWindow(), nullptr, Px(state_.Left), Px(state_.Top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetViewMode(state_.FormView, true);
    // 21: the provider; a first run asks for it before anything is sent.
    if (ReadProvider(state_, platform_.store)) {
        state_.NumIP = ProviderFromLocalIP(platform_.socket.LocalIP());
        if (platform_.showOptions) {
            platform_.showOptions(*this);
        }
        if (shutDown_) {
            return false;
        }
    }
    // 22: the socket; its failure is the one message the client shows by itself.
    try {
        core_->BindSocket();
    } catch (const SocketFailure& failure) {
        const BindFailureMessage message = BindFailureText(failure.Number(), failure.what());
        if (platform_.showCriticalMessage) {
            platform_.showCriticalMessage(message.Title, message.Text);
        }
        shutDown_ = true;  // ends without saving anything
        core_->Stop();
        return false;
    }
    // 23, 24: the tray icon.
    tray_->TrayIconSet(-1, programIcon_, "", kTrayIconId);
    // 25, 26.
    core_->StartPolling();
    ReadFormTrans(state_, platform_.store);
    ApplyTransparency(state_.FormTrans);
    return true;
}

RECT frmMain::WindowRect(HWND window) const {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

void frmMain::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    tray_->TrayIconSet(0, nullptr, "", kTrayIconId);
    const RECT place = WindowRect(CurrentWindow());
    const double twips = TwipsPerPixelForDpi(dpi_);
    SaveOnShutdown(state_, platform_.store, place.top * twips, place.left * twips);
    core_->Stop();
    ShowWindow(compact_, SW_HIDE);
    ShowWindow(hwnd_, SW_HIDE);
    PostQuitMessage(0);
}

HWND frmMain::CurrentWindow() const {
    return state_.FormView != 0 ? compact_ : hwnd_;
}

void frmMain::Invalidate() {
    InvalidateRect(hwnd_, nullptr, TRUE);
    InvalidateRect(compact_, nullptr, TRUE);
}

void frmMain::FitTemperatureWidth() {
    // The table's widths are pixels at 96 DPI (15 twips each); a denser screen scales
    // them with the fonts.
    const int scaled = Px(TemperatureLabelWidthPx(state_.TmprFrmt) * 15.0);
    const int frameWidth = fram1_.right - fram1_.left;
    lblTemper_.Rect.left = fram1_.left + (frameWidth - scaled) / 2;
    lblTemper_.Rect.right = lblTemper_.Rect.left + scaled;
    SetToolRect(hwnd_, kToolTemper, lblTemper_.Rect);
    compactTemper_.Rect.right = scaled;
    RECT outer{0, 0, scaled + 2, Px(465)};
    SetWindowPos(compact_, nullptr, 0, 0, outer.right, outer.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(compact_, &compactTemper_.Rect);
    SetToolRect(compact_, kToolTemper, compactTemper_.Rect);
    Invalidate();
}

void frmMain::PrepareFormatMenu() {
    const double t = state_.Temper + state_.TCorrect;
    for (UINT i = 0; i < kFormatCount; ++i) {
        const std::wstring caption = Widen(FormatTemperature(t, static_cast<int>(i)));
        ModifyMenuW(mnuFrmt_, kCmdFormat0 + i, MF_BYCOMMAND | MF_STRING, kCmdFormat0 + i,
                    caption.c_str());
        CheckMenuItem(
            mnuFrmt_, kCmdFormat0 + i,
            MF_BYCOMMAND | (static_cast<int>(i) == state_.TmprFrmt ? MF_CHECKED : MF_UNCHECKED));
    }
    EnableMenuItem(mnuPopUp_, kCmdOptions,
                   MF_BYCOMMAND | (platform_.showOptions ? MF_ENABLED : MF_GRAYED));
}

void frmMain::SetTemperFormat() {
    PrepareFormatMenu();
    POINT at{};
    GetCursorPos(&at);
    // The menu closes when the user clicks elsewhere only if a window of the program is
    // in the foreground; WM_NULL afterwards lets the next click open it again.
    SetForegroundWindow(owner_);
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(
        mnuPopUp_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner_, nullptr));
    PostMessageW(owner_, WM_NULL, 0, 0);
    if (command != 0) {
        MenuCommand(command);
    }
}

void frmMain::MenuCommand(UINT command) {
    if (shutDown_) {
        return;
    }
    if (command == kCmdShow) {
        mnuPopUpShow_Click();
    } else if (command == kCmdView0 || command == kCmdView0 + 1) {
        SetViewMode(static_cast<int>(command - kCmdView0), false);
    } else if (command >= kCmdFormat0 && command < kCmdFormat0 + kFormatCount) {
        ChooseFormat(static_cast<int>(command - kCmdFormat0));
    } else if (command == kCmdOptions) {
        mnuOptions_Click();
    } else if (command == kCmdExit) {
        Shutdown();
    }
}

void frmMain::ChooseFormat(int index) {
    ChooseTmprFrmt(state_, platform_.store, index);
    FitTemperatureWidth();
    RefreshTemperature();
}

void frmMain::SetViewMode(int view, bool keepPositions) {
    state_.FormView = static_cast<std::int16_t>(view);
    const int labelLeft = lblTemper_.Rect.left - fram1_.left;  // inside its frame
    if (view == 0) {
        if (!keepPositions) {
            const RECT win = WindowRect(compact_);
            SetWindowPos(hwnd_, nullptr, win.left - labelLeft - kViewDx, win.top - kViewDy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (state_.Visible == 1) {
            SetTopMost(hwnd_, true);
        } else {
            ShowWindow(hwnd_, SW_HIDE);
        }
        ShowWindow(compact_, SW_HIDE);
    } else if (view == 1) {
        if (!keepPositions) {
            const RECT main = WindowRect(hwnd_);
            SetWindowPos(compact_, nullptr, main.left + labelLeft + kViewDx, main.top + kViewDy, 0,
                         0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (state_.Visible == 1) {
            SetTopMost(compact_, true);
        } else {
            SetTopMost(compact_, false);
            ShowWindow(compact_, SW_HIDE);
        }
        ShowWindow(hwnd_, SW_HIDE);
    } else {
        return;
    }
    CheckMenuItem(mnuVid_, kCmdView0, MF_BYCOMMAND | (view == 0 ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(mnuVid_, kCmdView0 + 1, MF_BYCOMMAND | (view == 1 ? MF_CHECKED : MF_UNCHECKED));
}

void frmMain::mnuPopUpShow_Click() {
    if (state_.FormView == 0) {
        if (IsWindowVisible(hwnd_)) {
            HideMinimised();
        } else {
            state_.Visible = 1;
            SetTopMost(hwnd_, true);
            ModifyMenuW(mnuPopUp_, kCmdShow, MF_BYCOMMAND | MF_STRING, kCmdShow, kHideCaption);
        }
    } else if (state_.FormView == 1) {
        if (IsWindowVisible(compact_)) {
            SetTopMost(compact_, false);
            ShowWindow(compact_, SW_HIDE);
            state_.Visible = 0;
            ModifyMenuW(mnuPopUp_, kCmdShow, MF_BYCOMMAND | MF_STRING, kCmdShow, kShowCaption);
        } else {
            SetTopMost(compact_, true);
            state_.Visible = 1;
            ModifyMenuW(mnuPopUp_, kCmdShow, MF_BYCOMMAND | MF_STRING, kCmdShow, kHideCaption);
        }
    }
}

void frmMain::HideMinimised() {
    ShowWindow(hwnd_, SW_HIDE);
    state_.Visible = 0;
    ModifyMenuW(mnuPopUp_, kCmdShow, MF_BYCOMMAND | MF_STRING, kCmdShow, kShowCaption);
}

void frmMain::mnuOptions_Click() {
    state_.FirstRun = false;
    if (platform_.showOptions) {
        platform_.showOptions(*this);
    }
}

void frmMain::RefreshTrayIcon() {
    if (tray_->IsAdded()) {
        tray_->TrayIconChange(trayPicture_->Refresh(state_, TrayDpi()), kTrayIconId);
    }
}

void frmMain::ApplyTransparency(int level) {
    SetWindowTransparency(level, hwnd_);
    SetWindowTransparency(level, compact_);
}

void frmMain::ApplySchemeToMain(const ColorScheme& scheme) {
    formColor_ = ToColorRef(scheme.CSF);
    lbl0_.Fore = ToColorRef(scheme.CSL[0]);
    lbl1_.Fore = ToColorRef(scheme.CSL[1]);
    state_.IndicatorColors = scheme.CSI;
    captionColor_ = ToColorRef(scheme.CSNa);
    for (PaintedLabel* label : {&lblDate_, &lblTime_}) {
        label->Back = ToColorRef(scheme.CSDB);
        label->Fore = ToColorRef(scheme.CSDF);
    }
    lblTemper_.Fore = compactTemper_.Fore = ToColorRef(scheme.CST);
    Invalidate();
}

void frmMain::SetIndicatorTip(const std::string& tip) {
    SetToolText(hwnd_, kToolIndicator, Widen(tip));
}

void frmMain::SetIndicatorColor(Color color) {
    indicatorColor_ = ToColorRef(color);
    InvalidateRect(hwnd_, &picInd_, FALSE);
}

void frmMain::ShowMeasurementTexts(const std::string& date, const std::string& time) {
    lblDate_.Text = Widen(date);
    lblTime_.Text = Widen(time);
    Invalidate();
}

void frmMain::ShowTemperature(const TemperatureDisplay& display) {
    lblTemper_.Text = compactTemper_.Text = Widen(display.Text);
    lblTemper_.Fore = compactTemper_.Fore = ToColorRef(display.TextColor);
    tray_->TrayTipChange(display.TrayTip, kTrayIconId);
    SetToolText(compact_, kToolTemper, Widen(display.CompactTip));
    Invalidate();
}

void frmMain::ShowAge(const std::string& text, Color color) {
    lblTemper_.Text = compactTemper_.Text = Widen(text);
    lblTemper_.Fore = compactTemper_.Fore = ToColorRef(color);
    Invalidate();
}

void frmMain::PaintMain(HDC dc) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    HBRUSH back = CreateSolidBrush(formColor_);
    FillRect(dc, &client, back);
    DeleteObject(back);
    PaintFrame(dc, fram0_, fram0Caption_, frameFont_, captionColor_, formColor_);
    PaintFrame(dc, fram1_, L"", frameFont_, captionColor_, formColor_);
    for (const PaintedLabel* label : {&lblDate_, &lblTime_, &lblTemper_, &lbl1_, &lbl0_}) {
        PaintLabel(dc, *label);
    }
    HBRUSH indicator = CreateSolidBrush(indicatorColor_);
    FillRect(dc, &picInd_, indicator);
    DeleteObject(indicator);
}

void frmMain::PaintCompact(HDC dc) {
    RECT client{};
    GetClientRect(compact_, &client);
    HBRUSH back = CreateSolidBrush(formColor_);
    FillRect(dc, &client, back);
    DeleteObject(back);
    PaintLabel(dc, compactTemper_);
}

LRESULT CALLBACK frmMain::OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<frmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || window != self->owner_) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->OnOwnerMessage(message, wParam, lParam);
}

LRESULT frmMain::OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTrayCallbackMessage) {
        if (!shutDown_) {
            tray_->OnCallback(lParam);
        }
        return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        tray_->Restore();
        return 0;
    }
    switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                Shutdown();
            }
            return 0;
        case WM_CLOSE:
            Shutdown();
            return 0;
        default:
            return DefWindowProcW(owner_, message, wParam, lParam);
    }
}

LRESULT CALLBACK frmMain::MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<frmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || (window != self->hwnd_ && window != self->compact_)) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->OnWindowMessage(window, message, wParam, lParam);
}

LRESULT frmMain::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool compact = window == compact_;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            compact ? PaintCompact(dc) : PaintMain(dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills everything
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A press of any button moves the window once the mouse moves with it; moving
            // at the press itself would swallow the double-click and the right release.
            if (!shutDown_ && (compact || !Contains(picInd_, point))) {
                POINT screen = point;
                ClientToScreen(window, &screen);
                dragFrom_ = {window, screen};
            }
            return 0;
        case WM_MOUSEMOVE:
            if (dragFrom_ && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0) {
                POINT screen = point;
                ClientToScreen(window, &screen);
                if (std::abs(screen.x - dragFrom_->second.x) >= GetSystemMetrics(SM_CXDRAG) ||
                    std::abs(screen.y - dragFrom_->second.y) >= GetSystemMetrics(SM_CYDRAG)) {
                    HWND dragged = dragFrom_->first;
                    dragFrom_.reset();
                    DragWindow(dragged);
                }
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
            dragFrom_.reset();
            return 0;
        case WM_RBUTTONUP:
            dragFrom_.reset();
            if (!shutDown_ && (compact || !Contains(picInd_, point))) {
                SetTemperFormat();
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            if (shutDown_) {
                return 0;
            }
            if (compact) {
                SetViewMode(0, false);
            } else if (Contains(picInd_, point)) {
                Opros();
            } else if (Contains(lblTemper_.Rect, point)) {
                SetViewMode(1, false);
            }
            return 0;
        case WM_DPICHANGED: {
            // Moved to a screen of another density: the design again at the new DPI,
            // where the system suggests.
            dpi_ = HIWORD(wParam);
            Layout();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Invalidate();
            return 0;
        }
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                HideMinimised();  // minimising hides; the tray icon brings the window back
                return 0;
            }
            break;
        case WM_CLOSE:
            Shutdown();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace norvela
