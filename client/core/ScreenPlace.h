#pragma once
// Where a window goes on the screens there are now. A place stored on another set of
// monitors (one undocked or removed, a density changed) may lie on none of them: the
// window would be invisible, and being always on top, nowhere to be found.

#include <vector>

namespace norvela {

// A rectangle in screen pixels; Right and Bottom are just outside it.
struct ScreenRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const ScreenRect&) const = default;
};

// The part of a window that must lie on one work area for the user to see it and take
// it with the mouse (or the whole window, where it is smaller).
inline constexpr int kReachableWidth = 48;
inline constexpr int kReachableHeight = 16;

// The window where it is when enough of it lies on one of the work areas (the screens
// without their task bars); else moved onto the work area nearest to it, whole where
// it fits, its top-left corner inside where it does not. Without work areas (none
// known) it stays.
ScreenRect PlaceOnScreens(const ScreenRect& window, const std::vector<ScreenRect>& workAreas);

}  // namespace norvela
