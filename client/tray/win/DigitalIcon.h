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

// The tray icon for the state: the program icon for the classic kind, else the digital
// icon, owned by the holder and replaced (the old one destroyed) at every refresh.
class TrayPicture {
public:
    explicit TrayPicture(HICON programIcon) : programIcon_(programIcon) {}
    ~TrayPicture() { Release(); }
    TrayPicture(const TrayPicture&) = delete;
    TrayPicture& operator=(const TrayPicture&) = delete;

    HICON Refresh(const ClientState& state);

private:
    void Release();
    HICON programIcon_;
    HICON digital_ = nullptr;
};

}  // namespace norvela
