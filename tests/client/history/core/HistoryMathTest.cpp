// Today's figures, the trend, the texts and the chart reduction with its gaps, on small
// fixtures of readings.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "client/history/core/HistoryMath.h"

namespace norvela::testing {
namespace {

// Midnight is taken in local time and then turned into an instant, so "today" begins at the
// machine's own midnight in every zone.
constexpr LocalSeconds kDay = kSecondsPerDay;
// Local midnight as an instant: the figures of "today" follow the machine's zone.
const UtcSeconds kMidnight = UtcOf(ToLocalSeconds(MakeDateTime(2026, 12, 12)));

TEST(HistoryMath, LocalSecondsFollowTheWallClock) {
    // Local seconds count wall-clock time from 1970-01-01 00:00 with no zone offset. Two times on
    // one day differ by their wall-clock gap, here 9 h 24 min, and FromLocalSeconds gives back the
    // same count.
    EXPECT_EQ(ToLocalSeconds(MakeDateTime(1970, 1, 1)), 0);
    EXPECT_EQ(ToLocalSeconds(MakeDateTime(2026, 12, 12, 9, 24)) -
                  ToLocalSeconds(MakeDateTime(2026, 12, 12)),
              9 * 3600 + 24 * 60);
    EXPECT_EQ(ToLocalSeconds(FromLocalSeconds(kMidnight + 61)), kMidnight + 61);
}

TEST(HistoryMath, TodayTakesOnlyReadingsSinceMidnightAndTheFirstExtreme) {
    const std::vector<Point> readings{
        {kMidnight - 60, -9.0},                                       // yesterday
        {kMidnight + 6 * 3600, -3.2},                                 // lowest
        {kMidnight + 7 * 3600, -3.2},                                 // as low, later
        {kMidnight + 14 * 3600, 1.4},                                 // highest
        {kMidnight + 15 * 3600, 0.5}, {kMidnight + kDay + 60, 20.0},  // after now
    };
    // Now is 16:00. The reading from yesterday and the one after now are left out, and of the two
    // −3.2 lows the earlier, at 06:00, is kept.
    const DayStats s = TodayStats(readings, kMidnight + 16 * 3600);
    EXPECT_EQ(s.Min, (Point{kMidnight + 6 * 3600, -3.2}));
    EXPECT_EQ(s.Max, (Point{kMidnight + 14 * 3600, 1.4}));
    EXPECT_FALSE(s.TrendPerHour.has_value());  // nothing in the last hour
    EXPECT_EQ(TodayHeaderText(s), "Сегодня: мин −3.2 °C в 06:00, макс +1.4 °C в 14:00");
    EXPECT_EQ(TodayTipText(s), "Сегодня: −3.2…+1.4 °C");
    // With no readings the header shows only its no-data text.
    EXPECT_EQ(TodayHeaderText(TodayStats({}, kMidnight)), "Сегодня: нет данных");
}

TEST(HistoryMath, TrendIsTheSlopeOfTheLastHour) {
    struct Case {
        std::vector<Point> readings;  // times in minutes before now
        std::optional<double> perHour;
        const char* tip;
    };
    const LocalSeconds now = kMidnight + 12 * 3600;
    // Turns (minutes ago, value) pairs into points measured back from now.
    const auto at = [now](std::initializer_list<std::pair<int, double>> minutesAgo) {
        std::vector<Point> points;
        for (auto [m, v] : minutesAgo) {
            points.push_back({now - m * 60, v});
        }
        return points;
    };
    // 1.0 → 1.8 over 60 min is +0.8/h, and 2.0 → 1.0 over 40 min is −1.5/h. 0.1 over 45 min is
    // 0.1333/h, shown with the level arrow. With readings 90, 10 and 0 min ago, only the last two
    // fall in the hour and span just 10 min, so there is no trend. A single reading gives none
    // either, and the tip then omits it.
    const Case cases[] = {
        {at({{60, 1.0}, {30, 1.4}, {0, 1.8}}), 0.8, "Сегодня: +1.0…+1.8 °C, ↑ +0.8 °C/ч"},
        {at({{40, 2.0}, {0, 1.0}}), -1.5, "Сегодня: +1.0…+2.0 °C, ↓ −1.5 °C/ч"},
        {at({{45, 0.0}, {0, 0.1}}), 0.1333, "Сегодня: +0.0…+0.1 °C, → +0.1 °C/ч"},
        {at({{90, 5.0}, {10, 1.0}, {0, 1.0}}), std::nullopt,
         "Сегодня: +1.0…+5.0 °C"},  // 10 min span
        {at({{0, -0.4}}), std::nullopt, "Сегодня: −0.4…−0.4 °C"},
    };
    for (const Case& c : cases) {
        const DayStats s = TodayStats(c.readings, now);
        ASSERT_EQ(s.TrendPerHour.has_value(), c.perHour.has_value()) << c.tip;
        if (c.perHour) {
            EXPECT_NEAR(*s.TrendPerHour, *c.perHour, 1e-3) << c.tip;
        }
        EXPECT_EQ(TodayTipText(s), c.tip);
    }
}

TEST(HistoryMath, SignedCelsiusAndArrows) {
    // One decimal with a true minus sign, kept even when a negative rounds to 0.0; zero gets a
    // plus. 30.25 prints as 30.2. The arrow turns at ±0.2 °C/h inclusive.
    EXPECT_EQ(SignedCelsius(-0.4), "−0.4 °C");
    EXPECT_EQ(SignedCelsius(-0.04), "−0.0 °C");  // still below zero
    EXPECT_EQ(SignedCelsius(0), "+0.0 °C");
    EXPECT_EQ(SignedCelsius(30.25), "+30.2 °C");
    EXPECT_EQ(TrendArrow(0.2), "↑");
    EXPECT_EQ(TrendArrow(0.19), "→");
    EXPECT_EQ(TrendArrow(-0.19), "→");
    EXPECT_EQ(TrendArrow(-0.2), "↓");
}

// Feeds each point to a fresh reducer in order and returns its result.
ChartData Reduce(LocalSeconds from, LocalSeconds to, int columns,
                 const std::vector<Point>& points) {
    ChartReducer reducer(from, to, columns);
    for (const Point& p : points) {
        reducer.Add(p.T, p.V);
    }
    return reducer.Finish();
}

TEST(HistoryMath, ChartKeepsEachColumnsLowAndHighInTimeOrder) {
    // 10 columns of 60 s; column 0 has four readings, column 1 one.
    const ChartData d = Reduce(0, 599, 10, {{0, 1.0}, {15, 3.0}, {30, -2.0}, {45, 0.0}, {60, 0.5}});
    ASSERT_EQ(d.Segments.size(), 1u);
    EXPECT_EQ(d.Segments[0], (std::vector<Point>{{15, 3.0}, {30, -2.0}, {60, 0.5}}));
    EXPECT_EQ(d.Min, (Point{30, -2.0}));
    EXPECT_EQ(d.Max, (Point{15, 3.0}));
    EXPECT_EQ(d.Count, 5u);
}

TEST(HistoryMath, ChartBreaksTheLineWhereNoDataCame) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        std::vector<std::size_t> segmentSizes;
    };
    // One day, one column per 10 minutes; readings every minute unless said otherwise.
    const auto minutes = [](int fromMinute, int toMinute, int step = 1) {
        std::vector<Point> points;
        for (int m = fromMinute; m <= toMinute; m += step) {
            points.push_back({m * 60, 1.0 + m % 7});
        }
        return points;
    };
    const auto join = [](std::vector<Point> a, const std::vector<Point>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 0…120 min covers 12 full columns of two points each plus minute 120 alone: 25. A 16-minute
    // hole keeps one segment, an hour splits it, and half-hourly readings put one point in every
    // third column. That normal spacing is no gap, but two hours missing is.
    const Case cases[] = {
        {"no gap", minutes(0, 120), {25}},
        {"16 minutes missing: not yet a gap", join(minutes(0, 60), minutes(77, 120)), {24}},
        {"an hour missing", join(minutes(0, 60), minutes(121, 180)), {13, 13}},
        {"two gaps", join(join(minutes(0, 30), minutes(100, 130)), minutes(200, 230)), {7, 7, 7}},
        {"every half hour: the usual interval is no gap", minutes(0, 600, 30), {21}},
        {"every half hour with two hours missing",
         join(minutes(0, 300, 30), minutes(420, 600, 30)),
         {11, 7}},
    };
    for (const Case& c : cases) {
        const ChartData d = Reduce(0, kDay - 1, 144, c.points);
        std::vector<std::size_t> sizes;
        for (const auto& s : d.Segments) {
            sizes.push_back(s.size());
        }
        EXPECT_EQ(sizes, c.segmentSizes) << c.what;
    }
}

TEST(HistoryMath, ChartFromTenMinuteBucketsMatchesTheReadings) {
    // A week of readings every minute with a wave, one spike and a two-hour hole.
    std::vector<Point> readings;
    const LocalSeconds from = kMidnight - 7 * kDay + 1, to = kMidnight;
    // One reading a minute over seven days, except in a two-hour hole starting three days before
    // midnight. Values are a sine wave rounded to 0.1.
    for (LocalSeconds t = from + 59; t <= to; t += 60) {
        if (t < kMidnight - 3 * kDay || t > kMidnight - 3 * kDay + 7200) {
            readings.push_back({t, std::round(50 * std::sin(static_cast<double>(t) / 9000)) / 10});
        }
    }
    readings[5000].V = 9.0;
    std::map<LocalSeconds, Bucket> buckets;
    for (const Point& p : readings) {
        // Each reading goes to the bucket keyed by the start of its kBucketSeconds window.
        buckets[p.T - p.T % kBucketSeconds].Add(p);
    }
    ChartReducer fromReadings(from, to, 800, 0.5), fromBuckets(from, to, 800, 0.5);
    for (const Point& p : readings) {
        fromReadings.Add(p.T, p.V);
    }
    for (const auto& [start, bucket] : buckets) {
        fromBuckets.AddBucket(bucket);
    }
    const ChartData a = fromReadings.Finish(), b = fromBuckets.Finish();
    EXPECT_EQ(a.Min, b.Min);
    // The spike's maximum keeps its exact instant in both reducers, and both report the same Min,
    // Max and Count.
    EXPECT_EQ(b.Max, (Point{readings[5000].T, 9.5}));
    EXPECT_EQ(a.Max, b.Max);
    EXPECT_EQ(a.Count, b.Count);
    // The period's figures are exact; a bucket that straddles two pixel columns may move a
    // point of the line by a column.
    ASSERT_EQ(a.Segments.size(), 2u);
    ASSERT_EQ(b.Segments.size(), a.Segments.size());
    const auto column = static_cast<double>(fromReadings.ColumnSeconds());
    for (std::size_t i = 0; i < a.Segments.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(a.Segments[i].front().T),
                    static_cast<double>(b.Segments[i].front().T), column);
        EXPECT_NEAR(static_cast<double>(a.Segments[i].back().T),
                    static_cast<double>(b.Segments[i].back().T), column);
    }
}

TEST(HistoryMath, ChartOfNothingIsEmpty) {
    // With no input there are no segments, no Min and a count of 0.
    const ChartData d = Reduce(0, kDay - 1, 800, {});
    EXPECT_TRUE(d.Segments.empty());
    EXPECT_FALSE(d.Min.has_value());
    EXPECT_EQ(d.Count, 0u);
}

}  // namespace
}  // namespace norvela::testing
