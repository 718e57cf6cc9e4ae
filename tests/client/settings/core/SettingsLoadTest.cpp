/*
 * Tests the start-up reads of the settings store into ClientState and the writes made at shutdown.
 * The fixture runs the reads in the application's order against an in-memory store. Each test
 * seeds the store with text under "Settings" or "Color" keys, loads, and checks the resulting
 * fields. Together they cover defaults on an empty store, parsing of every key, fall-back to a
 * key's default for unusable or out-of-range text, the rule that no text may throw, the provider
 * and scheme counts, and the order and text of the shutdown writes.
 */
#include "client/settings/core/SettingsLoad.h"

#include <gtest/gtest.h>

#include "client/core/AgeFormat.h"
#include "client/core/ClientState.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/KeyTable.h"
#include "client/settings/core/TextForms.h"

namespace norvela {
namespace {

// One store and one state serve every Load of a test. Several tests call Load in a loop on the
// same state, which is why Load rebuilds the built-in schemes and the provider table each time
// before reading.
class SettingsLoadTest : public ::testing::Test {
protected:
    // The start-up reads in order, as the application runs them.
    void Load(bool noticeProgramExists = true) {
        // The empty-store test expects exactly the two built-in schemes and this provider table to
        // come out unchanged when nothing is stored.
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("h", "127.0.0.1");
        // noticeProgramExists is passed straight through. With false, VerChk is forced off
        // whatever the store holds.
        ReadStartupSettings(state, store, noticeProgramExists);
        // ReadProvider's result is kept so tests can check that it agrees with state.FirstRun.
        firstRun = ReadProvider(state, store);
        ReadFormTrans(state, store);
    }
    // Keys default to the "Settings" section. Scheme keys such as CSchemeCount, DefCScheme and
    // CSN2 must be passed "Color".
    void Set(std::string_view key, std::string_view text, std::string_view section = "Settings") {
        store.WriteSetting(section, key, text);
    }

    // Tests replace it with a fresh MemorySettingsStore to drop earlier keys and the recorded
    // writes.
    MemorySettingsStore store;
    ClientState state;
    bool firstRun = false;
};

// Every field must take its key default. MeasuredAt is built from the default Date "07.12.2012"
// and Time "09:24". NoticeDurationMs and NoticePeriodMs hold milliseconds, not the stored key
// values.
TEST_F(SettingsLoadTest, EmptyStoreGivesTheDefaults) {
    Load();
    EXPECT_TRUE(firstRun);
    EXPECT_TRUE(state.FirstRun);
    EXPECT_EQ(state.TimeOut, 60);
    EXPECT_EQ(state.TCorrect, 0);
    EXPECT_FALSE(state.ARun);
    EXPECT_TRUE(state.VerChk);
    EXPECT_EQ(state.FormView, 0);
    EXPECT_EQ(state.Visible, 1);
    EXPECT_EQ(state.Top, 1000);
    EXPECT_EQ(state.Left, 1000);
    EXPECT_EQ(state.DateText, "07.12.2012");
    EXPECT_EQ(state.TimeText, "09:24");
    EXPECT_DOUBLE_EQ(state.Temper, -34.6);
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2012, 12, 7, 9, 24));
    EXPECT_EQ(state.TmprFrmt, 0);
    EXPECT_EQ(state.ViewDiffTime, 1);
    EXPECT_TRUE(state.IfNotUpd);
    EXPECT_EQ(state.TimeColor, 255u);
    EXPECT_EQ(state.NoticeDurationMs, 1500);
    EXPECT_EQ(state.NoticePeriodMs, 15000);
    EXPECT_EQ(state.FormTrans, 0);
    EXPECT_EQ(state.TrayStyle, DefaultTrayStyle());
    EXPECT_EQ(state.TrayStyle.Transparent, 1);
    EXPECT_EQ(state.TrayStyle.IconKind, 0);
    EXPECT_EQ(state.TrayStyle.Colors, (std::array<Color, 4>{0xFF, 0xFFFF00, 0xFF0000, 0xFFFF}));
    EXPECT_EQ(state.DefCScheme, 0);
    EXPECT_EQ(state.CSchemeCount, 2);
    ASSERT_EQ(state.Schemes.size(), 2u);
    EXPECT_EQ(state.Schemes[0], DefaultScheme());
    EXPECT_EQ(state.Schemes[1], WindowsScheme());
    EXPECT_EQ(state.Providers, BuildProviderTable("h", "127.0.0.1"));
    // Defaults are not written back, so an empty store stays empty after loading.
    EXPECT_TRUE(store.Writes().empty()) << "reading never writes";
}

