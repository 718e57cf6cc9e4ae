/*
 * Win32 window helpers: they make the system calls and leave the opacity and twips-per-pixel
 * arithmetic to LibToolMath.
 */
#include "common/win/LibTool.h"

#include "common/core/LibToolMath.h"

namespace norvela {

void DragWindow(HWND window) {
    // The capture from the button press is dropped so that the system's move loop, started by the
    // faked title-bar press, takes over the mouse.
    ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void SetTopMost(HWND window, bool topMost) {
    SetWindowPos(window, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void SetWindowTransparency(int level, HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(AlphaForLevel(level)), LWA_ALPHA);
}

double ScreenTwipsPerPixel(HWND window) {
    // GetDpiForWindow gives 0 when there is no window. The screen's logical DPI is then used
    // instead; for example, 96 DPI gives 15 twips per pixel.
    const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
    if (dpi != 0) {
        return TwipsPerPixelForDpi(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int logical = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return TwipsPerPixelForDpi(logical);
}

int TwipsToPx(double twips, HWND window) {
    return TwipsToPixels(twips, ScreenTwipsPerPixel(window));
}

}  // namespace norvela
