/*
 * Converts between the day-count DateTime and calendar fields, parses dd.mm.yyyy and hh:mm[:ss]
 * text, reads the local clock, and counts second or minute boundaries between two values.
 * Differences go through whole milliseconds and floor division, so values before and after a
 * boundary are counted the same way on both sides of day zero.
 */
#include "client/core/DateTime.h"

#include "client/core/TimeZone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace norvela {
namespace {

constexpr double kMsPerDay = 86'400'000.0;

std::int64_t ToMs(DateTime value) {
    // Rounding to the nearest whole millisecond removes the double's small error before any
    // boundary is counted.
    return std::llround(value * kMsPerDay);
}

// This division rounds toward minus infinity: FloorDiv(-1500, 1000) is -2, where plain / gives -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Reads 1..maxDigits decimal digits at text[pos]; advances pos. -1 when there are none.
int ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    int value = 0;
    std::size_t start = pos;
    // Reading stops at maxDigits. For example, "123" read with 2 digits gives 12 and leaves pos on
    // the 3, which the caller then rejects because it is not a separator.
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos == start ? -1 : value;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void Invalid(std::string_view what, std::string_view text) {
    throw DateError(std::string("invalid ") + std::string(what) + " \"" + std::string(text) + "\"");
}

}  // namespace

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // ymd.ok() rejects days past the end of the month, such as 31 April or 29 February in a
    // non-leap year. The other fields are checked by hand.
    const year_month_day ymd{std::chrono::year{year},
                             std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || !ymd.ok() || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        throw DateError("invalid date or time fields");
    }
    // Day zero is 30 December 1899, so MakeDateTime(1900, 1, 1) gives 2.
    constexpr sys_days kEpoch = sys_days{std::chrono::year{1899} / December / 30};
    const auto days = (sys_days{ymd} - kEpoch).count();
    return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

DateTime DateFromText(std::string_view text) {
    const std::string_view t = Trim(text);
    std::size_t pos = 0;
    const int day = ReadNumber(t, pos, 2);
    if (day < 0 || pos >= t.size() || t[pos++] != '.') {
        Invalid("date", text);
    }
    const int month = ReadNumber(t, pos, 2);
    if (month < 0 || pos >= t.size() || t[pos++] != '.') {
        Invalid("date", text);
    }
    const std::size_t yearStart = pos;
    const int year = ReadNumber(t, pos, 4);
    // The year needs exactly four digits, so "1.2.12" fails here, while the day and month take one
    // or two.
    if (year < 0 || pos != t.size() || pos - yearStart != 4) {
        Invalid("date", text);
    }
    try {
        return MakeDateTime(year, month, day);
    } catch (const DateError&) {
        Invalid("date", text);
    }
}

DateTime TimeFromText(std::string_view text) {
    const std::string_view t = Trim(text);
    std::size_t pos = 0;
    const int hour = ReadNumber(t, pos, 2);
    if (hour < 0 || pos >= t.size() || t[pos++] != ':') {
        Invalid("time", text);
    }
    const int minute = ReadNumber(t, pos, 2);
    int second = 0;
    // Seconds are optional: "9:24" gives 33840 s, which is 0.391666… of a day.
    if (minute >= 0 && pos < t.size() && t[pos] == ':') {
        ++pos;
        second = ReadNumber(t, pos, 2);
    }
    if (minute < 0 || second < 0 || pos != t.size() || hour > 23 || minute > 59 || second > 59) {
        Invalid("time", text);
    }
    return (hour * 3600 + minute * 60 + second) / 86400.0;
}

DateTime NowLocal() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const std::tm local = LocalCalendar(seconds);
    // The milliseconds of the current second are added back after the calendar fields.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const DateTime whole = MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                        local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
    return AddMilliseconds(whole, ms);
}

std::int64_t DateDiffSeconds(DateTime from, DateTime to) {
    return FloorDiv(ToMs(to), 1000) - FloorDiv(ToMs(from), 1000);
}

std::int64_t DateDiffMinutes(DateTime from, DateTime to) {
    return FloorDiv(ToMs(to), 60'000) - FloorDiv(ToMs(from), 60'000);
}

DateTime AddMilliseconds(DateTime value, std::int64_t ms) {
    return static_cast<double>(ToMs(value) + ms) / kMsPerDay;
}

}  // namespace norvela
