/*
 * Formats times and temperatures for the Russian display, computes today's range and trend, and
 * reduces readings to chart columns. TodayStats takes the minimum and maximum since local
 * midnight, and a least-squares slope over the last trend window. ChartReducer takes raw readings
 * (Add) or pre-aggregated buckets (AddBucket) in time order. Each column keeps its low and high,
 * while the steps between readings are collected for gap detection. Finish then sets the gap
 * threshold at three times the median step and splits the columns into line segments at the gaps.
 */
#include "client/history/core/HistoryMath.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

namespace norvela {

namespace {

std::string Clock(LocalSeconds t) {
    // The double modulo keeps negative times in range. Example: t = -60 gives 86340, which reads
    // 23:59.
    const UtcSeconds inDay = ((t % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    char text[8];
    const int h = static_cast<int>(inDay / 3600);
    const int m = static_cast<int>(inDay / 60 % 60);
    text[0] = static_cast<char>('0' + h / 10);
    text[1] = static_cast<char>('0' + h % 10);
    text[2] = ':';
    text[3] = static_cast<char>('0' + m / 10);
    text[4] = static_cast<char>('0' + m % 10);
    return std::string(text, 5);
}

std::string Fixed1(double value) {
    char text[32];
    // to_chars ignores the locale, so the decimal separator is always '.'.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

std::string TrendText(double perHour) {
    // The sign is chosen separately and the magnitude is printed with fabs, using a typographic
    // minus.
    return TrendArrow(perHour) + " " + (perHour < 0 ? "−" : "+") + Fixed1(std::fabs(perHour)) +
           " °C/ч";
}

}  // namespace

std::string WallText(LocalSeconds wall) {
    using namespace std::chrono;
    // floor<days> maps negative wall seconds to the preceding day. The output is DD.MM.YYYY HH:MM.
    const sys_days day = floor<days>(sys_seconds{seconds{wall}});
    const year_month_day date{day};
    char text[24];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d ", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text + Clock(wall);
}

UtcSeconds GapThreshold(UtcSeconds typicalInterval) {
    // Example: a typical interval of 600 s gives 1800 s, unless kMinGapSeconds is larger.
    return std::max(kMinGapSeconds, 3 * typicalInterval);
}

DayStats TodayStats(std::span<const Point> readings, UtcSeconds now) {
    DayStats stats;
    const UtcSeconds midnight = StartOfLocalDay(now);
    // Least squares over the last hour, times taken relative to now.
    double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
    UtcSeconds first = now, last = now;
    for (const Point& p : readings) {
        if (p.T < midnight || p.T > now) {
            continue;
        }
        // Strict comparisons keep the first reading met among equal values.
        if (!stats.Min || p.V < stats.Min->V) {
            stats.Min = p;
        }
        if (!stats.Max || p.V > stats.Max->V) {
            stats.Max = p;
        }
    }
    for (const Point& p : readings) {
        if (p.T < now - kTrendWindowSeconds || p.T > now) {
            continue;
        }
        // Times are in hours relative to now, so the slope comes out in °C per hour.
        const double t = static_cast<double>(p.T - now) / 3600.0;
        if (n == 0) {
            first = p.T;
        }
        last = p.T;
        n += 1;
        st += t;
        sv += p.V;
        stt += t * t;
        stv += t * p.V;
    }
    // The denominator n·Σt² − (Σt)² is zero when every time is equal. first and last are the first
    // and last readings met inside the window.
    const double denominator = n * stt - st * st;
    if (n >= 2 && last - first >= kTrendMinSpanSeconds && denominator > 0) {
        stats.TrendPerHour = (n * stv - st * sv) / denominator;
    }
    return stats;
}

std::string TrendArrow(double perHour) {
    // Both thresholds are inclusive.
    if (perHour >= kSteadyPerHour) {
        return "↑";
    }
    if (perHour <= -kSteadyPerHour) {
        return "↓";
    }
    return "→";
}

std::string SignedCelsius(double value) {
    // -0.0 prints with a plus, while -0.04 prints as −0.0.
    return (std::signbit(value) && value != 0 ? "−" : "+") + Fixed1(std::fabs(value)) + " °C";
}

std::string TodayHeaderText(const DayStats& stats) {
    if (!stats.Min) {
        return "Сегодня: нет данных";
    }
    std::string text = "Сегодня: мин " + SignedCelsius(stats.Min->V) + " в " +
                       Clock(LocalOf(stats.Min->T)) + ", макс " + SignedCelsius(stats.Max->V) +
                       " в " + Clock(LocalOf(stats.Max->T));
    if (stats.TrendPerHour) {
        text += ", " + TrendText(*stats.TrendPerHour);
    }
    return text;
}

std::string TodayTipText(const DayStats& stats) {
    if (!stats.Min) {
        return "Сегодня: нет данных";
    }
    std::string low = SignedCelsius(stats.Min->V);
    // " °C" is 4 bytes in UTF-8, since the degree sign takes 2.
    low.resize(low.size() - 4);  // without " °C"
    std::string text = "Сегодня: " + low + "…" + SignedCelsius(stats.Max->V);
    if (stats.TrendPerHour) {
        text += ", " + TrendText(*stats.TrendPerHour);
    }
    return text;
}

// The span counts both ends and is at least 1. Example: from 0 to 99 gives 100. There is at least
// one column.
ChartReducer::ChartReducer(UtcSeconds from, UtcSeconds to, int columns, double offset)
    : from_(from),
      span_(std::max<UtcSeconds>(1, to - from + 1)),
      offset_(offset),
      columns_(static_cast<std::size_t>(std::max(1, columns))) {}

std::size_t ChartReducer::ColumnOf(UtcSeconds t) const {
    // Times outside the range fall into the first or last column. Example: span 100, 10 columns, t
    // - from = 57 gives 570 / 100 = column 5.
    const UtcSeconds offset = std::clamp<UtcSeconds>(t - from_, 0, span_ - 1);
    return static_cast<std::size_t>(offset * static_cast<UtcSeconds>(columns_.size()) / span_);
}

void Bucket::Merge(const Bucket& other) {
    if (other.Count == 0) {
        return;
    }
    if (Count == 0) {
        *this = other;
        return;
    }
    // Among equal extremes, the earlier one is kept.
    const auto earlierOfEquals = [](const Point& a, const Point& b) {
        return a.V == b.V && a.T < b.T;
    };
    if (other.Low.V < Low.V || earlierOfEquals(other.Low, Low)) {
        Low = other.Low;
    }
    if (other.High.V > High.V || earlierOfEquals(other.High, High)) {
        High = other.High;
    }
    First = std::min(First, other.First);
    Last = std::max(Last, other.Last);
    Count += other.Count;
}

UtcSeconds ChartReducer::ColumnSeconds() const {
    // Integer division, so the remainder of the span is dropped.
    return span_ / static_cast<UtcSeconds>(columns_.size());
}

void ChartReducer::Place(const Point& p) {
    Column& c = columns_[ColumnOf(p.T)];
    // Strict comparisons keep the first placed of equal values, so the order of Place calls
    // decides which time is shown.
    if (!c.Used) {
        c = Column{p, p, true};
    } else {
        if (p.V < c.Low.V) {
            c.Low = p;
        }
        if (p.V > c.High.V) {
            c.High = p;
        }
    }
    if (!min_ || p.V < min_->V) {
        min_ = p;
    }
    if (!max_ || p.V > max_->V) {
        max_ = p;
    }
}

void ChartReducer::Step(UtcSeconds next) {
    if (last_) {
        // Every step is kept for the median. Only steps longer than kMinGapSeconds become gap
        // candidates, and Finish judges them against the final threshold.
        const UtcSeconds interval = next - *last_;
        intervals_.push_back(interval);
        if (interval > kMinGapSeconds) {
            candidates_.emplace_back(*last_, next);
        }
    }
}

void ChartReducer::Add(UtcSeconds t, double v) {
    Place({t, v + offset_});
    Step(t);
    last_ = t;
    ++count_;
}

void ChartReducer::AddBucket(const Bucket& b) {
    if (b.Count == 0) {
        return;
    }
    // In time order, so the column and the period keep the first of equal values.
    const Point low{b.Low.T, b.Low.V + offset_}, high{b.High.T, b.High.V + offset_};
    // The earlier of the two extremes is placed first.
    const bool lowFirst = low.T <= high.T;
    Place(lowFirst ? low : high);
    Place(lowFirst ? high : low);
    // Measures the step from the previous reading to the bucket's first one.
    Step(b.First);
    if (b.Count >= 2) {
        // Example: First 0, Last 3000, Count 6 gives 600.
        intervals_.push_back((b.Last - b.First) / (b.Count - 1));  // the bucket's usual step
    }
    // The next step is measured from the bucket's last reading.
    last_ = b.Last;
    count_ += b.Count;
}

ChartData ChartReducer::Finish() {
    ChartData data;
    data.Min = min_;
    data.Max = max_;
    data.Count = count_;
    UtcSeconds threshold = kMinGapSeconds;
    if (!intervals_.empty()) {
        auto middle = intervals_.begin() + static_cast<std::ptrdiff_t>(intervals_.size() / 2);
        // nth_element reorders intervals_ to find the median, taking the upper middle for an even
        // count. Example: {60, 600, 60} gives 60, so the threshold is max(kMinGapSeconds, 180).
        std::nth_element(intervals_.begin(), middle, intervals_.end());
        threshold = GapThreshold(*middle);
    }
    // Columns after which the line breaks.
    std::set<std::size_t> breaks;
    for (const auto& [earlier, later] : candidates_) {
        const std::size_t a = ColumnOf(earlier);
        // A long step breaks the line only when its two ends fall in different columns.
        if (later - earlier > threshold && ColumnOf(later) != a) {
            breaks.insert(a);
        }
    }
    std::vector<Point>* segment = nullptr;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (c.Used) {
            if (!segment) {
                segment = &data.Segments.emplace_back();
            }
            // A used column adds its low and high in time order, or one point when both have the
            // same time.
            const bool lowFirst = c.Low.T <= c.High.T;
            segment->push_back(lowFirst ? c.Low : c.High);
            if (c.Low.T != c.High.T) {
                segment->push_back(lowFirst ? c.High : c.Low);
            }
        }
        // The column of the reading before a gap may hold no point of its own when the
        // reading came in a bucket whose extremes lie in the column before.
        if (breaks.count(i)) {
            // The next used column starts a new segment.
            segment = nullptr;
        }
    }
    // Only the steps and candidates are cleared; the columns, extremes and count stay.
    intervals_.clear();
    candidates_.clear();
    return data;
}

}  // namespace norvela
