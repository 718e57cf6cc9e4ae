#pragma once
// mTrayIcon on Windows: the client's one icon in the notification area through
// Shell_NotifyIconW. The icon's mouse messages arrive at the callback window as
// kTrayCallbackMessage (the mouse message number in the low word of lParam) and go to
// the core's TrayMouse. The owner calls Restore() on "TaskbarCreated": the shell (or
// the panel) was restarted and forgot the icon. An add that fails (at log-on the shell
// may not be ready yet) is tried again every second until it succeeds: with the window
// stored as hidden, the icon is the user's only way to the program.

#include <windows.h>

#include <string>

#include "client/tray/core/TrayMouse.h"

namespace norvela {

inline constexpr UINT kTrayCallbackMessage = WM_APP + 20;

// The density of the notification area: that of the task bar's screen, which may
// differ from the primary screen's at log-on.
UINT TrayDpi();

class TrayIcon {
public:
    // The shell's call (Shell_NotifyIconW; tests put a stand-in in its place).
    using NotifyFunction = BOOL (*)(DWORD message, NOTIFYICONDATAW* data);
    static constexpr UINT kRetryMs = 1000;

    TrayIcon(HWND callbackWindow, TrayMouse::Actions actions, NotifyFunction notify = nullptr);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // flag -1 adds the icon with picture and tooltip, 0 removes it, anything else does
    // nothing. The client always passes id 1.
    void TrayIconSet(int flag, HICON icon, const std::string& tip, UINT id);
    void TrayIconChange(HICON icon, UINT id = 1);
    // Lines of the tip are separated by CR LF.
    void TrayTipChange(const std::string& tip, UINT id = 1);
    // A balloon notice at the icon (NIF_INFO, the warning icon; the sound is the one the
    // user chose for notifications). Nothing shows while the shell does not have the icon.
    void ShowBalloon(const std::string& title, const std::string& text);
    // The last balloon asked for: title, "\n", text (for tests).
    const std::wstring& LastBalloon() const { return lastBalloon_; }
    // A callback message's lParam.
    void OnCallback(LPARAM lParam) { mouse_.TrayMouseEvent(LOWORD(lParam)); }
    // Adds the icon again when it was added (after "TaskbarCreated").
    void Restore();

    // The icon is wanted in the notification area (the shell may not show it yet).
    bool IsAdded() const { return added_; }
    // The shell took the icon.
    bool IsShown() const { return shown_; }
    const std::wstring& Tip() const { return tip_; }
    HICON Icon() const { return icon_; }

private:
    NOTIFYICONDATAW Record() const;
    void Add();  // NIM_ADD, and the retry timer while it fails
    static void CALLBACK OnRetry(HWND window, UINT message, UINT_PTR id, DWORD time);

    HWND window_;
    TrayMouse mouse_;
    UINT id_ = 1;
    HICON icon_ = nullptr;
    std::wstring tip_;
    std::wstring lastBalloon_;
    bool added_ = false;
    bool shown_ = false;
    NotifyFunction notify_;
};

}  // namespace norvela
