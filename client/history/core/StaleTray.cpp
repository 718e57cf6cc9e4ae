/*
 * Decides whether the tray digits go grey: no reply for kStalePollPeriods poll periods, or the
 * measurement is too old.
 */
#include "client/history/core/StaleTray.h"

#include "client/core/AgeNotice.h"

namespace norvela {

bool IsTrayStale(std::int64_t secondsSinceReply, std::int32_t pollPeriodSeconds,
                 std::int64_t measurementAge) {
    return secondsSinceReply > static_cast<std::int64_t>(kStalePollPeriods) * pollPeriodSeconds ||
           measurementAge > kStaleAgeSeconds;
}

}  // namespace norvela
