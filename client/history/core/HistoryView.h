#pragma once
// What a history window shows, whatever draws it: the period read and reduced to the
// chart's width, the header and status texts, the axes' ticks and labels, the text under
// the pointer, the extremes' names and the CSV export of the shown period.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/history/core/HistoryMath.h"
#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryRecorder.h"

namespace norvela {

// Where a history window gets its data.
struct HistorySources {
    // A read-only view of the history, nothing when none was recorded yet; throws
    // HistoryError.
    std::function<std::unique_ptr<HistoryStore>()> open;
    // The long periods from the recorder's buckets (raw values); false when they are not at
    // hand, and the history file is read instead.
    std::function<bool(UtcSeconds from, UtcSeconds to, ChartReducer& reducer)> summary;
    // The recorder's state: a fault, readings waiting, a damaged file set aside.
    std::function<HistoryRecorder::Status()> recorderStatus;
    // Today's figures (shown values) and the current time (UTC).
    std::function<DayStats()> today;
    std::function<UtcSeconds()> now;
};

// The captions of the period buttons (index into kChartPeriodDays).
inline constexpr std::array<std::string_view, 4> kPeriodCaptions{"24 часа", "7 дней", "30 дней",
                                                                 "365 дней"};

// A period as the window shows it.
struct ShownPeriod {
    int Period = 0;
    UtcSeconds From = 0, To = 0;  // the chart's span: the period ending now
    ChartData Data;               // values with the correction
    std::string Header;           // today's figures
    std::string Status;           // what is wrong with the history, or that no data came
};

// Reads the period (index into kChartPeriodDays) ending now, reduced to `columns` pixel
// columns, values moved by `correction`.
ShownPeriod LoadShownPeriod(const HistorySources& sources, int period, int columns,
                            double correction);

// A mark on an axis: where (UTC seconds on the time axis, °C on the value axis) and its text.
struct AxisTick {
    double Value = 0;
    std::string Label;
    bool operator==(const AxisTick&) const = default;
};

// The time axis of a period (index into kChartPeriodDays) shown from `from` to `to`: marks
// on calendar times of the user's zone that lie in [from, to], earlier first (the period's
// ends are not marked for being ends):
// - 24 hours: every third whole hour (00:00, 03:00 … 21:00), "HH:00", about eight marks;
// - 7 days: every midnight, "DD.MM";
// - 30 days: the midnights of the 1st, 6th, 11th, 16th, 21st and 26th of each month,
//   "DD.MM", about six;
// - 365 days: the midnight of each month's first day, "MM.YYYY".
// A midnight or hour that daylight saving skips is marked where its day or hour begins.
std::vector<AxisTick> TimeTicks(UtcSeconds from, UtcSeconds to, int period);

// Where the labels of an axis go, in pixels: each centred on its mark (`centres`, earlier
// first) and moved inside [low, high] where it would stick out. Where two would come nearer
// than `gap`, only every second label is shown (every third …), so the shown ones keep a
// regular step. The left edge of each label shown, nothing for one left out.
std::vector<std::optional<double>> LabelPlaces(const std::vector<double>& centres,
                                               const std::vector<double>& widths, double low,
                                               double high, double gap);
// The least room between two time labels, in pixels at 96 DPI.
inline constexpr double kLabelGap = 4;

// The value axis: a whole-degree range around the data with a round step (1, 2, 5, 10 …)
// giving at most nine ticks; −10…+10 without data. Labels "−5", "0", "5".
struct ValueAxis {
    double Low = 0, High = 0, Step = 1;
    std::vector<AxisTick> Ticks;
};
ValueAxis ValueAxisFor(const ChartData& data);

// The drawn point nearest in time to `t`, when one lies within `reach` seconds.
std::optional<Point> NearestPoint(const ChartData& data, UtcSeconds t, UtcSeconds reach);
// "−3.2 °C, 12.12.2026 14:20" (the time in the user's zone).
std::string HoverText(const Point& p);
// "Минимум −6.8 °C 12.12.2026 06:29".
std::string ExtremeText(std::string_view what, const Point& p);
// The chart's extremes as its legend names them, the minimum first; none without data.
struct ExtremeName {
    Point At;
    bool Maximum = false;
    std::string Text;
};
std::vector<ExtremeName> ExtremeNames(const ChartData& data);

// The UTF-8 byte order mark the Windows export starts with, so that spreadsheet programs
// read the Cyrillic header right.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// "Время,Температура °C,Адрес,UTC" and CRLF.
std::string CsvHeader();
// One line: the time as the server wrote it, the value with the correction ("." as the
// decimal point, at most two decimals), the address (quoted when it holds a comma, a quote
// or a line break), the UTC instant; CRLF.
std::string CsvRow(const StoredReading& reading, double correction);
// The readings of [from, to] as a CSV text, after `prefix` (kUtf8Bom or nothing); throws
// HistoryError.
std::string PeriodCsv(const HistorySources& sources, UtcSeconds from, UtcSeconds to,
                      double correction, std::string_view prefix = {});
// The file name the save dialog suggests: "temperatura-2026-12-12.csv" (local date of `to`).
std::string CsvFileName(UtcSeconds to);

}  // namespace norvela
