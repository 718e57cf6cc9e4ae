#pragma once
// The main window's pop-up menu on Win32: its items, the captions and check marks the
// rules decide, and opening it at the mouse position.

#include <windows.h>

#include "client/core/MainWindowView.h"

namespace norvela {

// Pop-up menu command identifiers.
enum MenuCommand : UINT {
    kCmdShow = 100,
    kCmdView0 = 110,    // kCmdView0 + view
    kCmdFormat0 = 120,  // kCmdFormat0 + format index
    kCmdHistory = 139,
    kCmdOptions = 140,
    kCmdExit = 141,
};

class PopUpMenu {
public:
    PopUpMenu();
    ~PopUpMenu();
    PopUpMenu(const PopUpMenu&) = delete;
    PopUpMenu& operator=(const PopUpMenu&) = delete;

    HMENU Handle() const { return menu_; }
    void Paint(const PopUpMenuLook& look, bool optionsEnabled);
    // Opens the menu at the mouse position for owner; the chosen command, 0 for none.
    UINT Track(HWND owner);

private:
    HMENU menu_;
    HMENU views_;
    HMENU formats_;
};

}  // namespace norvela
