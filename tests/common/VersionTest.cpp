// The version texts and their comparison.
#include "common/core/Version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace norvela {
namespace {

// The separator is a comma. A minor number below 10 gets a leading zero, and larger ones are
// written as they are.
TEST(Version, Ver2StrPadsSmallMinorNumbers) {
    EXPECT_EQ(Ver2Str(1, 8), "1,08");
    EXPECT_EQ(Ver2Str(1, 10), "1,10");
    EXPECT_EQ(Ver2Str(2, 0), "2,00");
    EXPECT_EQ(Ver2Str(1, 100), "1,100");
    EXPECT_EQ(Ver2Str(kClientMajor, kClientMinor), "1,08");
}

TEST(Version, ComparisonIsNumericOnTheCommaTexts) {
    const std::pair<std::pair<std::int16_t, std::int16_t>, bool> cases[] = {
        {{1, 9}, true},  {{1, 10}, true}, {{2, 0}, true},   {{108, 0}, true},
        {{1, 8}, false}, {{1, 1}, false}, {{0, 99}, false}, {{-1, 50}, false},
    };
    for (const auto& [pair, newer] : cases) {
        EXPECT_EQ(IsNewerThanClient(pair.first, pair.second), newer)
            << pair.first << "," << pair.second;
    }
    // (1, 100) reads as 1.100, which is above 1.08: the texts compare as numbers.
    EXPECT_TRUE(IsNewerThanClient(1, 100));
    // A text that does not read as a number on either side makes the result false.
    EXPECT_FALSE(IsNewerVersion("abc", "1,08"));
    EXPECT_FALSE(IsNewerVersion("1,09", "junk"));
    EXPECT_TRUE(IsNewerVersion("1,09", "1,08"));
    // "1,080" equals 1.08 as a number, so it is not newer.
    EXPECT_FALSE(IsNewerVersion("1,080", "1,08"));
}

}  // namespace
}  // namespace norvela
