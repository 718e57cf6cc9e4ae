/*
 * Checks the text protocol with the sensor server: building the poll request and its checksum,
 * swapping decimal separators, sorting replies by their byte count, and parsing number, data and
 * version replies. Each test drives one free function with fixed inputs and pins the edge cases in
 * a table.
 */
#include "common/core/Exchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace norvela {
namespace {

// 'a'+'b'+'c' = 97+98+99 = 294, and 294 % 256 = 38, which is '&'. An empty input still yields a
// one-byte checksum, a NUL.
TEST(Exchange, ChecksumIsTheByteSumModulo256) {
    EXPECT_EQ(RequestChecksum("abc"), "&");
    EXPECT_EQ(RequestChecksum(""), std::string(1, '\0'));
    // Bytes above 127 count as 128..255, not as negative chars: 0xFF + 0x02 = 0x101 -> 0x01.
    EXPECT_EQ(RequestChecksum("\xFF\x02"), "\x01");
    // 0x80 + 0x7F = 0xFF, which stays below 256, so no wrap happens.
    EXPECT_EQ(RequestChecksum("\x80\x7F"), "\xFF");
}

// VersionText pads a minor number below 10 to two digits ("08") and writes larger ones unchanged
// ("123"). The request is "tx", then the 7-character tag, the 4-character version and one checksum
// byte, 14 in all. The checksum covers only the tag and the version, not "tx".
TEST(Exchange, PollRequestForBothBuilds) {
    EXPECT_EQ(VersionText(1, 8), "1.08");
    EXPECT_EQ(VersionText(2, 10), "2.10");
    EXPECT_EQ(VersionText(1, 123), "1.123");
    for (std::string_view tag : {kBuildTagNorvela, kBuildTagNorvelaX}) {
        const std::string request = BuildRequestText(tag, 1, 8);
        ASSERT_EQ(request.size(), 14u);
        EXPECT_EQ(request.substr(0, 13), "tx" + std::string(tag) + "1.08");
        unsigned sum = 0;
        for (char c : std::string(tag) + "1.08") {
            sum += static_cast<unsigned char>(c);
        }
        EXPECT_EQ(static_cast<unsigned char>(request[13]), sum % 256);
    }
    // "Vorn_A_1.08": 86+111+114+110+95+65+95+49+46+48+56 = 875 -> 875 % 256 = 107 ("k").
    EXPECT_EQ(BuildRequestText(kBuildTagNorvela, 1, 8), "txVorn_A_1.08k");
    // The tag differs only in 'X' (88) against 'A' (65), so the sum is 875 + 23 = 898, and 898 %
    // 256 = 130 = 0x82.
    EXPECT_EQ(BuildRequestText(kBuildTagNorvelaX, 1, 8), "txVorn_X_1.08\x82");
}

// Only the first separator is swapped. A text without one, including the empty text, comes back
// unchanged.
TEST(Exchange, DecimalSeparatorSwapsChangeOnlyTheFirst) {
    EXPECT_EQ(ToDotDecimal("1,5,6"), "1.5,6");
    EXPECT_EQ(ToDotDecimal("15"), "15");
    EXPECT_EQ(ToCommaDecimal("1.5.6"), "1,5.6");
    EXPECT_EQ(ToCommaDecimal("abc"), "abc");
    EXPECT_EQ(ToCommaDecimal(""), "");
}

// The bands are: zero or negative is Ignored, 1 to 5 bytes is Version, 6 to 17 is Discarded, 18 to
// 30 is Data, and above 30 is Ignored. Each pair sits on one edge of a band.
TEST(Exchange, RepliesAreClassifiedByLength) {
    const std::pair<std::int32_t, ReplyKind> cases[] = {
        {0, ReplyKind::Ignored},     {-1, ReplyKind::Ignored},  {1, ReplyKind::Version},
        {5, ReplyKind::Version},     {6, ReplyKind::Discarded}, {17, ReplyKind::Discarded},
        {18, ReplyKind::Data},       {30, ReplyKind::Data},     {31, ReplyKind::Ignored},
        {65507, ReplyKind::Ignored},
    };
    for (const auto& [n, kind] : cases) {
        EXPECT_EQ(ClassifyReply(n), kind) << n;
    }
}

// Leading spaces and spaces between digits are skipped ("1 2.5" gives 12.5). A comma or any other
// character ends the number ("-3,5" gives -3). A fraction may start with the dot (".5") or end
// right after it ("12."). No digits at all gives 0.
TEST(Exchange, LeadingNumberReadsLikeAPersonTypingDigits) {
    const std::pair<const char*, double> cases[] = {
        {"-34.6", -34.6}, {"+12.25", 12.25}, {"-3,5", -3},       {"  7", 7},  {"1 2.5", 12.5},
        {"abc", 0},       {"", 0},           {"-", 0},           {".5", 0.5}, {"12.", 12},
        {"3x", 3},        {"-0.04", -0.04},  {"21.96°C", 21.96},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
    }
    // Digits beyond what a double holds round or saturate; they never throw.
    const std::string zeros(400, '0');
    // 400 zeros after the point push the 1 below the smallest double, so the result underflows to
    // 0.
    EXPECT_EQ(LeadingNumber("0." + zeros + "1"), 0);
    // A 1 followed by 400 zeros overflows, and the sign carries through to negative infinity.
    EXPECT_EQ(LeadingNumber("-1" + zeros), -HUGE_VAL);
    EXPECT_DOUBLE_EQ(LeadingNumber("12345678901234567890.5"), 12345678901234567890.5);
}

// The date is the text before the first space, the time is the text up to the second space, and
// the value is read from the rest with LeadingNumber. The accepted rows have the first space as
// the 11th character and the second as the 17th or later.
TEST(Exchange, DataRepliesNeedBothSpacesLateEnough) {
    EXPECT_EQ(ParseDataReply("07.12.2012 09:24 -34.6"), (DataReply{"07.12.2012", "09:24", -34.6}));
    EXPECT_EQ(ParseDataReply("07.12.2012 09:24 +12.25"), (DataReply{"07.12.2012", "09:24", 12.25}));
    EXPECT_EQ(ParseDataReply("07.12.2012 09:24 -3,5"), (DataReply{"07.12.2012", "09:24", -3}));
    // The texts are taken as they are; only their positions are checked here.
    EXPECT_EQ(ParseDataReply("07.12.2012 09:2x junk"), (DataReply{"07.12.2012", "09:2x", 0}));
    // The second space may come much later: the time text is then long.
    EXPECT_EQ(ParseDataReply("07.12.2012 09:24:00:00 5"),
              (DataReply{"07.12.2012", "09:24:00:00", 5}));
}

// The positions in these comments count characters from 1. Any first space other than the 11th, or
// a second space before the 17th, refuses the reply.
TEST(Exchange, MalformedDataRepliesAreRefused) {
    for (const char* text : {"7.12.2012 09:24 -34.6",   // first space at 10
                             "07.12.2012 9:24 -34.6",   // second space at 16
                             "07.12.2012-09:24--34.6",  // no space at all
                             "07.12.2012 09:24:00-5",   // no second space
                             " 07.12.2012 09:24 1",     // first space at 1
                             "07.12.2012  09:24 1"}) {  // second space at 12
        EXPECT_FALSE(ParseDataReply(text).has_value()) << text;
    }
}

// A version reply is a major number, then optionally a dot or comma and a minor number. "1.1"
// gives minor 1, not 10, so the minor is read as a number. A missing minor ("2", "1,") gives 0.
TEST(Exchange, VersionReplies) {
    const std::pair<const char*, VersionPair> accepted[] = {
        {"1.08", {1, 8}}, {"1.09", {1, 9}},  {"1,10", {1, 10}}, {"2", {2, 0}},
        {"1.1", {1, 1}},  {"108", {108, 0}}, {"2.00", {2, 0}},  {"1,", {1, 0}},
    };
    for (const auto& [text, pair] : accepted) {
        EXPECT_EQ(ParseVersionReply(text), pair) << text;
    }
    for (const char* text :
         {"abc", ",5", "99999", "1.99999", "", ",", "1.2.3", "-1", "1 2", "x1"}) {
        // Refused: a leading separator, empty text, a sign, a second separator, spaces, letters,
        // and 99999 in either place.
        EXPECT_FALSE(ParseVersionReply(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace norvela
