/*
 * Turns MQTT payloads into readings and holds the newest one for the server to read. ParsePayload
 * either hands the whole payload to ParseSensorText or parses it as JSON, walks a dotted field
 * name with Find, turns the value into a number with NumberOf and an optional time with TimeOf,
 * which sends text on to ParseIsoTime. LatestReading::Take stores a reading under the mutex with
 * its arrival time, and Current reads it under the same mutex, refusing before the first message
 * or once arrivals have stopped for maxSilence.
 */
#include "server/mqtt/MqttPayload.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <ctime>

namespace norvela::server {
namespace {

using nlohmann::json;

// Exactly `digits` characters must form the number (stop == end), so "1a" fails and text shorter
// than `digits` fails; a leading minus parses but every lower bound used here is at least 0, so
// the range check rejects it.
bool ReadNumber(std::string_view text, int digits, int low, int high, int& value) {
    if (text.size() < static_cast<std::size_t>(digits)) {
        return false;
    }
    const char* end = text.data() + digits;
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && stop == end && value >= low && value <= high;
}

// The value a dotted name reaches in a JSON document; nothing where a step is missing.
const json* Find(const json& document, const std::string& dottedName) {
    const json* node = &document;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = dottedName.find('.', start);
        // With no dot, substr(start, npos - start) takes the rest, so "AM2301.Temperature" looks
        // up "AM2301" and then "Temperature".
        const std::string key = dottedName.substr(start, dot - start);
        // Stepping into a number, string or array ends the walk with nothing.
        if (!node->is_object()) {
            return nullptr;
        }
        const auto it = node->find(key);
        if (it == node->end()) {
            return nullptr;
        }
        node = &*it;
        if (dot == std::string::npos) {
            return node;
        }
        start = dot + 1;
    }
}

std::optional<double> NumberOf(const json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    // Quoted numbers go through ParseCelsius, so a field sent as text still counts; booleans,
    // null, arrays and objects give nothing.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        return ParseCelsius(text);
    }
    return std::nullopt;
}

