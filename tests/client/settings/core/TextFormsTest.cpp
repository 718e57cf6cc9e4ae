// Text forms of stored values and the key table.
#include "client/settings/core/TextForms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/settings/core/KeyTable.h"

namespace norvela {
namespace {

// ReadInteger trims spaces and takes a plus sign, an exponent or either separator. It rounds half
// to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and "1,5" gives 2. Trailing text, hex, inf,
// nan and "1e400", which overflows, give no value.
TEST(TextForms, IntegerRoundsFractionsHalfToEven) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"42", 42},   {"-7", -7}, {" 12 ", 12}, {"2.5", 2}, {"3.5", 4},
        {"-2.5", -2}, {"0.5", 0}, {"1,5", 2},   {"+3", 3},  {"1e3", 1000},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadInteger(text), value) << text;
    }
    for (const char* text :
         {"", "abc", "3x", "1.2.3", "--1", "+-1", "inf", "nan", "0x10", "1e400"}) {
        EXPECT_FALSE(ReadInteger(text).has_value()) << text;
    }
    EXPECT_EQ(WriteInteger(-15), "-15");
}

// ReadLooseInteger reads the number at the start and gives 0 when there is none. "3.5abc" rounds
// half to even to 4. "1,5" gives 1, because here the comma ends the number.
TEST(TextForms, LooseIntegerTakesTheLeadingNumber) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"3x", 3},     {"abc", 0}, {"", 0},    {"  45", 45}, {"2.5", 2},
        {"3.5abc", 4}, {"-1", -1}, {"1,5", 1}, {"0", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadLooseInteger(text), value) << text;
    }
    // A number too long for 64 bits is clamped, never undefined.
    EXPECT_EQ(ReadLooseInteger("99999999999999999999999"), INT64_MAX);
    EXPECT_EQ(ReadLooseInteger("-99999999999999999999999"), INT64_MIN);
    // Any text is accepted, however many digits it has.
    const std::string zeros(400, '0');
    // The leading real underflows to 0.
    EXPECT_EQ(ReadLooseInteger("0." + zeros + "1"), 0);
    // One followed by 400 zeros is far past 64 bits and clamps to INT64_MAX.
    EXPECT_EQ(ReadLooseInteger("1" + zeros + ".5"), INT64_MAX);
}

// True and False match without case, and the spaces around them are trimmed. Integers also count,
// with any non-zero value, "-1" included, read as true. Partial words and "1x" give no value.
TEST(TextForms, Boolean) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"fAlSe", false},
        {"0", false},   {"1", true},    {"-1", true},   {" True ", true},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadBoolean(text), value) << text;
    }
    for (const char* text : {"", "yes", "Tru", "1x"}) {
        EXPECT_FALSE(ReadBoolean(text).has_value()) << text;
    }
    EXPECT_EQ(WriteBoolean(true), "True");
    EXPECT_EQ(WriteBoolean(false), "False");
}

// WriteReal uses the separator it is given, and -0.0 is written "0". ReadReal takes a point or a
// comma but only one separator, so "1,000.5" and "1.5.6" fail, as do overflow, inf and nan.
TEST(TextForms, RealIsWrittenShortestWithTheLocaleSeparatorAndReadWithEither) {
    EXPECT_EQ(WriteReal(0, '.'), "0");
    EXPECT_EQ(WriteReal(-0.0, '.'), "0");
    EXPECT_EQ(WriteReal(-1.5, '.'), "-1.5");
    EXPECT_EQ(WriteReal(-1.5, ','), "-1,5");
    EXPECT_EQ(WriteReal(10, ','), "10");
    EXPECT_EQ(WriteReal(1000, '.'), "1000");
    EXPECT_EQ(WriteReal(-34.6 - 0.1, '.'), "-34.7");  // binary noise stays out of the file
    // 0.1 + 0.2 is not the double nearest 0.3, yet "0.3" is expected, so WriteReal does not write
    // every digit needed to restore the exact double.
    EXPECT_EQ(WriteReal(0.1 + 0.2, '.'), "0.3");

    const std::pair<const char*, double> cases[] = {
        {"-1.5", -1.5},  {"-1,5", -1.5}, {"10", 10},       {" 0 ", 0},
        {"+2.25", 2.25}, {".5", 0.5},    {"-34,6", -34.6},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadReal(text), value) << text;
    }
    for (const char* text :
         {"", "abc", "1,000.5", "1.5.6", "1,5,6", "12x", "inf", "-nan", "1e999"}) {
        EXPECT_FALSE(ReadReal(text).has_value()) << text;
    }
}

