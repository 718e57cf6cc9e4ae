#include "notice/core/NoticeCommandLine.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

TEST(ParseNoticeCommandLine, DigitsForEachCommandLine) {
    const struct {
        std::u32string cmd;
        VersionDigits digits;
    } cases[] = {
        {U"/v1.09", {1, 0, 9}},
        {U"/v 2.10", {2, 1, 0}},  // the first space is skipped
        {U"/v10.05", {1, 0, 5}},  // one character before the point
        {U"/v2", {2, 2, 0}},      // no point: positions 1 and 2 of the text
        {U"/v", {0, 0, 0}},
        {U"/vx.yz", {0, 0, 0}},
        {U"abc /v1.09 /v3.00", {1, 0, 9}},  // the first "/v" counts
        {U"/v1.0", {1, 0, 0}},              // past the end gives 0
        {U"/v.55", {0, 5, 5}},
        {U"/vя1.23", {0, 2, 3}},  // positions count characters, not bytes
        {U"x/v9.99", {9, 9, 9}},
        {U"/v  3.45", {0, 4, 5}},  // only one space is skipped
        {U"/v1.09 x", {1, 0, 9}},
    };
    for (const auto& c : cases) {
        const auto digits = ParseNoticeCommandLine(c.cmd);
        ASSERT_TRUE(digits.has_value());
        EXPECT_EQ(*digits, c.digits) << "cmd of " << c.cmd.size() << " chars";
    }
}

TEST(ParseNoticeCommandLine, NoLowerCaseMarkerMeansNoWindow) {
    for (const std::u32string cmd : {U"", U"/V1.09", U"1.09", U"/ v1.09", U"-v1.09"}) {
        EXPECT_FALSE(ParseNoticeCommandLine(cmd).has_value());
    }
}

TEST(JoinArguments, JoinsWithSingleSpaces) {
    EXPECT_EQ(JoinArguments({}), U"");
    EXPECT_EQ(JoinArguments({U"/v1.09"}), U"/v1.09");
    EXPECT_EQ(JoinArguments({U"/v", U"2.10"}), U"/v 2.10");
    EXPECT_EQ(JoinArguments({U"", U"/v1.09"}), U" /v1.09");
    EXPECT_EQ(*ParseNoticeCommandLine(JoinArguments({U"/v", U"2.10"})), (VersionDigits{2, 1, 0}));
}

TEST(ArgumentsAfterProgramPath, TextAfterTheProgramPath) {
    const struct {
        std::u16string commandLine;
        std::u32string arguments;
    } cases[] = {
        {u"\"C:\\Program Files\\Norvela\\Brisnel.dll\" /v1.09", U"/v1.09"},
        {u"\"C:\\a b\\Brisnel.dll\"/v1.09", U""},  // the path runs on to the next blank
        {u"C:\\Norvela\\Brisnel.dll /v1.09", U"/v1.09"},
        {u"Brisnel.dll \t  /v 2.10", U"/v 2.10"},  // blanks before the text go
        {u"Brisnel.dll /v1.09  ", U"/v1.09  "},    // blanks after it stay
        {u"\"C:\\Brisnel.dll\"", U""},
        {u"\"C:\\Brisnel.dll", U""},  // no closing quote: all of it is the path
        {u"Brisnel.dll", U""},
        {u"", U""},
        {u"\"C:\\/v1.09\\Brisnel.dll\" abc", U"abc"},  // a "/v" inside the path is no marker
        {u"B.dll /v1.09 \u044f\xD83D\xDE00", U"/v1.09 \u044f\U0001F600"},
        {u"B.dll /v\xD83D", U"/v\uFFFD"},  // an unpaired surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArgumentsAfterProgramPath(c.commandLine), c.arguments)
            << "command line of " << c.commandLine.size() << " units";
    }
    EXPECT_FALSE(ParseNoticeCommandLine(ArgumentsAfterProgramPath(u"\"C:\\/v1\\B.dll\"")));
}

}  // namespace
}  // namespace norvela
