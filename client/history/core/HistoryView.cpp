/*
 * Turns the history into what a history window draws, without drawing anything itself.
 * LoadShownPeriod fixes the span from the clock and fills a ChartReducer, either from the
 * recorder's buckets or from a file scan. It turns a HistoryError into a status line instead of
 * letting it out. The axis, hover and legend helpers then read the ChartData it produced, and
 * PeriodCsv reads the same store, with addresses, for the export.
 */
#include "client/history/core/HistoryView.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace norvela {

namespace {

struct Civil {
    int Year;
    unsigned Month, Day, Hour, Minute, Second;
};

Civil CivilOf(std::int64_t seconds) {
    using namespace std::chrono;
    // floor, not truncation, so a negative count lands on the previous day and inDay stays in
    // 0…86399.
    const sys_days day = floor<days>(sys_seconds{std::chrono::seconds{seconds}});
    const year_month_day date{day};
    const auto inDay = static_cast<unsigned>(seconds - sys_seconds{day}.time_since_epoch().count());
    return {static_cast<int>(date.year()),
            static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day()),
            inDay / 3600,
            inDay / 60 % 60,
            inDay % 60};
}

// A period's index into kChartPeriodDays, clamped.
std::size_t PeriodIndex(int period) {
    return static_cast<std::size_t>(
        std::clamp(period, 0, static_cast<int>(kChartPeriodDays.size()) - 1));
}

// A whole number with the minus sign U+2212.
std::string WholeText(double value) {
    // Rounding first means -0.4 becomes 0 and prints "0" with no sign, while -4.6 prints "−5".
    const long long whole = std::llround(value);
    return (whole < 0 ? "−" : "") + std::to_string(whole < 0 ? -whole : whole);
}

// "." as decimal point, at most two decimals, shortest form.
std::string CsvNumber(double value) {
    char text[32];
    // e.g. 21.456 → 2145.6 → 2146 → 21.46; -0.004 rounds to minus zero, which the test below turns
    // into 0 so the cell reads "0". to_chars with no format gives the shortest form, so 3.0 prints
    // "3".
    const double rounded = std::round(value * 100.0) / 100.0;
    const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded);
    return std::string(text, result.ptr);
}

std::string CsvField(std::string_view text) {
    // Inside quotes each '"' is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + '"';
}

std::string StatusText(const HistorySources& sources, const std::optional<std::string>& readFault,
                       std::size_t count) {
    std::string text = DescribeStatus(sources.recorderStatus(), true);
    const auto line = [&text](const std::string& more) {
        text += (text.empty() ? "" : "\n") + more;
    };
    if (readFault) {
        line(*readFault + ": история не читается");
    } else if (count == 0) {
        line("За этот период измерений нет");
    }
    return text;
}

}  // namespace

ShownPeriod LoadShownPeriod(const HistorySources& sources, int period, int columns,
                            double correction) {
    ShownPeriod shown;
    shown.Period = static_cast<int>(PeriodIndex(period));
    shown.Header = TodayHeaderText(sources.today());
    shown.To = sources.now();
    // The +1 makes the inclusive [From, To] exactly the period's length: for 24 hours and To =
    // 1000000, From = 913601.
    shown.From = shown.To - kChartPeriodDays[PeriodIndex(period)] * kSecondsPerDay + 1;
    ChartReducer reducer(shown.From, shown.To, std::max(columns, 1), correction);
    std::optional<std::string> readFault;
    // Buckets are tried only when one pixel column covers at least a bucket, and the short-circuit
    // keeps `summary` uncalled otherwise; when it returns true the file is never opened.
    const bool fromBuckets = reducer.ColumnSeconds() >= kBucketSeconds && sources.summary &&
                             sources.summary(shown.From, shown.To, reducer);
    try {
        // A null store (nothing recorded yet) leaves the reducer empty, so the status reports no
        // measurements; after a HistoryError the chart keeps whatever was added before it.
        const auto store = fromBuckets ? nullptr : sources.open();
        if (store) {
            store->Scan(shown.From, shown.To, false,
                        [&reducer](const StoredReading& r) { reducer.Add(r.Instant, r.Value); });
        }
    } catch (const HistoryError& error) {
        readFault = DescribeFault(error.Fault());
    }
    shown.Data = reducer.Finish();
    shown.Status = StatusText(sources, readFault, shown.Data.Count);
    return shown;
}

