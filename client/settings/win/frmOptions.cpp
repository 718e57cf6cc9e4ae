/*
 * Runs the options dialog on Win32. The dialog template is built from the options control table by
 * converting twip positions to dialog units. One object both serves as the options model's view
 * and answers the window's messages. DialogProc ties the window to that object at WM_INITDIALOG,
 * and Init then sets fonts, tooltips, frame painting and scroll ranges before the model loads.
 * User actions reach the model through OnCommand and OnScroll; the model answers through the Show
 * calls, PaintScheme and Unload, and the painted scheme's colours drive all control painting.
 */
#include "client/settings/win/frmOptions.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "client/settings/win/RunKeyAutorun.h"
#include "client/settings/win/SelectColor.h"
#include "client/win/WinColors.h"
#include "common/win/DialogTemplate.h"
#include "common/win/LibTool.h"
#include "common/win/SystemLibrary.h"
#include "common/win/WideText.h"

namespace norvela {

namespace {

// Dialog units of "Microsoft Sans Serif" 8 (6 x 13 pixel base units at 96 DPI, as the
// design's raster "MS Sans Serif", whose TrueType twin it is) in twips.
constexpr double kTwipsPerUnitX = 22.5;
constexpr double kTwipsPerUnitY = 24.375;
// Room for the open list below a drop-down list.
constexpr int kDropDownUnits = 64;

// The result is rounded to the nearest unit. For example, 1000 twips is 44.4 units across, so 44,
// and 41.03 units down, so 41.
int UnitsX(int twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerUnitX));
}
int UnitsY(int twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerUnitY));
}

// Use this only for ids known to be in the table; callers that may meet other ids use
// OptionsTableEntry and test it for null.
const OptionsControl& Entry(ControlId id) {
    return *OptionsTableEntry(id);
}

// The dialog's class and style for each kind of control.
struct WinClass {
    WORD atom;
    DWORD style;
};
// Command buttons take the default-button style from kDefault, so Enter presses that one. A kind
// with no case falls back to a plain static with no style.
WinClass ClassOf(const OptionsControl& c) {
    switch (c.Kind) {
        case ControlKind::Frame:
            return {kButtonClass, BS_GROUPBOX};
        case ControlKind::Label:
            return {kStaticClass, SS_LEFT | SS_NOTIFY};
        case ControlKind::ValueBox:
            return {kStaticClass, SS_CENTER | SS_NOTIFY | SS_CENTERIMAGE | WS_BORDER};
        case ControlKind::List:
            return {kComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL};
        case ControlKind::CheckBox:
            return {kButtonClass, BS_AUTOCHECKBOX};
        case ControlKind::OptionButton:
            return {kButtonClass, BS_AUTORADIOBUTTON};
        case ControlKind::VScrollBar:
            return {kScrollBarClass, SBS_VERT};
        case ControlKind::HScrollBar:
            return {kScrollBarClass, SBS_HORZ};
        case ControlKind::ColorBox:
            return {kStaticClass, SS_LEFT | SS_NOTIFY | WS_BORDER};
        case ControlKind::ButtonBox:
            return {kButtonClass, BS_OWNERDRAW};
        case ControlKind::CommandButton:
            return {kButtonClass, static_cast<DWORD>((c.Flags & kDefault) != 0 ? BS_DEFPUSHBUTTON
                                                                               : BS_PUSHBUTTON)};
    }
    return {kStaticClass, 0};
}

}  // namespace

DialogTemplate OptionsTemplate() {
    DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW,
                          {0, 0, UnitsX(kOptionsWidthTwips), UnitsY(kOptionsHeightTwips)}, L"", 8,
                          L"Microsoft Sans Serif", RUSSIAN_CHARSET);
    for (const OptionsControl& c : OptionsTable()) {
        TwipsRect place = c.Place;
        // Controls inside a parent are placed relative to it, so the parent's left and top are
        // added before conversion. For example, a label at 120 twips inside a frame at 240 lands
        // at 360 twips, which is 16 units.
        if (c.Parent != ctl::kDialog) {
            place.left += Entry(c.Parent).Place.left;
            place.top += Entry(c.Parent).Place.top;
        }
        DialogRect units{UnitsX(place.left), UnitsY(place.top), UnitsX(place.width),
                         UnitsY(place.height)};
        if (c.Kind == ControlKind::List) {
            // A combo box's template height includes its open list, so 64 units are added below
            // the visible height.
            units.cy += kDropDownUnits;
        }
        const WinClass windowClass = ClassOf(c);
        DWORD style = windowClass.style;
        // The table's flags map directly onto window styles. WS_GROUP starts a new group, so arrow
        // keys move only among the option buttons of one group.
        style |= (c.Flags & kTabStop) != 0 ? WS_TABSTOP : 0;
        style |= (c.Flags & kGroup) != 0 ? WS_GROUP : 0;
        style |= (c.Flags & kDisabled) != 0 ? WS_DISABLED : 0;
        dialog.Add(windowClass.atom, Widen(c.Caption), c.Id, style, units);
    }
    return dialog;
}

