#include "client/tray/win/TrayIcon.h"

#include <shellapi.h>

#include <algorithm>

#include "common/win/WideText.h"

namespace norvela {

TrayIcon::TrayIcon(HWND callbackWindow, TrayMouse::Actions actions)
    : window_(callbackWindow), mouse_(std::move(actions)) {}

NOTIFYICONDATAW TrayIcon::Record() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = id_;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon_;
    const std::size_t length = std::min(tip_.size(), std::size(data.szTip) - 1);
    std::copy_n(tip_.begin(), length, data.szTip);
    return data;
}

void TrayIcon::TrayIconSet(int flag, HICON icon, const std::string& tip, UINT id) {
    id_ = id;
    if (flag == -1) {
        icon_ = icon;
        tip_ = Widen(tip);
        NOTIFYICONDATAW data = Record();
        Shell_NotifyIconW(NIM_ADD, &data);
        added_ = true;
    } else if (flag == 0) {
        NOTIFYICONDATAW data = Record();
        Shell_NotifyIconW(NIM_DELETE, &data);
        added_ = false;
    }
}

void TrayIcon::TrayIconChange(HICON icon, UINT id) {
    icon_ = icon;
    id_ = id;
    if (added_) {
        NOTIFYICONDATAW data = Record();
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
}

void TrayIcon::TrayTipChange(const std::string& tip, UINT id) {
    tip_ = Widen(tip);
    id_ = id;
    if (added_) {
        NOTIFYICONDATAW data = Record();
        Shell_NotifyIconW(NIM_MODIFY, &data);
    }
}

void TrayIcon::Restore() {
    if (added_) {
        NOTIFYICONDATAW data = Record();
        Shell_NotifyIconW(NIM_ADD, &data);
    }
}

}  // namespace norvela