std::vector<AxisTick> TimeTicks(UtcSeconds from, UtcSeconds to, int period) {
    using namespace std::chrono;
    const int length = kChartPeriodDays[PeriodIndex(period)];  // in days
    const auto dayOf = [](UtcSeconds t) { return floor<days>(sys_seconds{seconds{LocalOf(t)}}); };
    // The local days marked (by their day of the month) and the hours marked on them.
    const auto marked = [length](unsigned dayOfMonth) {
        if (length <= 7) {
            return true;
        }
        // This gives the 1st, 6th, 11th, 16th, 21st and 26th; the 31st also passes the %5 test,
        // hence the ≤26 bound.
        return length <= 31 ? dayOfMonth % 5 == 1 && dayOfMonth <= 26 : dayOfMonth == 1;
    };
    const int hourStep = length == 1 ? 3 : 24;
    std::vector<AxisTick> ticks;
    // Starting just below `from` lets the `t <= last` test also drop the first day's marks that
    // fall before the period.
    UtcSeconds last = from - 1;
    for (sys_days day = dayOf(from); day <= dayOf(to); day += days{1}) {
        if (!marked(static_cast<unsigned>(year_month_day{day}.day()))) {
            continue;
        }
        for (int hour = 0; hour < 24; hour += hourStep) {
            const UtcSeconds t = UtcOf(sys_seconds{day}.time_since_epoch().count() + hour * 3600);
            if (t <= last || t > to) {
                continue;  // before the period, or a skipped hour already marked
            }
            const Civil c = CivilOf(LocalOf(t));
            char text[16];
            if (length == 1) {
                std::snprintf(text, sizeof text, "%02u:%02u", c.Hour, c.Minute);
            } else if (length <= 31) {
                std::snprintf(text, sizeof text, "%02u.%02u", c.Day, c.Month);
            } else {
                std::snprintf(text, sizeof text, "%02u.%04d", c.Month, c.Year);
            }
            ticks.push_back({static_cast<double>(t), text});
            last = t;
        }
    }
    return ticks;
}

std::vector<std::optional<double>> LabelPlaces(const std::vector<double>& centres,
                                               const std::vector<double>& widths, double low,
                                               double high, double gap) {
    const std::size_t count = std::min(centres.size(), widths.size());
    std::vector<std::optional<double>> places(count);
    // The first step whose shown labels all keep `gap` wins; if none does, the last pass (step =
    // count) leaves only the first label. e.g. centres 10, 30, 50, widths 20, range 0…100, gap 4:
    // step 1 fails (20 < 24), step 2 places 0 and 40.
    for (std::size_t step = 1; step <= count; ++step) {
        double end = low - gap;  // of the last label shown
        bool fits = true;
        for (std::size_t i = 0; i < count; ++i) {
            places[i].reset();
            if (i % step == 0) {
                // A label wider than [low, high] keeps its left edge at `low`, because the max is
                // applied last.
                const double left =
                    std::max(low, std::min(centres[i] - widths[i] / 2, high - widths[i]));
                fits = fits && left >= end + gap;
                places[i] = left;
                end = left + widths[i];
            }
        }
        if (fits) {
            break;
        }
    }
    return places;
}

