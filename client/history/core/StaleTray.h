#pragma once
// When the tray digits are drawn in muted grey (the option "stale tray"): no data reply
// came for three poll periods, or the shown measurement is older than the age-notice
// threshold (1020 s).

#include <cstdint>

#include "client/settings/core/ColorScheme.h"

namespace norvela {

inline constexpr int kStalePollPeriods = 3;
// The muted grey of stale tray digits (0x00BBGGRR).
inline constexpr Color kStaleDigitColor = 0x00909090;

// secondsSinceReply: since the last data reply (since the start of the client when none came
// yet); measurementAge: seconds from the measurement's instant to now.
bool IsTrayStale(std::int64_t secondsSinceReply, std::int32_t pollPeriodSeconds,
                 std::int64_t measurementAge);

}  // namespace norvela
