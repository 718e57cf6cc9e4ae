#pragma once
// What the history window and the tray tooltip compute from readings: the extremes of
// a period, today's minimum and maximum, the trend of the last hour, where no data came
// (gaps), and a period reduced to what a chart of a given width can show.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/core/DateTime.h"
#include "client/history/core/HistoryStore.h"

namespace norvela {

struct Point {
    UtcSeconds T = 0;
    double V = 0;
    bool operator==(const Point&) const = default;
};

// Times of readings (Point::T) are instants, UTC seconds; they are shown in the local zone.

// "dd.mm.yyyy hh:mm" of a wall time.
std::string WallText(LocalSeconds wall);

// No reading for longer than this is always a gap; a sparser server (one measurement
// every half hour, say) gets three of its usual intervals.
inline constexpr UtcSeconds kMinGapSeconds = 1020;
// The gap threshold for readings that come `typicalInterval` seconds apart.
UtcSeconds GapThreshold(UtcSeconds typicalInterval);

// The trend is measured over the readings of the last hour, when they span at least this.
inline constexpr UtcSeconds kTrendWindowSeconds = 3600;
inline constexpr UtcSeconds kTrendMinSpanSeconds = 900;
// Less than this change per hour shows as steady (→).
inline constexpr double kSteadyPerHour = 0.2;

struct DayStats {
    std::optional<Point> Min;            // the first time the lowest value was reached
    std::optional<Point> Max;            // the first time the highest value was reached
    std::optional<double> TrendPerHour;  // least-squares slope over the last hour, °C/h
};

// Today (from local midnight to now) for readings in time order; values as given; times
// in the texts below are local.
DayStats TodayStats(std::span<const Point> readings, UtcSeconds now);

// "↑", "↓" or "→".
std::string TrendArrow(double perHour);
// One decimal, "+" or "−" (U+2212) by the value's sign, " °C": "−0.4 °C", "+12.0 °C".
std::string SignedCelsius(double value);
// "Сегодня: мин −3.2 °C в 06:10, макс +1.4 °C в 14:20, ↑ +0.8 °C/ч" (history window).
std::string TodayHeaderText(const DayStats& stats);
// "Сегодня: −3.2…+1.4 °C, ↑ +0.8 °C/ч" (third line of the tray tooltip).
std::string TodayTipText(const DayStats& stats);

// Ten minutes of readings in brief, enough for any chart whose pixel columns are wider.
inline constexpr UtcSeconds kBucketSeconds = 600;
struct Bucket {
    Point Low, High;  // the lowest and highest reading, the earlier one of equals
    UtcSeconds First = 0, Last = 0;
    std::uint32_t Count = 0;

    void Merge(const Bucket& other);
    void Add(const Point& p) { Merge({p, p, p.T, p.T, 1}); }
};

// A period reduced to a chart `columns` pixels wide: the readings of each column give
// its lowest and highest point (in their time order), so the line keeps every peak;
// a gap splits the line where it spans at least one column border.
struct ChartData {
    std::vector<std::vector<Point>> Segments;  // unbroken runs of the line
    std::optional<Point> Min, Max;             // the period's extremes (first reached)
    std::size_t Count = 0;                     // readings in the period
};

class ChartReducer {
public:
    // offset: added to every value (the user's correction).
    ChartReducer(UtcSeconds from, UtcSeconds to, int columns, double offset = 0);
    // Readings in time order, each within [from, to].
    void Add(UtcSeconds t, double v);
    // Or buckets in time order (for columns wider than a bucket).
    void AddBucket(const Bucket& bucket);
    ChartData Finish();
    UtcSeconds ColumnSeconds() const;

private:
    struct Column {
        Point Low, High;
        bool Used = false;
    };
    std::size_t ColumnOf(UtcSeconds t) const;
    void Place(const Point& p);
    void Step(UtcSeconds next);

    UtcSeconds from_, span_;
    double offset_;
    std::vector<Column> columns_;
    std::vector<UtcSeconds> intervals_;
    std::vector<std::pair<UtcSeconds, UtcSeconds>> candidates_;  // intervals > kMinGap
    std::optional<UtcSeconds> last_;
    std::optional<Point> min_, max_;
    std::size_t count_ = 0;
};

}  // namespace norvela
