#pragma once
// Keeps the program's windows out of the desktop's task bar: the temperature windows,
// the options dialog, the colour chooser, the input and message boxes, the notice.
// On X11 each window gets the window-manager state _NET_WM_STATE_SKIP_TASKBAR every
// time it is mapped; elsewhere nothing happens.

namespace norvela {

// Watches every top-level window the application shows, from now on. Call once, after
// the QApplication exists.
void KeepWindowsOutOfTaskbar();

}  // namespace norvela
