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
    // Any dotted quad of four plain decimals is accepted, including one ending in 255.
    EXPECT_TRUE(ParseOptions({"--address", "10.0.100.255"}).options);

    // These arguments mix the separate form, the equals form and the short -p and -v. A port of 0
    // is accepted, and "-3,5" reads as -3.5.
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

// When only --mqtt is given, the broker port is 1883, the time field is "time" and TLS is off.
TEST(ParseOptions, TakesTheMqttSourceMetricsAndCalibration) {
    auto parsed = ParseOptions(
        {"--mqtt", "broker.lan", "--topic", "home/out/sensor", "--json-field", "AM2301.Temperature",
         "--max-silence=120", "--scale", "0.5", "--offset", "-1,5", "--metrics", "127.0.0.1:9725"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_EQ(o.source, SourceKind::Mqtt);
    EXPECT_EQ(o.mqtt.host, "broker.lan");
    EXPECT_EQ(o.mqtt.port, 1883);
    EXPECT_EQ(o.mqtt.topic, "home/out/sensor");
    EXPECT_EQ(o.mqtt.jsonField, "AM2301.Temperature");
    EXPECT_EQ(o.mqtt.timeField, "time");
    EXPECT_EQ(o.mqtt.maxSilenceSeconds, 120);
    EXPECT_FALSE(o.mqtt.tls);
    EXPECT_DOUBLE_EQ(o.scale, 0.5);
    EXPECT_DOUBLE_EQ(o.offset, -1.5);
    // The --metrics value is split at its colon into an address and a port.
    EXPECT_EQ(o.metricsAddress, "127.0.0.1");
    EXPECT_EQ(o.metricsPort, 9725);

    // TLS takes the TLS port unless one is given.
    parsed = ParseOptions({"--mqtt", "127.0.0.1", "--topic", "t", "--mqtt-cafile", "/ca.pem",
                           "--mqtt-user", "me", "--mqtt-password-file", "/run/pw"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->mqtt.tls);
    EXPECT_EQ(parsed.options->mqtt.port, 8883);
    EXPECT_EQ(parsed.options->mqtt.passwordFile, "/run/pw");
    // A port given with the broker wins over the TLS default, so it stays 1884.
    parsed = ParseOptions({"--mqtt", "127.0.0.1:1884", "--topic", "t", "--mqtt-tls"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->mqtt.port, 1884);
}

// Each case must be refused and its error must contain the text given. This text includes the
// option or value that was refused, the reason, or the option the value depends on.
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
        {{"--fixed", "-300"}, "bad temperature"},  // below absolute zero
        {{"--fixed", "1000"}, "bad temperature"},
        {{"--file", "x", "--mqtt", "h", "--topic", "t"}, "only one of"},
        {{"--mqtt", "h"}, "needs --topic"},
        {{"--mqtt", "h:0", "--topic", "t"}, "bad broker"},
        {{"--mqtt", ":1883", "--topic", "t"}, "bad broker"},
        {{"--mqtt", "h", "--topic", "t", "--mqtt-user", "me"}, "together"},
        {{"--mqtt", "h", "--topic", "t", "--mqtt-cert", "c.pem"}, "together"},
        {{"--mqtt", "h", "--topic", "t", "--max-silence", "0"}, "bad silence"},
        {{"--topic", "t"}, "--topic belongs to --mqtt"},
        {{"--mqtt-tls"}, "--mqtt-tls belongs to --mqtt"},
        {{"--file", "x", "--scale", "0"}, "bad scale"},
        {{"--file", "x", "--offset", "warm"}, "bad offset"},
        {{"--fixed", "1", "--offset", "1"}, "apply to --file and --mqtt"},
        {{"--metrics", "127.0.0.1"}, "bad metrics address"},
        {{"--metrics", "localhost:9725"}, "bad metrics address"},
        {{"--metrics", "127.0.0.1:65536"}, "bad metrics address"},
    };
    // Only the first argument is printed on failure, so a case is easiest to find by its first
    // argument.
    for (const auto& c : cases) {
        const auto parsed = ParseOptions(c.args);
        EXPECT_FALSE(parsed.options) << c.args[0];
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace norvela::server
