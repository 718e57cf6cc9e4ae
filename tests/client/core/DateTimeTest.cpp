/*
 * Tests the date-time helpers. DateTime counts days from 30 Dec 1899, with the time of day as a
 * fraction of a day. Texts in dd.mm.yyyy and hh:mm form are parsed, and malformed ones raise
 * DateError. Differences count the unit boundaries crossed rather than the elapsed time.
 */
#include "client/core/DateTime.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

TEST(DateTime, CountsDaysFromTheEpochWithTimeAsFraction) {
    EXPECT_DOUBLE_EQ(MakeDateTime(1899, 12, 30), 0.0);
    // 1900-01-01 lies two days after the epoch: 31 Dec, then 1 Jan.
    EXPECT_DOUBLE_EQ(MakeDateTime(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(MakeDateTime(2000, 3, 1), 36586.0);  // after a leap day of a century year
    // 09:24 is 564 minutes, which is 564/1440 of a day.
    EXPECT_DOUBLE_EQ(MakeDateTime(2012, 12, 7, 9, 24), 41250.0 + (9 * 60 + 24) / 1440.0);
}

TEST(DateTime, ReadsDateAndTimeTexts) {
    EXPECT_DOUBLE_EQ(DateFromText("07.12.2012"), MakeDateTime(2012, 12, 7));
    EXPECT_DOUBLE_EQ(DateFromText("29.02.2012"), MakeDateTime(2012, 2, 29));
    EXPECT_DOUBLE_EQ(TimeFromText("09:24"), (9 * 60 + 24) / 1440.0);
    EXPECT_DOUBLE_EQ(TimeFromText("23:59"), (23 * 60 + 59) / 1440.0);
    EXPECT_DOUBLE_EQ(DateFromText("07.12.2012") + TimeFromText("09:24"),
                     MakeDateTime(2012, 12, 7, 9, 24));
}

TEST(DateTime, InvalidTextsRaiseDateError) {
    // The list covers day or month out of range, 29 Feb in a non-leap year, day 0, a two-digit
    // year, a wrong separator, an empty text, trailing text and 31 April.
    for (const char* date : {"32.13.2012", "29.02.2013", "00.01.2012", "07.12.12", "07-12-2012", "",
                             "07.12.2012x", "aa.bb.cccc", "31.04.2012"}) {
        EXPECT_THROW(DateFromText(date), DateError) << date;
    }
    // The list rejects hour 24, minute 60, a missing hour or minute, non-digits, trailing text and
    // a trailing colon.
    for (const char* time : {"9:7x", "24:00", "12:60", "", "12", ":30", "ab:cd", "12:30:"}) {
        EXPECT_THROW(TimeFromText(time), DateError) << time;
    }
    EXPECT_THROW(MakeDateTime(2012, 13, 1), DateError);
}

TEST(DateTime, DifferencesCountBoundariesCrossed) {
    const DateTime t = MakeDateTime(2012, 12, 7, 9, 24, 0);
    // 09:24:59.9 -> 09:25:00.1 crosses one minute boundary in 0.2 s.
    EXPECT_EQ(DateDiffMinutes(AddMilliseconds(t, 59'900), AddMilliseconds(t, 60'100)), 1);
    // 59.999 s after 09:24:00 is still inside the same minute, so the result is 0.
    EXPECT_EQ(DateDiffMinutes(t, AddMilliseconds(t, 59'999)), 0);
    EXPECT_EQ(DateDiffSeconds(t, AddMilliseconds(t, 7'200'000)), 7200);
    // 1 ms short of two hours crosses 7199 second boundaries, not 7200.
    EXPECT_EQ(DateDiffSeconds(t, AddMilliseconds(t, 7'199'999)), 7199);
    EXPECT_EQ(DateDiffSeconds(AddMilliseconds(t, 1500), t), -1);  // 09:24:01.5 -> 09:24:00
    // Going back from midnight to 23:55 of the previous day crosses five minute boundaries, so the
    // result is -5.
    EXPECT_EQ(DateDiffMinutes(MakeDateTime(2012, 12, 7), MakeDateTime(2012, 12, 6, 23, 55)), -5);
    // From "never" the difference is huge and positive.
    EXPECT_GT(DateDiffSeconds(kZeroDate, t), 3'000'000'000);
}

// The real clock is used here, so the value can only be checked against broad bounds.
TEST(DateTime, NowIsAPlausibleLocalTime) {
    const DateTime now = NowLocal();
    EXPECT_GT(now, MakeDateTime(2020, 1, 1));
    EXPECT_LT(now, MakeDateTime(2200, 1, 1));
}

}  // namespace
}  // namespace norvela
