// The display helpers: temperature formats, label widths, the age text, the notice
// period table.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "client/core/AgeFormat.h"
#include "client/core/DisplayFormat.h"

namespace norvela {
namespace {

// The first five formats keep one decimal and the last five round to a whole degree, each group
// adding nothing, "°", " °", "°C" or " °C"; -19.46 becomes "-19.5" or "-19", with no plus sign on
// negative values.
TEST(FormatTemperature, AllTenFormats) {
    const char* expected[kFormatCount] = {"-19.5", "-19.5°", "-19.5 °", "-19.5°C", "-19.5 °C",
                                          "-19",   "-19°",   "-19 °",   "-19°C",   "-19 °C"};
    for (int i = 0; i < kFormatCount; ++i) {
        EXPECT_EQ(FormatTemperature(-19.46, i), expected[i]) << i;
    }
}

TEST(FormatTemperature, RoundsTheDecimalValueHalfAwayFromZero) {
    // Half-way values go away from zero in both groups: 2.25 gives "+2.3", -2.5 gives "-3", and
    // -34.6 + 0.1 (about -34.5) gives "-35". Carries widen the text, so 99.95 becomes "+100.0".
    // Positive values and zero always carry "+".
    const std::tuple<double, int, const char*> cases[] = {
        {0, 0, "+0.0"},          {0, 5, "+0"},
        {21.96, 0, "+22.0"},     {21.96, 5, "+22"},
        {2.25, 0, "+2.3"},       {-2.25, 0, "-2.3"},
        {0.15, 0, "+0.2"},       {1.005, 0, "+1.0"},
        {2.5, 5, "+3"},          {-2.5, 5, "-3"},
        {0.45, 0, "+0.5"},       {99.95, 0, "+100.0"},
        {-34.6, 0, "-34.6"},     {-0.05, 0, "-0.1"},
        {-0.5, 5, "-1"},         {0.49, 5, "+0"},
        {1234.56, 0, "+1234.6"}, {-34.6 + 0.1, 5, "-35"},
        {1e-9, 0, "+0.0"},
    };
    for (const auto& [value, index, text] : cases) {
        EXPECT_EQ(FormatTemperature(value, index), text) << value << " format " << index;
    }
}

// A negative value keeps its "-" even when it rounds to zero, but -0.0 itself counts as zero and
// gets "+".
TEST(FormatTemperature, NegativeValuesRoundingToZeroKeepTheirSign) {
    EXPECT_EQ(FormatTemperature(-0.04, 0), "-0.0");
    EXPECT_EQ(FormatTemperature(-0.4, 5), "-0");
    EXPECT_EQ(FormatTemperature(-0.0, 0), "+0.0");  // a negative zero is zero
}

// An index outside 0..kFormatCount-1 falls back to format 0. NaN prints as zero. 1e300 in a
// whole-degree format is printed in full: "+" followed by 301 digits, giving 302 characters.
TEST(FormatTemperature, UnusableIndexOrValueNeverBreaks) {
    EXPECT_EQ(FormatTemperature(5, -1), "+5.0");
    EXPECT_EQ(FormatTemperature(5, 10), "+5.0");
    EXPECT_EQ(FormatTemperature(1e300, 5).size(), 302u);
    EXPECT_EQ(FormatTemperature(std::numeric_limits<double>::quiet_NaN(), 0), "+0.0");
}

TEST(FormatTemperature, LabelWidths) {
    // Formats 0, 1, 5, 6, 7 and 8 share the narrowest width, 75 px; the widest texts get more
    // room.
    const int widths[kFormatCount] = {75, 75, 83, 95, 99, 75, 75, 75, 75, 85};
    for (int i = 0; i < kFormatCount; ++i) {
        EXPECT_EQ(TemperatureLabelWidthPx(i), widths[i]);
    }
    // An out-of-range index gets format 0's width, the same fallback that FormatTemperature uses.
    EXPECT_EQ(TemperatureLabelWidthPx(-5), 75);
    EXPECT_EQ(TemperatureLabelWidthPx(100), 75);
}

// The age is the signed difference in minutes, shown as h:mm. It is capped at "99:99" from 6000
// minutes (100 hours) in either direction, while 5999 still shows as "99:59".
TEST(FormatAge, SignedHoursAndMinutes) {
    const DateTime t = MakeDateTime(2012, 12, 7, 9, 24);
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"},     {17, "0:17"},      {125, "2:05"},          {-30, "-0:30"}, {5999, "99:59"},
        {6000, "99:99"}, {-6000, "-99:99"}, {5 * 24 * 60, "99:99"}, {-5, "-0:05"},  {60, "1:00"},
    };
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(FormatAge(t, AddMilliseconds(t, minutes * 60'000)), text) << minutes;
    }
    // Minute boundaries, not elapsed time: 09:24:59 -> 09:25:00 is one minute.
    EXPECT_EQ(FormatAge(AddMilliseconds(t, 59'000), AddMilliseconds(t, 60'000)), "0:01");
    // A measurement with no date, kZeroDate, shows the cap rather than a huge age.
    EXPECT_EQ(FormatAge(kZeroDate, t), "99:99");
}

TEST(ViewPeriodToMs, TableAndFallback) {
    // Periods 1 to 6 index this table of milliseconds. Any other value falls back to 15000, the
    // fourth entry.
    const std::int32_t ms[] = {3000, 5000, 10000, 15000, 30000, 60000};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(ViewPeriodToMs(i), ms[i - 1]);
    }
    for (int bad : {0, 7, -1, 1000}) {
        EXPECT_EQ(ViewPeriodToMs(bad), 15000) << bad;
    }
}

}  // namespace
}  // namespace norvela
