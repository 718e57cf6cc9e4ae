#pragma once
// Date-time values as the client keeps them: days since 30 December 1899 as a
// double, the fraction being the time of day, local time. The zero value means
// "never".

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvela {

using DateTime = double;

inline constexpr DateTime kZeroDate = 0.0;

// Raised for a date or time text that does not name a valid date or time.
class DateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds a value from calendar fields (local time). Throws DateError when a field is out of range.
DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// "dd.mm.yyyy" read as day.month.year; throws DateError when invalid.
DateTime DateFromText(std::string_view text);
// "hh:mm" as a fraction of a day; throws DateError when invalid.
DateTime TimeFromText(std::string_view text);

// The current local time.
DateTime NowLocal();

// Number of whole-second boundaries crossed from `from` to `to` (negative when `to` is earlier).
std::int64_t DateDiffSeconds(DateTime from, DateTime to);
// Number of minute boundaries crossed from `from` to `to` (negative when `to` is earlier).
std::int64_t DateDiffMinutes(DateTime from, DateTime to);

// A value moved by whole milliseconds.
DateTime AddMilliseconds(DateTime value, std::int64_t ms);

}  // namespace norvela
