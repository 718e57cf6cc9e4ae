/*
 * Decides where a window goes among the current work areas. Each area is tried in list order: the
 * first on which enough of the window lies keeps the window exactly where it is. Otherwise the
 * area with the smallest squared distance from the window's centre is chosen, and the window is
 * clamped into it with its size kept. An empty list leaves the window unchanged.
 */
#include "client/core/ScreenPlace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace norvela {
namespace {

// The overlap is the intersection of the two rectangles. A window 100 wide needs 48 pixels of
// overlap, and one 30 wide needs all 30; the positivity tests still exclude a zero-sized window.
bool Reachable(const ScreenRect& window, const ScreenRect& area) {
    const int width = std::min(window.Right, area.Right) - std::max(window.Left, area.Left);
    const int height = std::min(window.Bottom, area.Bottom) - std::max(window.Top, area.Top);
    return width >= std::min(kReachableWidth, window.Width()) &&
           height >= std::min(kReachableHeight, window.Height()) && width > 0 && height > 0;
}

// Squared distance from the window's centre to the nearest point of the area.
std::int64_t Distance(const ScreenRect& window, const ScreenRect& area) {
    const std::int64_t x = (std::int64_t{window.Left} + window.Right) / 2;
    const std::int64_t y = (std::int64_t{window.Top} + window.Bottom) / 2;
    // A centre inside [Left, Right) counts as 0; the +1 is there because Right lies outside, so x
    // equal to Right is one pixel beyond the last column.
    const std::int64_t dx =
        x < area.Left ? area.Left - x : (x >= area.Right ? x - area.Right + 1 : 0);
    const std::int64_t dy =
        y < area.Top ? area.Top - y : (y >= area.Bottom ? y - area.Bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// The start of a span of the given length moved into [low, high): whole where it fits,
// else starting at low.
int Clamp(int start, int length, int low, int high) {
    // Example: start 1900, length 300, area 0..1920 gives min(1900, 1620) = 1620. A span longer
    // than the area makes high - length fall below low, so it starts at low.
    return std::max(low, std::min(start, high - length));
}

}  // namespace

ScreenRect PlaceOnScreens(const ScreenRect& window, const std::vector<ScreenRect>& workAreas) {
    const ScreenRect* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const ScreenRect& area : workAreas) {
        if (Reachable(window, area)) {
            return window;
        }
        const std::int64_t distance = Distance(window, area);
        // The strict comparison keeps the first of equally near areas.
        if (distance < best) {
            best = distance;
            nearest = &area;
        }
    }
    if (nearest == nullptr) {
        return window;
    }
    const int left = Clamp(window.Left, window.Width(), nearest->Left, nearest->Right);
    const int top = Clamp(window.Top, window.Height(), nearest->Top, nearest->Bottom);
    return {left, top, left + window.Width(), top + window.Height()};
}

}  // namespace norvela
