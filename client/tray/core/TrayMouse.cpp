#include "client/tray/core/TrayMouse.h"

namespace norvela {

void TrayMouse::TrayMouseEvent(int message) {
    lastMessage_ = message;
    if (busy_) {
        return;  // an action from the icon is still running (the menu is open)
    }
    busy_ = true;
    if (message == kTrayLeftButtonDown && actions_.showHide) {
        actions_.showHide();
    } else if (message == kTrayRightButtonUp && actions_.popUpMenu) {
        actions_.popUpMenu();
    }
    busy_ = false;
}

}  // namespace norvela
