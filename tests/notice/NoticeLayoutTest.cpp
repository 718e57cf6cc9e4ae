#include "notice/core/NoticeLayout.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

constexpr double k96Dpi = 15.0;

TEST(NoticeControlAt, TopmostShownControlReceivesTheMouse) {
    const struct {
        int x, y;
        bool textShown, pointShown;
        NoticeControl control;
    } cases[] = {
        {190, 60, false, false, NoticeControl::Window},  // announcement still hidden
        {190, 60, true, false, NoticeControl::imgText},
        {0, 0, true, true, NoticeControl::imgText},
        {375, 253, true, true, NoticeControl::imgText},       // right above the line
        {375, 259, true, true, NoticeControl::lblBegStroka},  // the line lies over it
        {120, 190, true, true, NoticeControl::imgVer},        // first digit place, no picture yet
        {98, 160, false, false, NoticeControl::imgVer},  // places receive the mouse from the start
        {261, 229, true, true, NoticeControl::imgVer},   // last pixel of the third place
        {150, 228, true, true, NoticeControl::imgTochka},
        {150, 228, true, false, NoticeControl::imgText},  // point hidden: announcement below
        {30, 265, true, true, NoticeControl::lblBegStroka},
        {30, 254, false, false, NoticeControl::lblBegStroka},
        {150, 160, true, true, NoticeControl::imgText},  // between two places
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoticeControlAt(c.x, c.y, k96Dpi, c.textShown, c.pointShown), c.control)
            << c.x << "," << c.y;
        EXPECT_EQ(DoubleClickCloses(c.x, c.y, k96Dpi, c.textShown, c.pointShown),
                  c.control == NoticeControl::imgText)
            << c.x << "," << c.y;
    }
}

TEST(NoticeControlAt, PlacesFollowTheScreenDpi) {
    // 144 DPI: 10 twips per pixel, the first digit place starts at 147 px.
    EXPECT_EQ(NoticeControlAt(146, 250, 10.0, true, true), NoticeControl::imgText);
    EXPECT_EQ(NoticeControlAt(147, 250, 10.0, true, true), NoticeControl::imgVer);
}

}  // namespace
}  // namespace norvela
