/*
 * Runs the temperature history window: a Win32 top-level window with period buttons, an export
 * button and option controls, whose chart, header, status and options heading are painted
 * double-buffered with GDI+. WindowProc finds the object through the pointer stored in
 * GWLP_USERDATA at WM_NCCREATE and hands each message to OnMessage. That routes period clicks to
 * LoadPeriod, the export button to ChooseExportFile, other commands to OptionEdited and arrow
 * notifications to StepLevel. options_ holds the options as the controls show them and shown_
 * holds the loaded period; OptionsChanged copies the period into options_ before calling
 * optionsChanged. Every size is given at 96 DPI and scaled through Px or Scale from dpi_, which
 * WM_DPICHANGED updates.
 */
#include "client/history/win/frmHistory.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "client/settings/core/TextForms.h"
#include "common/win/WideText.h"
#include "common/win/WinColors.h"

namespace norvela {

namespace {

// Window class name, registered by the first instance and reused by later ones.
constexpr wchar_t kClass[] = L"NorvelaHistory";
// Period button i gets the id kPeriodId + i and WM_COMMAND subtracts it back, so this range must
// stay clear of kExportId and the option ids starting at 120.
constexpr int kPeriodId = 100;  // 100 … 103
constexpr int kExportId = 110;
// Heights in pixels at 96 DPI: the header line, the button row, the status lines, the
// options under them (their heading and four rows) and one row of them.
constexpr int kMargin = 8, kHeader = 24, kButtons = 26, kStatus = 36, kOptions = 132, kRow = 24;
// Widths in pixels at 96 DPI: a period button and its step, the export button, and the
// parts of an alert row (check box, gap, level field, its arrows, gap, unit).
constexpr int kPeriodButton = 84, kPeriodStep = 88, kExportButton = 120;
// The alert row adds up to 270 + 4 + 56 + 18 + 6 + 30 = 384, and MinimumClientWidth adds four
// margins to make 416 at 96 DPI.
constexpr int kAlertCheck = 270, kCheckGap = 4, kLevelEdit = 56, kLevelArrows = 18, kUnitGap = 6,
              kUnit = 30;
// The least height of the chart when the window is made small, in pixels at 96 DPI.
constexpr int kLeastChart = 160;

// Any id other than kFrostLevelId yields HeatLevel, so callers pass only one of the two level ids;
// the reference lets them write the stored level in place.
double& LevelOf(HistoryOptions& options, int editId) {
    return editId == frmHistory::kFrostLevelId ? options.FrostLevel : options.HeatLevel;
}

// Children are created at 10 × 10 at the origin and placed later by Layout; the id travels through
// INT_PTR because a child window takes its id in the menu handle.
HWND MakeChild(HWND parent, const wchar_t* windowClass, std::string_view text, DWORD style, int id,
               DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, windowClass, Widen(std::string(text)).c_str(),
                           WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// FormatMessageW allocates the buffer itself. The trailing CR/LF the system text ends with is
// stripped, and an unknown number falls back to a text carrying the number.
std::string SystemErrorText(DWORD number) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, number, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : L"";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
        message.pop_back();
    }
    return message.empty() ? "ошибка " + std::to_string(number) : Narrow(message);
}

}  // namespace

