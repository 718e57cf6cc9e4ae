#pragma once
// Which display platform a program starts on. On a Wayland session a window can neither
// keep itself above the others nor choose its place, so the programs use the X11
// platform through Xwayland wherever the session offers it, unless the user has chosen a
// platform. Plain C++: the facts come from the environment and the command line.

#include <string>

namespace norvela {

struct SessionFacts {
    std::string qpaPlatform;     // QT_QPA_PLATFORM: the user's choice, when set
    bool platformArgument;       // "-platform" or "--platform" on the command line
    std::string sessionType;     // XDG_SESSION_TYPE
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string x11Display;      // DISPLAY: set where the session runs Xwayland
};

// The platform list to start on, in Qt's form ("xcb;wayland": X11, and the native
// Wayland platform should Xwayland not answer), or empty to leave the choice to Qt.
std::string ChosenDisplayPlatform(const SessionFacts& facts);

// True when the command line names a platform ("-platform NAME" or "--platform NAME").
bool HasPlatformArgument(int argc, const char* const* argv);

}  // namespace norvela
