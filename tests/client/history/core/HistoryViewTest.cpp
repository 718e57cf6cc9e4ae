// What every history window shows: the period loaded with its texts, the value axis, the
// text under the pointer and the CSV export, on small fixtures in memory. Times are chosen
// as local wall times, so the cases hold in any zone without daylight saving in December.
#include <gtest/gtest.h>

#include "client/history/core/HistoryView.h"
#include "tests/client/history/core/ScanStore.h"

namespace norvela::testing {
namespace {

// Builds the instant for a December 2026 local wall time through MakeDateTime, ToLocalSeconds and
// UtcOf, so pointer cases line up with local clock times in whatever zone the test runs in.
UtcSeconds At(int day, int hour, int minute = 0) {
    return UtcOf(ToLocalSeconds(MakeDateTime(2026, 12, day, hour, minute)));
}

// Collects tick labels in axis order, so each axis case compares against a plain list of strings.
std::vector<std::string> Labels(const std::vector<AxisTick>& ticks) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks) {
        labels.push_back(tick.Label);
    }
    return labels;
}

TEST(HistoryView, LabelsStandCentredInsideTheAxisAndNeverTouch) {
    struct Case {
        const char* name;
        std::vector<double> centres;
        std::vector<std::optional<double>> lefts;
    };
    // Labels 40 wide on an axis from 0 to 300, at least 6 apart.
    const Case cases[] = {
        {"centred", {50, 150, 250}, {30, 130, 230}},
        {"moved inside at both ends", {5, 150, 299}, {0, 130, 260}},
        {"every other one where they crowd",
         {20, 60, 100, 140, 180},
         {0, std::nullopt, 80, std::nullopt, 160}},
        {"a regular step, not a hole where one pair would touch",
         {20, 65, 120, 170, 220},
         {0, std::nullopt, 100, std::nullopt, 200}},
        {"every third", {20, 40, 60, 80, 100}, {0, std::nullopt, std::nullopt, 60, std::nullopt}},
    };
    // Every label is 40 wide on an axis from 0 to 300 with a gap of 6; a left of nullopt means
    // that label is not drawn. Centre 5 gives left −15, moved to 0; centre 299 gives 279, moved to
    // 260 so the label ends at 300. Centres 20 apart give lefts 0 and 40 with no gap, and showing
    // every other one still leaves 60 and 100 with no gap, so only every third is drawn.
    for (const Case& c : cases) {
        const std::vector<double> widths(c.centres.size(), 40);
        EXPECT_EQ(LabelPlaces(c.centres, widths, 0, 300, 6), c.lefts) << c.name;
    }
}

TEST(HistoryView, ValueAxisIsAWholeDegreeRangeWithARoundStep) {
    struct Case {
        std::optional<double> low, high;
        double from, to, step;
        std::vector<std::string> labels;
    };
    // No minimum or maximum gives −10 to 10 by 5; one value of 0.3 still gets a span, −1 to 2 by
    // 1. Labels use the minus sign "−", not a hyphen.
    const Case cases[] = {
        {std::nullopt, std::nullopt, -10, 10, 5, {"−10", "−5", "0", "5", "10"}},
        {-6.8, 5.0, -8, 6, 2, {"−8", "−6", "−4", "−2", "0", "2", "4", "6"}},
        {0.3, 0.3, -1, 2, 1, {"−1", "0", "1", "2"}},
        {-35.0, 34.2, -40, 40, 10, {"−40", "−30", "−20", "−10", "0", "10", "20", "30", "40"}},
    };
    for (const Case& c : cases) {
        ChartData data;
        // Min and Max are set only when a case has data; their instants 0 and 1 play no part in
        // the axis.
        if (c.low) {
            data.Min = Point{0, *c.low};
            data.Max = Point{1, *c.high};
        }
        const ValueAxis axis = ValueAxisFor(data);
        EXPECT_EQ(axis.Low, c.from);
        EXPECT_EQ(axis.High, c.to);
        EXPECT_EQ(axis.Step, c.step);
        EXPECT_EQ(Labels(axis.Ticks), c.labels);
    }
}

TEST(HistoryView, PointerNamesTheNearestReadingWithinReach) {
    ChartData data;
    data.Segments = {{{At(12, 10), -3.25}, {At(12, 10, 10), -3.0}}, {{At(12, 13), 0.0}}};
    // Reach is 600 s: 10:06 is 4 minutes from 10:10 and 6 from 10:00, so 10:10 wins; 11:30 is more
    // than an hour from both segments, so nothing is named.
    EXPECT_EQ(NearestPoint(data, At(12, 10, 6), 600), (Point{At(12, 10, 10), -3.0}));
    EXPECT_EQ(NearestPoint(data, At(12, 12, 58), 600), (Point{At(12, 13), 0.0}));
    EXPECT_EQ(NearestPoint(data, At(12, 11, 30), 600), std::nullopt);  // in the gap
    EXPECT_EQ(HoverText({At(12, 10), -3.25}), "−3.2 °C, 12.12.2026 10:00");
    EXPECT_EQ(ExtremeText("Максимум", {At(12, 13, 5), 0.0}), "Максимум +0.0 °C 12.12.2026 13:05");
}

class HistoryViewSources : public ::testing::Test {
protected:
    // The lambdas read file, status and now when called, so a test can change them between loads;
    // a reset file makes the store source return nullptr, a missing history.
    HistorySources Sources() {
        return {[this]() -> std::unique_ptr<HistoryStore> {
                    if (!file) {
                        return nullptr;
                    }
                    return std::make_unique<VectorStore>(*file);
                },
                nullptr, [this] { return status; }, [] { return DayStats{}; },
                [this] { return now; }};
    }
    // Wall time is the reading's own local time and the address is localhost.
    static Reading R(UtcSeconds t, double v) { return {t, LocalOf(t), t + 2, v, "127.0.0.1"}; }