// The stored texts test the loose and strict forms. "3x" gives NumIP 3, "-1,5" reads with a comma,
// "False" is matched without case, Top keeps its fraction, and "-2147483633" is the signed text of
// kSysButtonFace.
TEST_F(SettingsLoadTest, StoredValuesAreRead) {
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NumIP", "3x"},         {"TimeOut", "45"},
             {"TCorrect", "-1,5"},    {"ARun", "true"},
             {"VerChk", "False"},     {"Visible", "0"},
             {"FormView", "1"},       {"Top", "2400.5"},
             {"Left", "-300"},        {"Date", "01.02.2013"},
             {"Time", "23:05"},       {"Temper", "12.25"},
             {"InetIP", "127.0.0.1"}, {"TmprFrmt", "9"},
             {"IfNotUpd", "0"},       {"TimeColor", "-2147483633"},
             {"TOutTime", "6"},       {"TViewPeriod", "1"},
             {"ViewDiffTime", "0"},   {"FormTrans", "80"},
             {"TrayTrans", "0"},      {"TIShow", "1"},
             {"TIBold", "1"},         {"TICol2", "123"}}) {
        Set(key, text);
    }
    Load();
    // A usable NumIP means the start is not a first run.
    EXPECT_FALSE(firstRun);
    EXPECT_EQ(state.NumIP, 3);
    EXPECT_EQ(state.TimeOut, 45);
    EXPECT_DOUBLE_EQ(state.TCorrect, -1.5);
    EXPECT_TRUE(state.ARun);
    EXPECT_FALSE(state.VerChk);
    EXPECT_EQ(state.Visible, 0);
    EXPECT_EQ(state.FormView, 1);
    EXPECT_EQ(state.Top, 2400.5);
    EXPECT_EQ(state.Left, -300);
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2013, 2, 1, 23, 5));
    EXPECT_EQ(state.Temper, 12.25);
    EXPECT_EQ(state.Providers[3].Addresses[0], "127.0.0.1");
    EXPECT_EQ(state.TmprFrmt, 9);
    EXPECT_FALSE(state.IfNotUpd);
    EXPECT_EQ(state.TimeColor, kSysButtonFace);
    // TOutTime 6 and TViewPeriod 1 are both stored as small numbers but both come out as 3000 ms.
    EXPECT_EQ(state.NoticeDurationMs, 3000);
    EXPECT_EQ(state.NoticePeriodMs, 3000);
    EXPECT_EQ(state.ViewDiffTime, 0);
    EXPECT_EQ(state.FormTrans, 80);
    EXPECT_EQ(state.TrayStyle.Transparent, 0);
    EXPECT_EQ(state.TrayStyle.IconKind, 1);
    EXPECT_EQ(state.TrayStyle.Bold, 1);
    EXPECT_EQ(state.TrayStyle.Colors[2], 123u);
}

// With no Temper stored, Temper is the design value less TCorrect: -34.6 - 2.5 = -37.1.
TEST_F(SettingsLoadTest, TemperDefaultsToTheDesignValueMinusTheCorrection) {
    Set("TCorrect", "2.5");
    Load();
    EXPECT_DOUBLE_EQ(state.Temper, -37.1);
    EXPECT_DOUBLE_EQ(state.Temper + state.TCorrect, -34.6);
}

// The override lives only in state. The stored "True" is left untouched, because reading never
// writes.
TEST_F(SettingsLoadTest, VerChkIsOffWhenTheNoticeProgramIsMissing) {
    Set("VerChk", "True");
    Load(false);
    EXPECT_FALSE(state.VerChk);
    EXPECT_EQ(store.ReadSetting("Settings", "VerChk", ""), "True");
}

// Every one of these texts gives 60. Zero, empty text, non-numbers, negatives and values too large
// are all rejected. Load runs again on each pass, with the same key overwritten.
TEST_F(SettingsLoadTest, ZeroEmptyOrNonNumericTimeOutGivesSixtySeconds) {
    // A fraction that underflows a double is any text too: it reads as 0.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    for (const std::string& text : {std::string("0"), std::string(""), std::string("abc"),
                                    std::string("-30"), std::string("99999999999"), tiny}) {
        Set("TimeOut", text);
        EXPECT_NO_THROW(Load()) << text;
        EXPECT_EQ(state.TimeOut, 60) << text;
    }
}