// Each value must read back as the same double whichever separator wrote it.
TEST(TextForms, RealRoundTripsThroughEitherLocale) {
    for (double value : {-34.6, 12.25, 0.1, -10.0, 1440.0, 123456.789}) {
        for (char separator : {'.', ','}) {
            EXPECT_EQ(ReadReal(WriteReal(value, separator)), value) << value << separator;
        }
    }
}

// Without an argument, WriteReal takes the global separator. The test puts the point back for the
// tests that follow.
TEST(TextForms, LocaleSeparatorSettingIsUsedByDefault) {
    SetLocaleDecimalSeparator(',');
    EXPECT_EQ(WriteReal(-1.5), "-1,5");
    SetLocaleDecimalSeparator('.');
    EXPECT_EQ(WriteReal(-1.5), "-1.5");
}

// Colours are written as signed 32-bit integers, so system colours come out negative:
// kSysButtonFace is "-2147483633". Text outside the signed 32-bit range is rejected.
TEST(TextForms, ColoursAreSigned32BitAndSystemColoursSurvive) {
    EXPECT_EQ(WriteColor(kSysButtonFace), "-2147483633");
    EXPECT_EQ(WriteColor(kSysButtonText), "-2147483630");
    EXPECT_EQ(WriteColor(kSysTooltipBack), "-2147483624");
    EXPECT_EQ(WriteColor(255), "255");
    for (Color c : {Color{0}, Color{255}, Color{0x00FFFFFF}, kSysButtonFace, kSysTooltipBack}) {
        EXPECT_EQ(ReadColor(WriteColor(c)), c);
    }
    EXPECT_FALSE(ReadColor("2147483648").has_value());
    EXPECT_FALSE(ReadColor("-2147483649").has_value());
    EXPECT_FALSE(ReadColor("red").has_value());
}

// A pair needs exactly two readable colours around one plus. A single colour, an empty side or a
// third part gives no value.
TEST(TextForms, ColourPairsSplitAtTheFirstPlus) {
    EXPECT_EQ(WriteColorPair({65280, 16711935}), "65280+16711935");
    EXPECT_EQ(ReadColorPair("65280+16711935"), (std::array<Color, 2>{65280, 16711935}));
    EXPECT_EQ(ReadColorPair("0+0"), (std::array<Color, 2>{0, 0}));
    EXPECT_EQ(ReadColorPair(WriteColorPair({kSysTooltipBack, kSysButtonFace})),
              (std::array<Color, 2>{kSysTooltipBack, kSysButtonFace}));
    for (const char* text : {"65280", "", "+", "1+x", "x+1", "1+2+3"}) {
        EXPECT_FALSE(ReadColorPair(text).has_value()) << text;
    }
}

// Each of the 48 key names must be unique and belong to one of the three sections. FindKey throws
// std::out_of_range for an unknown name.
TEST(KeyTable, EveryKeyOnceWithItsSectionFormAndDefault) {
    std::set<std::string_view> names;
    for (const KeyInfo& key : AllKeys()) {
        EXPECT_TRUE(names.insert(key.Name).second) << key.Name;
        EXPECT_TRUE(key.Section == "Settings" || key.Section == "Color" || key.Section == "History")
            << key.Name;
    }
    EXPECT_EQ(names.size(), 48u);
    EXPECT_EQ(FindKey("TimeOut").Default, "60");
    EXPECT_EQ(FindKey("NumIP").Form, TextForm::LooseInteger);
    EXPECT_EQ(FindKey("TCorrect").Form, TextForm::Real);
    EXPECT_EQ(FindKey("TICol1").Default, "16776960");
    EXPECT_EQ(FindKey("CSL").Form, TextForm::ColourPair);
    EXPECT_EQ(FindKey("CSchemeCount").Section, "Color");
    EXPECT_TRUE(FindKey("CSOBF").Indexed);
    EXPECT_THROW(FindKey("NoSuchKey"), std::out_of_range);
    // Every non-computed default reads back under its own form.
    for (const KeyInfo& key : AllKeys()) {
        // Indexed keys and empty defaults are skipped. Defaults such as a scheme's name are made
        // per index, like "csName2".
        if (key.Default.empty() || key.Indexed) {
            continue;
        }
        switch (key.Form) {
            case TextForm::Integer:
            // Colour defaults are checked with ReadInteger. Loose integers, pairs and plain text
            // are not checked here.
            case TextForm::Colour:
                EXPECT_TRUE(ReadInteger(key.Default).has_value()) << key.Name;
                break;
            case TextForm::Boolean:
                EXPECT_TRUE(ReadBoolean(key.Default).has_value()) << key.Name;
                break;
            case TextForm::Real:
                EXPECT_TRUE(ReadReal(key.Default).has_value()) << key.Name;
                break;
            default:
                break;
        }
    }
}

}  // namespace
}  // namespace norvela