    UtcSeconds now = UtcOf(ToLocalSeconds(MakeDateTime(2026, 12, 12, 12, 0)));
    std::optional<VectorStore> file = VectorStore{};
    HistoryRecorder::Status status;
};

TEST_F(HistoryViewSources, LoadsThePeriodEndingNowAndSaysWhatIsMissing) {
    file->rows = {R(now - 2 * kSecondsPerDay, 9.0), R(now - 120, -0.4), R(now - 60, 1.0)};
    // Period 0 is the last day, both ends inclusive: From is now − 86400 + 1. The row two days old
    // falls outside, and the −0.1 correction turns the minimum −0.4 into −0.5.
    ShownPeriod shown = LoadShownPeriod(Sources(), 0, 400, -0.1);
    EXPECT_EQ(shown.To, now);
    EXPECT_EQ(shown.From, now - kSecondsPerDay + 1);
    EXPECT_EQ(shown.Data.Count, 2u);
    EXPECT_EQ(shown.Data.Min, (Point{now - 120, -0.5}));
    EXPECT_EQ(shown.Header, "Сегодня: нет данных");
    EXPECT_EQ(shown.Status, "");
    // Period 9 is out of range and is taken as 3.
    EXPECT_EQ(LoadShownPeriod(Sources(), 9, 400, 0).Period, 3);  // out of range: the nearest

    struct Case {
        std::optional<HistoryFault> scan;
        bool recorderFault;
        const char* status;
    };
    const Case cases[] = {
        {HistoryFault::Corrupt, false, "Файл истории повреждён: история не читается"},
        {std::nullopt, true,
         "Диск заполнен, история не записывается; ждут записи: 3 (insert: full)\n"
         "За этот период измерений нет"},
    };
    // Rows are cleared so each fault case loads an empty period, and the second status ends with
    // the line for a period without measurements.
    file->rows.clear();
    for (const Case& c : cases) {
        file->failing = c.scan;
        status = {};
        if (c.recorderFault) {
            status.Problem = HistoryRecorder::Fault{HistoryFault::DiskFull, "insert: full"};
            status.Waiting = 3;
        }
        shown = LoadShownPeriod(Sources(), 1, 400, 0);
        EXPECT_EQ(shown.Status, c.status);
        EXPECT_EQ(shown.Data.Count, 0u);
    }
}

TEST_F(HistoryViewSources, CsvHoldsTheShownPeriodWithTheCorrection) {
    // Instants in UTC, wall times as a server three hours ahead wrote them.
    const auto utc = [](int hour, int minute) {
        // Not passed through UtcOf, so these clock times are used as UTC instants.
        return ToLocalSeconds(MakeDateTime(2026, 12, 12, hour, minute));
    };
    const auto row = [](UtcSeconds t, double v, std::string address) {
        return Reading{t, t + 3 * 3600, t + 2, v, std::move(address)};
    };
    file->rows = {row(utc(11, 58) - 2 * kSecondsPerDay, 9.0, "x"),
                  row(utc(11, 58), -0.4, "127.0.0.1"),
                  row(utc(11, 59), 12.25, "host,with \"comma\""), row(utc(12, 0), 0.1, "::1")};
    // The row two days earlier is left out; each value gets −0.1, so 12.25 becomes 12.15 and 0.1
    // becomes 0, and the address with a comma and quotes is quoted with doubled quotes.
    EXPECT_EQ(PeriodCsv(Sources(), utc(12, 0) - kSecondsPerDay + 1, utc(12, 0), -0.1),
              "Время,Температура °C,Адрес,UTC\r\n"
              "2026-12-12 14:58,-0.5,127.0.0.1,2026-12-12T11:58:00Z\r\n"
              "2026-12-12 14:59,12.15,\"host,with \"\"comma\"\"\",2026-12-12T11:59:00Z\r\n"
              "2026-12-12 15:00,0,::1,2026-12-12T12:00:00Z\r\n");
    // The Windows file starts with the byte order mark; a missing history is a header alone.
    file.reset();
    EXPECT_EQ(PeriodCsv(Sources(), 0, now, 0, kUtf8Bom),
              "\xEF\xBB\xBFВремя,Температура °C,Адрес,UTC\r\n");
    file = VectorStore{};
    file->failing = HistoryFault::Busy;
    // A failing read throws instead of giving a partial file.
    EXPECT_THROW(PeriodCsv(Sources(), 0, now, 0), HistoryError);
    EXPECT_EQ(CsvFileName(now), "temperatura-2026-12-12.csv");
}

TEST(HistoryView, CsvRowsTakeTheServersWallTimeAndTheInstant) {
    // Seconds of the wall time are dropped; a negative zero is written "0"; a line break
    // in the address is quoted.
    const StoredReading r{86400 * 20434 + 3600, 86400 * 20434 + 4 * 3600 + 59, -0.004, "a\nb"};
    // The wall time is 04:00:59, written as 04:00; −0.004 is written as 0, and with correction
    // 1.2345 it becomes 1.2305, written 1.23.
    EXPECT_EQ(CsvRow(r, 0), "2025-12-12 04:00,0,\"a\nb\",2025-12-12T01:00:00Z\r\n");
    EXPECT_EQ(CsvRow(r, 1.2345), "2025-12-12 04:00,1.23,\"a\nb\",2025-12-12T01:00:00Z\r\n");
    // Zero for both instant and wall time gives the epoch in both columns.
    EXPECT_EQ(CsvRow({0, 0, -12.5, "b"}, 0), "1970-01-01 00:00,-12.5,b,1970-01-01T00:00:00Z\r\n");
}

}  // namespace
}  // namespace norvela::testing