// For each awkward text, every key except CSchemeCount is given that text, and Load must not
// throw.
TEST_F(SettingsLoadTest, NoStoredTextEndsTheStart) {
    const std::string digits(400, '9');
    const std::string nasty[] = {
        "0." + std::string(400, '0') + "1",
        digits,
        "-" + digits + ".5",
        "1e400",
        "-1e-400",
        "nan",
        "inf",
        "-",
        ".",
        ",",
        "+",
        "1+",
        "+1+2",
        "0x10",
        std::string(1, '\0'),
    };
    for (const std::string& text : nasty) {
        // A fresh store for each text, so no key keeps text from the pass before.
        store = MemorySettingsStore();
        // With a count of 3, the scheme at index 2 is a user scheme, so the indexed keys stored
        // with suffix 2 are in play.
        Set("CSchemeCount", "3", "Color");
        for (const KeyInfo& key : AllKeys()) {
            if (key.Name != "CSchemeCount") {
                Set(std::string(key.Name) + (key.Indexed ? "2" : ""), text, key.Section);
            }
        }
        EXPECT_NO_THROW(Load()) << text;
    }
}

// NumIP from 0 to 4 is taken, loosely read, so "3x" is 3. Empty text, 5, a negative or a huge
// number counts as a first run, with NumIP 0.
TEST_F(SettingsLoadTest, ProviderReading) {
    const std::tuple<const char*, bool, int> cases[] = {
        {"", true, 0},   {"0", false, 0}, {"3", false, 3}, {"3x", false, 3},
        {"4", false, 4}, {"5", true, 0},  {"-1", true, 0}, {"99999999", true, 0},
    };
    for (const auto& [text, first, numIP] : cases) {
        Set("NumIP", text);
        Load();
        EXPECT_EQ(firstRun, first) << text;
        EXPECT_EQ(state.FirstRun, first) << text;
        EXPECT_EQ(state.NumIP, numIP) << text;
    }
}

// Each text is out of its key's range or unreadable. For example, TmprFrmt 9 is taken but 10 is
// not, FormTrans 80 is taken but 100 is not, and TICol0 "1+2" is a pair, not one colour.
TEST_F(SettingsLoadTest, UnusableValuesFallBackToTheKeyDefault) {
    for (const auto& [key, text] :
         std::initializer_list<std::pair<const char*, const char*>>{{"TmprFrmt", "10"},
                                                                    {"TViewPeriod", "7"},
                                                                    {"TOutTime", "0"},
                                                                    {"Top", "top"},
                                                                    {"Left", ""},
                                                                    {"TCorrect", "x"},
                                                                    {"Temper", "warm"},
                                                                    {"Date", "32.13.2012"},
                                                                    {"Time", "9:7x"},
                                                                    {"FormView", "2"},
                                                                    {"Visible", "-1"},
                                                                    {"FormTrans", "100"},
                                                                    {"ARun", "maybe"},
                                                                    {"TimeColor", "red"},
                                                                    {"TIBold", "256"},
                                                                    {"TICol0", "1+2"}}) {
        Set(key, text);
    }
    // Without CSchemeCount there are only schemes 0 and 1, so DefCScheme 2 falls back to 0.
    Set("DefCScheme", "2", "Color");
    Load();
    EXPECT_EQ(state.TmprFrmt, 0);
    EXPECT_EQ(state.NoticePeriodMs, 15000);
    EXPECT_EQ(state.NoticeDurationMs, 1500);
    EXPECT_EQ(state.Top, 1000);
    EXPECT_EQ(state.Left, 1000);
    EXPECT_EQ(state.TCorrect, 0);
    EXPECT_DOUBLE_EQ(state.Temper, -34.6);
    EXPECT_EQ(state.DateText, "07.12.2012");
    EXPECT_EQ(state.TimeText, "09:24");
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2012, 12, 7, 9, 24));
    EXPECT_EQ(state.FormView, 0);
    EXPECT_EQ(state.Visible, 1);
    EXPECT_EQ(state.FormTrans, 0);
    EXPECT_FALSE(state.ARun);
    EXPECT_EQ(state.TimeColor, 255u);
    EXPECT_EQ(state.TrayStyle, DefaultTrayStyle());
    EXPECT_EQ(state.DefCScheme, 0);
}

