// What an MQTT message says, and when the latest reading goes stale (a fake clock).
#include "server/mqtt/MqttPayload.h"

#include <gtest/gtest.h>

#include "tests/server/ServerTestSupport.h"

namespace norvela::server {
namespace {

using namespace std::chrono_literals;

// Noon UTC; every time form in the cases below must land on this instant.
const SystemTime kNoon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 13} + 12h;

// An empty field means the whole payload is one number. A dotted field walks into nested objects,
// and a number given as a string is accepted. 15:00+03:00 is 12:00Z, and the epoch value is
// accepted both in seconds and with three more digits as milliseconds.
TEST(ParsePayload, TakesPlainNumbersAndJsonFields) {
    const struct {
        const char* payload;
        const char* field;
        double value;
        std::optional<SystemTime> taken;
    } cases[] = {
        {"-3.4", "", -3.4, std::nullopt},
        {" 21,5\n", "", 21.5, std::nullopt},
        {R"({"temperature": -3.4, "humidity": 80})", "temperature", -3.4, std::nullopt},
        {R"({"temperature": "7.25"})", "temperature", 7.25, std::nullopt},
        {R"({"Time":"x","AM2301":{"Temperature":12.5}})", "AM2301.Temperature", 12.5, std::nullopt},
        {R"({"t": 1, "time": "2026-12-13T12:00:00Z"})", "t", 1, kNoon},
        {R"({"t": 1, "time": "2026-12-13 15:00:00.250+03:00"})", "t", 1, kNoon},
        {R"({"t": 1, "time": 1797163200})", "t", 1, kNoon},
        {R"({"t": 1, "time": 1797163200000})", "t", 1, kNoon},
    };
    for (const auto& c : cases) {
        std::string why;
        // "time" names the field holding the time the reading was taken; without it, taken stays
        // empty.
        const auto reading = ParsePayload(c.payload, c.field, "time", why);
        ASSERT_TRUE(reading) << c.payload << ": " << why;
        EXPECT_DOUBLE_EQ(reading->value, c.value) << c.payload;
        EXPECT_EQ(reading->taken, c.taken) << c.payload;
    }
}

// Each reason must contain the given phrase and stay under 200 bytes. Unprintable bytes are shown
// escaped, and a 5000-byte payload is cut short with "...".
TEST(ParsePayload, RefusesJunkWithTheReason) {
    const struct {
        std::string payload;
        const char* field;
        const char* mentions;
    } cases[] = {
        {"warm", "", "not a number"},
        {"", "", "not a number"},
        {"t=12345", "", "not a number"},
        {R"({"temperature": -3.4})", "", "not a number"},
        {"-3.4", "temperature", "not a JSON object"},
        {R"({"temperature": )", "temperature", "not a JSON object"},
        {R"([1, 2])", "temperature", "not a JSON object"},
        {R"({"humidity": 80})", "temperature", "no field \"temperature\""},
        {R"({"a": {"b": 1}})", "a.c", "no field \"a.c\""},
        {R"({"a": 5})", "a.b", "no field \"a.b\""},
        {R"({"temperature": null})", "temperature", "is not a number"},
        {R"({"temperature": true})", "temperature", "is not a number"},
        {R"({"temperature": "warm"})", "temperature", "is not a number"},
        {R"({"temperature": 1, "time": "yesterday"})", "temperature", "is not a time"},
        {std::string("\xff\xfe{\x01", 4), "temperature", "\\xFF\\xFE{\\x01"},
        {std::string(5000, '9'), "", "..."},  // shown cut short
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ParsePayload(c.payload, c.field, "time", why)) << c.payload;
        EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
        EXPECT_LT(why.size(), 200u);
    }
}

// 10:30-01:30 is 12:00Z and 13:00+01 is 12:00Z. Without a zone the time is local, so under "UTC-3"
// 15:00 is noon UTC. A date alone, month 13, 30 February, hour 24, a 25-hour offset, a named zone
// and a dot without fraction digits all fail.
TEST(ParseIsoTime, ReadsZonesAndLocalTime) {
    EXPECT_EQ(ParseIsoTime("2026-12-13T12:00Z"), kNoon);
    EXPECT_EQ(ParseIsoTime("2026-12-13T10:30:00-0130"), kNoon);
    EXPECT_EQ(ParseIsoTime("2026-12-13T13:00:00+01"), kNoon);
    {
        const ScopedTimeZone zone("UTC-3");
        EXPECT_EQ(ParseIsoTime("2026-12-13T15:00:00"), kNoon);
    }
    for (const char* bad :
         {"2026-12-13", "2026-13-01T00:00Z", "2026-02-30T00:00Z", "2026-12-13T24:00Z",
          "2026-12-13T12:00+25:00", "2026-12-13T12:00 UTC", "2026-12-13T12:00:00.Z"}) {
        EXPECT_FALSE(ParseIsoTime(bad)) << bad;
    }
}

TEST(LatestReading, GoesStaleAfterTheSilence) {
    // Staleness is measured on steady time points, apart from the wall-clock times the readings
    // carry.
    LatestReading latest(60s);
    const LatestReading::SteadyTime t0{};
    std::string error;
    EXPECT_FALSE(latest.Current(t0, error));
    EXPECT_EQ(error, "no reading yet");

    latest.Take({-3.4, std::nullopt}, -3.4, t0, kNoon);
    auto m = latest.Current(t0 + 59s, error);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->celsius, -3.4);
    // The reading has no time of its own, so taken is the wall-clock time given to Take.
    EXPECT_EQ(m->taken, kNoon);  // no time of its own: its arrival
    // At 59 s the reading is still current, and at exactly 60 s of silence it is gone.
    EXPECT_FALSE(latest.Current(t0 + 60s, error));
    EXPECT_EQ(error, "no reading for 60 s");

    // A new message revives it, with its own time where it has one.
    latest.Take({5, kNoon - 10min}, 5, t0 + 100s, kNoon);
    m = latest.Current(t0 + 101s, error);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->taken, kNoon - 10min);
    EXPECT_EQ(m->at, ToLocalTime(kNoon - 10min));
}

}  // namespace
}  // namespace norvela::server
