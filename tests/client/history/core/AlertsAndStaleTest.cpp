// Frost and heat alerts with their hysteresis, and the stale-tray rule, on a fake clock.
#include <gtest/gtest.h>

#include <optional>

#include "client/history/core/HistoryMath.h"
#include "client/history/core/HistoryOptions.h"
#include "client/history/core/StaleTray.h"
#include "client/history/core/ThresholdAlert.h"
#include "tests/support/FakeTime.h"
#include "tests/support/MemorySettingsStore.h"

namespace norvela::testing {
namespace {

// Feed returns a notice when a value goes strictly past the level on the alert's side. It stays
// silent until the value has come back at least 0.5 on the other side. At level 0, 0.4 does not
// re-arm, 0.5 does, and 0.0 equals the level, so it is not below it.
TEST(ThresholdAlert, HysteresisKeepsAHoveringValueFromRepeating) {
    struct Step {
        int minute;  // when measured, on the fake clock
        double value;
        const char* notice;  // "" for none
    };
    struct Case {
        const char* what;
        AlertDirection direction;
        double level;
        std::vector<Step> steps;
    };
    // With nothing stored, a first reading already past the level is reported at once. A reading
    // with the same minute as the last replaces it and may report. A reading older than the last
    // is ignored, so its 3.0 does not re-arm. At level −5, −4.6 is only 0.4 above, so −6.0 stays
    // silent; for heat, 29.8 stays armed and 29.5 re-arms.
    const Case cases[] = {
        {"frost at 0, hovering",
         AlertDirection::Falling,
         0,
         {{0, 1.2, ""},
          {1, 0.3, ""},
          {2, -0.4, "Заморозки: −0.4 °C"},
          {3, 0.2, ""},  // back above, but not by 0.5
          {4, -0.1, ""},
          {5, 0.4, ""},
          {6, 0.5, ""},  // re-armed
          {7, 0.0, ""},  // at the level is not below it
          {8, -0.1, "Заморозки: −0.1 °C"}}},
        {"already below at the first reading, nothing stored: said once at start",
         AlertDirection::Falling,
         0,
         {{0, -3.0, "Заморозки: −3.0 °C"},
          {1, -4.0, ""},
          {2, 0.6, ""},
          {3, -0.2, "Заморозки: −0.2 °C"}}},
        {"a corrected value counts, an older measurement is ignored",
         AlertDirection::Falling,
         0,
         {{5, 1.0, ""},
          {5, -1.0, "Заморозки: −1.0 °C"},
          {5, -1.2, ""},  // corrected again: told already
          {4, 3.0, ""},
          {6, -1.0, ""}}},
        {"frost at a user level",
         AlertDirection::Falling,
         -5,
         {{0, -4.0, ""}, {1, -5.5, "Заморозки: −5.5 °C"}, {2, -4.6, ""}, {3, -6.0, ""}}},
        {"heat at 30",
         AlertDirection::Rising,
         30,
         {{0, 29.0, ""},
          {1, 30.2, "Жара: +30.2 °C"},
          {2, 29.8, ""},
          {3, 30.4, ""},
          {4, 29.5, ""},  // re-armed
          {5, 31.0, "Жара: +31.0 °C"}}},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        ThresholdAlert alert(c.direction, c.level);
        const UtcSeconds start = clock.NowUtcSeconds();
        for (const Step& s : c.steps) {
            // Step minutes become seconds after the fake clock's start, so equal minutes give
            // equal instants.
            const auto notice = alert.Feed(start + s.minute * 60, s.value);
            EXPECT_EQ(notice.value_or(""), s.notice) << c.what << ", minute " << s.minute;
        }
    }
}

// Prime sets the alert's side from stored readings before the first Feed. 1.0, −0.4, 0.2 leaves it
// already told, since 0.2 is not 0.5 above 0, so −0.1 is silent. Readings that were all above let
// the first frost report.
TEST(ThresholdAlert, AfterARestartTheSideComesFromTheStoredReadings) {
    struct Case {
        const char* what;
        std::vector<double> stored;  // a minute apart, before the start
        double first;                // the first reading after it
        const char* notice;
    };
    const Case cases[] = {
        {"a crossing, then back inside the hysteresis band", {1.0, -0.4, 0.2}, -0.1, ""},
        {"frost all along", {-2.0, -3.0}, -4.0, ""},
        {"frost began while the client was off", {1.0, 2.0}, -1.0, "Заморозки: −1.0 °C"},
        {"nothing stored, already below", {}, -1.0, "Заморозки: −1.0 °C"},
        {"nothing stored, above", {}, 1.0, ""},
    };
    for (const Case& c : cases) {
        ThresholdAlert alert(AlertDirection::Falling, 0);
        std::vector<Point> stored;
        for (double v : c.stored) {
            // Stored readings lie a minute apart from time 0, all before the Feed at 3600.
            stored.push_back({static_cast<UtcSeconds>(stored.size()) * 60, v});
        }
        alert.Prime(stored);
        EXPECT_EQ(alert.Feed(3600, c.first).value_or(""), c.notice) << c.what;
    }
}

// After SetLevel(2.0), a value of 1.0 already below the new level gives no notice. 2.5 re-arms it,
// being 0.5 above, and 1.9 is then reported with a plus sign.
TEST(ThresholdAlert, NewLevelStartsAfresh) {
    ThresholdAlert alert(AlertDirection::Falling, 0);
    alert.Feed(0, 1.0);
    alert.SetLevel(2.0);
    EXPECT_FALSE(alert.Feed(60, 1.0).has_value());  // already below the new level
    EXPECT_FALSE(alert.Feed(120, 2.5).has_value());
    EXPECT_EQ(alert.Feed(180, 1.9).value_or(""), "Заморозки: +1.9 °C");
}

// Stale once the time since the reply exceeds three poll periods: 180 s at 60 is not stale, 181
// is, and 16 s at 5 is. A measurement older than 1020 s is also stale, independent of the reply.
TEST(StaleTray, GreyAfterThreePollPeriodsWithoutDataOrAnOldMeasurement) {
    struct Case {
        int secondsSinceReply;
        int pollPeriod;
        int measurementAgeSeconds;
        bool stale;
    };
    const Case cases[] = {
        {0, 60, 0, false},    {180, 60, 60, false},  {181, 60, 60, true},  {600, 300, 60, false},
        {901, 300, 60, true}, {10, 60, 1020, false}, {10, 60, 1021, true}, {16, 5, 60, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTrayStale(c.secondsSinceReply, c.pollPeriod, c.measurementAgeSeconds), c.stale)
            << c.secondsSinceReply << " s since the reply, period " << c.pollPeriod << ", age "
            << c.measurementAgeSeconds;
    }
}

// Nothing stored reads as the default options. Writing stores seven keys under History, listed
// here in sorted order, which read back equal. Damaged texts each fall back to a default:
// ChartPeriod 4 becomes 0, FrostLevel "x" becomes 0, HeatLevel 1e9 becomes 30, and StaleTray
// "maybe" becomes false.
TEST(HistoryOptions, OffByDefaultReadBackAndDamagedValuesFallBack) {
    MemorySettingsStore store;
    EXPECT_EQ(ReadHistoryOptions(store), HistoryOptions{});
    HistoryOptions o{true, true, true, -2.5, true, 27, 3};
    WriteHistoryOptions(o, store);
    EXPECT_EQ(store.Keys("History"),
              (std::vector<std::string>{"ChartPeriod", "FrostAlert", "FrostLevel", "HeatAlert",
                                        "HeatLevel", "StaleTray", "TrayTipToday"}));
    EXPECT_EQ(ReadHistoryOptions(store), o);

    for (const auto& [key, text] :
         std::vector<std::pair<const char*, const char*>>{{"ChartPeriod", "4"},
                                                          {"FrostLevel", "x"},
                                                          {"HeatLevel", "1e9"},
                                                          {"StaleTray", "maybe"}}) {
        store.WriteSetting("History", key, text);
    }
    const HistoryOptions read = ReadHistoryOptions(store);
    EXPECT_EQ(read.ChartPeriod, 0);
    EXPECT_EQ(read.FrostLevel, 0);
    EXPECT_EQ(read.HeatLevel, 30);
    EXPECT_FALSE(read.StaleTray);
}

TEST(HistoryOptions, LevelFieldTextIsReadRoundedAndKeptInRange) {
    struct Case {
        const char* text;
        std::optional<double> level;
    };
    // The level text takes a comma or a dot and surrounding spaces. It is rounded to 0.1 and
    // clamped to −60…60, with −0.01 rounding to 0.0. An empty string, a lone sign or a trailing
    // degree sign gives nullopt.
    for (const Case& c : std::vector<Case>{{"-2,5", -2.5},
                                           {" 27.04 ", 27.0},
                                           {"0,05", 0.1},
                                           {"-0,01", 0.0},
                                           {"-75", -60.0},
                                           {"61,5", 60.0},
                                           {"", std::nullopt},
                                           {"-", std::nullopt},
                                           {"1,5°", std::nullopt}}) {
        EXPECT_EQ(ReadAlertLevel(c.text), c.level) << c.text;
    }
    // Writing uses one decimal and the given separator; −0.01 is written as 0,0 with no sign.
    EXPECT_EQ(WriteAlertLevel(-2.5, ','), "-2,5");
    EXPECT_EQ(WriteAlertLevel(30, '.'), "30.0");
    EXPECT_EQ(WriteAlertLevel(-0.01, ','), "0,0");
    // A step is 0.5 per unit: −0.5 + 0.5 = 0.0 and 0.2 − 0.5 = −0.3. The result is clamped, so
    // 59.8 stops at 60 and −60 stays −60.
    EXPECT_EQ(StepAlertLevel(-0.5, 1), 0.0);
    EXPECT_EQ(StepAlertLevel(0.2, -1), -0.3);
    EXPECT_EQ(StepAlertLevel(59.8, 1), 60.0);
    EXPECT_EQ(StepAlertLevel(-60, -3), -60.0);
}

}  // namespace
}  // namespace norvela::testing
