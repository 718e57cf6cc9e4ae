/*
 * Builds the pop-up menu once: fixed items, a sub-menu of two views and one of ten formats, with
 * caption texts left empty for Paint to fill from a PopUpMenuLook. Paint sets those captions, the
 * check marks and which items are enabled. Track shows the menu and returns the chosen command
 * instead of sending it to the window.
 */
#include "client/win/PopUpMenu.h"

#include "common/win/WideText.h"

namespace norvela {

namespace {

void SetText(HMENU menu, UINT command, const std::string& text) {
    ModifyMenuW(menu, command, MF_BYCOMMAND | MF_STRING, command, Widen(text).c_str());
}

void Check(HMENU menu, UINT command, bool checked) {
    CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

PopUpMenu::PopUpMenu()
    : menu_(CreatePopupMenu()), views_(CreatePopupMenu()), formats_(CreatePopupMenu()) {
    // Empty until Paint sets its caption.
    AppendMenuW(menu_, MF_STRING, kCmdShow, L"");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(views_, MF_STRING, kCmdView0, L"Полный");
    AppendMenuW(views_, MF_STRING, kCmdView0 + 1, L"Краткий");
    // A sub-menu appended to menu_ belongs to it and is destroyed with it.
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(views_), L"Вид");
    // Ten items with identifiers kCmdFormat0 to kCmdFormat0 + 9 (120 to 129), below kCmdHistory;
    // Paint walks the same ten.
    for (UINT i = 0; i < 10; ++i) {
        AppendMenuW(formats_, MF_STRING, kCmdFormat0 + i, L"");
    }
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(formats_), L"Формат");
    // Grayed until Paint enables it.
    AppendMenuW(menu_, MF_STRING | MF_GRAYED, kCmdHistory, Widen(kHistoryMenuCaption).c_str());
    AppendMenuW(menu_, MF_STRING, kCmdOptions, L"Настройка");
    AppendMenuW(menu_, MF_STRING, kCmdExit, L"E&xit");
}

PopUpMenu::~PopUpMenu() {
    DestroyMenu(menu_);  // with its sub-menus
}

void PopUpMenu::Paint(const PopUpMenuLook& look, bool optionsEnabled) {
    SetText(menu_, kCmdShow, look.ShowCaption);
    for (UINT i = 0; i < 2; ++i) {
        Check(views_, kCmdView0 + i, look.ViewChecked[i]);
    }
    for (UINT i = 0; i < 10; ++i) {
        SetText(formats_, kCmdFormat0 + i, look.FormatCaptions[i]);
        // A CheckedFormat outside 0 to 9 leaves every format unchecked.
        Check(formats_, kCmdFormat0 + i, static_cast<int>(i) == look.CheckedFormat);
    }
    EnableMenuItem(menu_, kCmdHistory,
                   MF_BYCOMMAND | (look.HistoryEnabled ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu_, kCmdOptions, MF_BYCOMMAND | (optionsEnabled ? MF_ENABLED : MF_GRAYED));
}

UINT PopUpMenu::Track(HWND owner) {
    POINT at{};
    GetCursorPos(&at);
    // The menu closes when the user clicks elsewhere only if a window of the program is
    // in the foreground; WM_NULL afterwards lets the next click open it again.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the item's identifier, 0 when the menu is dismissed;
    // TPM_NONOTIFY sends the owner no notification messages.
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(
        menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    return command;
}

}  // namespace norvela
