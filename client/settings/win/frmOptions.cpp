#include "client/settings/win/frmOptions.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <initializer_list>

#include "client/core/ClientState.h"
#include "client/settings/core/OptionsClosing.h"
#include "client/settings/core/OptionsHost.h"
#include "client/settings/core/TextForms.h"
#include "client/settings/win/OptionsResource.h"
#include "client/settings/win/RunKeyAutorun.h"
#include "client/win/WinColors.h"
#include "common/win/LibTool.h"
#include "common/win/SystemLibrary.h"
#include "common/win/WideText.h"

namespace norvela {

namespace {

// The bars and their ranges.
struct Bar {
    int id;
    BarRange range;
};
constexpr std::array<Bar, 5> kBars{{{IDC_SCRLTIMEOPROS, kPollBar},
                                    {IDC_SCRLT, kCorrectionBar},
                                    {IDC_SCRLMSGPERIOD, kMsgPeriodBar},
                                    {IDC_SCRLMSGTOUT, kMsgTOutBar},
                                    {IDC_SCRLTRANS, kTransBar}}};

const BarRange& RangeOf(int barId) {
    for (const Bar& bar : kBars) {
        if (bar.id == barId) {
            return bar.range;
        }
    }
    return kTransBar;
}

// The up (or left) arrow moves towards Top: Win32 counts the other way round when Top
// is the larger end.
int Sign(const BarRange& range) {
    return range.Top <= range.Bottom ? 1 : -1;
}

bool IsValueBox(int id) {
    return id == IDC_LBLTIMEOPROS || id == IDC_LBLTCOR || id == IDC_LBLMSGPERIOD ||
           id == IDC_LBLMSGTIME;
}

bool IsColorBox(int id) {
    return id == IDC_PICMSGCOLOR || (id >= IDC_PICTICONCOLOR0 && id < IDC_PICTICONCOLOR0 + 4) ||
           (id >= IDC_PICCSTYLE0 && id < IDC_PICCSTYLE0 + 9);
}

struct Tip {
    int id;
    const wchar_t* text;
};
const Tip kTips[] = {
    {IDC_CMBPROV, L"Выбор провайдера сети"},
    {IDC_CHKAUTORUN, L"Вкл/Выкл запуска программы при загрузке Windows"},
    {IDC_CHKVER, L"Вкл/Выкл сообщения об изменении версии Norvela"},
    {IDC_LBLTIMEOPROS, L"Через какое время будут посылаться запросы на получение данных с сервера"},
    {IDC_LBLTCOR, L"Коррекция температуры от -10 до +10 °C"},
    {IDC_LBL0 + 2, L"Это температура"},
    {IDC_LBLMSGPERIOD, L"Частота отображения разницы (1 раз в 3,5,10,15,30 или 60 секунд)"},
    {IDC_PICMSGCOLOR, L"Кликните мышью, чтобы выбрать цвета отображения разницы"},
    {IDC_LBLMSGTIME,
     L"Длительность задержки сообшения о разнице на экране (от 0.5 сек до 3 "
     L"сек с шагом в 0.5 сек)"},
    {IDC_LBL0 + 12, L"Цвет цифр в трее при темп-ре большей или равной нулю"},
    {IDC_LBL0 + 13, L"Цвет фона иконки в трее при темп-ре большей или равной нулю"},
    {IDC_LBL0 + 14, L"Цвет цифр в трее при темп-ре меньшей нуля"},
    {IDC_LBL0 + 15, L"Цвет фона иконки в трее при темп-ре меньшей нуля"},
    {IDC_OPTICONTRAY0 + 0, L"Обычный вид как при первом запуске"},
    {IDC_OPTICONTRAY0 + 1, L"Отображает темпер-ру в трее (десятые градуса будут округляться)"},
    {IDC_CHKTRANSPARENT, L"Включает прозрачность фона иконки в трее"},
    {IDC_CHKFONTBOLD, L"При выборе этой опции в трее не будет отображаться значёк градуса °"},
    {IDC_FRAM0 + 4, L"Две первых цветовых схемы не меняются и не удаляются"},
    {IDC_CMBCOLOR, L"Выбор цветовой схемы"},
    {IDC_CHKEDITCOLOR0 + 0, L"Добавляет пользовательскую цветовую схему"},
    {IDC_CHKEDITCOLOR0 + 1, L"Удаляет текущую (но только пользовательскую) цветовую схему"},
    {IDC_CHKEDITCOLOR0 + 2, L"Переименовывает текущую (но только пользовательскую) цветовую схему"},
    {IDOK, L"Передать установки Norvela"},
    {IDCANCEL, L"Не сохранять установки"},
};

// The chooser's custom colours: black at the first use, then kept for the process.
COLORREF customColors[16] = {};

}  // namespace

Color SelectColor(Color initial, HWND owner) {
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = ToColorRef(initial);
    choose.lpCustColors = customColors;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    return ChooseColorW(&choose) ? static_cast<Color>(choose.rgbResult) : initial;
}

namespace {

struct InputBoxData {
    std::wstring prompt;
    std::wstring title;
    std::wstring text;
};

INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = reinterpret_cast<InputBoxData*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            data = reinterpret_cast<InputBoxData*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            SetWindowTextW(dialog, data->title.c_str());
            SetDlgItemTextW(dialog, IDC_INPUT_PROMPT, data->prompt.c_str());
            SetDlgItemTextW(dialog, IDC_INPUT_TEXT, data->text.c_str());
            SendDlgItemMessageW(dialog, IDC_INPUT_TEXT, EM_SETSEL, 0, -1);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                const HWND edit = GetDlgItem(dialog, IDC_INPUT_TEXT);
                std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
                text.resize(text.size() - 1);
                data->text = text;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                data->text.clear();
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::string ShowInputBox(HWND owner, std::string_view prompt, std::string_view title,
                         std::string_view proposed) {
    InputBoxData data{Widen(prompt), Widen(title), Widen(proposed)};
    if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUTBOX), owner,
                        InputBoxProc, reinterpret_cast<LPARAM>(&data)) != IDOK) {
        return {};
    }
    return Narrow(data.text);
}

