#pragma once
// Wall-clock times and instants. A measurement comes as the server's wall-clock date and
// time without a zone; the history keeps it beside the instant it names (UTC seconds), so
// a reading keeps its place whatever the zones of server and client or daylight saving do.
// The machine's zone is read through the C library (std::localtime).

#include <cstdint>
#include <ctime>
#include <vector>

#include "client/core/DateTime.h"

namespace norvela {

// Seconds of a wall clock counted from 1 January 1970 as if that clock were UTC: a calendar
// date and time with no zone.
using LocalSeconds = std::int64_t;
// Seconds since 1 January 1970 UTC: an instant.
using UtcSeconds = std::int64_t;

inline constexpr std::int64_t kSecondsPerDay = 86400;

// A client date-time value (local wall clock) as wall seconds, and back.
LocalSeconds ToLocalSeconds(DateTime value);
DateTime FromLocalSeconds(LocalSeconds seconds);

// The machine's calendar fields for an instant (std::localtime, serialised: the C library
// keeps one buffer for every thread). Throws DateError when the C library has none.
std::tm LocalCalendar(std::time_t instant);

// The local zone's offset from UTC at an instant, in seconds (+10800 for Moscow).
std::int64_t UtcOffsetAt(UtcSeconds instant);
// The local wall clock at an instant.
LocalSeconds LocalOf(UtcSeconds instant);
// The instants whose local wall clock reads `wall`, earlier first: one; two in the hour
// repeated when daylight saving ends; none in the hour skipped when it starts.
std::vector<UtcSeconds> InstantsOf(LocalSeconds wall);
// One instant for a wall time: the earlier of two; in a skipped hour, the wall time read
// with the offset in force before it.
UtcSeconds UtcOf(LocalSeconds wall);
// The instant at which the local day holding `instant` began.
UtcSeconds StartOfLocalDay(UtcSeconds instant);
// The machine's clock, UTC.
UtcSeconds NowUtc();

}  // namespace norvela