// Only the period is taken from options here; no data is loaded until LoadPeriod is called.
frmHistory::frmHistory(HistorySources sources, const HistoryOptions& options, HWND owner)
    : sources_(std::move(sources)) {
    shown_.Period = options.ChartPeriod;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    // Registers the class only when this process has not registered it yet.
    if (!GetClassInfoExW(instance, kClass, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = kClass;
        RegisterClassExW(&windowClass);
    }
    // hwnd_ stays null until CreateWindowExW returns, so messages sent during creation reach
    // DefWindowProcW through the check in WindowProc. `this` travels as the create parameter for
    // WM_NCCREATE.
    hwnd_ =
        CreateWindowExW(0, kClass, L"История температуры", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 820, 560, owner, nullptr, instance, this);
    // GetDpiForWindow returns 0 on failure; 96 is then taken as the density.
    const UINT dpi = GetDpiForWindow(hwnd_);
    dpi_ = dpi != 0 ? dpi : 96;
    backBrush_ = CreateSolidBrush(look_.Back);
    // Push-like radio buttons look like plain buttons; LoadPeriod sets which one is checked.
    for (std::size_t i = 0; i < periodButtons_.size(); ++i) {
        periodButtons_[i] = CreateWindowExW(
            0, L"BUTTON", Widen(kPeriodCaptions[i]).c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, 0, 10, 10,
            hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPeriodId + i)), instance, nullptr);
    }
    exportButton_ = CreateWindowExW(
        0, L"BUTTON", L"Экспорт CSV…", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10,
        10, hwnd_, reinterpret_cast<HMENU>(kExportId), instance, nullptr);
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    MakeChild(hwnd_, L"BUTTON", kTrayTipTodayCaption, check, kTrayTipTodayId);
    MakeChild(hwnd_, L"BUTTON", kStaleTrayCaption, check, kStaleTrayId);
    for (std::size_t i = 0; i < levelArrows_.size(); ++i) {
        // The edit field's id is the check box's id + 1, which relies on the order of ControlId,
        // where each level id follows its alert id.
        const int checkId = i == 0 ? kFrostAlertId : kHeatAlertId;
        MakeChild(hwnd_, L"BUTTON", i == 0 ? kFrostAlertCaption : kHeatAlertCaption, check,
                  checkId);
        const HWND edit = MakeChild(hwnd_, L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT,
                                    checkId + 1, WS_EX_CLIENTEDGE);
        // The arrows step the level themselves (the field shows a decimal).
        levelArrows_[i] = MakeChild(hwnd_, UPDOWN_CLASSW, "", UDS_ARROWKEYS, 0);
        SendMessageW(levelArrows_[i], UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        SendMessageW(levelArrows_[i], UDM_SETRANGE32, static_cast<WPARAM>(-1000), 1000);
        SendMessageW(levelArrows_[i], UDM_SETPOS32, 0, 0);
        levelUnits_[i] = MakeChild(hwnd_, L"STATIC", kAlertLevelUnit, SS_LEFT, 0);
    }
    // ShowLevel raises showingLevel_, so the EN_CHANGE its text causes is not read back as typing.
    ShowOptions(options);
    // 820 × 680 at the window's density.
    SetWindowPos(hwnd_, nullptr, 0, 0, Px(820), Px(680), SWP_NOMOVE | SWP_NOZORDER);
    CreateFonts();
    Layout();
}

// The object pointer is cleared first so that messages sent while the window is destroyed go to
// DefWindowProcW, not to this object. The font and brush are deleted only after the window that
// used them is gone.
frmHistory::~frmHistory() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(backBrush_)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

