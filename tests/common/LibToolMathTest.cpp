#include "common/core/LibToolMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace norvela {
namespace {

TEST(AlphaForLevel, FollowsTheOpacityTableWithHalvesToEven) {
    // 30 and 70 land on .5 exactly in decimal and must round to the even neighbour.
    const struct {
        int level;
        int alpha;
    } cases[] = {{0, 255},  {10, 229}, {20, 204}, {30, 178}, {40, 153}, {50, 127},
                 {60, 102}, {70, 76},  {80, 51},  {1, 252},  {99, 3},   {100, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(AlphaForLevel(c.level), c.alpha) << "level " << c.level;
    }
}

TEST(AlphaForLevel, ClampsLevelsOutsideThePercentRange) {
    EXPECT_EQ(AlphaForLevel(-1), 255);
    EXPECT_EQ(AlphaForLevel(-32768), 255);
    EXPECT_EQ(AlphaForLevel(101), 0);
    EXPECT_EQ(AlphaForLevel(32767), 0);
}

TEST(Twips, ConvertWithTheScreensTwipsPerPixel) {
    EXPECT_DOUBLE_EQ(TwipsPerPixelForDpi(96), 15.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixelForDpi(120), 12.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixelForDpi(144), 10.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixelForDpi(0), 15.0);  // an unknown DPI counts as 96

    EXPECT_EQ(TwipsToPixels(5640, 15), 376);
    EXPECT_EQ(TwipsToPixels(5640, 12), 470);
    EXPECT_EQ(TwipsToPixels(-60, 15), -4);
    EXPECT_EQ(TwipsToPixels(22.5, 15), 2);  // 1.5 -> 2
    EXPECT_EQ(TwipsToPixels(37.5, 15), 2);  // 2.5 -> 2
    // Beyond what an int holds: the nearest int, never an undefined conversion.
    EXPECT_EQ(TwipsToPixels(1e300, 15), INT_MAX);
    EXPECT_EQ(TwipsToPixels(-1e300, 15), INT_MIN);
    EXPECT_EQ(TwipsToPixels(std::nan(""), 15), 0);
    EXPECT_DOUBLE_EQ(PixelsToTwips(376, 15), 5640.0);
}

}  // namespace
}  // namespace norvela
