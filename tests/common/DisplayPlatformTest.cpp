/*
 * Checks how the client picks its Qt display platform from the facts of the session, and how it
 * spots a platform argument on the command line. The first test runs a table of SessionFacts
 * through ChosenDisplayPlatform. The fields follow the case labels: the user's own choice, the
 * command-line flag, the session type, the Wayland display and the X display. The second test
 * feeds HasPlatformArgument argument arrays of different lengths.
 */
#include "common/core/DisplayPlatform.h"

#include <gtest/gtest.h>

#include <array>

namespace norvela {
namespace {

// The expected text is "xcb;wayland" only when there is no user choice and no -platform flag, an X
// display is present, and either the session type or a Wayland display points to Wayland. Every
// other row expects an empty text.
TEST(DisplayPlatformTest, XwaylandOnAWaylandSessionUnlessTheUserChose) {
    struct Case {
        const char* what;
        SessionFacts facts;
        const char* chosen;
    };
    const std::array cases{
        Case{
            "GNOME or Plasma on Wayland", {"", false, "wayland", "wayland-0", ":0"}, "xcb;wayland"},
        Case{"Wayland display without a session type",
             {"", false, "", "wayland-1", ":1"},
             "xcb;wayland"},
        Case{"session type without a Wayland display",
             {"", false, "wayland", "", ":0"},
             "xcb;wayland"},
        Case{"no Xwayland", {"", false, "wayland", "wayland-0", ""}, ""},
        Case{"X11 session", {"", false, "x11", "", ":0"}, ""},
        Case{"tty, no display at all", {"", false, "tty", "", ""}, ""},
        Case{"user chose Wayland", {"wayland", false, "wayland", "wayland-0", ":0"}, ""},
        Case{"user chose a list", {"wayland;xcb", false, "wayland", "wayland-0", ":0"}, ""},
        Case{"-platform on the command line", {"", true, "wayland", "wayland-0", ":0"}, ""},
    };
    for (const Case& c : cases) {
        // The case label goes into the failure message, so a failing row can be told apart from
        // the others.
        EXPECT_EQ(ChosenDisplayPlatform(c.facts), c.chosen) << c.what;
    }
}

// Both "-platform" and "--platform" count, a bare "platform" given as a value does not, and
// element 0 is never checked. With argc 0 the array is not read, so nullptr must be accepted.
TEST(DisplayPlatformTest, PlatformArgumentInEitherSpellingButNotAsAValue) {
    const char* single[] = {"Norvela", "-platform", "wayland"};
    const char* dashes[] = {"Norvela", "--platform", "xcb"};
    const char* other[] = {"Norvela", "-style", "platform"};
    const char* program[] = {"-platform"};  // the program's own name is no argument
    EXPECT_TRUE(HasPlatformArgument(3, single));
    EXPECT_TRUE(HasPlatformArgument(3, dashes));
    EXPECT_FALSE(HasPlatformArgument(3, other));
    EXPECT_FALSE(HasPlatformArgument(1, program));
    EXPECT_FALSE(HasPlatformArgument(0, nullptr));
}

}  // namespace
}  // namespace norvela
