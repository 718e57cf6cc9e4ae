#pragma once
// When the tray digits are drawn in muted grey (the option "stale tray"): no data reply
// came for three poll periods, or the shown measurement is older than the age-notice
// threshold (1020 s).

#include <cstdint>

#include "client/core/DateTime.h"

namespace norvela {

inline constexpr int kStalePollPeriods = 3;

// lastDataReply: when the last data reply came (the start of the client when none came yet).
bool IsTrayStale(DateTime now, DateTime lastDataReply, std::int32_t pollPeriodSeconds,
                 DateTime measuredAt);

}  // namespace norvela