ValueAxis ValueAxisFor(const ChartData& data) {
    ValueAxis axis;
    double low = -10, high = 10;
    if (data.Min && data.Max) {
        low = std::floor(data.Min->V) - 1;
        high = std::ceil(data.Max->V) + 1;
    }
    constexpr int kMaxSteps = 8;
    constexpr double kSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    axis.Step = kSteps[std::size(kSteps) - 1];
    for (const double step : kSteps) {
        // e.g. min −6.8, max 3.2 give low −8 and high 5; step 1 spans 13, step 2 spans 3 − (−4) =
        // 7, so Step is 2 and the axis runs −8…6 with eight ticks. Without data, −10…10 takes step
        // 5. When no step fits, 1000 stays.
        if (std::ceil(high / step) - std::floor(low / step) <= kMaxSteps) {
            axis.Step = step;
            break;
        }
    }
    axis.Low = std::floor(low / axis.Step) * axis.Step;
    axis.High = std::ceil(high / axis.Step) * axis.Step;
    // Half a step of slack, so floating-point drift just above High still yields the last tick.
    for (double v = axis.Low; v <= axis.High + axis.Step / 2; v += axis.Step) {
        axis.Ticks.push_back({v, WholeText(v)});
    }
    return axis;
}

std::optional<Point> NearestPoint(const ChartData& data, UtcSeconds t, UtcSeconds reach) {
    const auto distance = [t](const Point& p) { return p.T > t ? p.T - t : t - p.T; };
    std::optional<Point> nearest;
    for (const std::vector<Point>& segment : data.Segments) {
        for (const Point& p : segment) {
            // Reach is inclusive; on a tie the point met first is kept.
            if (distance(p) <= reach && (!nearest || distance(p) < distance(*nearest))) {
                nearest = p;
            }
        }
    }
    return nearest;
}

std::string HoverText(const Point& p) {
    return SignedCelsius(p.V) + ", " + WallText(LocalOf(p.T));
}

std::string ExtremeText(std::string_view what, const Point& p) {
    return std::string(what) + " " + SignedCelsius(p.V) + " " + WallText(LocalOf(p.T));
}

std::vector<ExtremeName> ExtremeNames(const ChartData& data) {
    if (!data.Min || !data.Max) {
        return {};
    }
    return {{*data.Min, false, ExtremeText("Минимум", *data.Min)},
            {*data.Max, true, ExtremeText("Максимум", *data.Max)}};
}

std::string CsvHeader() {
    return "Время,Температура °C,Адрес,UTC\r\n";
}

std::string CsvRow(const StoredReading& reading, double correction) {
    // The time column is the server's wall clock to the minute, and the UTC column is the stored
    // instant to the second, so the two differ by the server's offset.
    const Civil wall = CivilOf(reading.Wall);
    const Civil utc = CivilOf(reading.Instant);
    char time[24], instant[24];
    std::snprintf(time, sizeof time, "%04d-%02u-%02u %02u:%02u", wall.Year, wall.Month, wall.Day,
                  wall.Hour, wall.Minute);
    std::snprintf(instant, sizeof instant, "%04d-%02u-%02uT%02u:%02u:%02uZ", utc.Year, utc.Month,
                  utc.Day, utc.Hour, utc.Minute, utc.Second);
    return std::string(time) + ',' + CsvNumber(reading.Value + correction) + ',' +
           CsvField(reading.Address) + ',' + instant + "\r\n";
}

std::string PeriodCsv(const HistorySources& sources, UtcSeconds from, UtcSeconds to,
                      double correction, std::string_view prefix) {
    std::string text = std::string(prefix) + CsvHeader();
    // With no store yet the text is the header alone; a HistoryError from opening or scanning
    // reaches the caller.
    if (const auto store = sources.open()) {
        store->Scan(from, to, true,
                    [&text, correction](const StoredReading& r) { text += CsvRow(r, correction); });
    }
    return text;
}

std::string CsvFileName(UtcSeconds to) {
    const Civil c = CivilOf(LocalOf(to));
    char name[40];
    std::snprintf(name, sizeof name, "temperatura-%04d-%02u-%02u.csv", c.Year, c.Month, c.Day);
    return name;
}

}  // namespace norvela
