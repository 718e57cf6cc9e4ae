#include "client/history/core/HistoryOptions.h"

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
    return ReadBoolean(Read(store, name)).value_or(*ReadBoolean(FindKey(name).Default));
}

double Level(SettingsStore& store, std::string_view name) {
    const auto value = ReadReal(Read(store, name));
    return value && std::isfinite(*value) && *value >= kAlertLevelMin && *value <= kAlertLevelMax
               ? *value
               : *ReadReal(FindKey(name).Default);
}

}  // namespace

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
