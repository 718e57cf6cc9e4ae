// Tray icon mouse messages: which one runs which action, and re-entry while one runs.
#include "client/tray/core/TrayMouse.h"

#include <gtest/gtest.h>

#include <string>

namespace norvela {
namespace {

TEST(TrayMouse, LeftPressTogglesRightReleaseOpensTheMenuAllElseNothing) {
    std::string ran;
    // The first action is run by a left press, the second by a right release. Both append to ran,
    // so each case sees which one ran.
    TrayMouse mouse({[&] { ran += "show"; }, [&] { ran += "menu"; }});
    struct Case {
        int message;
        const char* action;
    };
    for (const Case& c :
         {Case{kTrayLeftButtonDown, "show"}, Case{kTrayRightButtonUp, "menu"},
          Case{kTrayMouseMove, ""}, Case{kTrayLeftButtonUp, ""}, Case{kTrayLeftDoubleClick, ""},
          Case{kTrayRightButtonDown, ""}, Case{kTrayMiddleButtonDown, ""}}) {
        SCOPED_TRACE(c.message);
        ran.clear();
        // Every message, whether acted on or not, becomes LastMessage.
        mouse.TrayMouseEvent(c.message);
        EXPECT_EQ(ran, c.action);
        EXPECT_EQ(mouse.LastMessage(), c.message);
    }
}

TEST(TrayMouse, MessagesDuringARunningActionAreDroppedButRemembered) {
    int shows = 0;
    TrayMouse* self = nullptr;
    // The menu action re-enters TrayMouseEvent through self. Those nested messages must not run
    // the show action, yet the last one is still remembered.
    TrayMouse mouse({[&] { ++shows; },
                     [&] {
                         self->TrayMouseEvent(kTrayLeftButtonDown);  // while the menu is open
                         self->TrayMouseEvent(kTrayMouseMove);
                     }});
    // self must be set before the first event, because the menu action dereferences it.
    self = &mouse;
    mouse.TrayMouseEvent(kTrayRightButtonUp);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(mouse.LastMessage(), kTrayMouseMove);
    // Once the outer call has returned, a left press runs normally, so the guard lasts only while
    // an action runs.
    mouse.TrayMouseEvent(kTrayLeftButtonDown);  // the menu has closed
    EXPECT_EQ(shows, 1);
}

}  // namespace
}  // namespace norvela
