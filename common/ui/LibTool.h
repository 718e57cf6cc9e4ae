#pragma once
// LibTool: window operations shared by the client and Brisnel.

class QWidget;

namespace norvela {

// Starts moving `window` with the mouse; called from a mouse-press handler, any button.
// Hands the move to the window manager where it can (QWindow::startSystemMove: the only
// way a native Wayland window moves); where it cannot (some X11 window managers, the
// offscreen platform) the window follows the mouse until every button is
// released.
void DragWindow(QWidget* window);

// False where a program can neither choose nor learn where its windows stand (a native
// Wayland window: the compositor places it and Qt reports it at 0,0).
bool WindowPlacesKnown();

// Keeps `window` above all normal windows (flag true) or releases it (false), then shows
// it. The window keeps its place and size.
void SetTopMost(QWidget* window, bool flag);

// Opacity of `window` for a transparency level in percent (see AlphaForLevel).
void SetWindowTransparency(int level, QWidget* window);

// Twips per pixel of the screen `widget` is on (the primary screen for nullptr):
// 1440 / logical DPI, 15 at 96 DPI.
double ScreenTwipsPerPixel(const QWidget* widget = nullptr);

// Twips to whole pixels on the screen `widget` is on.
int ScreenTwipsToPixels(double twips, const QWidget* widget = nullptr);

}  // namespace norvela