frmOptions::frmOptions(ClientState& state, SettingsStore& store, OptionsHost& host,
                       AutorunTarget& autorun, std::string autorunEntry)
    : state_(state),
      store_(store),
      host_(host),
      autorun_(autorun),
      autorunEntry_(std::move(autorunEntry)),
      schemes_(state, *this) {
    ChooseColor = [this](Color initial) { return norvela::SelectColor(initial, dialog_); };
    AskText = [this](std::string_view prompt, std::string_view title, std::string_view proposed) {
        return ShowInputBox(dialog_, prompt, title, proposed);
    };
    BuiltInNotice = [this] {
        MessageBoxW(dialog_, Widen(kBuiltInNoticeText).c_str(), Widen(kBuiltInNoticeTitle).c_str(),
                    MB_OK | MB_ICONINFORMATION);
    };
}

frmOptions::~frmOptions() {
    if (dialog_ != nullptr && IsWindow(dialog_)) {
        SetWindowLongPtrW(dialog_, DWLP_USER, 0);
        DestroyWindow(dialog_);
    }
    for (const auto& entry : brushes_) {
        DeleteObject(entry.second);
    }
    DeleteObject(boldFont_);
    DeleteObject(serifFont_);
}

void frmOptions::ShowModal(HWND owner) {
    modal_ = true;
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OPTIONS), owner, DialogProc,
                    reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
}

HWND frmOptions::Create(HWND owner) {
    modal_ = false;
    CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OPTIONS), owner, DialogProc,
                       reinterpret_cast<LPARAM>(this));
    ShowWindow(dialog_, SW_SHOW);
    return dialog_;
}

LRESULT CALLBACK frmOptions::FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data) {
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
    edge.top += metrics.tmHeight / 2;
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    if (length > 0) {
        SIZE size{};
        GetTextExtentPoint32W(dc, caption, length, &size);
        RECT box{8, 0, 8 + size.cx + 4, metrics.tmHeight};
        HBRUSH back = CreateSolidBrush(ToColorRef(self->painted_.CSF));
        FillRect(dc, &box, back);
        DeleteObject(back);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(frame) ? ToColorRef(self->painted_.CSNa)
                                                : GetSysColor(COLOR_GRAYTEXT));
        TextOutW(dc, box.left + 2, 0, caption, length);
    }
    SelectObject(dc, old);
    EndPaint(frame, &paint);
    return 0;
}

