#pragma once
// mTrayIcon on Windows: the client's one icon in the notification area through
// Shell_NotifyIconW. The icon's mouse messages arrive at the callback window as
// kTrayCallbackMessage (the mouse message number in the low word of lParam) and go to
// the core's TrayMouse. The owner calls Restore() on "TaskbarCreated": the shell (or
// the panel) was restarted and forgot the icon.

#include <windows.h>

#include <string>

#include "client/tray/core/TrayMouse.h"

namespace norvela {

inline constexpr UINT kTrayCallbackMessage = WM_APP + 20;

class TrayIcon {
public:
    TrayIcon(HWND callbackWindow, TrayMouse::Actions actions);

    // flag -1 adds the icon with picture and tooltip, 0 removes it, anything else does
    // nothing. The client always passes id 1.
    void TrayIconSet(int flag, HICON icon, const std::string& tip, UINT id);
    void TrayIconChange(HICON icon, UINT id = 1);
    // Lines of the tip are separated by CR LF.
    void TrayTipChange(const std::string& tip, UINT id = 1);
    // A callback message's lParam.
    void OnCallback(LPARAM lParam) { mouse_.TrayMouseEvent(LOWORD(lParam)); }
    // Adds the icon again when it was added (after "TaskbarCreated").
    void Restore();

    bool IsAdded() const { return added_; }
    const std::wstring& Tip() const { return tip_; }
    HICON Icon() const { return icon_; }

private:
    NOTIFYICONDATAW Record() const;

    HWND window_;
    TrayMouse mouse_;
    UINT id_ = 1;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool added_ = false;
};

}  // namespace norvela
