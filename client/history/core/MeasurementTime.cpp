#include "client/history/core/MeasurementTime.h"

#include <algorithm>

namespace norvela {

namespace {

constexpr std::int64_t kQuarterHour = 900;
// The offsets zones use.
constexpr std::int64_t kMinOffset = -12 * 3600;
constexpr std::int64_t kMaxOffset = 14 * 3600;

std::int64_t ToQuarterHour(std::int64_t seconds) {
    const std::int64_t shifted = seconds + kQuarterHour / 2;
    return (shifted - ((shifted % kQuarterHour) + kQuarterHour) % kQuarterHour);
}

}  // namespace

void MeasurementTime::Remember(LocalSeconds wall, UtcSeconds instant, UtcSeconds received) {
    offsets_.emplace_back(received, wall - instant);
    while (!offsets_.empty() &&
           (offsets_.front().first < received - kOffsetMemorySeconds ||
            offsets_.front().first > received)) {  // a clock put back: start again
        offsets_.pop_front();
    }
    if (offsets_.empty()) {
        offsets_.emplace_back(received, wall - instant);
    }
}

std::optional<UtcSeconds> MeasurementTime::Instant(LocalSeconds wall, UtcSeconds received) {
    const LocalSeconds receivedWall = LocalOf(received);
    if (wall > receivedWall + kMaxAheadSeconds || wall < receivedWall - kMaxBehindSeconds) {
        return std::nullopt;
    }
    std::optional<std::int64_t> remembered;
    for (const auto& [when, offset] : offsets_) {
        remembered = std::max(remembered.value_or(offset), offset);
    }
    // A server that has kept the client's zone (today's offset or yesterday's, across a
    // change of daylight saving), or one not heard from yet.
    const bool sameZone = !remembered || *remembered == UtcOffsetAt(received) ||
                          *remembered == UtcOffsetAt(received - kSecondsPerDay);
    if (sameZone) {
        const std::vector<UtcSeconds> local = InstantsOf(wall);
        for (auto it = local.rbegin(); it != local.rend(); ++it) {
            if (*it <= received + kFreshAheadSeconds && *it >= received - kFreshBehindSeconds) {
                Remember(wall, *it, received);
                return *it;
            }
        }
    }
    const std::int64_t offset = std::clamp(ToQuarterHour(wall - received), kMinOffset, kMaxOffset);
    const std::int64_t largest = std::max(offset, remembered.value_or(offset));
    if (wall - largest > received + kFreshAheadSeconds) {
        return std::nullopt;  // ahead of every zone: a date from the future
    }
    Remember(wall, wall - offset, received);
    return wall - largest;
}

}  // namespace norvela
