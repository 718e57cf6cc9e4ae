/*
 * Chooses a Qt platform list for the session. It returns nothing when qpaPlatform is set, when a
 * platform argument was given, or in a non-Wayland session. It returns "xcb;wayland" only for
 * Wayland with an X display.
 */
#include "common/core/DisplayPlatform.h"

#include <string_view>

namespace norvela {

std::string ChosenDisplayPlatform(const SessionFacts& facts) {
    if (!facts.qpaPlatform.empty() || facts.platformArgument) {
        return {};
    }
    const bool wayland = facts.sessionType == "wayland" || !facts.waylandDisplay.empty();
    if (!wayland || facts.x11Display.empty()) {
        return {};  // an X11 session, or a Wayland session without Xwayland
    }
    return "xcb;wayland";
}

bool HasPlatformArgument(int argc, const char* const* argv) {
    // argv[0] is the program name, so the scan starts at 1. Null entries count as empty.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == "-platform" || arg == "--platform") {
            return true;
        }
    }
    return false;
}

}  // namespace norvela