INT_PTR CALLBACK frmOptions::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<frmOptions*>(lParam);
        self->dialog_ = dialog;
        self->Init();
        self->Load();
        return TRUE;
    }
    auto* self = reinterpret_cast<frmOptions*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
}

void frmOptions::Init() {
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
    LOGFONTW face{};
    GetObjectW(dialogFont, sizeof face, &face);
    face.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirectW(&face);
    for (int id : {IDC_LBLTIMEOPROS, IDC_LBLTCOR, IDC_LBLMSGPERIOD, IDC_LBLMSGTIME, IDC_CMBPROV,
                   IDC_CMBCOLOR, IDC_CHKEDITCOLOR0, IDC_CHKEDITCOLOR0 + 1, IDC_CHKEDITCOLOR0 + 2,
                   IDC_CHKOKCANCEL0, IDC_CHKOKCANCEL0 + 1}) {
        SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
    }
    face.lfHeight = face.lfHeight * 12 / 8;  // "Times New Roman" 12 for the degree sign
    wcscpy(face.lfFaceName, L"Times New Roman");
    serifFont_ = CreateFontIndirectW(&face);
    SendMessageW(Item(IDC_LBL0 + 2), WM_SETFONT, reinterpret_cast<WPARAM>(serifFont_), FALSE);
    // Frames paint themselves in the scheme's colours; check boxes and option buttons
    // take the classic look, which paints their captions in the scheme's colour.
    for (int i = 0; i < 8; ++i) {
        SetWindowSubclass(Item(IDC_FRAM0 + i), FrameProc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    for (int id : {IDC_CHKAUTORUN, IDC_CHKVER, IDC_CHKDIFFTIME, IDC_CHKIFNOTUPDATE,
                   IDC_OPTICONTRAY0, IDC_OPTICONTRAY0 + 1, IDC_CHKTRANSPARENT, IDC_CHKFONTBOLD}) {
        SetClassicLook(Item(id));
    }

    for (const Bar& bar : kBars) {
        const int a = Sign(bar.range) * bar.range.Top;
        const int b = Sign(bar.range) * bar.range.Bottom;
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, std::min(a, b), std::max(a, b), 0, 0, 0};
        SetScrollInfo(Item(bar.id), SB_CTL, &info, FALSE);
    }
    // Design values of the colour boxes and bars.
    SetBoxColor(IDC_PICMSGCOLOR, 0x000000FF);
    const std::array<Color, 4> trayDesign{0x000000FF, 0x00FFFF00, 0x00FF0000, 0x0000FFFF};
    for (int i = 0; i < 4; ++i) {
        SetBoxColor(IDC_PICTICONCOLOR0 + i, trayDesign[static_cast<std::size_t>(i)]);
    }
    SetPosition(IDC_SCRLT, -101);
    SetPosition(IDC_SCRLMSGPERIOD, 1);
    SetPosition(IDC_SCRLMSGTOUT, -1);
    SetChecked(IDC_CHKVER, true);
    SetChecked(IDC_CHKDIFFTIME, true);
    SetChecked(IDC_CHKIFNOTUPDATE, true);
    SetChecked(IDC_CHKTRANSPARENT, true);
    SetChecked(IDC_OPTICONTRAY0, true);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
    for (const Tip& tip : kTips) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog_;
        tool.uId = reinterpret_cast<UINT_PTR>(Item(tip.id));
        tool.lpszText = const_cast<wchar_t*>(tip.text);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void frmOptions::Load() {
    const HWND providers = Item(IDC_CMBPROV);
    for (const ProviderEntry& provider : state_.Providers) {
        SendMessageW(providers, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Widen(provider.Name).c_str()));
    }
    SendMessageW(providers, CB_SETCURSEL, static_cast<WPARAM>(state_.NumIP), 0);

    // A stored period below 30 s is shown as it is, not moved to 0.5 minutes.
    modifierHeld_ = true;
    SetPosition(IDC_SCRLTIMEOPROS, PollPositionFromTimeOut(state_.TimeOut));
    OnBarChanged(IDC_SCRLTIMEOPROS);
    modifierHeld_ = false;

    SetPosition(IDC_SCRLT, CorrectionPosition(state_.TCorrect));
    SetChecked(IDC_CHKAUTORUN, state_.ARun);
    SetChecked(IDC_CHKVER, state_.VerChk);

    schemes_.Open();

    const TrayIconStyle tray = state_.TrayStyle;
    SetChecked(IDC_CHKTRANSPARENT, tray.Transparent != 0);
    SetChecked(IDC_OPTICONTRAY0, tray.IconKind == 0);
    SetChecked(IDC_OPTICONTRAY0 + 1, tray.IconKind != 0);
    SetChecked(IDC_CHKFONTBOLD, tray.Bold != 0);
    OnIconKindChanged();
    SetChecked(IDC_CHKIFNOTUPDATE, state_.IfNotUpd);
    for (int i = 0; i < 4; ++i) {
        SetBoxColor(IDC_PICTICONCOLOR0 + i, tray.Colors[static_cast<std::size_t>(i)]);
    }
    savedTrayStyle_ = state_.TrayStyle;

    SetBoxColor(IDC_PICMSGCOLOR, state_.TimeColor);
    SetPosition(IDC_SCRLMSGPERIOD, MsgPeriodPosition(state_.NoticePeriodMs));
    SetPosition(IDC_SCRLMSGTOUT, MsgTOutPosition(state_.NoticeDurationMs));
    SetChecked(IDC_CHKDIFFTIME, state_.ViewDiffTime != 0);
    OnDiffTimeToggled();

    transLoading_ = true;
    SetPosition(IDC_SCRLTRANS, state_.FormTrans);
    OnBarChanged(IDC_SCRLTRANS);
    transLoading_ = false;

    // Every value box shows its bar, also where the position is the design one.
    for (int bar : {IDC_SCRLT, IDC_SCRLMSGPERIOD, IDC_SCRLMSGTOUT}) {
        OnBarChanged(bar);
    }
}

int frmOptions::Position(int barId) const {
    return Sign(RangeOf(barId)) * GetScrollPos(Item(barId), SB_CTL);
}

void frmOptions::SetPosition(int barId, int position) {
    SetScrollPos(Item(barId), SB_CTL, Sign(RangeOf(barId)) * position, TRUE);
}

bool frmOptions::Checked(int id) const {
    return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void frmOptions::SetChecked(int id, bool checked) {
    SendMessageW(Item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void frmOptions::SetText(int id, const std::string& text) {
    SetWindowTextW(Item(id), Widen(text).c_str());
}

Color frmOptions::BoxColor(int id) const {
    return boxColors_.at(static_cast<std::size_t>(id - IDC_PICMSGCOLOR));
}

void frmOptions::SetBoxColor(int id, Color color) {
    boxColors_.at(static_cast<std::size_t>(id - IDC_PICMSGCOLOR)) = color;
    InvalidateRect(Item(id), nullptr, TRUE);
}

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

void frmOptions::OnScroll(HWND bar, int request) {
    const int id = GetDlgCtrlID(bar);
    const BarRange& range = RangeOf(id);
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
            pos -= range.LargeStep;
            break;
        case SB_PAGEDOWN:
            pos += range.LargeStep;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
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
    pos = std::clamp(pos, info.nMin, info.nMax);
    if (pos != info.nPos) {
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        OnBarChanged(id);
    }
}

void frmOptions::OnBarChanged(int barId) {
    const int p = Position(barId);
    const char separator = LocaleDecimalSeparator();
    switch (barId) {
        case IDC_SCRLTIMEOPROS: {
            const bool modifierHeld = modifierHeld_ || GetKeyState(VK_SHIFT) < 0 ||
                                      GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
            if (const auto snap = PollSnapPosition(p, modifierHeld)) {
                SetPosition(barId, *snap);  // the change this causes shows "0.5"
                OnBarChanged(barId);
                return;
            }
            SetText(IDC_LBLTIMEOPROS, PollText(p, separator));
            break;
        }
        case IDC_SCRLT:
            SetText(IDC_LBLTCOR, CorrectionText(p, separator));
            break;
        case IDC_SCRLMSGPERIOD:
            SetText(IDC_LBLMSGPERIOD, MsgPeriodText(p));
            break;
        case IDC_SCRLMSGTOUT:
            SetText(IDC_LBLMSGTIME, MsgTOutText(p, separator));
            break;
        case IDC_SCRLTRANS:
            if (!transLoading_) {
                host_.ApplyTransparency(p);
            }
            break;
        default:
            break;
    }
}

void frmOptions::OnDiffTimeToggled() {
    const BOOL on = Checked(IDC_CHKDIFFTIME) ? TRUE : FALSE;
    for (int id :
         {IDC_CHKIFNOTUPDATE, IDC_FRAM0 + 6, IDC_LBLMSGPERIOD, IDC_LBLMSGTIME, IDC_SCRLMSGPERIOD,
          IDC_SCRLMSGTOUT, IDC_LBL0 + 16, IDC_LBL0 + 17, IDC_LBL0 + 18}) {
        EnableWindow(Item(id), on);
    }
}

void frmOptions::OnIconKindChanged() {
    const bool digital = Checked(IDC_OPTICONTRAY0 + 1);
    EnableWindow(Item(IDC_CHKTRANSPARENT), digital ? TRUE : FALSE);
    EnableWindow(Item(IDC_CHKFONTBOLD), digital ? TRUE : FALSE);
    state_.TrayStyle.IconKind = digital ? 1 : 0;
    host_.RefreshTrayIcon();
}

void frmOptions::OnColorBoxClicked(int id) {
    if (id >= IDC_PICCSTYLE0 && id < IDC_PICCSTYLE0 + 9) {
        schemes_.Recolour(id - IDC_PICCSTYLE0);
        return;
    }
    const Color initial = BoxColor(id);
    const Color chosen = ChooseColor(initial);
    if (id == IDC_PICMSGCOLOR) {
        SetBoxColor(id, chosen);
        return;
    }
    if (chosen == initial) {
        return;
    }
    SetBoxColor(id, chosen);
    state_.TrayStyle.Colors[static_cast<std::size_t>(id - IDC_PICTICONCOLOR0)] = chosen;
    host_.RefreshTrayIcon();
}

void frmOptions::Click(int id) {
    const HWND control = Item(id);
    wchar_t name[32] = {};
    GetClassNameW(control, name, 32);
    if (IsColorBox(id)) {
        OnCommand(id, STN_CLICKED);
        return;
    }
    if (std::wstring(name) == L"Button") {
        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_AUTOCHECKBOX) {
            SetChecked(id, !Checked(id));
        } else if (style == BS_AUTORADIOBUTTON) {
            CheckRadioButton(dialog_, IDC_OPTICONTRAY0, IDC_OPTICONTRAY0 + 1, id);
        }
    }
    OnCommand(id, BN_CLICKED);
}

void frmOptions::OnCommand(int id, int code) {
    if (closing_) {
        return;
    }
    if (IsColorBox(id)) {
        if (code == STN_CLICKED) {
            OnColorBoxClicked(id);
        }
        return;
    }
    switch (id) {
        case IDC_CHKDIFFTIME:
            OnDiffTimeToggled();
            break;
        case IDC_OPTICONTRAY0:
        case IDC_OPTICONTRAY0 + 1:
            OnIconKindChanged();
            break;
        case IDC_CHKTRANSPARENT:
            state_.TrayStyle.Transparent = Checked(id) ? 1 : 0;
            host_.RefreshTrayIcon();
            break;
        case IDC_CHKFONTBOLD:
            state_.TrayStyle.Bold = Checked(id) ? 1 : 0;
            host_.RefreshTrayIcon();
            break;
        case IDC_CMBCOLOR:
            if (code == CBN_SELCHANGE) {
                schemes_.Select(static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)));
            }
            break;
        case IDC_CHKEDITCOLOR0:
            schemes_.Add();
            break;
        case IDC_CHKEDITCOLOR0 + 1:
            schemes_.Delete();
            break;
        case IDC_CHKEDITCOLOR0 + 2:
            schemes_.Rename();
            break;
        case IDC_CHKOKCANCEL0 + 1:
        case IDOK:
            CloseWith(1);
            break;
        case IDC_CHKOKCANCEL0:
        case IDCANCEL:
            CloseWith(0);  // also Esc and closing by the system
            break;
        default:
            break;
    }
}

void frmOptions::DrawButton(const DRAWITEMSTRUCT& item) {
    RECT rect = item.rcItem;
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
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(item.hDC, &focus);
    }
}

