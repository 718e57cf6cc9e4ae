/*
 * Converts between client DateTime day counts, wall-clock seconds and UTC instants. The zone's
 * offset is found by asking std::localtime for an instant's calendar fields and counting those
 * fields as if they were UTC. The reverse mapping tries the offsets in force a day on either side
 * of the wall time and keeps each one the zone really uses. Every localtime call is made under one
 * mutex.
 */
#include "client/core/TimeZone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace norvela {

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double kUnixEpochDays = 25569.0;

// A function-local static, built on first use.
std::mutex& CalendarMutex() {
    static std::mutex mutex;
    return mutex;
}

// Days come from the chrono civil calendar. tm_sec is capped at 59, so a leap second of 60 does
// not roll over into the next minute.
LocalSeconds FromCalendar(const std::tm& fields) {
    using namespace std::chrono;
    const sys_days day{year{fields.tm_year + 1900} /
                       month{static_cast<unsigned>(fields.tm_mon + 1)} /
                       static_cast<unsigned>(fields.tm_mday)};
    return day.time_since_epoch().count() * kSecondsPerDay + fields.tm_hour * 3600 +
           fields.tm_min * 60 + std::min(fields.tm_sec, 59);
}

// Example: a = -3600, b = 86400 gives 82800, where % alone gives -3600. This keeps wall times
// before 1970 inside their own day.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return ((a % b) + b) % b;
}

}  // namespace

LocalSeconds ToLocalSeconds(DateTime value) {
    // Rounds to the nearest second, so floating error in the day fraction cannot drop a second.
    // Example: 25570.5 is 1.5 days, which is 129600.
    return std::llround((value - kUnixEpochDays) * kSecondsPerDay);
}

DateTime FromLocalSeconds(LocalSeconds seconds) {
    return kUnixEpochDays + static_cast<double>(seconds) / kSecondsPerDay;
}

std::tm LocalCalendar(std::time_t instant) {
    std::lock_guard lock(CalendarMutex());
    const std::tm* fields = std::localtime(&instant);
    if (fields == nullptr) {
        throw DateError("the local time is not available");
    }
    return *fields;
}

std::int64_t UtcOffsetAt(UtcSeconds instant) {
    try {
        // Example at +10800: instant 0 reads 03:00 on 1 January 1970, which is 10800 wall seconds,
        // so 10800 - 0 = 10800.
        return FromCalendar(LocalCalendar(static_cast<std::time_t>(instant))) - instant;
    } catch (const DateError&) {
        return 0;  // a time the C library cannot convert: taken as UTC
    }
}

LocalSeconds LocalOf(UtcSeconds instant) {
    return instant + UtcOffsetAt(instant);
}

std::vector<UtcSeconds> InstantsOf(LocalSeconds wall) {
    // The offsets a day before and after cover any change near `wall` (zones change their
    // offset at most a few times a year).
    const std::int64_t before = UtcOffsetAt(wall - kSecondsPerDay);
    const std::int64_t after = UtcOffsetAt(wall + kSecondsPerDay);
    std::vector<UtcSeconds> instants;
    for (const std::int64_t offset : {before, after}) {
        const UtcSeconds instant = wall - offset;
        // A candidate counts only when the zone uses that offset at that instant. With no change
        // nearby, both offsets give the same instant, which is kept once. A repeated hour passes
        // two candidates, and a skipped hour passes none.
        if (UtcOffsetAt(instant) == offset && (instants.empty() || instants.front() != instant)) {
            instants.push_back(instant);
        }
    }
    // Puts the earlier instant first.
    if (instants.size() == 2 && instants[1] < instants[0]) {
        std::swap(instants[0], instants[1]);
    }
    return instants;
}

UtcSeconds UtcOf(LocalSeconds wall) {
    const std::vector<UtcSeconds> instants = InstantsOf(wall);
    // In a skipped hour, the offset from a day before is the one in force before the change.
    return instants.empty() ? wall - UtcOffsetAt(wall - kSecondsPerDay) : instants.front();
}

UtcSeconds StartOfLocalDay(UtcSeconds instant) {
    const LocalSeconds wall = LocalOf(instant);
    // Example: wall 129600 (noon, day 1) minus 43200 gives 86400, the local midnight, which is
    // then turned back into an instant.
    return UtcOf(wall - FloorMod(wall, kSecondsPerDay));
}

UtcSeconds NowUtc() {
    using namespace std::chrono;
    // Truncated to whole seconds.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace norvela
