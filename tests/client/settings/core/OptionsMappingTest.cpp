/*
 * Checks the pure conversions between stored values, scroll-bar positions and label texts, the
 * poll bar's snap away from its seconds steps, and the rule for what closing stores.
 */
#include "client/settings/core/OptionsMapping.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

// Positions -63 to -61 are 5, 10 and 15 s, shown with an s. From -60 each step adds 30 s, shown in
// minutes, so 90 s sits at -58 and reads 1.5.
TEST(OptionsMapping, PollPeriodOpensAtItsPositionAndText) {
    struct Case {
        int timeOut;
        const char* text;
    } const cases[] = {{60, "1"},   {1800, "30"}, {30, "0.5"}, {5, "5s"},
                       {10, "10s"}, {15, "15s"},  {45, "0.5"}, {90, "1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeOut);
        EXPECT_EQ(PollText(PollPositionFromTimeOut(c.timeOut), '.'), c.text);
    }
    // 45 s lies exactly halfway between -60 (30 s) and -59 (60 s).
    EXPECT_EQ(PollPositionFromTimeOut(45), -60);  // the half position rounds to even
    EXPECT_EQ(PollText(-59, ','), "1");
    EXPECT_EQ(PollText(-58, ','), "1,5");
}

TEST(OptionsMapping, PollPositionsRoundTripThroughTimeOut) {
    for (int p = kPollBar.Bottom; p <= kPollBar.Top; ++p) {
        const std::int32_t t = TimeOutFromPollPosition(p);
        EXPECT_TRUE(t == 5 || t == 10 || t == 15 || (t >= 30 && t <= 1800 && t % 30 == 0)) << p;
        EXPECT_EQ(PollPositionFromTimeOut(t), p);
    }
    EXPECT_EQ(TimeOutFromPollPosition(kPollBar.Bottom), 5);
    EXPECT_EQ(TimeOutFromPollPosition(kPollBar.Top), 1800);
}

// Without the modifier, any of the three seconds positions snaps to -60 (30 s); nullopt means the
// position stands as it is.
TEST(OptionsMapping, PollBarReachesSecondsOnlyWithAModifier) {
    for (const int p : {-63, -62, -61}) {
        EXPECT_EQ(PollSnapPosition(p, false), -60) << p;
        EXPECT_EQ(PollSnapPosition(p, true), std::nullopt) << p;
    }
    EXPECT_EQ(PollSnapPosition(-60, false), std::nullopt);
    EXPECT_EQ(PollSnapPosition(-1, false), std::nullopt);
}

// The value is (-101 - position) / 10, so -116 gives 1.5. The larger the position number, the
// lower the correction, from 10 at -201 down to -10 at -1.
TEST(OptionsMapping, CorrectionBarBothWays) {
    struct Case {
        int position;
        const char* text;
    } const cases[] = {{-101, "0"}, {-102, "0.1"},  {-201, "10"},
                       {-1, "-10"}, {-100, "-0.1"}, {-116, "1.5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectionText(c.position, '.'), c.text) << c.position;
    }
    EXPECT_EQ(CorrectionText(-116, ','), "1,5");
    for (int p = kCorrectionBar.Top; p <= kCorrectionBar.Bottom; ++p) {
        EXPECT_EQ(CorrectionPosition(CorrectionFromPosition(p)), p);
    }
    // 0.25 maps to -101 - 2.5.
    EXPECT_EQ(CorrectionPosition(0.25), -104);  // -103.5 rounds to even
}

// The period text is 60000 divided by the milliseconds, so 3000 ms reads 20, and a period not on
// the bar, such as 7000, falls to position 1. A timeout position of -n means n times 500 ms, shown
// in seconds with one decimal.
TEST(OptionsMapping, AgeNoticeBars) {
    const struct {
        int ms;
        int position;
        const char* text;
    } periods[] = {{3000, 1, "20"}, {5000, 2, "12"}, {10000, 3, "6"},
                   {15000, 4, "4"}, {30000, 5, "2"}, {60000, 6, "1"}};
    for (const auto& c : periods) {
        EXPECT_EQ(MsgPeriodPosition(c.ms), c.position);
        EXPECT_EQ(MsgPeriodText(c.position), c.text);
    }
    EXPECT_EQ(MsgPeriodPosition(7000), 1);

    EXPECT_EQ(MsgTOutPosition(500), -1);
    EXPECT_EQ(MsgTOutPosition(3000), -6);
    EXPECT_EQ(MsgTOutPosition(1500), -3);
    EXPECT_EQ(MsgTOutText(-1, '.'), "0.5");
    EXPECT_EQ(MsgTOutText(-6, '.'), "3.0");
    EXPECT_EQ(MsgTOutText(-3, ','), "1,5");
}

// Options are stored when either argument is true; schemes and tray are stored only when their
// single argument is true.
TEST(OptionsMapping, FirstRunRule) {
    EXPECT_TRUE(ClosingStoresOptions(true, false));
    EXPECT_TRUE(ClosingStoresOptions(false, true));
    EXPECT_FALSE(ClosingStoresOptions(false, false));
    EXPECT_TRUE(ClosingStoresSchemesAndTray(true));
    EXPECT_FALSE(ClosingStoresSchemesAndTray(false));
}

}  // namespace
}  // namespace norvela
