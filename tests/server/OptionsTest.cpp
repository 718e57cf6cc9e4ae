#include "server/Options.h"

#include <gtest/gtest.h>

namespace norvela::server {
namespace {

TEST(ParseOptions, DefaultsServeTheSimulatedCurveOnLoopback) {
    const auto parsed = ParseOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->address, "127.0.0.1");
    EXPECT_EQ(parsed.options->port, 25002);
    EXPECT_EQ(parsed.options->source, SourceKind::Simulated);
    EXPECT_EQ(parsed.options->latestVersion, "1.08");
    EXPECT_FALSE(parsed.options->verbose);
}

TEST(ParseOptions, TakesValuesSeparateOrAfterEquals) {
    EXPECT_TRUE(ParseOptions({"--address", "10.0.100.255"}).options);

    const auto parsed =
        ParseOptions({"--address=0.0.0.0", "-p", "0", "--fixed", "-3,5", "--latest-version=1.09",
                      "-v", "--reply-zone", "Europe/Moscow"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->address, "0.0.0.0");
    EXPECT_EQ(parsed.options->port, 0);
    EXPECT_EQ(parsed.options->source, SourceKind::Fixed);
    EXPECT_DOUBLE_EQ(parsed.options->fixedCelsius, -3.5);
    EXPECT_EQ(parsed.options->latestVersion, "1.09");
    EXPECT_TRUE(parsed.options->verbose);
    EXPECT_EQ(parsed.options->replyZone, "Europe/Moscow");

    const auto file = ParseOptions({"--file", "/sys/bus/w1/devices/28-0/w1_slave"});
    ASSERT_TRUE(file.options);
    EXPECT_EQ(file.options->source, SourceKind::File);
    EXPECT_EQ(file.options->file, "/sys/bus/w1/devices/28-0/w1_slave");
}

TEST(ParseOptions, RejectsBadCommandLinesWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"extra"}, "unknown option"},
        {{"--port"}, "needs a value"},
        {{"--port", "65536"}, "bad port"},
        {{"--port", "-1"}, "bad port"},
        {{"--port", "25002x"}, "bad port"},
        {{"--address", "localhost"}, "bad address"},
        {{"--address", "1.2.3"}, "bad address"},
        {{"--address", "1.2.3.256"}, "bad address"},
        {{"--address", "1.2.3.4.5"}, "bad address"},
        {{"--address", "127.0.0.010"}, "bad address"},  // octal 8 to the system's parser
        {{"--address", "010.0.0.1"}, "bad address"},
        {{"--address", "127.00.0.1"}, "bad address"},
        {{"--address", "0x7f.0.0.1"}, "bad address"},
        {{"--fixed", "1" + std::string(400, '0')}, "bad temperature"},  // beyond a double
        {{"--fixed", "warm"}, "bad temperature"},
        {{"--fixed", "1e300"}, "bad temperature"},
        {{"--file="}, "needs a file name"},
        {{"--latest-version", "1.2.3"}, "bad version"},
        {{"--reply-zone="}, "needs a time zone name"},
        {{"--verbose=yes"}, "takes no value"},
        {{"--fixed", "1", "--simulate"}, "only one of"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseOptions(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace norvela::server