std::optional<SystemTime> TimeOf(const json& value) {
    if (value.is_number()) {
        double seconds = value.get<double>();
        // Zero, negative and non-finite times are refused.
        if (!std::isfinite(seconds) || seconds <= 0) {
            return std::nullopt;
        }
        // 1700000000000 is above 1e11, so it is read as milliseconds and becomes 1700000000 s.
        if (seconds > 1e11) {  // milliseconds (1e11 s is the year 5138)
            seconds /= 1000.0;
        }
        // Still above 1e11 after dividing (raw values above 1e14): refused.
        if (seconds > 1e11) {
            return std::nullopt;
        }
        return SystemTime(std::chrono::duration_cast<SystemTime::duration>(
            std::chrono::duration<double>(seconds)));
    }
    if (value.is_string()) {
        return ParseIsoTime(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

}  // namespace

std::optional<SystemTime> ParseIsoTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size check comes before text[4] is touched, and each short-circuit guards the indexes
    // after it, so "YYYY-MM-DDThh:mm" (16 characters) must be whole before any seconds.
    if (!ReadNumber(text, 4, 1970, 9999, year) || text.size() < 16 || text[4] != '-' ||
        !ReadNumber(text.substr(5), 2, 1, 12, month) || text[7] != '-' ||
        !ReadNumber(text.substr(8), 2, 1, 31, day) || (text[10] != 'T' && text[10] != ' ') ||
        !ReadNumber(text.substr(11), 2, 0, 23, hour) || text[13] != ':' ||
        !ReadNumber(text.substr(14), 2, 0, 59, minute)) {
        return std::nullopt;
    }
    text.remove_prefix(16);
    if (!text.empty() && text[0] == ':') {
        // 60 lets a leap second through; it is added as a plain second.
        if (!ReadNumber(text.substr(1), 2, 0, 60, second)) {
            return std::nullopt;
        }
        text.remove_prefix(3);
        // A fraction after '.' or ',' needs at least one digit and is skipped, not kept:
        // "05:40:00.123+03:00" leaves "+03:00".
        if (!text.empty() && (text[0] == '.' || text[0] == ',')) {
            text.remove_prefix(1);
            const std::size_t digits = text.find_first_not_of("0123456789");
            if (digits == 0) {
                return std::nullopt;
            }
            text.remove_prefix(digits == std::string_view::npos ? text.size() : digits);
        }
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                              std::chrono::day{unsigned(day)}};
    // ReadNumber allowed any day up to 31; this rejects dates such as February 30.
    if (!date.ok()) {
        return std::nullopt;
    }
    const seconds clock = hours{hour} + minutes{minute} + seconds{second};
    if (text.empty()) {  // local time
        std::tm fields{};
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = second;
        // tm_isdst of -1 lets mktime decide whether daylight saving applies; the fraction is
        // dropped here as well.
        fields.tm_isdst = -1;
        const std::time_t at = std::mktime(&fields);
        if (at == static_cast<std::time_t>(-1)) {
            return std::nullopt;
        }
        return system_clock::from_time_t(at);
    }
    int offsetMinutes = 0;
    if (text == "Z" || text == "z") {
        offsetMinutes = 0;
    } else if (text[0] == '+' || text[0] == '-') {
        int offsetHours = 0, offsetRest = 0;
        const std::string_view zone = text.substr(1);
        // Accepted zones: ±hh, ±hhmm and ±hh:mm, with hours 0–23 and minutes 0–59.
        const bool ok = ReadNumber(zone, 2, 0, 23, offsetHours) &&
                        (zone.size() == 2 ||
                         (zone.size() == 4 && ReadNumber(zone.substr(2), 2, 0, 59, offsetRest)) ||
                         (zone.size() == 5 && zone[2] == ':' &&
                          ReadNumber(zone.substr(3), 2, 0, 59, offsetRest)));
        if (!ok) {
            return std::nullopt;
        }
        // "+03:00" gives 180, which is subtracted below: 05:40+03:00 becomes 02:40 UTC.
        offsetMinutes = (text[0] == '-' ? -1 : 1) * (offsetHours * 60 + offsetRest);
    } else {
        // Any other text after the time is refused.
        return std::nullopt;
    }
    return time_point_cast<SystemTime::duration>(sys_days{date} + clock - minutes{offsetMinutes});
}

std::optional<PayloadReading> ParsePayload(std::string_view payload, const std::string& jsonField,
                                           const std::string& timeField, std::string& why) {
    // At most 60 bytes of the payload go into the reason, with "..." inside the quotes when it was
    // longer.
    const std::string shown =
        "\"" + Printable(payload.substr(0, 60)) + (payload.size() > 60 ? "...\"" : "\"");
    if (jsonField.empty()) {
        std::string error;
        const auto value = ParseSensorText(payload, error);
        // A payload containing "t=" is refused even when ParseSensorText gave a value.
        if (!value || payload.find("t=") != std::string_view::npos) {
            why = "not a number: " + shown;
            return std::nullopt;
        }
        return PayloadReading{*value, std::nullopt};
    }
    // Parsing with exceptions off yields a discarded value for bad JSON instead of throwing.
    const json document = json::parse(payload, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        why = "not a JSON object: " + shown;
        return std::nullopt;
    }
    const json* field = Find(document, jsonField);
    if (field == nullptr) {
        why = "no field \"" + jsonField + "\" in " + shown;
        return std::nullopt;
    }
    const auto value = NumberOf(*field);
    if (!value) {
        why = "field \"" + jsonField + "\" is not a number in " + shown;
        return std::nullopt;
    }
    PayloadReading reading{*value, std::nullopt};
    // A missing time field is fine (Take then uses the arrival time), but one that is present and
    // unreadable rejects the whole message.
    if (!timeField.empty()) {
        if (const json* time = Find(document, timeField)) {
            reading.taken = TimeOf(*time);
            if (!reading.taken) {
                why = "field \"" + timeField + "\" is not a time in " + shown;
                return std::nullopt;
            }
        }
    }
    return reading;
}

void LatestReading::Take(const PayloadReading& reading, double celsius, SteadyTime arrived,
                         SystemTime now) {
    // Staleness below uses the steady arrival time, not `taken`, so a message carrying an old time
    // still counts as fresh.
    const SystemTime taken = reading.taken.value_or(now);
    const std::lock_guard lock(mutex_);
    latest_ = Measurement{ToLocalTime(taken), celsius, taken};
    arrived_ = arrived;
}

std::optional<Measurement> LatestReading::Current(SteadyTime now, std::string& error) const {
    const std::lock_guard lock(mutex_);
    if (!latest_) {
        error = "no reading yet";
        return std::nullopt;
    }
    // Reaching maxSilence exactly already counts: with 300 s and the last arrival 300 s ago, the
    // error is "no reading for 300 s".
    if (now - arrived_ >= maxSilence_) {
        const auto silent = std::chrono::duration_cast<std::chrono::seconds>(now - arrived_);
        error = "no reading for " + std::to_string(silent.count()) + " s";
        return std::nullopt;
    }
    // A copy is returned while the lock is held, so a concurrent Take cannot tear it.
    return latest_;
}

}  // namespace norvela::server
