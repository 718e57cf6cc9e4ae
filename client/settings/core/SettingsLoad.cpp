/*
 * Reads the client's settings from the store into ClientState at startup and writes back the parts
 * saved later: the temperature reading, the temperature format and the window state on shutdown.
 * Each key's section, name and default come from the key table through Read; parsed values outside
 * a plausible range fall back to a fixed default, so a damaged entry does not reach the state.
 * ReadStartupSettings reads TCorrect before the design temperature that depends on it, and the
 * tray style and user schemes after the built-in schemes, whose values already in the state serve
 * as their defaults.
 */
#include "client/settings/core/SettingsLoad.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "client/core/AgeFormat.h"
#include "client/core/ClientState.h"
#include "client/settings/core/KeyTable.h"
#include "client/settings/core/TextForms.h"

namespace norvela {
namespace {

// More user schemes than anyone keeps; a larger count is a damaged value.
constexpr std::int64_t kMaxSchemeCount = 1000;

// A stored window position farther out than a screen with 16-bit pixel coordinates
// reaches at 96 DPI is damaged; so is a temperature no thermometer reports.
constexpr double kMaxPositionTwips = 32767.0 * 15;
// Absolute zero, the lowest temperature physically possible.
constexpr double kLowestTemper = -273.15;
constexpr double kHighestTemper = 999.9;

// The stored text of a key, its table default when absent.
std::string Read(SettingsStore& store, std::string_view name) {
    // The key table gives the section and default, so callers name only the key.
    const KeyInfo& key = FindKey(name);
    return store.ReadSetting(key.Section, key.Name, key.Default);
}

std::string ReadIndexed(SettingsStore& store, std::string_view stem, int index,
                        std::string_view defaultText) {
    // The stem's section comes from the table, but the key name gets the index appended ("CSF" and
    // 3 give "CSF3") and the caller supplies the default.
    const KeyInfo& key = FindKey(stem);
    return store.ReadSetting(key.Section, std::string(key.Name) + std::to_string(index),
                             defaultText);
}

// A whole number within [low, high], else `fallback`.
template <typename T>
T InRange(std::optional<std::int64_t> value, std::int64_t low, std::int64_t high, T fallback) {
    // An empty optional, meaning the text did not parse, also gives the fallback.
    return value && *value >= low && *value <= high ? static_cast<T>(*value) : fallback;
}

template <typename T>
T Int(SettingsStore& store, std::string_view name, std::int64_t low, std::int64_t high,
      T fallback) {
    return InRange<T>(ReadInteger(Read(store, name)), low, high, fallback);
}

template <typename T>
T Loose(SettingsStore& store, std::string_view name, std::int64_t low, std::int64_t high,
        T fallback) {
    return InRange<T>(ReadLooseInteger(Read(store, name)), low, high, fallback);
}

bool Bool(SettingsStore& store, std::string_view name, bool fallback) {
    return ReadBoolean(Read(store, name)).value_or(fallback);
}

double Real(SettingsStore& store, std::string_view name, double fallback) {
    return ReadReal(Read(store, name)).value_or(fallback);
}

// A real within [low, high], else `fallback`.
double RealInRange(std::optional<double> value, double low, double high, double fallback) {
    return value && *value >= low && *value <= high ? *value : fallback;
}

Color ColorOf(SettingsStore& store, std::string_view name, Color fallback) {
    return ReadColor(Read(store, name)).value_or(fallback);
}

constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();

// Date and Time as stored; a text that is not a valid date or time is replaced by the
// key's default so MeasuredAt always has a value.
void ReadMeasurementTime(ClientState& state, SettingsStore& store) {
    const auto readValid = [&store](std::string_view key, std::string& text,
                                    DateTime (*parse)(std::string_view)) {
        // The stored text is kept in the state alongside the parsed value, so SaveTemper2Reg
        // writes back the same text.
        text = Read(store, key);
        try {
            return parse(text);
        } catch (const DateError&) {
            // The default replaces the text too, so the state never holds a text that fails to
            // parse; a default that itself fails to parse throws out of this function.
            text = std::string(FindKey(key).Default);
            return parse(text);
        }
    };
    const DateTime date = readValid("Date", state.DateText, DateFromText);
    const DateTime time = readValid("Time", state.TimeText, TimeFromText);
    // The date and time parts are read separately and added to form one moment.
    state.MeasuredAt = date + time;
}

void ReadTrayStyle(ClientState& state, SettingsStore& store) {
    // The defaults are the design style set by InitBuiltInSchemes.
    TrayIconStyle& t = state.TrayStyle;
    // Absent keys read as the current value written as text, so they parse back to it.
    const auto storedOr = [&](std::string_view name, auto fallback) {
        return store.ReadSetting(kSectionSettings, name, WriteInteger(fallback));
    };
    // A value outside the target type's range keeps the current one instead of being cut down.
    t.Transparent = InRange<std::int16_t>(ReadInteger(storedOr("TrayTrans", t.Transparent)),
                                          kInt16Min, kInt16Max, t.Transparent);
    // Bold is held in a byte, hence the 0..255 limit.
    t.Bold = InRange<std::uint8_t>(ReadInteger(storedOr("TIBold", t.Bold)), 0, 255, t.Bold);
    t.IconKind = InRange<std::int16_t>(ReadInteger(storedOr("TIShow", t.IconKind)), kInt16Min,
                                       kInt16Max, t.IconKind);
    for (std::size_t i = 0; i < t.Colors.size(); ++i) {
        const std::string key = "TICol" + std::to_string(i);
        t.Colors[i] = ReadColor(store.ReadSetting(kSectionSettings, key, WriteColor(t.Colors[i])))
                          .value_or(t.Colors[i]);
    }
}

}  // namespace

void ReadStartupSettings(ClientState& state, SettingsStore& store, bool noticeProgramExists) {
    // The provider table is adjusted from the stored InetIP text before anything else is read.
    ApplyInetIP(state.Providers, Read(store, "InetIP"));

    // 0, empty, not a number, negative or beyond 32 bits: the standard period.
    state.TimeOut =
        Loose<std::int32_t>(store, "TimeOut", 1, std::numeric_limits<std::int32_t>::max(), 60);

    // Anything but 0 or 1 is treated as visible.
    state.Visible = Loose<std::int16_t>(store, "Visible", 0, 1, 1);
    state.FormView = Loose<std::int16_t>(store, "FormView", 0, 1, 0);
    // Non-numeric or far-off positions put the window at 1000 twips from the top and left.
    state.Top =
        RealInRange(ReadReal(Read(store, "Top")), -kMaxPositionTwips, kMaxPositionTwips, 1000);
    state.Left =
        RealInRange(ReadReal(Read(store, "Left")), -kMaxPositionTwips, kMaxPositionTwips, 1000);
    state.TCorrect = Real(store, "TCorrect", 0);
    state.ARun = Bool(store, "ARun", false);
    // The update check is on only if both the setting allows it and the notice program exists.
    state.VerChk = Bool(store, "VerChk", true) && noticeProgramExists;

    ReadMeasurementTime(state, store);
    // A fresh installation shows the design temperature -34.6 including the correction.
    const double designTemper = -34.6 - state.TCorrect;
    // Read with the design value as its default rather than the key table's, so a missing reading
    // and an implausible one both end up at it.
    state.Temper = RealInRange(
        ReadReal(store.ReadSetting(kSectionSettings, "Temper", WriteReal(designTemper))),
        kLowestTemper, kHighestTemper, designTemper);
    state.AgeShown = false;

    // Formats 0..9 are accepted; any other gives format 0.
    state.TmprFrmt = Loose<std::int16_t>(store, "TmprFrmt", 0, 9, 0);
    state.IfNotUpd = Bool(store, "IfNotUpd", true);

    ReadTrayStyle(state, store);
    // Must follow the built-in schemes being in the state, since entry 0 is the base for
    // user-scheme defaults.
    ReadColorSchemes(state, store);

    state.TimeColor = ColorOf(store, "TimeColor", 255);
    // TOutTime 1..6 becomes 500..3000 ms; the default 3 gives 1500 ms.
    state.NoticeDurationMs = Int<std::int32_t>(store, "TOutTime", 1, 6, 3) * 500;
    state.NoticePeriodMs = ViewPeriodToMs(Int<int>(store, "TViewPeriod", 1, 6, 4));
    state.ViewDiffTime = Int<std::int16_t>(store, "ViewDiffTime", kInt16Min, kInt16Max, 1);
}

void ReadColorSchemes(ClientState& state, SettingsStore& store) {
    const std::optional<std::int64_t> storedDefault = ReadInteger(Read(store, "DefCScheme"));
    // A non-numeric count reads as the two built-in schemes.
    const std::int64_t count = ReadInteger(Read(store, "CSchemeCount")).value_or(2);
    state.CSchemeCount =
        static_cast<std::int16_t>(count < 2 ? 2 : std::min(count, kMaxSchemeCount));
    // A stored default outside the clamped list selects scheme 0.
    state.DefCScheme = InRange<std::int16_t>(storedDefault, 0, state.CSchemeCount - 1, 0);

    const ColorScheme base = state.Schemes.at(0);  // a copy: the list is resized below
    // Shrinking to the two built-ins first drops any user schemes already present, so every user
    // entry is re-created fresh before its keys are read.
    state.Schemes.resize(2);
    state.Schemes.resize(static_cast<std::size_t>(state.CSchemeCount));
    for (int i = 2; i < state.CSchemeCount; ++i) {
        ColorScheme& s = state.Schemes[static_cast<std::size_t>(i)];
        const auto color = [&](std::string_view stem, Color fallback) {
            return ReadColor(ReadIndexed(store, stem, i, WriteColor(fallback))).value_or(fallback);
        };
        const auto pair = [&](std::string_view stem, std::array<Color, 2> fallback) {
            return ReadColorPair(ReadIndexed(store, stem, i, WriteColorPair(fallback)))
                .value_or(fallback);
        };
        // A missing name reads as "csName" with the index, e.g. "csName2".
        s.CSN = ReadIndexed(store, "CSN", i, "csName" + std::to_string(i));
        s.CSF = color("CSF", base.CSF);
        s.CSNa = color("CSNa", base.CSNa);
        s.CSDB = color("CSDB", base.CSDB);
        s.CSDF = color("CSDF", base.CSDF);
        s.CST = color("CST", base.CST);
        // The second indicator colour and the credit-line pair default to what the new
        // entry holds yet: 0.
        s.CSI = pair("CSI", {base.CSI[0], 0});
        s.CSL = pair("CSL", {0, 0});
        s.CSOWB = color("CSOWB", base.CSOWB);
        s.CSOWF = color("CSOWF", base.CSOWF);
        s.CSOBB = color("CSOBB", base.CSOBB);
        s.CSOBF = color("CSOBF", base.CSOBF);
    }
}

bool ReadProvider(ClientState& state, SettingsStore& store) {
    // An empty text is tested separately, since it marks a missing key whatever the loose reading
    // returns for it.
    const std::string text = Read(store, "NumIP");
    const std::int64_t value = ReadLooseInteger(text);
    // A provider outside the table is treated like a missing one: the user picks again.
    if (text.empty() || value < 0 || value >= kProviderCount) {
        // Returns true for a first run, with provider 0 preselected.
        state.FirstRun = true;
        state.NumIP = 0;
        return true;
    }
    state.FirstRun = false;
    state.NumIP = static_cast<std::int16_t>(value);
    return false;
}

void ReadFormTrans(ClientState& state, SettingsStore& store) {
    // 0..80 is the transparency bar's range; anything else opens at 0.
    state.FormTrans = Int<std::int16_t>(store, "FormTrans", 0, 80, 0);
}

void SaveTemper2Reg(const ClientState& state, SettingsStore& store) {
    // Date and time are written as the texts read or set, not re-formatted from MeasuredAt.
    store.WriteSetting(kSectionSettings, "Date", state.DateText);
    store.WriteSetting(kSectionSettings, "Time", state.TimeText);
    store.WriteSetting(kSectionSettings, "Temper", WriteReal(state.Temper));
}

void ChooseTmprFrmt(ClientState& state, SettingsStore& store, int index) {
    state.TmprFrmt = static_cast<std::int16_t>(index);
    store.WriteSetting(kSectionSettings, "TmprFrmt", WriteInteger(state.TmprFrmt));
}

namespace {

void SaveOnShutdown(const ClientState& state, SettingsStore& store,
                    std::optional<std::pair<double, double>> topLeft) {
    store.WriteSetting(kSectionSettings, "FormView", WriteInteger(state.FormView));
    store.WriteSetting(kSectionSettings, "Visible", WriteInteger(state.Visible));
    // Without a position the stored Top and Left stay as they were.
    if (topLeft) {
        store.WriteSetting(kSectionSettings, "Top", WriteReal(topLeft->first));
        store.WriteSetting(kSectionSettings, "Left", WriteReal(topLeft->second));
    }
    SaveTemper2Reg(state, store);
}

}  // namespace

void SaveOnShutdown(const ClientState& state, SettingsStore& store, double top, double left) {
    // Always writes the window position along with the other shutdown keys.
    SaveOnShutdown(state, store, std::pair{top, left});
}

void SaveOnShutdownWithoutPlace(const ClientState& state, SettingsStore& store) {
    // For shutdowns where the window position should not be recorded.
    SaveOnShutdown(state, store, std::nullopt);
}

}  // namespace norvela