// The cases mark the accepted bounds. Top and Left keep values up to a magnitude of 491505, and
// 491506 falls back. Temper keeps -273.15 to 999.9, while -273.2 and 1000 fall back.
TEST_F(SettingsLoadTest, PositionsAndTemperaturesOutOfRangeFallBackToTheDefault) {
    // key, stored text, value read (Top/Left default 1000, Temper default -34.6)
    const std::tuple<const char*, const char*, double> cases[] = {
        {"Top", "1e300", 1000},       {"Top", "-1e300", 1000},    {"Top", "491505", 491505},
        {"Left", "-491505", -491505}, {"Left", "491506", 1000},   {"Left", "-3e9", 1000},
        {"Temper", "1e20", -34.6},    {"Temper", "-1e20", -34.6}, {"Temper", "-273.15", -273.15},
        {"Temper", "-273.2", -34.6},  {"Temper", "999.9", 999.9}, {"Temper", "1000", -34.6},
    };
    for (const auto& [key, text, value] : cases) {
        // Each case starts from a store holding only its one key.
        store = MemorySettingsStore();
        Set(key, text);
        Load();
        const double read = std::string_view(key) == "Top"    ? state.Top
                            : std::string_view(key) == "Left" ? state.Left
                                                              : state.Temper;
        EXPECT_DOUBLE_EQ(read, value) << key << "=" << text;
    }
}

// Date and Time are checked separately. The good date is kept, the bad time takes its default, and
// MeasuredAt combines the two.
TEST_F(SettingsLoadTest, AValidDateKeepsItsTextWhenOnlyTheTimeIsBad) {
    Set("Date", "01.02.2013");
    Set("Time", "25:00");
    Load();
    EXPECT_EQ(state.DateText, "01.02.2013");
    EXPECT_EQ(state.TimeText, "09:24");
    EXPECT_DOUBLE_EQ(state.MeasuredAt, MakeDateTime(2013, 2, 1, 9, 24));
}

// A user scheme with none of its keys stored is DefaultScheme with the name "csName2", CSI[1] 0
// and CSL {0, 0}. DefCScheme 2 is taken because index 2 now exists.
TEST_F(SettingsLoadTest, MissingUserSchemeKeysTakeTheirOddDefaults) {
    Set("CSchemeCount", "3", "Color");
    Set("DefCScheme", "2", "Color");
    Load();
    ASSERT_EQ(state.Schemes.size(), 3u);
    EXPECT_EQ(state.DefCScheme, 2);
    ColorScheme expected = DefaultScheme();
    expected.CSN = "csName2";
    expected.CSI[1] = 0;
    expected.CSL = {0, 0};
    EXPECT_EQ(state.Schemes[2], expected);
}

// Only the scheme keys given are read; CSNa stays at its default. The name "a+b, c" is kept as
// written, not split. An unreadable CSI3 gives the same pair as a missing one: the default first
// colour and 0.
TEST_F(SettingsLoadTest, StoredUserSchemesAreRead) {
    Set("CSchemeCount", "4", "Color");
    Set("DefCScheme", "3", "Color");
    Set("CSN2", "Ночь", "Color");
    Set("CSF2", "-2147483633", "Color");
    Set("CSI2", "1+2", "Color");
    Set("CSL2", "3+4", "Color");
    Set("CSOBF2", "77", "Color");
    Set("CSN3", "a+b, c", "Color");
    Set("CSI3", "junk", "Color");  // unreadable: the default pair
    Load();
    ASSERT_EQ(state.Schemes.size(), 4u);
    EXPECT_EQ(state.DefCScheme, 3);
    const ColorScheme& s = state.Schemes[2];
    EXPECT_EQ(s.CSN, "Ночь");
    EXPECT_EQ(s.CSF, kSysButtonFace);
    EXPECT_EQ(s.CSNa, DefaultScheme().CSNa);
    EXPECT_EQ(s.CSI, (std::array<Color, 2>{1, 2}));
    EXPECT_EQ(s.CSL, (std::array<Color, 2>{3, 4}));
    EXPECT_EQ(s.CSOBF, 77u);
    EXPECT_EQ(state.Schemes[3].CSN, "a+b, c");
    EXPECT_EQ(state.Schemes[3].CSI, (std::array<Color, 2>{DefaultScheme().CSI[0], 0}));
}

