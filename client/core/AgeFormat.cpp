/*
 * Turns the signed minute count between two times into h:mm text, and maps a view-period index to
 * milliseconds.
 */
#include "client/core/AgeFormat.h"

#include <array>

namespace norvela {

std::string FormatAge(DateTime from, DateTime to) {
    const std::int64_t m = DateDiffMinutes(from, to);
    const std::int64_t a = m < 0 ? -m : m;
    std::int64_t hours = a / 60;
    std::int64_t minutes = a % 60;
    // The text is capped at two hour digits: at 100 hours or more it shows the fixed 99:99.
    if (hours >= 100) {
        hours = 99;
        minutes = 99;
    }
    return std::string(m < 0 ? "-" : "") + std::to_string(hours) + ":" + (minutes < 10 ? "0" : "") +
           std::to_string(minutes);
}

std::int32_t ViewPeriodToMs(int index) {
    constexpr std::array<std::int32_t, 6> kPeriods{3000, 5000, 10000, 15000, 30000, 60000};
    if (index < 1 || index > 6) {
        return kPeriods[3];
    }
    return kPeriods[static_cast<std::size_t>(index - 1)];
}

}  // namespace norvela
