// A stored window place on the monitors there are now: kept while the window can be
// seen and taken, else brought onto the nearest work area.
#include "client/core/ScreenPlace.h"

#include <gtest/gtest.h>

namespace norvela::testing {
namespace {

// A 150 % laptop (work area above its task bar) and a 100 % monitor to its right.
const ScreenRect kLaptop{0, 0, 1280, 800};
const ScreenRect kMonitor{1280, -200, 3200, 880};

ScreenRect Window(int left, int top) {
    return {left, top, left + 145, top + 113};
}

TEST(ScreenPlace, KeepsAReachablePlaceAndBringsBackOneOnNoMonitor) {
    struct Case {
        const char* name;
        ScreenRect stored;
        std::vector<ScreenRect> areas;
        ScreenRect placed;
    };
    for (const Case& c : {
             Case{"on the laptop", Window(100, 100), {kLaptop, kMonitor}, Window(100, 100)},
             Case{"across both", Window(1200, 300), {kLaptop, kMonitor}, Window(1200, 300)},
             Case{"mostly off, a grip left", Window(1280 - 48, 700), {kLaptop}, Window(1232, 700)},
             Case{"too little left to take", Window(1280 - 47, 300), {kLaptop}, Window(1135, 300)},
             // Saved at x=5000 px on the 100 % monitor as 75000 twips, read back at
             // 150 %: x=7500, beyond every monitor.
             Case{"beyond the right", Window(7500, 300), {kLaptop, kMonitor}, Window(3055, 300)},
             Case{"monitor undocked", Window(2000, 500), {kLaptop}, Window(1135, 500)},
             Case{"above the top", Window(400, -5000), {kLaptop}, Window(400, 0)},
             Case{"far left and below", Window(-90000, 90000), {kLaptop, kMonitor}, Window(0, 687)},
             Case{"nearest is the monitor above",
                  Window(1500, -900),
                  {kLaptop, kMonitor},
                  Window(1500, -200)},
             Case{"larger than the screen",
                  {-50, -50, 2000, 1000},
                  {{0, 0, 800, 600}},
                  {-50, -50, 2000, 1000}},
             Case{"larger, off the screen",
                  {5000, 5000, 7050, 6050},
                  {{0, 0, 800, 600}},
                  {0, 0, 2050, 1050}},
             Case{"no monitors known", Window(7500, 300), {}, Window(7500, 300)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOnScreens(c.stored, c.areas), c.placed);
    }
}

}  // namespace
}  // namespace norvela::testing
