#pragma once
// The measurement-age text and the age-notice period table.

#include <cstdint>
#include <string>

#include "client/core/DateTime.h"

namespace norvela {

// Signed hours and minutes counted in minute boundaries from `from` to `to`:
// 17 min -> "0:17", 125 -> "2:05", -30 -> "-0:30", 100 hours or more -> "99:99".
std::string FormatAge(DateTime from, DateTime to);

// TViewPeriod 1..6 -> 3000, 5000, 10000, 15000, 30000, 60000 ms. Any other index gives
// 15000, the period of the default index 4.
std::int32_t ViewPeriodToMs(int index);

}  // namespace norvela
