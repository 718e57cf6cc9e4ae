#pragma once
// Keeps a top-level window out of the desktop's task bar (on X11 the window-manager
// state _NET_WM_STATE_SKIP_TASKBAR; elsewhere nothing).

class QWidget;

namespace norvela {

// Watches the window and marks it each time it is shown.
void KeepOutOfTaskbar(QWidget* window);

}  // namespace norvela