INT_PTR frmOptions::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_VSCROLL:
        case WM_HSCROLL:
            if (lParam != 0) {
                OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
            }
            return TRUE;
        case WM_DRAWITEM:
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // The background and the frames (which let the mouse through) move the dialog.
            DragWindow(dialog_);
            return TRUE;
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(Brush(ToColorRef(painted_.CSF)));
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLOREDIT: {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            Color back = painted_.CSF;
            Color fore = painted_.CSNa;
            if (IsColorBox(id)) {
                back = fore = BoxColor(id);
            } else if (IsValueBox(id)) {
                back = painted_.CSOWB;
                fore = painted_.CSOWF;
            } else if (id == IDC_CHKDIFFTIME || reinterpret_cast<HWND>(lParam) == nullptr) {
                return FALSE;  // keeps its own colours
            }
            SetTextColor(dc, ToColorRef(fore));
            SetBkColor(dc, ToColorRef(back));
            return reinterpret_cast<INT_PTR>(Brush(ToColorRef(back)));
        }
        case WM_CLOSE:
            CloseWith(0);
            return TRUE;
        default:
            return FALSE;
    }
}

void frmOptions::CloseWith(int i) {
    if (closing_) {
        return;
    }
    closing_ = true;
    OptionsControls c;
    c.NumIP = std::max(0, static_cast<int>(SendMessageW(Item(IDC_CMBPROV), CB_GETCURSEL, 0, 0)));
    c.PollPosition = Position(IDC_SCRLTIMEOPROS);
    c.CorrectionPosition = Position(IDC_SCRLT);
    c.AutoRun = Checked(IDC_CHKAUTORUN);
    c.VerChk = Checked(IDC_CHKVER);
    c.TrayTransparent = Checked(IDC_CHKTRANSPARENT);
    c.TrayDigital = Checked(IDC_OPTICONTRAY0 + 1);
    for (int k = 0; k < 4; ++k) {
        c.TrayColors[static_cast<std::size_t>(k)] = BoxColor(IDC_PICTICONCOLOR0 + k);
    }
    c.IfNotUpd = Checked(IDC_CHKIFNOTUPDATE);
    c.TimeColor = BoxColor(IDC_PICMSGCOLOR);
    c.MsgPeriodPosition = Position(IDC_SCRLMSGPERIOD);
    c.MsgTOutPosition = Position(IDC_SCRLMSGTOUT);
    c.ViewDiffTime = Checked(IDC_CHKDIFFTIME);
    c.TransPosition = Position(IDC_SCRLTRANS);
    CloseOptions(i == 1, c, savedTrayStyle_, autorunEntry_, state_, store_, schemes_, host_,
                 autorun_);
    if (modal_) {
        EndDialog(dialog_, i == 1 ? IDOK : IDCANCEL);
    } else {
        SetWindowLongPtrW(dialog_, DWLP_USER, 0);
        DestroyWindow(dialog_);
        dialog_ = nullptr;
    }
}

