// The tagged value and the optional by-reference argument.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "socket/Variant.h"

namespace norvela {
namespace {

TEST(VariantTest, NumericMeansNumberKindsOrNumberText) {
    const std::vector<std::pair<Variant, bool>> cases = {
        {Variant(std::int32_t{5}), true},
        {Variant(" 42 "), true},
        {Variant("4x"), false},
        {Variant(""), false},
        {Variant(), false},
        {Variant::Boolean(true), true},
        {Variant::Date(1.0), false},
        {Variant(Bytes{1}), false},
    };
    for (const auto& [value, numeric] : cases) {
        EXPECT_EQ(value.IsNumeric(), numeric) << value.Kind();
    }
    EXPECT_EQ(Variant(" 42 ").NumericValue(), 42);
    EXPECT_EQ(Variant::Currency(25000).NumericValue(), 2.5);
    EXPECT_EQ(Variant::Boolean(true).NumericValue(), -1);
}

// Text is numeric only as a decimal number: optional blanks around, an optional sign,
// digits with an optional "." fraction and an optional exponent. Forms that other number
// readers take ("inf", "nan", hexadecimal, a decimal comma) are not numbers here.
TEST(VariantTest, NumberTextIsDecimalOnly) {
    struct Case {
        const char* text;
        bool numeric;
        double value;
    };
    const std::vector<Case> cases = {
        {"42", true, 42},   {" -7 ", true, -7},      {"+3", true, 3},     {"2.5", true, 2.5},
        {".5", true, 0.5},  {"5.", true, 5},         {"1e3", true, 1000}, {"25002", true, 25002},
        {"inf", false, 0},  {"-Infinity", false, 0}, {"nan", false, 0},   {"NAN(1)", false, 0},
        {"0x50", false, 0}, {"1,5", false, 0},       {"+-1", false, 0},   {".", false, 0},
        {"1e", false, 0},   {"1e999", false, 0},     {"4 2", false, 0},   {"\t", false, 0},
    };
    for (const Case& c : cases) {
        Variant v(c.text);
        EXPECT_EQ(v.IsNumeric(), c.numeric) << c.text;
        EXPECT_EQ(v.NumericValue(), c.value) << c.text;
    }
}

// Qt sets LC_NUMERIC from the environment; under a locale whose decimal point is "," the
// component still reads "2.5" as two and a half.
TEST(VariantTest, NumberTextDoesNotFollowTheCLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool set = false;
    for (const char* name : {"ru_RU.UTF-8", "Russian_Russia.1251", "Russian"}) {
        set = set || std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    if (!set) {
        GTEST_SKIP() << "no Russian locale is available";
    }
    if (std::localeconv()->decimal_point != std::string(",")) {
        std::setlocale(LC_NUMERIC, before.c_str());
        GTEST_SKIP() << "the Russian locale here writes numbers with a decimal point";
    }
    const bool readDecimalPoint =
        Variant("2.5").IsNumeric() && Variant("2.5").NumericValue() == 2.5;
    const bool refusedComma = !Variant("2,5").IsNumeric();
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_TRUE(readDecimalPoint);
    EXPECT_TRUE(refusedComma);
}

TEST(VariantTest, OnlyTableKindsHaveBytes) {
    EXPECT_FALSE(Variant().ToBytes().has_value());
    EXPECT_FALSE(Variant::OfKind(9).ToBytes().has_value());
    EXPECT_EQ(Variant::OfKind(9).Kind(), 9);
    EXPECT_EQ(Variant("ab").ToBytes(), (Bytes{'a', 'b'}));
}

TEST(OptionalRefTest, WritesReachTheCallerOnlyForVariables) {
    auto setTo5 = [](OptionalRef<int> arg) {
        if (arg) {
            *arg = 5;
        }
        return arg.has_value();
    };
    int variable = 0;
    EXPECT_TRUE(setTo5(variable));
    EXPECT_EQ(variable, 5);
    EXPECT_TRUE(setTo5(3));  // a value of its own
    EXPECT_FALSE(setTo5({}));
    // Passed on through a second call, it still writes back.
    int other = 0;
    auto outer = [&](OptionalRef<int> arg) { return setTo5(arg); };
    outer(other);
    EXPECT_EQ(other, 5);
}

}  // namespace
}  // namespace norvela
