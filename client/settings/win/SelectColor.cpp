/*
 * Asks the user for a colour through the system colour chooser, and for a line of text through an
 * input box built in memory from a dialog template. The box's procedure receives the texts through
 * the WM_INITDIALOG parameter. It keeps that pointer in the dialog's user data for later messages.
 * It writes the edited text back into the same struct before the dialog ends.
 */
#include "client/settings/win/SelectColor.h"

#include <commdlg.h>

#include "client/win/WinColors.h"
#include "common/win/DialogTemplate.h"
#include "common/win/WideText.h"

namespace norvela {

namespace {

// The chooser's custom colours: black at the first use, then kept for the process.
COLORREF customColors[16] = {};

// These are the control ids of the box's prompt and edit field; they only need to differ from IDOK
// and IDCANCEL, which the buttons use.
constexpr int kInputPrompt = 100;
constexpr int kInputText = 101;

struct InputBoxData {
    std::wstring prompt;
    std::wstring title;
    std::wstring text;
};

// Messages that arrive before WM_INITDIALOG find no pointer stored yet. They all reach the default
// case and never touch data.
INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = reinterpret_cast<InputBoxData*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            data = reinterpret_cast<InputBoxData*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            SetWindowTextW(dialog, data->title.c_str());
            SetDlgItemTextW(dialog, kInputPrompt, data->prompt.c_str());
            SetDlgItemTextW(dialog, kInputText, data->text.c_str());
            // The proposed text starts fully selected, so typing replaces it.
            SendDlgItemMessageW(dialog, kInputText, EM_SETSEL, 0, -1);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                const HWND edit = GetDlgItem(dialog, kInputText);
                // The buffer has room for the text plus its terminator, and the resize drops the
                // terminator again. An empty field gives length 0 and an empty text.
                std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
                text.resize(text.size() - 1);
                data->text = text;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                // Cancelling clears the text, matching the empty string ShowInputBox returns for
                // it.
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

Color SelectColor(Color initial, HWND owner) {
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = ToColorRef(initial);
    choose.lpCustColors = customColors;
    // CC_RGBINIT makes the chooser open on the initial colour; CC_FULLOPEN shows the custom-colour
    // part at once.
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    // Cancel, or a failure of the chooser, returns the initial colour unchanged.
    return ChooseColorW(&choose) ? static_cast<Color>(choose.rgbResult) : initial;
}

std::string ShowInputBox(HWND owner, std::string_view prompt, std::string_view title,
                         std::string_view proposed) {
    // Sizes are in dialog units of the box's 8 pt font. The empty caption is replaced by the title
    // at WM_INITDIALOG.
    DialogTemplate box(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                       {0, 0, 240, 80}, L"", 8, L"Microsoft Sans Serif", RUSSIAN_CHARSET);
    box.Add(kStaticClass, L"", kInputPrompt, SS_LEFT, {8, 8, 170, 40});
    box.Add(kButtonClass, L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {186, 8, 46, 14});
    box.Add(kButtonClass, L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {186, 26, 46, 14});
    box.Add(kEditClass, L"", kInputText, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
            {8, 58, 224, 13});
    InputBoxData data{Widen(prompt), Widen(title), Widen(proposed)};
    // data lives on this stack frame for the whole modal loop, so the procedure's pointer stays
    // valid until EndDialog. Any result other than IDOK gives an empty string, including a failure
    // to create the box.
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.Get(), owner, InputBoxProc,
                                reinterpret_cast<LPARAM>(&data)) != IDOK) {
        return {};
    }
    return Narrow(data.text);
}

}  // namespace norvela
