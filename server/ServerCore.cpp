/*
 * Holds the server's request handling that needs no platform code: classifying a datagram,
 * answering it from a TemperatureSource, formatting the data reply, and parsing the texts that
 * sensor files and the command line provide. Respond is the path of one request: ClassifyRequest
 * decides its kind, the source's Read gives a Measurement, IsPossibleCelsius filters it, and
 * FormatDataReply writes it. The number parsers share IsUnsignedDecimal, so they accept only plain
 * digits with at most one separator, never exponents or signs in the middle. RateLimiter is the
 * only part with state: the kind and time of the last line it let through.
 */
#include "server/ServerCore.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/core/Exchange.h"

namespace norvela::server {
namespace {

// The longest data reply allowed: 17 characters of date and time plus at most 13 of temperature.
constexpr std::size_t kMaxDataReplyBytes = 30;

bool IsPrintableAscii(char c) {
    return c >= 0x20 && c <= 0x7e;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Digits, optionally followed by one separator and more digits.
bool IsUnsignedDecimal(std::string_view text, std::string_view separators) {
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    if (i == 0) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    if (separators.find(text[i]) == std::string_view::npos || ++i == text.size()) {
        return false;
    }
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i == text.size();
}

std::optional<double> ParseOneWire(std::string_view text, std::string& error) {
    const std::size_t crc = text.find("crc=");
    if (crc != std::string_view::npos) {
        const std::size_t lineEnd = text.find('\n', crc);
        // The line from "crc=" to its end, trimmed, must end in "YES". A text without "crc=" skips
        // this check and goes straight to "t=".
        const std::string_view crcLine = Trim(text.substr(crc, lineEnd - crc));
        if (crcLine.size() < 3 || crcLine.substr(crcLine.size() - 3) != "YES") {
            error = "the sensor reports a checksum error (no \"YES\" on the crc line)";
            return std::nullopt;
        }
    }
    const std::size_t t = text.find("t=");
    // Only called when the text holds "t=". The value runs to the next blank: "t=12345" gives
    // 12.345 and "t=-1250" gives -1.25.
    std::string_view value = text.substr(t + 2);
    value = value.substr(0, value.find_first_of(" \t\r\n"));
    const std::string_view digits = !value.empty() && value[0] == '-' ? value.substr(1) : value;
    long millidegrees = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), millidegrees);
    // Besides from_chars, the digits must be plain after an optional minus, so "t=" alone or
    // "t=12a" is an error, not a partial number.
    if (digits.empty() || !IsUnsignedDecimal(digits, "") || ec != std::errc() ||
        end != value.data() + value.size()) {
        error = "no whole number after \"t=\"";
        return std::nullopt;
    }
    return static_cast<double>(millidegrees) / 1000.0;
}

}  // namespace

