// Where a measurement lands in time: the machine's zone around daylight saving, and the
// recorder fed sequences of replies on a fake clock (the repeated autumn hour, the skipped
// spring hour, dates from the future and the past, a corrected value, a server in another
// zone), with what today's figures and the long charts make of them.
#include <gtest/gtest.h>

#include "client/history/core/HistoryRecorder.h"
#include "tests/client/history/core/HistoryTestSupport.h"
#include "tests/client/history/core/ScopedZone.h"

namespace norvela::testing {
namespace {

// A wall time as seconds, read as if UTC: Wall(2026, 10, 25, 2, 30).
LocalSeconds Wall(int y, int mo, int d, int h = 0, int mi = 0) {
    return ToLocalSeconds(MakeDateTime(y, mo, d, h, mi));
}

TEST(TimeZone, WallTimesNameOneTwoOrNoInstants) {
    struct Case {
        const char* zone;
        LocalSeconds wall;
        std::vector<UtcSeconds> instants;
    };
    const Case cases[] = {
        {"UTC", Wall(2026, 12, 12, 12), {Wall(2026, 12, 12, 12)}},
        {"Europe/Moscow", Wall(2026, 12, 12, 12), {Wall(2026, 12, 12, 9)}},
        {"Asia/Yekaterinburg", Wall(2026, 12, 12, 12), {Wall(2026, 12, 12, 7)}},
        {"America/New_York", Wall(2026, 12, 12, 12), {Wall(2026, 12, 12, 17)}},
        // The autumn hour comes twice, the spring hour never.
        {"Europe/Berlin",
         Wall(2026, 10, 25, 2, 30),
         {Wall(2026, 10, 25, 0, 30), Wall(2026, 10, 25, 1, 30)}},
        {"Europe/Berlin", Wall(2026, 3, 29, 2, 30), {}},
        {"Europe/Berlin", Wall(2026, 3, 29, 3, 0), {Wall(2026, 3, 29, 1, 0)}},
    };
    for (const Case& c : cases) {
        ScopedZone zone(c.zone);
        EXPECT_EQ(InstantsOf(c.wall), c.instants) << c.zone << " " << WallText(c.wall);
        for (UtcSeconds instant : c.instants) {
            EXPECT_EQ(LocalOf(instant), c.wall) << c.zone;
        }
    }
    ScopedZone zone("America/New_York");
    EXPECT_EQ(StartOfLocalDay(Wall(2026, 12, 12, 3)), Wall(2026, 12, 11, 5));
}

class RecorderSequence : public ::testing::Test {
protected:
    std::unique_ptr<HistoryRecorder> Start(UtcSeconds now) {
        return std::make_unique<HistoryRecorder>(
            [this](std::string&) { return std::make_unique<Borrowed>(store); }, now);
    }
    std::vector<UtcSeconds> Instants() const {
        std::vector<UtcSeconds> instants;
        for (const Reading& r : store.rows) {
            instants.push_back(r.Instant);
        }
        return instants;
    }
    MemoryStore store;
};

TEST_F(RecorderSequence, ServerInTheClientsZoneAroundDaylightSaving) {
    ScopedZone zone("Europe/Berlin");
    struct Case {
        const char* what;
        UtcSeconds first;  // the first reply, every minute after it, fresh measurements
        int count;
    };
    const Case cases[] = {
        // 00:00–02:20 UTC: 02:00–02:59 of the wall clock twice.
        {"the repeated autumn hour", Wall(2026, 10, 25, 0, 0), 141},
        // 00:30–01:30 UTC: the wall clock jumps from 01:59 to 03:00.
        {"the skipped spring hour", Wall(2026, 3, 29, 0, 30), 61},
    };
    for (const Case& c : cases) {
        store.rows.clear();
        auto recorder = Start(c.first);
        std::vector<UtcSeconds> expected;
        for (int i = 0; i < c.count; ++i) {
            const UtcSeconds received = c.first + 60 * i + 20;
            expected.push_back(c.first + 60 * i);
            EXPECT_EQ(recorder->Record(LocalOf(c.first + 60 * i), -0.5, "a", received),
                      HistoryRecorder::Outcome::Queued)
                << c.what << " " << i;
        }
        recorder->Flush();
        EXPECT_EQ(Instants(), expected) << c.what;  // every minute, none twice, no hole
        // The chart draws one unbroken line.
        const UtcSeconds last = expected.back();
        ChartReducer reducer(last - kSecondsPerDay + 1, last, 400);
        for (const Point& p : recorder->Recent()) {
            reducer.Add(p.T, p.V);
        }
        EXPECT_EQ(reducer.Finish().Segments.size(), 1u) << c.what;
    }
}

TEST_F(RecorderSequence, ImplausibleDatesAreRefusedAndACorrectionReplacesTheValue) {
    ScopedZone zone("Europe/Moscow");
    const UtcSeconds now = Wall(2026, 12, 12, 9);  // 12:00 in Moscow
    const LocalSeconds wallNow = Wall(2026, 12, 12, 12);
    auto recorder = Start(now);
    struct Step {
        const char* what;
        LocalSeconds wall;
        double value;
        HistoryRecorder::Outcome outcome;
    };
    using O = HistoryRecorder::Outcome;
    const Step steps[] = {
        {"a reading", wallNow - 60, -1.0, O::Queued},
        {"the same again", wallNow - 60, -1.0, O::Same},
        {"a year ahead", Wall(2027, 12, 12, 12), 25.0, O::Refused},
        {"25 hours ahead", wallNow + 25 * 3600, 25.0, O::Refused},
        {"a wall time no zone has yet", wallNow + 20 * 3600, 25.0, O::Refused},
        {"three days behind", wallNow - 3 * kSecondsPerDay, 25.0, O::Refused},
        {"the corrected value of the first", wallNow - 60, -1.5, O::Queued},
        {"the next minute", wallNow, -2.0, O::Queued},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(recorder->Record(s.wall, s.value, "a", now + 10), s.outcome) << s.what;
    }
    recorder->Flush();
    ASSERT_EQ(store.rows.size(), 2u);
    EXPECT_EQ(store.rows[0], (Reading{now - 60, wallNow - 60, now + 10, -1.5, "a"}));
    EXPECT_EQ(store.rows[1].Value, -2.0);
    EXPECT_EQ(recorder->Recent(), (std::vector<Point>{{now - 60, -1.5}, {now, -2.0}}));
    const DayStats today = TodayStats(recorder->Recent(), now + 10);
    EXPECT_EQ(today.Max, (Point{now - 60, -1.5}));  // the corrected value, no bogus maximum
    // The refusal is said until a plausible reading comes.
    EXPECT_FALSE(recorder->CurrentStatus().Refused.has_value());
    recorder->Record(Wall(2027, 12, 12, 12), 25.0, "a", now + 70);
    EXPECT_EQ(DescribeStatus(recorder->CurrentStatus(), false),
              "Измерение от 12.12.2027 12:00 не записано в историю: неправдоподобное время");
}

TEST_F(RecorderSequence, ServerInAnotherZoneKeepsItsOffset) {
    ScopedZone zone("Europe/Moscow");
    const UtcSeconds start = Wall(2026, 12, 12, 9);
    struct Case {
        const char* what;
        std::int64_t serverAhead;  // of the client's wall clock, seconds
    };
    for (const Case& c : {Case{"server two hours ahead", 7200}, Case{"two hours behind", -7200},
                          Case{"half an hour ahead", 1800}}) {
        store.rows.clear();
        auto recorder = Start(start);
        // Fresh readings for an hour, then one measured 25 minutes before its reply.
        for (int m = 0; m <= 60; m += 5) {
            const UtcSeconds received = start + m * 60 + 30;
            recorder->Record(LocalOf(start + m * 60) + c.serverAhead, m / 10.0, "a", received);
        }
        const UtcSeconds late = start + 3600 + 600;
        recorder->Record(LocalOf(late - 1530) + c.serverAhead, 0.0, "a", late);
        recorder->Flush();
        ASSERT_EQ(store.rows.size(), 14u) << c.what;
        EXPECT_EQ(store.rows.front().Instant, start) << c.what;
        EXPECT_EQ(store.rows[13].Instant, start + 3600) << c.what;
        EXPECT_EQ(store.rows[9].Instant, late - 1530) << c.what;  // placed, not "now"
        // Today's figures see the newest readings and the trend.
        const DayStats today = TodayStats(recorder->Recent(), start + 3600 + 60);
        EXPECT_EQ(today.Max, (Point{start + 3600, 6.0})) << c.what;
        EXPECT_TRUE(today.TrendPerHour.has_value()) << c.what;
    }
}

TEST_F(RecorderSequence, LongChartsTakeOnlyBucketsInsideThePeriod) {
    ScopedZone zone("UTC");
    const UtcSeconds now = Wall(2026, 12, 12, 12);
    auto recorder = Start(now);
    // from is 12:01 two days ago; a reading at 12:00:30 shares its bucket.
    const UtcSeconds from = now - 2 * kSecondsPerDay + 60;
    for (const UtcSeconds t : {from - 30, from + 600, now}) {
        store.rows.push_back({t, t, t, t == from - 30 ? 50.0 : 1.0, "a"});
    }
    recorder.reset();
    recorder = Start(now);
    recorder->WantBuckets();
    recorder->Flush();
    ChartReducer reducer(from, now, 400);
    ASSERT_TRUE(recorder->FeedChart(from, now, reducer));
    const ChartData data = reducer.Finish();
    EXPECT_EQ(data.Count, 2u);
    EXPECT_EQ(data.Max->V, 1.0);
}

// The year's buckets are read only when a long chart asks for them. Readings recorded
// before that (written, still queued, or a queued correction of a stored one) and after
// it are each in the chart once.
TEST_F(RecorderSequence, TheYearIsReadWhenTheFirstLongChartAsks) {
    ScopedZone zone("UTC");
    const UtcSeconds now = Wall(2026, 12, 12, 12);
    const UtcSeconds from = now - 365 * kSecondsPerDay + 1;
    for (const auto& [t, v] :
         std::vector<std::pair<UtcSeconds, double>>{{now - 200 * kSecondsPerDay, -20.0},
                                                    {now - 30 * kSecondsPerDay, 1.0},
                                                    {now - 3600, 2.0}}) {
        store.rows.push_back({t, t, t, v, "a"});
    }
    auto recorder = Start(now);
    const auto record = [&recorder](UtcSeconds t, double v) {
        EXPECT_EQ(recorder->Record(t, v, "a", t + 5), HistoryRecorder::Outcome::Queued);
    };
    const auto chart = [&recorder, from](UtcSeconds to) -> std::optional<ChartData> {
        ChartReducer reducer(from, to, 400);
        if (!recorder->FeedChart(from, to, reducer)) {
            return std::nullopt;
        }
        return reducer.Finish();
    };
    record(now + 60, 3.0);
    recorder->Flush();
    // Nothing older than the last day was read at start.
    for (const UtcSeconds scanned : store.scans) {
        EXPECT_GE(scanned, now - kRecentSeconds);
    }
    EXPECT_EQ(Instants().size(), 4u);
    // Still queued when the year is read: a new reading and a correction of a stored one.
    store.failing = HistoryFault::DiskFull;
    record(now + 120, 30.0);
    record(now - 3600, 4.0);
    EXPECT_FALSE(chart(now + 600).has_value());  // asks; the window reads the file meanwhile
    recorder->Flush();
    EXPECT_LE(store.scans.back(), now - 365 * kSecondsPerDay);
    std::optional<ChartData> data = chart(now + 600);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Count, 5u);
    EXPECT_EQ(data->Min, (Point{now - 200 * kSecondsPerDay, -20.0}));
    EXPECT_EQ(data->Max, (Point{now + 120, 30.0}));
    // Written now, and recorded after the read: counted once each.
    store.failing.reset();
    recorder->Flush();
    record(now + 180, 40.0);
    recorder->Flush();
    EXPECT_EQ(Instants().size(), 6u);
    data = chart(now + 600);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Count, 6u);
    EXPECT_EQ(data->Max, (Point{now + 180, 40.0}));
    const std::size_t scans = store.scans.size();
    chart(now + 600);
    recorder->Flush();
    EXPECT_EQ(store.scans.size(), scans);  // read once
}

}  // namespace
}  // namespace norvela::testing
