/*
 * Reads and writes the history options through the key table, each falling back to its key's
 * default when the stored text is unusable. It also converts alert levels between numbers and
 * field text, always rounded to kAlertLevelDecimals and clamped to [kAlertLevelMin,
 * kAlertLevelMax].
 */
#include "client/history/core/HistoryOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "client/settings/core/KeyTable.h"
#include "client/settings/core/TextForms.h"

namespace norvela {

namespace {

std::string Read(SettingsStore& store, std::string_view name) {
    const KeyInfo& key = FindKey(name);
    return store.ReadSetting(key.Section, key.Name, key.Default);
}

void Write(SettingsStore& store, std::string_view name, const std::string& text) {
    const KeyInfo& key = FindKey(name);
    store.WriteSetting(key.Section, key.Name, text);
}

bool Bool(SettingsStore& store, std::string_view name) {
    // An unreadable stored text takes the key's default; that default is dereferenced unchecked,
    // so it must itself be a valid boolean.
    return ReadBoolean(Read(store, name)).value_or(*ReadBoolean(FindKey(name).Default));
}

// A level outside [kAlertLevelMin, kAlertLevelMax], or NaN or infinite, is replaced by the key's
// default rather than clamped.
double Level(SettingsStore& store, std::string_view name) {
    const auto value = ReadReal(Read(store, name));
    return value && std::isfinite(*value) && *value >= kAlertLevelMin && *value <= kAlertLevelMax
               ? *value
               : *ReadReal(FindKey(name).Default);
}

// Rounds to the shown decimal, then clamps: 1.26 gives round(12.6) / 10 = 1.3, and 75 gives 60.
double InRange(double level) {
    const double scale = std::pow(10.0, kAlertLevelDecimals);
    return std::clamp(std::round(level * scale) / scale, kAlertLevelMin, kAlertLevelMax);
}

}  // namespace

std::string WriteAlertLevel(double level, char decimalSeparator) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, InRange(level),
                                       std::chars_format::fixed, kAlertLevelDecimals);
    std::string text(buffer, written.ptr);
    // Rounding can leave a negative zero: -0.04 becomes -0.0 and prints "-0.0", which compares
    // equal to 0.0, so the sign is dropped and the text is "0.0" (or "0,0" after the separator
    // swap).
    if (text.starts_with("-") && ReadReal(text) == 0.0) {
        text.erase(0, 1);  // no "-0,0"
    }
    std::ranges::replace(text, '.', decimalSeparator);
    return text;
}

std::optional<double> ReadAlertLevel(std::string_view text) {
    const auto value = ReadReal(text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    // Adding +0.0 turns a -0.0 result into +0.0.
    return InRange(*value) + 0.0;  // no -0
}

double StepAlertLevel(double level, int steps) {
    // For example, 29.8 one step up gives 30.3, and 59.0 three steps up gives 60.5, clamped to 60.
    return InRange(level + steps * kAlertLevelStep) + 0.0;
}

HistoryOptions ReadHistoryOptions(SettingsStore& store) {
    HistoryOptions o;
    o.TrayTipToday = Bool(store, "TrayTipToday");
    o.StaleTray = Bool(store, "StaleTray");
    o.FrostAlert = Bool(store, "FrostAlert");
    o.FrostLevel = Level(store, "FrostLevel");
    o.HeatAlert = Bool(store, "HeatAlert");
    o.HeatLevel = Level(store, "HeatLevel");
    const auto period = ReadInteger(Read(store, "ChartPeriod"));
    o.ChartPeriod =
        period && *period >= 0 && *period < static_cast<std::int64_t>(kChartPeriodDays.size())
            ? static_cast<int>(*period)
            : 0;
    return o;
}

void WriteHistoryOptions(const HistoryOptions& o, SettingsStore& store) {
    Write(store, "TrayTipToday", WriteBoolean(o.TrayTipToday));
    Write(store, "StaleTray", WriteBoolean(o.StaleTray));
    Write(store, "FrostAlert", WriteBoolean(o.FrostAlert));
    Write(store, "FrostLevel", WriteReal(o.FrostLevel));
    Write(store, "HeatAlert", WriteBoolean(o.HeatAlert));
    Write(store, "HeatLevel", WriteReal(o.HeatLevel));
    Write(store, "ChartPeriod", WriteInteger(o.ChartPeriod));
}

}  // namespace norvela