// The brush is recreated because WM_CTLCOLORSTATIC hands it to the children, and RDW_ALLCHILDREN
// repaints them in the new colours.
void frmHistory::ApplyScheme(const ColorScheme& scheme) {
    look_ = {ToColorRef(scheme.CSF), ToColorRef(scheme.CSNa), ToColorRef(scheme.CST)};
    DeleteObject(backBrush_);
    backBrush_ = CreateSolidBrush(look_.Back);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// optionsChanged is not called here. The copied ChartPeriod is overwritten by shown_.Period in
// OptionsChanged before any report, so the period stays as shown.
void frmHistory::ShowOptions(const HistoryOptions& options) {
    options_ = options;
    Button_SetCheck(Child(kTrayTipTodayId), options.TrayTipToday ? BST_CHECKED : BST_UNCHECKED);
    Button_SetCheck(Child(kStaleTrayId), options.StaleTray ? BST_CHECKED : BST_UNCHECKED);
    Button_SetCheck(Child(kFrostAlertId), options.FrostAlert ? BST_CHECKED : BST_UNCHECKED);
    Button_SetCheck(Child(kHeatAlertId), options.HeatAlert ? BST_CHECKED : BST_UNCHECKED);
    ShowLevel(kFrostLevelId, options.FrostLevel);
    ShowLevel(kHeatLevelId, options.HeatLevel);
}

void frmHistory::ShowLevel(int editId, double level) {
    showingLevel_ = true;
    SetWindowTextW(Child(editId), Widen(WriteAlertLevel(level, LocaleDecimalSeparator())).c_str());
    showingLevel_ = false;
}

// Every report carries the full options with the period currently displayed.
void frmHistory::OptionsChanged() {
    options_.ChartPeriod = shown_.Period;
    if (optionsChanged) {
        optionsChanged(options_);
    }
}

// EN_CHANGE parses the field on each edit, and only a readable value that differs from the stored
// one is stored and reported. EN_KILLFOCUS rewrites the field from the stored value, so unreadable
// text reverts when focus leaves.
void frmHistory::OptionEdited(int id, int code) {
    if (id == kFrostLevelId || id == kHeatLevelId) {
        double& level = LevelOf(options_, id);
        if (code == EN_KILLFOCUS) {
            ShowLevel(id, level);  // what was typed, as it is used
        } else if (code == EN_CHANGE && !showingLevel_) {
            const HWND edit = Child(id);
            // The buffer has room for the terminator and is then cut to the count of characters
            // actually read.
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
            const auto typed = ReadAlertLevel(Narrow(text));
            if (typed && *typed != level) {
                level = *typed;
                OptionsChanged();
            }
        }
        return;
    }
    // Check boxes are read only on BN_CLICKED, after the auto check box has already toggled.
    if (code != BN_CLICKED) {
        return;
    }
    const bool on = Button_GetCheck(Child(id)) == BST_CHECKED;
    switch (id) {
        case kTrayTipTodayId:
            options_.TrayTipToday = on;
            break;
        case kStaleTrayId:
            options_.StaleTray = on;
            break;
        case kFrostAlertId:
            options_.FrostAlert = on;
            break;
        case kHeatAlertId:
            options_.HeatAlert = on;
            break;
        // Ids of no option, such as the unit labels' 0, return without a report.
        default:
            return;
    }
    OptionsChanged();
}

// The field is always rewritten, even when the step leaves the level unchanged, so it shows the
// stored value; a report follows only on a real change.
void frmHistory::StepLevel(int editId, int delta) {
    double& level = LevelOf(options_, editId);
    const double stepped = StepAlertLevel(level, delta);
    ShowLevel(editId, stepped);
    if (stepped != level) {
        level = stepped;
        OptionsChanged();
    }
}

// The column count comes from the chart's current width, so the data fits the pixels. The pointer
// reading and any export error belong to the old period and are cleared. No report is made here;
// WM_COMMAND calls OptionsChanged after this.
void frmHistory::LoadPeriod(int period) {
    shown_ = LoadShownPeriod(sources_, period, ChartColumns(ChartArea(), Scale()), correction_);
    pointer_.reset();
    exportError_.clear();
    for (std::size_t i = 0; i < periodButtons_.size(); ++i) {
        Button_SetCheck(periodButtons_[i],
                        static_cast<int>(i) == shown_.Period ? BST_CHECKED : BST_UNCHECKED);
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
    // Longer names of the extremes may need a wider window than the last period did.
    RECT client{}, window{};
    GetClientRect(hwnd_, &client);
    // For example, a least width of 700 against a client width of 640 widens the window by 60
    // pixels and keeps its height.
    const int missing = MinimumClientWidth() - static_cast<int>(client.right);
    if (missing > 0 && GetWindowRect(hwnd_, &window)) {
        SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + missing,
                     window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// At 96 DPI the button row needs 8 + 88 × 4 + 120 + 8 = 488 and the alert rows 416, so 488 is the
// floor before the captions and names are measured.
int frmHistory::MinimumClientWidth() const {
    // The period buttons apart from the export button, the alert rows whole.
    const auto buttons = static_cast<int>(periodButtons_.size());
    int least = std::max(Px(kMargin + kPeriodStep * buttons + kExportButton + kMargin),
                         Px(2 * kMargin + kAlertCheck + kCheckGap + kLevelEdit + kLevelArrows +
                            kUnitGap + kUnit + 2 * kMargin));
    // Without a device context only the fixed floor is returned.
    HDC dc = GetDC(hwnd_);
    if (dc == nullptr) {
        return least;
    }
    // The long check boxes' captions after their boxes.
    const HGDIOBJ old = SelectObject(dc, font_);
    for (const std::string_view caption : {kTrayTipTodayCaption, kStaleTrayCaption}) {
        const std::wstring text = Widen(caption);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        least = std::max(least, static_cast<int>(size.cx) + Px(4 * kMargin + 24));
    }
    SelectObject(dc, old);
    {
        // The extremes' names under the chart.
        Gdiplus::Graphics graphics(dc);
        least = std::max(least, ChartWidthForNames(graphics, shown_, Scale()));
    }
    ReleaseDC(hwnd_, dc);
    return least;
}

void frmHistory::Show() {
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
}

// The top is Px(66); the bottom is Px(168) above the client bottom but at least one pixel below
// the top. A 600-pixel client at 96 DPI gives 66 to 432, while a 200-pixel client is clamped to 66
// to 67.
RECT frmHistory::ChartArea() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    client.top = Px(kMargin + kHeader + kButtons + kMargin);
    client.bottom =
        std::max(client.top + 1, client.bottom - static_cast<LONG>(Px(kStatus + kOptions)));
    return client;
}

void frmHistory::CreateFonts() {
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    // A negative height asks for a 12-pixel character height at 96 DPI, which is 15 at 120 DPI.
    font_ = CreateFontW(-Px(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    // Each child gets the new font and is redrawn; the lambda has no captures, so it converts to
    // the plain callback type.
    EnumChildWindows(
        hwnd_,
        [](HWND child, LPARAM font) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(font_));
}

void frmHistory::Layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int top = Px(kMargin + kHeader);
    int x = Px(kMargin);
    for (HWND button : periodButtons_) {
        MoveWindow(button, x, top, Px(kPeriodButton), Px(kButtons), TRUE);
        x += Px(kPeriodStep);
    }
    MoveWindow(exportButton_, client.right - Px(kMargin + kExportButton), top, Px(kExportButton),
               Px(kButtons), TRUE);

    // The options' box under the status lines: two long check boxes, then the alerts with
    // their level fields.
    const int boxTop = static_cast<int>(ChartArea().bottom) + Px(kStatus);
    const int boxWidth = std::max(Px(100), static_cast<int>(client.right) - Px(2 * kMargin));
    const int left = Px(2 * kMargin);
    const int rowsTop = boxTop + Px(20);
    const int checkWidth = Px(kAlertCheck), editWidth = Px(kLevelEdit),
              arrowsWidth = Px(kLevelArrows);
    for (const int id : {kTrayTipTodayId, kStaleTrayId}) {
        // The id difference gives the row: kTrayTipTodayId is row 0 and kStaleTrayId row 1; the
        // alerts take rows 2 and 3.
        MoveWindow(Child(id), left, rowsTop + (id - kTrayTipTodayId) * Px(kRow),
                   boxWidth - Px(2 * kMargin), Px(kRow - 2), TRUE);
    }
    for (std::size_t i = 0; i < levelArrows_.size(); ++i) {
        const int checkId = i == 0 ? kFrostAlertId : kHeatAlertId;
        const int y = rowsTop + static_cast<int>(2 + i) * Px(kRow);
        MoveWindow(Child(checkId), left, y, checkWidth, Px(kRow - 2), TRUE);
        const int edit = left + checkWidth + Px(kCheckGap);
        MoveWindow(Child(checkId + 1), edit, y, editWidth, Px(kRow - 2), TRUE);
        MoveWindow(levelArrows_[i], edit + editWidth, y, arrowsWidth, Px(kRow - 2), TRUE);
        // The unit label sits 3 pixels lower and 6 shorter so that its text lines up with the edit
        // field's.
        MoveWindow(levelUnits_[i], edit + editWidth + arrowsWidth + Px(kUnitGap), y + Px(3),
                   Px(kUnit), Px(kRow - 6), TRUE);
    }
}

void frmHistory::Paint(HDC dc) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A minimized window has an empty client area, and nothing is drawn then.
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    // Drawn off screen first, then copied at once: no flicker while the pointer moves.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    {
        Gdiplus::Graphics graphics(memory);
        // The chart is drawn first, then the bands above and below it are filled, which also
        // covers anything the chart drew outside its area. WS_CLIPCHILDREN keeps the copy off the
        // child controls, and WM_ERASEBKGND is skipped because this covers the whole client area.
        PaintChart(graphics, shown_, look_, ChartArea(), Scale(), pointer_);
        Gdiplus::SolidBrush back(
            Gdiplus::Color(GetRValue(look_.Back), GetGValue(look_.Back), GetBValue(look_.Back)));
        const RECT chart = ChartArea();
        graphics.FillRectangle(&back, 0, 0, static_cast<INT>(client.right),
                               static_cast<INT>(chart.top));
        graphics.FillRectangle(&back, 0, static_cast<INT>(chart.bottom),
                               static_cast<INT>(client.right),
                               static_cast<INT>(client.bottom - chart.bottom));
        ChartText(graphics, shown_.Header, static_cast<float>(Px(kMargin)),
                  static_cast<float>(Px(kMargin)), 14.0f * Scale(), true, look_.Text);
        // An export failure replaces the status line until the next LoadPeriod clears it.
        ChartText(graphics, exportError_.empty() ? shown_.Status : exportError_,
                  static_cast<float>(Px(kMargin)), static_cast<float>(chart.bottom + Px(2)),
                  11.0f * Scale(), false, look_.Text);
        // The options' heading; their controls lie under it.
        ChartText(graphics, std::string(kHistoryOptionsCaption), static_cast<float>(Px(kMargin)),
                  static_cast<float>(chart.bottom + Px(kStatus)), 12.0f * Scale(), true,
                  look_.Text);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// The mouse-leave position (-1, -1) lies outside the plot and clears the reading.
void frmHistory::PointerAt(int x, int y) {
    const ValueAxis values = ValueAxisFor(shown_.Data);
    const ChartFrame frame(shown_, values, ChartArea(), Scale());
    const Gdiplus::RectF plot = frame.Plot();
    std::optional<Point> found;
    if (plot.Contains(static_cast<float>(x), static_cast<float>(y))) {
        // Within a few pixel columns of the pointer.
        const UtcSeconds column = (shown_.To - shown_.From) / frame.Columns();
        found = NearestPoint(shown_.Data, frame.TimeAt(static_cast<float>(x)), 4 * column + 60);
    }
    // Only the chart area is repainted, and only when the reading actually changes.
    if (found != pointer_) {
        pointer_ = found;
        const RECT chart = ChartArea();
        InvalidateRect(hwnd_, &chart, FALSE);
    }
}

std::optional<std::string> frmHistory::ExportCsv(const std::wstring& path) {
    std::string text;
    try {
        // A HistoryError becomes its described fault; any other exception leaves this method.
        text = PeriodCsv(sources_, shown_.From, shown_.To, correction_, kUtf8Bom);
    } catch (const HistoryError& error) {
        return DescribeFault(error.Fault());
    }
    // Written beside the target and moved over it: an old file stays whole on failure.
    const std::wstring part = path + L".part";
    // CREATE_ALWAYS truncates a leftover part file from an earlier failed attempt.
    HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return SystemErrorText(GetLastError());
    }
    DWORD written = 0;
    const BOOL wrote =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // The error is taken before CloseHandle, which could change the last error.
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    // A short write counts as a failure, and the partial file is removed.
    if (!wrote || written != text.size()) {
        DeleteFileW(part.c_str());
        return SystemErrorText(writeError);
    }
    if (!MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD moveError = GetLastError();
        DeleteFileW(part.c_str());
        return SystemErrorText(moveError);
    }
    return std::nullopt;
}

// The dialog starts with the default file name for the period's end, in a buffer of MAX_PATH × 4
// characters.
void frmHistory::ChooseExportFile() {
    std::wstring name = Widen(CsvFileName(shown_.To));
    name.resize(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    // Filter pairs are null-separated; the literal's own terminator ends the list.
    dialog.lpstrFilter = L"CSV (*.csv)\0*.csv\0";
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = L"Экспорт CSV";
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // Cancel, like a dialog failure, returns silently.
    if (!GetSaveFileNameW(&dialog)) {
        return;
    }
    // The dialog writes a null-terminated path, so the buffer is cut at the first null.
    name.resize(wcslen(name.c_str()));
    if (const auto error = ExportCsv(name)) {
        exportError_ = "Файл не сохранён: " + *error;
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

LRESULT CALLBACK frmHistory::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<frmHistory*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->hwnd_ == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT frmHistory::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd_, &paint);
            Paint(dc);
            EndPaint(hwnd_, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            Layout();
            // The column count depends on the chart width, so a resize reloads the period, but not
            // before one has been loaded (To still 0) and not when no columns fit.
            if (shown_.To != 0 && ChartColumns(ChartArea(), Scale()) != 0) {
                Reload();
            }
            return 0;
        case WM_GETMINMAXINFO: {
            // The least client height at 96 DPI is 8 + 24 + 26 + 8 + 160 + 36 + 132 = 394, turned
            // into a window size for the current density.
            RECT least{
                0, 0, MinimumClientWidth(),
                Px(kMargin + kHeader + kButtons + kMargin + kLeastChart + kStatus + kOptions)};
            AdjustWindowRectExForDpi(&least, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
            return 0;
        }
        case WM_DPICHANGED: {
            // HIWORD carries the new vertical DPI. Applying the suggested rectangle sends WM_SIZE,
            // which lays out and reloads at the new density.
            dpi_ = HIWORD(wParam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            CreateFonts();
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Leave tracking is requested once and asked for again after each WM_MOUSELEAVE ends
            // it.
            if (!tracking_) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
                tracking_ = TrackMouseEvent(&track) != FALSE;
            }
            PointerAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            PointerAt(-1, -1);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id >= kPeriodId && id < kPeriodId + static_cast<int>(periodButtons_.size())) {
                LoadPeriod(id - kPeriodId);
                OptionsChanged();
            } else if (id == kExportId) {
                ChooseExportFile();
            } else {
                OptionEdited(id, HIWORD(wParam));
            }
            return 0;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            for (std::size_t i = 0; i < levelArrows_.size(); ++i) {
                if (header->hwndFrom == levelArrows_[i] && header->code == UDN_DELTAPOS) {
                    StepLevel(i == 0 ? kFrostLevelId : kHeatLevelId,
                              reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
                    // Returning nonzero cancels the arrows' own move, so their position never
                    // drifts from 0.
                    return 1;  // the arrows keep their middle position
                }
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: {  // the check boxes and the units on the window's colour
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, look_.Text);
            // The returned brush paints the controls' background in the scheme's colour.
            SetBkColor(dc, look_.Back);
            return reinterpret_cast<LRESULT>(backBrush_);
        }
        case WM_CLOSE:
            // Closing only hides the window; it lives until the object is destroyed.
            ShowWindow(hwnd_, SW_HIDE);
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

}  // namespace norvela
