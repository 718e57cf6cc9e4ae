#pragma once
// The history options (section History of the settings store) and the periods the
// history window shows.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/settings/core/SettingsStore.h"

namespace norvela {

inline constexpr std::string_view kSectionHistory = "History";

// Periods of the chart, in days: the last 24 hours, 7, 30 or 365 days.
inline constexpr std::array<int, 4> kChartPeriodDays{1, 7, 30, 365};
// Alert levels the window offers, °C.
inline constexpr double kAlertLevelMin = -60;
inline constexpr double kAlertLevelMax = 60;
// An arrow of the level field moves it by this much; the field shows one decimal.
inline constexpr double kAlertLevelStep = 0.5;
inline constexpr int kAlertLevelDecimals = 1;

// The captions of the options under the history chart, the same in every window.
inline constexpr std::string_view kHistoryOptionsCaption = "Настройки";
inline constexpr std::string_view kTrayTipTodayCaption =
    "Третья строка подсказки значка: сегодняшние мин…макс и тренд";
inline constexpr std::string_view kStaleTrayCaption = "Серые цифры в значке, когда данные устарели";
inline constexpr std::string_view kFrostAlertCaption = "Предупреждать о заморозках: ниже";
inline constexpr std::string_view kHeatAlertCaption = "Предупреждать о жаре: выше";
inline constexpr std::string_view kAlertLevelUnit = "°C";

struct HistoryOptions {
    bool TrayTipToday = false;  // third line of the tray tooltip: today's range and trend
    bool StaleTray = false;     // muted grey tray digits while the data is stale
    bool FrostAlert = false;
    double FrostLevel = 0;
    bool HeatAlert = false;
    double HeatLevel = 30;
    int ChartPeriod = 0;  // index into kChartPeriodDays

    bool operator==(const HistoryOptions&) const = default;
};

// A level field's text: one decimal with the given separator ("-1,5", "30,0").
std::string WriteAlertLevel(double level, char decimalSeparator);
// A typed level ("." or "," as separator) rounded to the shown decimal and kept within
// the range; nothing when the text is not a number.
std::optional<double> ReadAlertLevel(std::string_view text);
// The level `steps` arrow steps away, within the range.
double StepAlertLevel(double level, int steps);

// A value the client cannot use falls back to the key's default.
HistoryOptions ReadHistoryOptions(SettingsStore& store);
void WriteHistoryOptions(const HistoryOptions& options, SettingsStore& store);

}  // namespace norvela
