/*
 * Checks MakeTrayDigits against a table. The temperature rounds to a whole number with halves away
 * from zero (-0.5 gives 1, 9.5 gives 10), and the text carries no minus sign. Bold drops the
 * degree sign. Any value below zero, even one that rounds to 0, takes colours 2 and 3 instead of 0
 * and 1.
 */
#include "client/tray/core/TrayDigits.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

TrayIconStyle Style(std::uint8_t bold) {
    TrayIconStyle s;
    s.Colors = {0x0000FF, 0xFFFF00, 0xFF0000, 0x00FFFF};
    s.Bold = bold;
    return s;
}

struct Case {
    double t;
    std::uint8_t bold;
    const char* text;
    bool belowZero;
};

TEST(TrayDigits, TextAndColourPairFollowTheRules) {
    const Case cases[] = {
        {0, 0, "0°", false},    {-0.4, 0, "0°", true},   {-0.5, 0, "1°", true},
        {7.3, 0, "7°", false},  {7.3, 1, "7°", false},   {12.6, 0, "13°", false},
        {12.6, 1, "13", false}, {105, 0, "105°", false}, {105, 1, "105", false},
        {-12.5, 1, "13", true}, {-34.6, 0, "35°", true}, {12.4 + 0.1, 0, "13°", false},
        {-0.4, 1, "0°", true},  {9.5, 1, "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " bold=" << int(c.bold));
        const TrayIconStyle s = Style(c.bold);
        const TrayDigits d = MakeTrayDigits(c.t, s);
        EXPECT_EQ(d.Text, c.text);
        // The colour pair follows the sign of the unrounded value, not the shown text: -0.4 shows
        // "0°" yet is drawn in the below-zero pair.
        EXPECT_EQ(d.Fore, s.Colors[c.belowZero ? 2 : 0]);
        EXPECT_EQ(d.Back, s.Colors[c.belowZero ? 3 : 1]);
        EXPECT_EQ(d.Bold, c.bold != 0);
    }
}

}  // namespace
}  // namespace norvela
