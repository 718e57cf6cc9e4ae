/*
 * Reads and writes decimal numbers without depending on the locale. ReadDecimalNumber trims blanks
 * and a sign, checks with the digit-run helpers that all the rest has the decimal shape, then lets
 * from_chars convert it and applies the sign itself. WriteWholeNumber formats with to_chars.
 */
#include "socket/NumberText.h"

#include <charconv>
#include <cmath>

namespace norvela {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the run of digits at the start of text.
std::size_t Digits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n])) {
        ++n;
    }
    return n;
}

}  // namespace

std::optional<double> ReadDecimalNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    // The sign comes off here because from_chars takes no leading "+"; a "-" is applied on return.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The shape is checked here; from_chars alone would also take "inf", "nan" and
    // "1e" (as 1).
    std::size_t at = Digits(text);
    std::size_t mantissaDigits = at;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = Digits(text.substr(at + 1));
        mantissaDigits += fraction;
        at += 1 + fraction;
    }
    // A text with no digit, such as "." or "e5", is refused here.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentDigits = Digits(text.substr(exponent));
        if (exponentDigits == 0) {
            return std::nullopt;
        }
        at = exponent + exponentDigits;
    }
    // Anything left over, as in "12a" where the scan stops after "12", refuses the whole text.
    if (at != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string WriteWholeNumber(std::int64_t value) {
    // 24 bytes hold the longest int64, "-9223372036854775808", at 20 characters.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace norvela
