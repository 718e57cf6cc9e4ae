#pragma once
// The digital tray icon drawn with GDI: the core's digits and colours on a square
// drawing, turned into an icon whose mask follows the drawing's mask colour.

#include <windows.h>

#include <memory>
#include <optional>

#include "client/core/ClientState.h"
#include "client/tray/core/TrayDigits.h"

namespace norvela {

// Draws the digits on a size x size drawing (selected into a memory DC compatible with
// the screen) and makes the icon: mask colour the pixel at 0, 0 when transparent, black
// otherwise. The caller destroys the icon (DestroyIcon).
HICON Text2Icon(const TrayDigits& digits, bool transparent, int size);

// Makes an icon of the w x h image in src; mask is the colour that becomes transparent,
// nullopt for the colour of the pixel at 0, 0. Returns nullptr when creation fails.
HICON DC2Icon(HDC src, int w, int h, std::optional<COLORREF> mask);

// The tray icon for the state at the tray's density: the program icon for the classic
// kind, else the digital icon, in the small-icon size of that DPI (16 px at 96 DPI, 24 at
// 144). The program icon is taken from the icon resource of that size (the file carries
// 16, 20, 24, 32 and 48 px), not shrunk from a larger one by the shell. The holder owns
// the icons and replaces them (the old ones destroyed) at every refresh.
class TrayPicture {
public:
    // fallback: the icon shown where the resource cannot be loaded.
    TrayPicture(HINSTANCE instance, int iconId, HICON fallback)
        : instance_(instance), iconId_(iconId), fallback_(fallback) {}
    ~TrayPicture() { Release(); }
    TrayPicture(const TrayPicture&) = delete;
    TrayPicture& operator=(const TrayPicture&) = delete;

    // muted: the digits in kMutedDigitColor (stale data).
    HICON Refresh(const ClientState& state, UINT dpi, bool muted = false);

    // The small-icon size in pixels at a DPI.
    static int IconSize(UINT dpi);

private:
    void Release();
    HINSTANCE instance_;
    int iconId_;
    HICON fallback_;
    HICON program_ = nullptr;
    int programSize_ = 0;
    HICON digital_ = nullptr;
};

}  // namespace norvela