frmOptions::frmOptions(ClientState& state, SettingsStore& store, OptionsHost& host,
                       AutorunTarget& autorun, std::string autorunEntry)
    : model_(state, store, host, autorun, std::move(autorunEntry), *this) {}

frmOptions::~frmOptions() {
    // The user data is cleared first, so messages sent during DestroyWindow find no object and
    // DialogProc returns FALSE for them.
    if (dialog_ != nullptr && IsWindow(dialog_)) {
        SetWindowLongPtrW(dialog_, DWLP_USER, 0);
        DestroyWindow(dialog_);
    }
    // The cached brushes and both fonts are freed only here, after the window that painted with
    // them is gone.
    for (const auto& entry : brushes_) {
        DeleteObject(entry.second);
    }
    DeleteObject(boldFont_);
    DeleteObject(serifFont_);
}

// The call returns only after Unload's EndDialog. The window no longer exists then, so the handle
// is cleared.
void frmOptions::ShowModal(HWND owner) {
    modal_ = true;
    const DialogTemplate layout = OptionsTemplate();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), owner, DialogProc,
                            reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
}

// CreateDialogIndirectParamW runs WM_INITDIALOG before it returns, so dialog_ is already set for
// ShowWindow. The template has no WS_VISIBLE, so the window is shown here.
HWND frmOptions::Create(HWND owner) {
    modal_ = false;
    const DialogTemplate layout = OptionsTemplate();
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), owner, DialogProc,
                               reinterpret_cast<LPARAM>(this));
    ShowWindow(dialog_, SW_SHOW);
    return dialog_;
}

LRESULT CALLBACK frmOptions::FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data) {
    // Only painting is replaced; every other message keeps the group box's own handling.
    if (message != WM_PAINT) {
        return DefSubclassProc(frame, message, wParam, lParam);
    }
    const auto* self = reinterpret_cast<const frmOptions*>(data);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(frame, &paint);
    RECT rect{};
    GetClientRect(frame, &rect);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(frame, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    wchar_t caption[128] = {};
    const int length = GetWindowTextW(frame, caption, 128);
    RECT edge = rect;
    // The etched edge starts half a text line down, so the caption sits across the top line.
    edge.top += metrics.tmHeight / 2;
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    if (length > 0) {
        SIZE size{};
        GetTextExtentPoint32W(dc, caption, length, &size);
        // The caption's box starts 8 pixels in and is 4 pixels wider than the text. It is filled
        // with the scheme's face colour so the etched line is hidden behind the text.
        RECT box{8, 0, 8 + size.cx + 4, metrics.tmHeight};
        HBRUSH back = CreateSolidBrush(ToColorRef(self->painted_.CSF));
        FillRect(dc, &box, back);
        DeleteObject(back);
        SetBkMode(dc, TRANSPARENT);
        // A disabled frame draws its caption in the system's grey instead of the scheme's colour.
        SetTextColor(dc, IsWindowEnabled(frame) ? ToColorRef(self->painted_.CSNa)
                                                : GetSysColor(COLOR_GRAYTEXT));
        TextOutW(dc, box.left + 2, 0, caption, length);
    }
    SelectObject(dc, old);
    EndPaint(frame, &paint);
    return 0;
}

INT_PTR CALLBACK frmOptions::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG carries the object from ShowModal or Create, and storing it in DWLP_USER lets
    // later messages find it. Init runs before Load, so the scroll ranges exist when Load sets
    // positions. Messages before this one find no object and get FALSE.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<frmOptions*>(lParam);
        self->dialog_ = dialog;
        self->Init();
        self->model_.Load();
        return TRUE;
    }
    auto* self = reinterpret_cast<frmOptions*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
}

