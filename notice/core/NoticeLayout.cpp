/*
 * Hit-tests the notice's client area by checking the controls from topmost to lowest and returning
 * the first whose pixel rectangle holds the point.
 */
#include "notice/core/NoticeLayout.h"

#include "common/core/LibToolMath.h"

namespace norvela {

namespace {

bool Contains(const TwipsRect& rect, int x, int y, double twipsPerPixel) {
    // Each edge is converted separately; the right and bottom bounds are exclusive, at left plus
    // width in pixels.
    const int left = TwipsToPixels(rect.left, twipsPerPixel);
    const int top = TwipsToPixels(rect.top, twipsPerPixel);
    return x >= left && y >= top && x < left + TwipsToPixels(rect.width, twipsPerPixel) &&
           y < top + TwipsToPixels(rect.height, twipsPerPixel);
}

}  // namespace

NoticeControl NoticeControlAt(int x, int y, double twipsPerPixel, bool textShown, bool pointShown) {
    if (Contains(kLblBegStrokaRect, x, y, twipsPerPixel)) {
        return NoticeControl::lblBegStroka;
    }
    // The point overlaps digit places 0 and 1 (twips 3270–3450 down) and wins there only while it
    // is shown.
    if (pointShown && Contains(kImgTochkaRect, x, y, twipsPerPixel)) {
        return NoticeControl::imgTochka;
    }
    for (const TwipsRect& place : kImgVerRects) {
        if (Contains(place, x, y, twipsPerPixel)) {
            return NoticeControl::imgVer;
        }
    }
    if (textShown && Contains(kImgTextRect, x, y, twipsPerPixel)) {
        return NoticeControl::imgText;
    }
    return NoticeControl::Window;
}

bool DoubleClickCloses(int x, int y, double twipsPerPixel, bool textShown, bool pointShown) {
    // While the announcement is hidden this gives Window, so a double-click closes nothing.
    return NoticeControlAt(x, y, twipsPerPixel, textShown, pointShown) == NoticeControl::imgText;
}

}  // namespace norvela