// A count below 2 or unreadable becomes 2, and anything above 1000 becomes 1000. DefCScheme 999
// survives only when the count is 1000, so index 999 exists.
TEST_F(SettingsLoadTest, SchemeCountIsKeptSane) {
    const std::pair<const char*, int> cases[] = {
        {"1", 2}, {"-5", 2}, {"abc", 2}, {"2", 2}, {"5", 5}, {"1000", 1000}, {"2000000000", 1000},
    };
    for (const auto& [text, count] : cases) {
        Set("CSchemeCount", text, "Color");
        Set("DefCScheme", "999", "Color");
        Load();
        EXPECT_EQ(state.CSchemeCount, count) << text;
        EXPECT_EQ(state.Schemes.size(), static_cast<std::size_t>(count)) << text;
        EXPECT_EQ(state.DefCScheme, count > 999 ? 999 : 0) << text;
    }
}

// ReadColorSchemes rebuilds the list from the store. The second read with a count of 3 leaves 3
// schemes, not the 4 from before, and the built-in at index 1 is intact.
TEST_F(SettingsLoadTest, ReloadingDropsEarlierUserSchemes) {
    Set("CSchemeCount", "4", "Color");
    Load();
    Set("CSchemeCount", "3", "Color");
    Set("CSN2", "Only", "Color");
    ReadColorSchemes(state, store);
    ASSERT_EQ(state.Schemes.size(), 3u);
    EXPECT_EQ(state.Schemes[2].CSN, "Only");
    EXPECT_EQ(state.Schemes[1], WindowsScheme());
}

TEST_F(SettingsLoadTest, DataReplyAndShutdownWritesInOrder) {
    Load();
    state.DateText = "08.12.2012";
    state.TimeText = "10:15";
    state.Temper = -3.5;
    state.FormView = 1;
    state.Visible = 0;
    // Only the shutdown writes are compared.
    store.ClearWrites();
    // The separator is a global setting. It is set to a comma for the writes, then put back to a
    // point before the reread and for later tests.
    SetLocaleDecimalSeparator(',');
    SaveOnShutdown(state, store, 1234.5, 60);
    SetLocaleDecimalSeparator('.');
    using W = MemorySettingsStore::Write;
    // The order is fixed: FormView, Visible, Top, Left, Date, Time, Temper. Reals take the comma,
    // so 1234.5 becomes "1234,5", while 60 has no fraction and is written "60".
    EXPECT_EQ(store.Writes(), (std::vector<W>{{"Settings", "FormView", "1"},
                                              {"Settings", "Visible", "0"},
                                              {"Settings", "Top", "1234,5"},
                                              {"Settings", "Left", "60"},
                                              {"Settings", "Date", "08.12.2012"},
                                              {"Settings", "Time", "10:15"},
                                              {"Settings", "Temper", "-3,5"}}));
    // What was written reads back the same, also where the locale uses a point.
    ClientState reread;
    // A fresh state, prepared as Load does, so only what was just written can supply Top, Temper
    // and FormView.
    InitBuiltInSchemes(reread);
    reread.Providers = BuildProviderTable("h", "127.0.0.1");
    ReadStartupSettings(reread, store, true);
    EXPECT_EQ(reread.Top, 1234.5);
    EXPECT_EQ(reread.Temper, -3.5);
    EXPECT_EQ(reread.FormView, 1);
}

// Without a place, Top and Left are not written, so the values stored before, 1500 and 3000, stay
// in the store.
TEST_F(SettingsLoadTest, ShutdownWithoutAPlaceKeepsTheStoredOne) {
    Set("Top", "1500");
    Set("Left", "3000");
    Load();
    state.Temper = 2.5;
    store.ClearWrites();
    SaveOnShutdownWithoutPlace(state, store);
    using W = MemorySettingsStore::Write;
    EXPECT_EQ(store.Writes(), (std::vector<W>{{"Settings", "FormView", "0"},
                                              {"Settings", "Visible", "1"},
                                              {"Settings", "Date", state.DateText},
                                              {"Settings", "Time", state.TimeText},
                                              {"Settings", "Temper", "2.5"}}));
    EXPECT_EQ(store.ReadSetting("Settings", "Top", ""), "1500");
    EXPECT_EQ(store.ReadSetting("Settings", "Left", ""), "3000");
}

}  // namespace
}  // namespace norvela