void frmOptions::MakeFonts(UINT dpi) {
    // The dialog's face at 8 pt, bold; "Times New Roman" 12 pt for the degree sign.
    LOGFONTW face{};
    // A negative height asks for that character height in pixels. 8 pt at 96 DPI is -MulDiv(8, 96,
    // 72) = -11, and at 144 DPI it is -16.
    face.lfHeight = -MulDiv(8, static_cast<int>(dpi), 72);
    face.lfWeight = FW_BOLD;
    face.lfCharSet = RUSSIAN_CHARSET;
    wcscpy(face.lfFaceName, L"Microsoft Sans Serif");
    HFONT bold = CreateFontIndirectW(&face);
    face.lfHeight = -MulDiv(12, static_cast<int>(dpi), 72);
    wcscpy(face.lfFaceName, L"Times New Roman");
    HFONT serif = CreateFontIndirectW(&face);
    for (const OptionsControl& c : OptionsTable()) {
        if (c.Font != ControlFont::Dialog) {
            // Only controls with a font of their own are touched; the rest keep the dialog's font
            // from the template.
            const HFONT font = c.Font == ControlFont::Bold ? bold : serif;
            SendMessageW(Item(c.Id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
    // The new fonts are set on the controls before the old ones are deleted, so no control is left
    // holding a deleted font.
    DeleteObject(boldFont_);
    DeleteObject(serifFont_);
    boldFont_ = bold;
    serifFont_ = serif;
}

void frmOptions::Init() {
    // The controls with a font of their own keep it when the dialog moves to a screen of
    // another density (the dialog manager would give them the dialog's font): the
    // dialog makes them again for the new density (WM_DPICHANGED). The call came with
    // Windows 10 1703; before, the dialog manager does not touch the fonts either.
    using BehaviorFunction = BOOL(WINAPI*)(HWND, DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS,
                                           DIALOG_CONTROL_DPI_CHANGE_BEHAVIORS);
    // The static lookup runs once per process. Where it yields null, the loop below skips the
    // call.
    static const auto keepFont = reinterpret_cast<BehaviorFunction>(reinterpret_cast<void (*)()>(
        SystemFunction(L"user32.dll", "SetDialogControlDpiChangeBehavior")));
    for (const OptionsControl& c : OptionsTable()) {
        if (c.Font != ControlFont::Dialog && keepFont != nullptr) {
            keepFont(Item(c.Id), DCDC_DISABLE_FONT_UPDATE, DCDC_DISABLE_FONT_UPDATE);
        }
    }
    // GetDpiForWindow gives the density of the screen the dialog opened on, so the fonts match it
    // from the start.
    MakeFonts(GetDpiForWindow(dialog_));

    // A single tooltip window serves every control; TTS_ALWAYSTIP shows tips even while the dialog
    // is inactive.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    // Setting a maximum width makes long tips wrap at 400 pixels instead of forming one line.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);

    for (const OptionsControl& c : OptionsTable()) {
        const HWND control = Item(c.Id);
        if (!c.ToolTip.empty()) {
            const std::wstring text = Widen(c.ToolTip);
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            // TTF_IDISHWND names the control by its window. TTF_SUBCLASS lets the tooltip watch
            // that control's mouse messages itself, so the dialog relays none.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = dialog_;
            tool.uId = reinterpret_cast<UINT_PTR>(control);
            tool.lpszText = const_cast<wchar_t*>(text.c_str());  // copied by the control
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        switch (c.Kind) {
            case ControlKind::Frame:
                // Frames paint themselves in the scheme's colours.
                SetWindowSubclass(control, FrameProc, 0, reinterpret_cast<DWORD_PTR>(this));
                break;
            case ControlKind::CheckBox:
            case ControlKind::OptionButton:
                // The classic look paints the captions in the scheme's colour.
                SetClassicLook(control);
                ShowValue(c.Id, c.Initial);
                break;
            case ControlKind::VScrollBar:
            case ControlKind::HScrollBar: {
                // Both ends are multiplied by PlatformSign, and the smaller one becomes the
                // minimum. With a sign of -1, a range of Top 60 and Bottom 1 becomes -60..-1, and
                // a value v sits at -v. OnScroll and ShowValue apply the same sign.
                const int a = PlatformSign(c.Range) * c.Range.Top;
                const int b = PlatformSign(c.Range) * c.Range.Bottom;
                SCROLLINFO info{
                    sizeof info, SIF_RANGE | SIF_PAGE, std::min(a, b), std::max(a, b), 0, 0, 0};
                SetScrollInfo(control, SB_CTL, &info, FALSE);
                ShowValue(c.Id, c.Initial);
                break;
            }
            default:
                break;
        }
    }
}

// Ids with no table entry are ignored; each kind reports its change to the model in its own form.
void frmOptions::OnCommand(ControlId id, int code) {
    const OptionsControl* control = OptionsTableEntry(id);
    if (control == nullptr) {
        return;
    }
    switch (control->Kind) {
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                model_.Change(id, SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED);
            }
            break;
        case ControlKind::OptionButton:
            if (code == BN_CLICKED) {
                // An option button reports only that it was chosen; the button it replaces sends
                // no click of its own.
                model_.Change(id, 1);
            }
            break;
        case ControlKind::List:
            if (code == CBN_SELCHANGE) {
                model_.Change(id, SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
            }
            break;
        case ControlKind::ColorBox:
        case ControlKind::ButtonBox:
        case ControlKind::CommandButton:  // also Enter, Esc and closing by the system
            if (code == BN_CLICKED) {     // STN_CLICKED for a colour box, the same number
                model_.Click(id);
            }
            break;
        default:
            break;
    }
}

void frmOptions::OnScroll(HWND bar, int request) {
    const ControlId id = GetDlgCtrlID(bar);
    const OptionsControl* control = OptionsTableEntry(id);
    if (control == nullptr || !IsScrollBar(control->Kind)) {
        return;
    }
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    int pos = info.nPos;
    switch (request) {
        case SB_LINEUP:
            --pos;
            break;
        case SB_LINEDOWN:
            ++pos;
            break;
        case SB_PAGEUP:
            // Page steps use the table's LargeStep, since the bar's own page is 0.
            pos -= control->Range.LargeStep;
            break;
        case SB_PAGEDOWN:
            pos += control->Range.LargeStep;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // nTrackPos holds the full 32-bit position, where the message's own position word has
            // only 16 bits.
            pos = info.nTrackPos;
            break;
        case SB_TOP:
            pos = info.nMin;
            break;
        case SB_BOTTOM:
            pos = info.nMax;
            break;
        default:
            return;
    }
    // The position is clamped and reported only when it moved, so pressing an arrow at either end
    // changes nothing.
    pos = std::clamp(pos, info.nMin, info.nMax);
    if (pos != info.nPos) {
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        // The sign turns the bar position back into the model's value; for example, -30 with a
        // sign of -1 gives 30.
        model_.Change(id, PlatformSign(control->Range) * pos);
    }
}

void frmOptions::DrawButton(const DRAWITEMSTRUCT& item) {
    RECT rect = item.rcItem;
    // Owner-drawn button boxes use the scheme's button colours. A pressed one gets a sunken edge,
    // and its text shifts one pixel right and down.
    FillRect(item.hDC, &rect, Brush(ToColorRef(painted_.CSOBB)));
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawEdge(item.hDC, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    wchar_t text[64] = {};
    GetWindowTextW(item.hwndItem, text, 64);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, ToColorRef(painted_.CSOBF));
    if (pressed) {
        OffsetRect(&rect, 1, 1);
    }
    DrawTextW(item.hDC, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The focus rectangle sits 3 pixels inside the edge.
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(item.hDC, &focus);
    }
}

// Answers the control-colour messages. A colour box uses its model value for both colours, so it
// shows as a solid block. Value boxes take the scheme's value colours, and everything else takes
// the dialog's face colours. The returned brush comes from the cache.
INT_PTR frmOptions::ControlColors(HDC dc, HWND control) {
    if (control == nullptr) {
        return FALSE;
    }
    // Controls of no entry (the open list of a drop-down list) take the dialog's colours.
    const OptionsControl* c = OptionsTableEntry(GetDlgCtrlID(control));
    const ControlKind kind = c != nullptr ? c->Kind : ControlKind::Label;
    // The kind is CheckBox only when an entry was found, so c is not null here.
    if (kind == ControlKind::CheckBox && c->Caption.empty()) {
        return FALSE;  // keeps its own colours
    }
    Color back = painted_.CSF;
    Color fore = painted_.CSNa;
    if (kind == ControlKind::ColorBox) {
        back = fore = static_cast<Color>(model_.Value(c->Id));
    } else if (kind == ControlKind::ValueBox) {
        back = painted_.CSOWB;
        fore = painted_.CSOWF;
    }
    SetTextColor(dc, ToColorRef(fore));
    SetBkColor(dc, ToColorRef(back));
    return reinterpret_cast<INT_PTR>(Brush(ToColorRef(back)));
}

// Searches linearly through one cached brush per distinct colour. Each new colour adds a brush
// that lives until the destructor.
HBRUSH frmOptions::Brush(COLORREF colour) {
    for (const auto& entry : brushes_) {
        if (entry.first == colour) {
            return entry.second;
        }
    }
    HBRUSH brush = CreateSolidBrush(colour);
    brushes_.emplace_back(colour, brush);
    return brush;
}

INT_PTR frmOptions::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DPICHANGED:
            // The dialog manager moves and scales the dialog (FALSE: its default); the
            // controls with fonts of their own get them at the new density.
            MakeFonts(HIWORD(wParam));
            return FALSE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // lParam is zero for the window's own scroll bars; only scroll bar controls are
            // handled.
            if (lParam != 0) {
                OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
            }
            return TRUE;
        case WM_DRAWITEM:
            // In ClassOf only button boxes are owner-drawn, so each WM_DRAWITEM belongs to one of
            // them.
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // The background and the frames (which let the mouse through) move the dialog.
            DragWindow(dialog_);
            return TRUE;
        case WM_CTLCOLORDLG:
            // The dialog's background uses the scheme's face colour through the same brush cache.
            return reinterpret_cast<INT_PTR>(Brush(ToColorRef(painted_.CSF)));
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT:
            return ControlColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_CLOSE:
            // A WM_CLOSE is turned into a click on cmdOkCancel(0), so the model decides how the
            // dialog ends.
            model_.Click(ctl::cmdOkCancel(0));
            return TRUE;
        default:
            return FALSE;
    }
}

void frmOptions::ShowValue(ControlId id, std::int64_t value) {
    const OptionsControl& c = Entry(id);
    const HWND control = Item(id);
    switch (c.Kind) {
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            SendMessageW(control, BM_SETCHECK, value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case ControlKind::VScrollBar:
        case ControlKind::HScrollBar:
            // The model's value becomes a bar position with the same sign used in Init.
            SetScrollPos(control, SB_CTL, PlatformSign(c.Range) * static_cast<int>(value), TRUE);
            break;
        case ControlKind::List:
            // A negative value reaches the combo box as -1, which clears the selection.
            SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
            break;
        case ControlKind::ColorBox:
            InvalidateRect(control, nullptr, TRUE);  // painted from the model's value
            break;
        default:
            break;  // the button-like boxes show no check state
    }
}

void frmOptions::ShowText(ControlId id, const std::string& text) {
    // The model's narrow text is widened. This also sets frame captions, which FrameProc reads
    // back when it paints.
    SetWindowTextW(Item(id), Widen(text).c_str());
}

void frmOptions::ShowEnabled(ControlId id, bool enabled) {
    // EnableWindow also decides whether FrameProc draws a frame's caption grey.
    EnableWindow(Item(id), enabled ? TRUE : FALSE);
}

void frmOptions::ShowList(ControlId id, const std::vector<std::string>& entries, int selected) {
    const HWND list = Item(id);
    // The list is refilled from scratch. Without CBS_SORT, entries keep the model's order, so the
    // selected index matches.
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void frmOptions::PaintScheme(const ColorScheme& scheme) {
    // The scheme is copied so the colour handlers and FrameProc paint from it later.
    // RDW_ALLCHILDREN repaints every control, which asks for colours again.
    painted_ = scheme;
    RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool frmOptions::ModifierHeld() const {
    // A negative GetKeyState means the key's high bit is set, that is, the key was down at the
    // time of the current message.
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

void frmOptions::Unload(bool confirmed) {
    // A modal dialog is ended with EndDialog so that ShowModal returns. A modeless one is
    // destroyed at once, with its user data cleared first as in the destructor.
    if (modal_) {
        EndDialog(dialog_, confirmed ? IDOK : IDCANCEL);
    } else {
        SetWindowLongPtrW(dialog_, DWLP_USER, 0);
        DestroyWindow(dialog_);
        dialog_ = nullptr;
    }
}

Color frmOptions::SelectColor(Color initial) {
    // The dialog window owns the chooser, so the chooser is modal to the options dialog.
    return norvela::SelectColor(initial, dialog_);
}

std::string frmOptions::InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view proposed) {
    return ShowInputBox(dialog_, prompt, title, proposed);
}

void frmOptions::ShowBuiltInNotice() {
    // The notice only informs; its answer is not used.
    MessageBoxW(dialog_, Widen(kBuiltInNoticeText).c_str(), Widen(kBuiltInNoticeTitle).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

// The autorun target and the dialog live on this stack for the whole modal run.
// CurrentAutorunEntry supplies the quoted program path for the Run value.
void ShowOptionsDialog(HWND owner, ClientState& state, SettingsStore& store, OptionsHost& host) {
    RunKeyAutorun autorun;
    frmOptions dialog(state, store, host, autorun, CurrentAutorunEntry());
    dialog.ShowModal(owner);
}

}  // namespace norvela