std::optional<double> ParseCelsius(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Plain decimals only, so the "1e3" or "inf" that from_chars would read are refused. "+3,5"
    // becomes 3.5; "-0" gives -0.0.
    if (!IsUnsignedDecimal(text, ".,")) {
        return std::nullopt;
    }
    std::string number(text);
    if (const auto comma = number.find(','); comma != std::string::npos) {
        number[comma] = '.';
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

RequestKind ClassifyRequest(std::string_view datagram) {
    if (datagram == kVersionRequest) {
        return RequestKind::Version;
    }
    // A poll is "tx", a body of printable ASCII, and a last checksum character, at least four
    // bytes and at most kMaxRequestBytes. The version request is matched exactly beforehand.
    if (datagram.size() < 4 || datagram.size() > kMaxRequestBytes || !datagram.starts_with("tx")) {
        return RequestKind::Invalid;
    }
    const std::string_view body = datagram.substr(2, datagram.size() - 3);
    for (const char c : body) {
        if (!IsPrintableAscii(c)) {
            return RequestKind::Invalid;
        }
    }
    // The checksum covers the body only: for "txAB?", RequestChecksum("AB") must equal "?".
    return RequestChecksum(body) == datagram.substr(datagram.size() - 1) ? RequestKind::Poll
                                                                         : RequestKind::Invalid;
}

std::optional<std::string> FormatDataReply(const Measurement& m) {
    const LocalTime& t = m.at;
    // The day is checked only against 1..31, not against the month. A non-finite temperature gives
    // no reply.
    if (t.year < 1000 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || !std::isfinite(m.celsius)) {
        return std::nullopt;
    }
    // One decimal: 12.34 becomes 12.3, and a reading of 5 March 2024 10:07 is written as
    // "05.03.2024 10:07 12.3", 21 characters.
    double rounded = std::round(m.celsius * 10.0) / 10.0;
    // Also catches -0.04, which rounds to -0.0: written as "0.0".
    if (rounded == 0.0) {
        rounded = 0.0;  // no "-0.0"
    }
    // Written out by hand into one buffer (every poll is answered with one): the
    // time fields checked above have two digits, the year four.
    char text[kMaxDataReplyBytes + 32];
    char* out = text;
    // Writes count digits from the right, zero-padded: (7, 2) writes "07". The range checks keep
    // every value within its digit count.
    const auto digits = [&out](int value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        out += count;
    };
    digits(t.day, 2);
    *out++ = '.';
    digits(t.month, 2);
    *out++ = '.';
    digits(t.year, 4);
    *out++ = ' ';
    digits(t.hour, 2);
    *out++ = ':';
    digits(t.minute, 2);
    *out++ = ' ';
    const auto [end, ec] =
        std::to_chars(out, text + sizeof text, rounded, std::chars_format::fixed, 1);
    // The buffer has room beyond the limit, so a large number is written and then refused by
    // length: 1e12 writes "1000000000000.0", making 32 characters.
    if (ec != std::errc() || static_cast<std::size_t>(end - text) > kMaxDataReplyBytes) {
        return std::nullopt;
    }
    return std::string(text, end);
}

bool IsValidVersionText(std::string_view text) {
    // One to five characters of digits with at most one '.' or ',', which ParseVersionReply must
    // also accept: "1.09" and "2" pass, "1.2.3" fails.
    return !text.empty() && text.size() <= 5 && IsUnsignedDecimal(text, ".,") &&
           ParseVersionReply(text).has_value();
}

std::optional<double> ParseSensorText(std::string_view text, std::string& error, bool cut) {
    // A cut text may end in the middle of a number, so the last token without a blank after it is
    // dropped: "…21 123" keeps "…21 ". A cut text with no blank at all keeps nothing.
    if (cut) {
        std::size_t end = text.size();
        while (end > 0 && !IsBlank(text[end - 1])) {
            --end;
        }
        text = text.substr(0, end);
    }
    // "t=" anywhere in the text selects the 1-wire format, even in a file that is otherwise plain.
    if (text.find("t=") != std::string_view::npos) {
        return ParseOneWire(text, error);
    }
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty()) {
        error =
            cut ? "no number in the first " + std::to_string(kMaxSensorFileBytes / 1024) + " KiB"
                : "the file is empty";
        return std::nullopt;
    }
    const auto value = ParseCelsius(trimmed);
    if (!value) {
        const std::string_view digits =
            trimmed[0] == '+' || trimmed[0] == '-' ? trimmed.substr(1) : trimmed;
        // Tells a number that does not parse, such as one too long for a double, from text that is
        // not a number; at most 40 characters of it are quoted.
        error = IsUnsignedDecimal(digits, ".,")
                    ? "a number no thermometer reports: \""
                    : "neither a number nor a 1-wire reading (\"t=\"): \"";
        error += Printable(trimmed.substr(0, 40)) + "\"";
    }
    return value;
}

double SimulatedCelsius(const LocalTime& at) {
    using namespace std::chrono;
    const year_month_day date{year{at.year}, month{static_cast<unsigned>(at.month)},
                              day{static_cast<unsigned>(at.day)}};
    const auto dayOfYear =
        static_cast<double>((sys_days{date} - sys_days{year{at.year} / January / 1}).count());
    const double hours = at.hour + at.minute / 60.0;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double seasonal = 5.0 - 13.0 * std::cos(kTwoPi * (dayOfYear - 15.0) / 365.25);
    const double daily = 5.0 * std::sin(kTwoPi * (hours - 9.0) / 24.0);
    return seasonal + daily;
}

Answer Respond(std::string_view datagram, TemperatureSource& source,
               std::string_view latestVersion) {
    Answer answer;
    answer.kind = ClassifyRequest(datagram);
    if (answer.kind == RequestKind::Version) {
        answer.reply = std::string(latestVersion);
    } else if (answer.kind == RequestKind::Poll) {
        // A source with no reading fills answer.error itself and leaves no reply. An impossible
        // reading is flagged apart from these, so the two can be counted separately.
        if (const auto m = source.Read(answer.error)) {
            if (!IsPossibleCelsius(m->celsius)) {
                answer.error = "impossible reading " + NumberText(m->celsius) + " °C from " +
                               source.Name() + " (a reading lies within -273.15...999.9 °C)";
                answer.impossible = true;
                return answer;
            }
            answer.reply = FormatDataReply(*m);
            if (!answer.reply) {
                answer.error = "the measurement does not fit a data reply (" +
                               NumberText(m->celsius) + " °C, year " + std::to_string(m->at.year) +
                               ")";
            }
        }
    }
    return answer;
}

bool IsPossibleCelsius(double celsius) {
    // The reply carries one decimal: -273.15 would go out as -273.2. NaN fails every
    // comparison.
    const double sent = std::round(celsius * 10.0) / 10.0;
    // Both the reading and its rounded form must lie in range: 999.96 is within the bounds but
    // would be sent as 1000.0, so it is refused.
    return celsius >= kLowestCelsius && celsius <= kHighestCelsius && sent >= kLowestCelsius &&
           sent <= kHighestCelsius;
}

std::string NumberText(double value) {
    // Every NaN is written as "nan", whatever its sign bit; other values use the shortest text
    // that reads back to the same double.
    if (std::isnan(value)) {
        return "nan";
    }
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "?";
}

std::optional<double> ParseMillidegrees(std::string_view text, std::string& error) {
    const std::string_view trimmed = Trim(text);
    const std::string_view digits =
        !trimmed.empty() && trimmed[0] == '-' ? trimmed.substr(1) : trimmed;
    long long millidegrees = 0;
    const auto [end, ec] =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), millidegrees);
    // A whole number of millidegrees only: "45000\n" gives 45.0 and "-1500" gives -1.5, while
    // "45.5" or "+45000" is an error.
    if (digits.empty() || !IsUnsignedDecimal(digits, "") || ec != std::errc() ||
        end != trimmed.data() + trimmed.size()) {
        error = trimmed.empty() ? "the file is empty"
                                : "not a whole number of millidegrees: \"" +
                                      Printable(trimmed.substr(0, 40)) + "\"";
        return std::nullopt;
    }
    return static_cast<double>(millidegrees) / 1000.0;
}

std::string Printable(std::string_view datagram) {
    std::string out;
    for (const char c : datagram) {
        // The backslash is escaped too, so the output reads one way only: "a\b" becomes "a\x5Cb"
        // and a byte 0x07 becomes "\x07". hex has room for the four characters and the terminator.
        if (IsPrintableAscii(c) && c != '\\') {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

std::optional<std::string> RateLimiter::Filter(const std::string& kind, const std::string& message,
                                               TimePoint now) {
    // Only a repeat of the last kind shown is held back, and only within interval_ of when it was
    // shown. A line of another kind passes at once.
    if (kind == last_ && lastShown_ && now - *lastShown_ < interval_) {
        ++suppressed_;
        return std::nullopt;
    }
    std::string line = message;
    // The count is added to the next line shown, whatever its kind, and then resets. With an
    // interval of 60 s, a kind shown at 0 s and repeated at 10 s and 20 s shows again at 70 s with
    // "(2 earlier repeats not shown)".
    if (suppressed_ > 0) {
        line += " (" + std::to_string(suppressed_) + " earlier repeats not shown)";
    }
    last_ = kind;
    lastShown_ = now;
    suppressed_ = 0;
    return line;
}

}  // namespace norvela::server
