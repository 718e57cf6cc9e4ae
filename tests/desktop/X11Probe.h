#pragma once
// What the X server and the window manager say about a window of this process: where
// its frame is and which window-manager states it carries.

#include <QtGui/qwindowdefs.h>
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace norvela::testing {

// Top-left corner of the window's frame on the screen, as the window manager placed it.
QPoint FrameTopLeft(WId window);
// The window's _NET_WM_STATE atoms by name ("_NET_WM_STATE_SKIP_TASKBAR", ...).
QStringList NetWmState(WId window);
// True once the window manager has framed the window and announced its frame extents.
bool IsFramed(WId window);
// Lets the X server and the window manager catch up: a round trip, then Qt's events for
// `ms` milliseconds.
void Settle(int ms = 150);

}  // namespace norvela::testing
