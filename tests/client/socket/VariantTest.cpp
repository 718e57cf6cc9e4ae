// The tagged value and the optional by-reference argument.
#include <gtest/gtest.h>

#include "client/socket/Variant.h"

namespace norvela {
namespace {

TEST(VariantTest, NumericMeansNumberKindsOrNumberText) {
    // Each pair is a value and the result IsNumeric should give. Integers, booleans and number
    // text with surrounding spaces count. Dates, bytes, empty text, non-number text and the
    // default value do not.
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
    // Currency(25000) reads as 2.5, so the stored amount is divided by 10000.
    EXPECT_EQ(Variant::Currency(25000).NumericValue(), 2.5);
    // True reads as -1.
    EXPECT_EQ(Variant::Boolean(true).NumericValue(), -1);
}

TEST(VariantTest, OnlyTableKindsHaveBytes) {
    EXPECT_FALSE(Variant().ToBytes().has_value());
    // A value made with OfKind(9) keeps that kind but yields no bytes. Text yields its characters.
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
    // A temporary gives the argument a value of its own: the write lands there and reaches no
    // caller. An empty argument reports no value.
    EXPECT_TRUE(setTo5(3));  // a value of its own
    EXPECT_FALSE(setTo5({}));
    // Passed on through a second call, it still writes back.
    int other = 0;
    // Forwarding the argument keeps it bound to other, so the write inside setTo5 still reaches
    // it.
    auto outer = [&](OptionalRef<int> arg) { return setTo5(arg); };
    outer(other);
    EXPECT_EQ(other, 5);
}

}  // namespace
}  // namespace norvela
