// --reply-zone's zones, read from the system's database (package tzdata).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "server/Sources.h"
#include "server/TimeZone.h"
#include "tests/server/ServerTestSupport.h"

namespace norvela::server {
namespace {

using namespace std::chrono;

// Builds a UTC instant from calendar fields: sys_days is midnight UTC of the date, to which the
// hours and minutes are added, so Utc(2026, 12, 31, 22, 30) is 22:30 UTC on the last day of 2026.
SystemTime Utc(int y, unsigned mo, unsigned d, int h, int mi) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi};
}

TEST(TimeZone, GivesTheZonesWallTimeAcrossOffsetChangesAndDaylightSaving) {
    struct Case {
        const char* zone;
        SystemTime utc;
        LocalTime wall;
    };
    // Each case pairs a UTC instant with the wall clock the zone must show. Moscow at +3 turns
    // 22:30 UTC on 31 December into 01:30 of the next year. Berlin's 00:59 UTC on 25 October is
    // 02:59 at +2, and 01:00 UTC is 02:00 at +1. Sydney is at +11 in its January summer and +10 in
    // July.
    const Case cases[] = {
        {"UTC", Utc(2026, 12, 13, 7, 0), {2026, 12, 13, 7, 0}},
        {"Europe/Moscow", Utc(2026, 12, 31, 22, 30), {2027, 1, 1, 1, 30}},
        {"Europe/Moscow", Utc(2012, 7, 1, 12, 0), {2012, 7, 1, 16, 0}},  // +4 in 2011-2014
        {"Asia/Kolkata", Utc(2026, 1, 1, 0, 0), {2026, 1, 1, 5, 30}},
        {"America/New_York", Utc(2026, 7, 4, 16, 0), {2026, 7, 4, 12, 0}},
        {"America/New_York", Utc(2026, 1, 4, 16, 0), {2026, 1, 4, 11, 0}},
        // Central Europe springs forward on 29 March 2026 at 01:00 UTC ...
        {"Europe/Berlin", Utc(2026, 3, 29, 0, 59), {2026, 3, 29, 1, 59}},
        {"Europe/Berlin", Utc(2026, 3, 29, 1, 0), {2026, 3, 29, 3, 0}},
        // ... and falls back on 25 October: 02:00-02:59 comes twice.
        {"Europe/Berlin", Utc(2026, 10, 25, 0, 59), {2026, 10, 25, 2, 59}},
        {"Europe/Berlin", Utc(2026, 10, 25, 1, 0), {2026, 10, 25, 2, 0}},
        // Past the file's table (2037) the yearly rule goes on, north and south.
        {"Europe/Berlin", Utc(2050, 7, 1, 12, 0), {2050, 7, 1, 14, 0}},
        {"Europe/Berlin", Utc(2050, 12, 1, 12, 0), {2050, 12, 1, 13, 0}},
        {"Australia/Sydney", Utc(2045, 1, 1, 0, 0), {2045, 1, 1, 11, 0}},
        {"Australia/Sydney", Utc(2045, 7, 1, 0, 0), {2045, 7, 1, 10, 0}},
    };
    // Load reports failure by returning an empty result and filling error; the ASSERT stops at the
    // first zone that does not load, before WallTime is called on it.
    for (const Case& c : cases) {
        std::string error;
        const auto zone = TimeZone::Load(c.zone, error);
        ASSERT_TRUE(zone) << c.zone << ": " << error;
        const LocalTime wall = zone->WallTime(c.utc);
        EXPECT_EQ(wall, c.wall) << c.zone << " at " << c.utc.time_since_epoch().count() << ": got "
                                << wall.day << "." << wall.month << "." << wall.year << " "
                                << wall.hour << ":" << wall.minute;
    }
}

TEST(TimeZone, RefusesNamesThatAreNoZoneWithAReason) {
    // Covers an empty name, an unknown zone, a folder, a path that climbs out, an absolute path, a
    // database file that is no zone, and a trailing newline; each must fail and give a non-empty
    // reason.
    for (const char* name : {"", "Mars/Olympus_Mons", "Europe", "../../etc/passwd",
                             "/etc/localtime", "zone.tab", "Europe/Moscow\n"}) {
        std::string error;
        EXPECT_FALSE(TimeZone::Load(name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string error;
    // Loaded again only to check that the message quotes the refused name.
    TimeZone::Load("Mars/Olympus_Mons", error);
    EXPECT_NE(error.find("no time zone \"Mars/Olympus_Mons\""), std::string::npos) << error;
}

TEST(TimeZone, RefusesDamagedFiles) {
    // Reads the real Berlin file as bytes, and first checks that Parse accepts it whole, so only
    // the truncation can make the later parses fail.
    std::ifstream file(std::string(*ZoneDatabaseFolder()) + "/Europe/Berlin", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    const std::string whole = content.str();
    std::string error;
    ASSERT_TRUE(TimeZone::Parse(whole, error)) << error;
    // Each prefix, from empty to half the file, must fail with exactly the same text; error is
    // reused, so the exact comparison also shows it was rewritten each time.
    for (std::size_t length :
         {std::size_t{0}, std::size_t{43}, std::size_t{100}, whole.size() / 2}) {
        EXPECT_FALSE(TimeZone::Parse(whole.substr(0, length), error)) << length;
        EXPECT_EQ(error, "not a time zone file");
    }
}

TEST(TimeZone, TheReplyZoneRulesTheSourcesWallTimeInsteadOfTheMachines) {
    // The machine's zone is set to UTC, so machine wall time equals UTC and any shift can come
    // only from the reply zone.
    const ScopedTimeZone machine("UTC0");
    const SystemTime t = Utc(2026, 12, 13, 7, 5);
    std::string error;
    // The reply zone is set for the whole process; it is reset before any ASSERT can return early,
    // so other tests never inherit Moscow.
    UseReplyZone(TimeZone::Load("Europe/Moscow", error));
    const auto reading = FixedSource(-3.5, [&] { return t; }).Read(error);
    UseReplyZone(std::nullopt);
    ASSERT_TRUE(reading);
    // 07:05 UTC at Moscow's +3 gives 10:05.
    EXPECT_EQ(reading->at, (LocalTime{2026, 12, 13, 10, 5}));
    // ToLocalTime still follows the machine's zone once the reply zone is reset.
    EXPECT_EQ(ToLocalTime(t), (LocalTime{2026, 12, 13, 7, 5}));
}

}  // namespace
}  // namespace norvela::server
