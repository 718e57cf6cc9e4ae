#include "client/history/core/StaleTray.h"

#include "client/core/AgeNotice.h"

namespace norvela {

bool IsTrayStale(DateTime now, DateTime lastDataReply, std::int32_t pollPeriodSeconds,
                 DateTime measuredAt) {
    return DateDiffSeconds(lastDataReply, now) >
               static_cast<std::int64_t>(kStalePollPeriods) * pollPeriodSeconds ||
           DateDiffSeconds(measuredAt, now) > kStaleAgeSeconds;
}

}  // namespace norvela
