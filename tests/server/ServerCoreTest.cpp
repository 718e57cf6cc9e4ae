/*
 * Tests the server's pure logic between a datagram and its reply. ClassifyRequest sorts datagrams.
 * Respond reads a TemperatureSource only for polls and formats the reading with FormatDataReply.
 * The parsers turn sensor file text into Celsius. A scripted source counts its reads, which shows
 * that junk and version requests never reach the sensor. Replies are also fed back through the
 * client's own parser, so server and client must agree on the format, and RateLimiter is driven
 * with fixed time points instead of a clock.
 */
#include "server/ServerCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/core/DateTime.h"
#include "client/core/Exchange.h"

namespace norvela::server {
namespace {

// Builds a poll-shaped datagram around any body: "tx", the body, then RequestChecksum of the body
// alone, so a case can vary the body while keeping the checksum right.
std::string WithChecksum(std::string body) {
    return "tx" + body + RequestChecksum(body);
}

TEST(ClassifyRequest, KnowsPollsVersionRequestsAndJunk) {
    // Bumping the last byte of a good poll keeps its length and "tx" prefix, so only the checksum
    // check can turn it away.
    std::string wrongSum = BuildRequestText(kBuildTagNorvela, 1, 8);
    wrongSum.back() = static_cast<char>(wrongSum.back() + 1);
    // "v" must be exactly that one lowercase byte: "V", "vv" and "v" followed by a NUL are junk.
    // The last two cases pin the length limit, where one more byte of body turns a poll into
    // Invalid.
    const struct {
        std::string datagram;
        RequestKind kind;
    } cases[] = {
        {BuildRequestText(kBuildTagNorvela, 1, 8), RequestKind::Poll},
        {BuildRequestText(kBuildTagNorvelaX, 1, 8), RequestKind::Poll},
        {BuildRequestText(kBuildTagNorvela, 12, 345), RequestKind::Poll},
        {"v", RequestKind::Version},
        {wrongSum, RequestKind::Invalid},
        {"", RequestKind::Invalid},
        {"V", RequestKind::Invalid},
        {"vv", RequestKind::Invalid},
        {std::string("v\0", 2), RequestKind::Invalid},
        {"tx", RequestKind::Invalid},
        {WithChecksum(""), RequestKind::Invalid},
        {"xt" + WithChecksum("Vorn_A_1.08").substr(2), RequestKind::Invalid},
        {WithChecksum("Vorn_A_\n1.08"), RequestKind::Invalid},  // control byte in the text
        {WithChecksum(std::string(kMaxRequestBytes - 3, 'a')), RequestKind::Poll},
        {WithChecksum(std::string(kMaxRequestBytes - 2, 'a')), RequestKind::Invalid},
    };
    for (const auto& c : cases) {
        // Printable turns the embedded NUL, control bytes and high bytes into visible escapes in
        // the failure message.
        EXPECT_EQ(ClassifyRequest(c.datagram), c.kind) << Printable(c.datagram);
    }
}

TEST(FormatDataReply, WritesDateTimeAndOneDecimal) {
    // The reply is dd.mm.yyyy hh:mm and the temperature rounded to one decimal: 12.26 gives 12.3,
    // -0.06 gives -0.1. -0.04 rounds to zero and goes out as "0.0", with no minus sign.
    const LocalTime at{2012, 12, 7, 9, 24};
    const struct {
        double celsius;
        const char* reply;
    } cases[] = {
        {-34.6, "07.12.2012 09:24 -34.6"}, {5, "07.12.2012 09:24 5.0"},
        {12.26, "07.12.2012 09:24 12.3"},  {-0.04, "07.12.2012 09:24 0.0"},
        {-0.06, "07.12.2012 09:24 -0.1"},  {-1234567890.0, "07.12.2012 09:24 -1234567890.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDataReply({at, c.celsius}), c.reply) << c.celsius;
    }
}

TEST(FormatDataReply, RefusesWhatTheClientCouldNotRead) {
    const LocalTime at{2012, 12, 7, 9, 24};
    // "07.12.2012 09:24 " takes 17 bytes, so the 14-character "-12345678901.0" makes 31. The
    // 13-character "-1234567890.0" above made 30 and was accepted.
    EXPECT_FALSE(FormatDataReply({at, -12345678901.0}));  // 31 bytes
    EXPECT_FALSE(FormatDataReply({at, std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_FALSE(FormatDataReply({at, std::numeric_limits<double>::infinity()}));
    // The year must have four digits (999 and 10000 fail) and the month must be a real one (13
    // fails). Each of these gives no reply at all.
    EXPECT_FALSE(FormatDataReply({{999, 1, 1, 0, 0}, 1.0}));
    EXPECT_FALSE(FormatDataReply({{10000, 1, 1, 0, 0}, 1.0}));
    EXPECT_FALSE(FormatDataReply({{2012, 13, 1, 0, 0}, 1.0}));
}

// Whatever the server sends, the client's own parser reads back the same values.
TEST(FormatDataReply, RoundTripsThroughTheClientParser) {
    // The last minute of a leap day is a rare date that must still survive the round trip.
    const LocalTime at{2024, 2, 29, 23, 59};
    for (const double celsius : {-55.5, -0.1, 0.0, 0.1, 23.4, 99.9}) {
        const auto reply = FormatDataReply({at, celsius});
        ASSERT_TRUE(reply);
        // ClassifyReply sees only the reply's length, so a data reply must be told apart by its
        // size alone.
        EXPECT_EQ(ClassifyReply(static_cast<std::int32_t>(reply->size())), ReplyKind::Data);
        const auto parsed = ParseDataReply(*reply);
        ASSERT_TRUE(parsed) << *reply;
        EXPECT_DOUBLE_EQ(parsed->Temper, celsius);
        // The client keeps the date and time as separate texts. Their two converted values must
        // add up to what MakeDateTime gives for the same fields.
        EXPECT_DOUBLE_EQ(DateFromText(parsed->DateText) + TimeFromText(parsed->TimeText),
                         MakeDateTime(2024, 2, 29, 23, 59));
    }
}

// A 1-wire file is taken only when its first line ends in YES; its t= value is in millidegrees, so
// 12345 gives 12.345. Plain numbers may have a comma decimal, a leading + and surrounding blanks.
// Exponents, nan, inf, a trailing dot, two dots and numbers too large for a double all fail.
TEST(ParseSensorText, ReadsOneWireFilesAndPlainNumbers) {
    const struct {
        std::string text;
        std::optional<double> celsius;
    } cases[] = {
        {"72 01 4b 46 7f ff 0e 10 57 : crc=57 YES\n72 01 4b 46 7f ff 0e 10 57 t=12345\n", 12.345},
        {"5e ff 4b 46 7f ff 02 10 2a : crc=2a YES\n5e ff 4b 46 7f ff 02 10 2a t=-10125\n", -10.125},
        {"t=0", 0.0},
        {"72 01 4b 46 7f ff 0e 10 57 : crc=00 NO\n72 01 4b 46 7f ff 0e 10 57 t=12345\n",
         std::nullopt},
        {"... crc=57 YES\n... t=\n", std::nullopt},
        {"... crc=57 YES\n... t=12a45\n", std::nullopt},
        {"21.5\n", 21.5},
        {"  -3,5  ", -3.5},
        {"+7", 7.0},
        {"", std::nullopt},
        {" \n", std::nullopt},
        {"warm", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5.5", std::nullopt},
        {"-", std::nullopt},
        {"5.", std::nullopt},
        {"1" + std::string(400, '0'), std::nullopt},  // beyond a double: no "inf"
        {"t=" + std::string(30, '9'), std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto celsius = ParseSensorText(c.text, error);
        EXPECT_EQ(celsius, c.celsius) << Printable(c.text);
        // The error text is filled exactly when no value comes back, checked in both directions.
        EXPECT_EQ(error.empty(), c.celsius.has_value()) << Printable(c.text) << ": " << error;
    }
}

// Only the first part of a long file is read; the word the cut runs through may be a
// number cut short and is not taken.
TEST(ParseSensorText, ReadsACutFileUpToItsLastWholeWord) {
    // With the text cut at kMaxSensorFileBytes, "21.567" ending right at the cut could be the
    // start of a longer number, so it is dropped. A number closed by a newline before the cut is
    // taken: t=1250 gives 1.25.
    const struct {
        std::string text;
        std::optional<double> celsius;
        const char* error;
    } cases[] = {
        {std::string(kMaxSensorFileBytes, ' '), std::nullopt, "no number in the first 4 KiB"},
        {std::string(kMaxSensorFileBytes - 6, ' ') + "21.567", std::nullopt,
         "no number in the first 4 KiB"},
        {"21.5\n" + std::string(kMaxSensorFileBytes - 5, 'x'), 21.5, ""},
        {"... crc=57 YES\n... t=1250\n" + std::string(kMaxSensorFileBytes - 26, ' '), 1.25, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        // Only with the third argument true is the last word treated as possibly cut: without it,
        // "+7" at the very end is taken.
        EXPECT_EQ(ParseSensorText(c.text, error, true), c.celsius) << c.text.size();
        EXPECT_EQ(error, c.error);
    }
}

TEST(ParseSensorText, ANumberBeyondADoubleIsAFailedReading) {
    std::string error;
    // An overflow toward minus infinity must come back as a named failed reading, not as -inf.
    EXPECT_FALSE(ParseSensorText("-1" + std::string(400, '0') + "\n", error));
    EXPECT_NE(error.find("a number no thermometer reports"), std::string::npos) << error;
}

TEST(ParseMillidegrees, ReadsWholeNumbersOnly) {
    std::string error;
    // Whole thousandths of a degree: 45000 gives 45.0 and -3125 gives -3.125. A decimal point, a
    // t= prefix, a second number or a hex prefix fails and leaves an error.
    EXPECT_EQ(ParseMillidegrees("45000\n", error), 45.0);
    EXPECT_EQ(ParseMillidegrees("-3125", error), -3.125);
    EXPECT_EQ(ParseMillidegrees("0\n", error), 0.0);
    for (const char* bad : {"", "\n", "45.5", "t=45000", "-", "45000 46000", "0x10"}) {
        EXPECT_FALSE(ParseMillidegrees(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(IsValidVersionText, AcceptsWhatTheClientReadsAsAVersion) {
    // 32767 passes while 99999 of the same length fails, so the bound is on the value and not on
    // the digit count. A leading dot, a trailing dot, a sign, a second dot or a leading blank is
    // refused.
    for (const char* good : {"1.08", "2", "1,10", "1.1", "32767"}) {
        EXPECT_TRUE(IsValidVersionText(good)) << good;
    }
    for (const char* bad : {"", "99999", "123456", ".5", "1.", "a", "-1", "1.0.1", " 1"}) {
        EXPECT_FALSE(IsValidVersionText(bad)) << bad;
    }
}

TEST(SimulatedCelsius, FollowsTheDayAndTheSeason) {
    // In January the afternoon must be warmer than 3 a.m., and a July night warmer than a January
    // afternoon, so the season outweighs the daily swing.
    EXPECT_GT(SimulatedCelsius({2024, 1, 15, 15, 0}), SimulatedCelsius({2024, 1, 15, 3, 0}));
    EXPECT_GT(SimulatedCelsius({2024, 7, 15, 3, 0}), SimulatedCelsius({2024, 1, 15, 15, 0}));
    // Continuous across midnight and the new year: no jump between neighbouring minutes.
    EXPECT_NEAR(SimulatedCelsius({2023, 12, 31, 23, 59}), SimulatedCelsius({2024, 1, 1, 0, 0}),
                0.1);
}

// Returns whatever value holds and counts every call. The error is written only when value is
// empty, as the source contract expects.
class ScriptedSource final : public TemperatureSource {
public:
    std::optional<Measurement> Read(std::string& error) override {
        ++reads;
        if (!value) {
            error = "sensor gone";
        }
        return value;
    }
    std::string Name() const override { return "test sensor"; }
    std::optional<Measurement> value;
    int reads = 0;
};

TEST(Respond, AnswersPollsAndVersionRequestsOnly) {
    ScriptedSource source;
    source.value = Measurement{{2012, 12, 7, 9, 24}, -34.6};
    const std::string poll = BuildRequestText(kBuildTagNorvela, 1, 8);

    // A poll answers with the formatted reading and a version request with the version text passed
    // in. reads stays at 1 after both, so the version request did not read the sensor.
    EXPECT_EQ(Respond(poll, source, "1.09").reply, "07.12.2012 09:24 -34.6");
    EXPECT_EQ(Respond("v", source, "1.09").reply, "1.09");
    EXPECT_EQ(source.reads, 1);

    const Answer junk = Respond("hello", source, "1.09");
    EXPECT_EQ(junk.kind, RequestKind::Invalid);
    EXPECT_FALSE(junk.reply);
    EXPECT_EQ(source.reads, 1);  // junk never touches the source

    source.value.reset();
    const Answer failed = Respond(poll, source, "1.09");
    EXPECT_FALSE(failed.reply);
    EXPECT_EQ(failed.error, "sensor gone");

    // Year 999 cannot be formatted: the error says it does not fit, but this is a format failure,
    // not an impossible reading, so impossible stays false.
    source.value = Measurement{{999, 12, 7, 9, 24}, 1.0};
    const Answer badYear = Respond(poll, source, "1.09");
    EXPECT_FALSE(badYear.reply);
    EXPECT_NE(badYear.error.find("does not fit"), std::string::npos);
    EXPECT_FALSE(badYear.impossible);
}

// A reading no thermometer gives and the client cannot store is a failed reading,
// named with its value and its source; the edges go out where the one-decimal reply stays
// within the range.
TEST(Respond, RefusesImpossibleReadings) {
    ScriptedSource source;
    const std::string poll = BuildRequestText(kBuildTagNorvela, 1, 8);
    const struct {
        double celsius;
        // The bounds are checked on the value that would go out with one decimal. -273.15 would be
        // sent as -273.2, below absolute zero, and 999.95 as 1000.0, so both are refused. -273.14
        // (sent as -273.1) and 999.9 pass. The expected text shows how the log writes each value,
        // e.g. 1e300 as "1e+300".
        const char* value;  // as the log line names it; nullptr: answered
    } cases[] = {
        {-3500, "-3500"},
        {12345678, "12345678"},
        {1e300, "1e+300"},
        {-273.16, "-273.16"},
        {1000, "1000"},
        {999.95, "999.95"},  // would read back as 1000.0
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {-273.15, "-273.15"},  // would go out as -273.2
        {-273.14, nullptr},
        {999.9, nullptr},
        {45.0, nullptr},
    };
    for (const auto& c : cases) {
        source.value = Measurement{{2012, 12, 7, 9, 24}, c.celsius};
        const Answer answer = Respond(poll, source, "1.09");
        if (c.value == nullptr) {
            EXPECT_TRUE(answer.reply) << c.celsius << " " << answer.error;
            continue;
        }
        EXPECT_FALSE(answer.reply) << c.celsius;
        EXPECT_TRUE(answer.impossible) << c.celsius;
        // The log line must name the value and the source's Name().
        EXPECT_NE(answer.error.find(std::string("impossible reading ") + c.value +
                                    " °C from test sensor"),
                  std::string::npos)
            << answer.error;
    }
}

TEST(RateLimiter, HoldsBackRepeatsForTheInterval) {
    using namespace std::chrono_literals;
    // The first message passes. Repeats within 60 s are dropped and counted, and at exactly 60 s
    // the repeat passes with the count of the 2 that were held back.
    RateLimiter limiter(60s);
    const RateLimiter::TimePoint t0{};
    EXPECT_EQ(limiter.Filter("cannot read x", t0), "cannot read x");
    EXPECT_FALSE(limiter.Filter("cannot read x", t0 + 1s));
    EXPECT_FALSE(limiter.Filter("cannot read x", t0 + 59s));
    EXPECT_EQ(limiter.Filter("cannot read x", t0 + 60s),
              "cannot read x (2 earlier repeats not shown)");
    EXPECT_EQ(limiter.Filter("other", t0 + 61s), "other");
    // Only 2 s after the last shown "cannot read x", yet it passes plainly: the different message
    // in between ended the run of repeats.
    EXPECT_EQ(limiter.Filter("cannot read x", t0 + 62s), "cannot read x");
}

// Failed replies to many requesters are one kind of trouble: one line a minute.
TEST(RateLimiter, CountsMessagesOfOneKindAsRepeats) {
    using namespace std::chrono_literals;
    RateLimiter limiter(60s);
    const RateLimiter::TimePoint t0{};
    // With a kind given, messages of that kind count as repeats even when their texts differ. The
    // one shown is the latest text, with the count appended.
    EXPECT_EQ(limiter.Filter("reply", "to 127.0.0.1:0", t0), "to 127.0.0.1:0");
    EXPECT_FALSE(limiter.Filter("reply", "to 127.0.0.1:1", t0 + 1s));
    EXPECT_FALSE(limiter.Filter("reply", "to 127.0.0.3:0", t0 + 59s));
    EXPECT_EQ(limiter.Filter("reply", "to 127.0.0.4:0", t0 + 60s),
              "to 127.0.0.4:0 (2 earlier repeats not shown)");
}

TEST(Printable, EscapesEverythingButPrintableAscii) {
    // 0x01, 0xFF and the backslash itself become \xNN with uppercase hex, so an escape in the
    // output cannot be mistaken for an original backslash. Letters and the space stay as they are.
    EXPECT_EQ(Printable(std::string("tx\x01\xff\\ a", 7)), "tx\\x01\\xFF\\x5C a");
}

}  // namespace
}  // namespace norvela::server