void frmOptions::ApplySchemeToOptions(const ColorScheme& scheme) {
    painted_ = scheme;
    for (std::size_t k = 0; k < kEditableSchemeFields.size(); ++k) {
        SetBoxColor(IDC_PICCSTYLE0 + static_cast<int>(k), scheme.*kEditableSchemeFields[k]);
    }
    InvalidateRect(dialog_, nullptr, TRUE);
}

void frmOptions::ShowSchemeList(const std::vector<std::string>& names, int selected) {
    const HWND list = Item(IDC_CMBCOLOR);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void frmOptions::ApplyColorScheme(const ColorScheme& scheme) {
    host_.ApplySchemeToMain(scheme);
    ApplySchemeToOptions(scheme);
}

std::string frmOptions::InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view proposed) {
    return AskText(prompt, title, proposed);
}

Color frmOptions::SelectColor(Color initial) {
    return ChooseColor(initial);
}

void frmOptions::ShowBuiltInNotice() {
    BuiltInNotice();
}

void ShowOptionsDialog(HWND owner, ClientState& state, SettingsStore& store, OptionsHost& host) {
    RunKeyAutorun autorun;
    frmOptions dialog(state, store, host, autorun, CurrentAutorunEntry());
    dialog.ShowModal(owner);
}

}  // namespace norvela
