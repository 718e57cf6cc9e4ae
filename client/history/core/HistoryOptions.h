#pragma once
// The history options (section History of the settings store) and the periods the
// history window shows.

#include <array>

#include "client/settings/core/SettingsStore.h"

namespace norvela {

inline constexpr std::string_view kSectionHistory = "History";

// Periods of the chart, in days: the last 24 hours, 7, 30 or 365 days.
inline constexpr std::array<int, 4> kChartPeriodDays{1, 7, 30, 365};
// Alert levels the window offers, °C.
inline constexpr double kAlertLevelMin = -60;
inline constexpr double kAlertLevelMax = 60;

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

// A value the client cannot use falls back to the key's default.
HistoryOptions ReadHistoryOptions(SettingsStore& store);
void WriteHistoryOptions(const HistoryOptions& options, SettingsStore& store);

}  // namespace norvela
