/*
 * Keeps the client's notification-area icon in step with the shell through the notify function.
 * added_ means the icon is wanted and shown_ that the shell accepted it. Changes are sent as
 * NIM_MODIFY only while shown_ holds, and Record builds every request from the stored icon, tip
 * and id. A failed add arms a timer whose id is this object, so OnRetry can call Add again.
 */
#include "client/tray/win/TrayIcon.h"

#include <shellapi.h>

#include <algorithm>

#include "common/win/WideText.h"

namespace norvela {

UINT TrayDpi() {
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    const UINT dpi = taskbar != nullptr ? GetDpiForWindow(taskbar) : 0;
    // If no taskbar window is found, or its DPI comes back as 0, the system DPI is used.
    return dpi != 0 ? dpi : GetDpiForSystem();
}

TrayIcon::TrayIcon(HWND callbackWindow, TrayMouse::Actions actions, NotifyFunction notify)
    : window_(callbackWindow),
      mouse_(std::move(actions)),
      notify_(notify != nullptr ? notify : Shell_NotifyIconW) {}

TrayIcon::~TrayIcon() {
    // Stops a pending retry, so OnRetry never receives a destroyed object as its timer id.
    KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
}

void TrayIcon::Add() {
    NOTIFYICONDATAW data = Record();
    shown_ = notify_(NIM_ADD, &data) != FALSE;
    if (!shown_) {
        // The timer's number is this object: the callback window's own timers keep theirs.
        SetTimer(window_, reinterpret_cast<UINT_PTR>(this), kRetryMs, OnRetry);
    }
}

void CALLBACK TrayIcon::OnRetry(HWND window, UINT, UINT_PTR id, DWORD) {
    // The timer fires once. A failing Add arms it again.
    KillTimer(window, id);
    auto* icon = reinterpret_cast<TrayIcon*>(id);
    if (icon->added_ && !icon->shown_) {
        icon->Add();
    }
}

NOTIFYICONDATAW TrayIcon::Record() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = id_;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon_;
    // One element is kept for the terminating zero of the zero-filled record, and a longer tip is
    // cut.
    const std::size_t length = std::min(tip_.size(), std::size(data.szTip) - 1);
    std::copy_n(tip_.begin(), length, data.szTip);
    return data;
}

void TrayIcon::TrayIconSet(int flag, HICON icon, const std::string& tip, UINT id) {
    id_ = id;
    if (flag == -1) {
        icon_ = icon;
        tip_ = Widen(tip);
        added_ = true;
        Add();
    } else if (flag == 0) {
        KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
        if (shown_) {
            NOTIFYICONDATAW data = Record();
            notify_(NIM_DELETE, &data);
        }
        added_ = false;
        shown_ = false;
    }
}

void TrayIcon::TrayIconChange(HICON icon, UINT id) {
    icon_ = icon;
    id_ = id;
    // Before the shell holds the icon, the new picture is only stored, and it goes into the next
    // NIM_ADD.
    if (shown_) {
        NOTIFYICONDATAW data = Record();
        notify_(NIM_MODIFY, &data);
    }
}

void TrayIcon::TrayTipChange(const std::string& tip, UINT id) {
    tip_ = Widen(tip);
    id_ = id;
    if (shown_) {
        NOTIFYICONDATAW data = Record();
        notify_(NIM_MODIFY, &data);
    }
}

void TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    const std::wstring wideTitle = Widen(title), wideText = Widen(text);
    lastBalloon_ = wideTitle + L"\n" + wideText;
    if (!shown_) {
        return;
    }
    NOTIFYICONDATAW data = Record();
    // Only NIF_INFO is set, so this request leaves the picture and tip as they are.
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_WARNING;
    std::copy_n(wideTitle.begin(), std::min(wideTitle.size(), std::size(data.szInfoTitle) - 1),
                data.szInfoTitle);
    std::copy_n(wideText.begin(), std::min(wideText.size(), std::size(data.szInfo) - 1),
                data.szInfo);
    notify_(NIM_MODIFY, &data);
}

void TrayIcon::Restore() {
    if (added_) {
        // Any pending retry is stopped first. Add arms a fresh one if this add fails too.
        KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
        Add();
    }
}

}  // namespace norvela
