#pragma once
// Window utilities of both programs on Win32: dragging a window by any part of it,
// topmost, layered transparency, and twips <-> pixels at the screen's real DPI.

#include <windows.h>

namespace norvela {

// Moves the window with the mouse, as if its title bar had been pressed.
void DragWindow(HWND window);

// Topmost (or not) and shown, without moving, resizing or activating the window.
void SetTopMost(HWND window, bool topMost);

// Layered with the opacity of the level (percent, AlphaForLevel).
void SetWindowTransparency(int level, HWND window);

// Twips per pixel of the screen the window is on (15 at 96 DPI).
double ScreenTwipsPerPixel(HWND window = nullptr);
int TwipsToPx(double twips, HWND window = nullptr);

}  // namespace norvela
