#include "common/core/Exchange.h"

#include <charconv>
#include <limits>

namespace norvela {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A whole number made only of digits, or nothing when it has none or exceeds 16 bits.
std::optional<std::int16_t> SmallWhole(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int16_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::int16_t>(value);
}

// The text with its first `from` (if any) turned into `to`.
std::string WithFirstReplaced(std::string_view text, char from, char to) {
    std::string result(text);
    if (auto pos = result.find(from); pos != std::string::npos) {
        result[pos] = to;
    }
    return result;
}

}  // namespace

std::string RequestChecksum(std::string_view text) {
    unsigned sum = 0;
    for (char c : text) {
        sum += static_cast<unsigned char>(c);
    }
    return std::string(1, static_cast<char>(static_cast<unsigned char>(sum % 256)));
}

std::string VersionText(int major, int minor) {
    std::string minorText = std::to_string(minor);
    if (minorText.size() < 2) {
        minorText.insert(0, "0");
    }
    return std::to_string(major) + "." + minorText;
}

std::string BuildRequestText(std::string_view buildTag, int major, int minor) {
    const std::string tag = std::string(buildTag) + VersionText(major, minor);
    return "tx" + tag + RequestChecksum(tag);
}

std::string ToDotDecimal(std::string_view text) {
    return WithFirstReplaced(text, ',', '.');
}

std::string ToCommaDecimal(std::string_view text) {
    return WithFirstReplaced(text, '.', ',');
}

ReplyKind ClassifyReply(std::int32_t bytesTotal) {
    if (bytesTotal <= 0 || bytesTotal > 30) {
        return ReplyKind::Ignored;
    }
    if (bytesTotal <= 5) {
        return ReplyKind::Version;
    }
    return bytesTotal <= 17 ? ReplyKind::Discarded : ReplyKind::Data;
}

double LeadingNumber(std::string_view text) {
    // Blanks may stand anywhere in the number; they are dropped before reading.
    std::string compact;
    for (char c : text) {
        if (!IsBlank(c)) {
            compact.push_back(c);
        }
    }
    // The number is sign, digits, "." and digits; it is copied out and converted once,
    // so 12.25 is the nearest double to 12.25, whatever the locale says a point is.
    std::size_t pos = 0;
    bool negative = false;
    if (pos < compact.size() && (compact[pos] == '+' || compact[pos] == '-')) {
        negative = compact[pos] == '-';
        ++pos;
    }
    std::string number;
    while (pos < compact.size() && IsDigit(compact[pos])) {
        number.push_back(compact[pos++]);
    }
    const bool wholeDigits = !number.empty();
    bool fractionDigits = false;
    if (pos < compact.size() && compact[pos] == '.') {
        number.push_back(compact[pos++]);
        while (pos < compact.size() && IsDigit(compact[pos])) {
            number.push_back(compact[pos++]);
            fractionDigits = true;
        }
    }
    if (!wholeDigits && !fractionDigits) {
        return 0;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) {
        // Too many digits for a double: an overflow only comes from the whole part.
        const bool large = number.find_first_not_of("0.") < number.find('.');
        value = large ? std::numeric_limits<double>::infinity() : 0;
    }
    return negative ? -value : value;
}

std::optional<DataReply> ParseDataReply(std::string_view text) {
    // Positions counted from 1: the first space at 11 or later, the second at 17 or later.
    const std::size_t p1 = text.find(' ');
    if (p1 == std::string_view::npos || p1 + 1 < 11) {
        return std::nullopt;
    }
    const std::size_t p2 = text.find(' ', p1 + 1);
    if (p2 == std::string_view::npos || p2 + 1 < 17) {
        return std::nullopt;
    }
    return DataReply{std::string(text.substr(0, p1)), std::string(text.substr(p1 + 1, p2 - p1 - 1)),
                     LeadingNumber(text.substr(p2 + 1))};
}

std::optional<VersionPair> ParseVersionReply(std::string_view text) {
    // A plain decimal number with "," as separator: an optional "+", digits, at most one
    // comma. A negative version could never be newer, so "-" is refused with the rest.
    const std::string t = ToCommaDecimal(text);
    std::string_view body = t;
    if (!body.empty() && body.front() == '+') {
        body.remove_prefix(1);
    }
    const std::size_t comma = body.find(',');
    const std::string_view whole = body.substr(0, comma);
    const std::string_view fraction =
        comma == std::string_view::npos ? std::string_view{} : body.substr(comma + 1);
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    for (std::string_view part : {whole, fraction}) {
        for (char c : part) {
            if (!IsDigit(c)) {
                return std::nullopt;
            }
        }
    }
    // A whole value (no fraction, or a fraction of zeros): major = the value, minor = 0.
    if (fraction.find_first_not_of('0') == std::string_view::npos) {
        auto major = SmallWhole(whole);
        if (!major) {
            return std::nullopt;
        }
        return VersionPair{*major, 0};
    }
    // A separator with nothing before it (",5") leaves no major number: refused.
    auto major = SmallWhole(whole);
    auto minor = SmallWhole(fraction);
    if (!major || !minor) {
        return std::nullopt;
    }
    return VersionPair{*major, *minor};
}

}  // namespace norvela
