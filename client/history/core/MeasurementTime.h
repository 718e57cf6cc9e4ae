#pragma once
// The instant a measurement names. The server writes its wall-clock date and time without
// a zone; the client knows when the reply came (UTC) and its own zone. While the server
// keeps the client's zone, a fresh reading is placed by that zone, which tells the two
// passes of the repeated autumn hour apart. Otherwise the server keeps a zone of its own:
// its offset is the wall time minus the receive time to the quarter hour, the largest of
// the last hours (an older measurement only makes that difference smaller).

#include <deque>
#include <optional>
#include <utility>

#include "client/core/TimeZone.h"

namespace norvela {

// A measurement more than this ahead of, or behind, the client's wall clock when it came
// is not believed.
inline constexpr std::int64_t kMaxAheadSeconds = kSecondsPerDay;
inline constexpr std::int64_t kMaxBehindSeconds = 2 * kSecondsPerDay;
// A reading in the client's zone counts as fresh within these bounds of the receive time
// (the age notice's 17 minutes behind, a quarter hour of clock error ahead).
inline constexpr std::int64_t kFreshBehindSeconds = 1020;
inline constexpr std::int64_t kFreshAheadSeconds = 900;
// How long the server's offset is remembered.
inline constexpr std::int64_t kOffsetMemorySeconds = 6 * 3600;

class MeasurementTime {
public:
    // The instant of a measurement with the server's wall time `wall` received at
    // `received`; nothing when the wall time is not plausible.
    std::optional<UtcSeconds> Instant(LocalSeconds wall, UtcSeconds received);
    // A reading stored before (at start): its offset joins what is remembered.
    void Remember(LocalSeconds wall, UtcSeconds instant, UtcSeconds received);

private:
    std::deque<std::pair<UtcSeconds, std::int64_t>> offsets_;  // (received, server offset)
};

}  // namespace norvela
