/*
 * Converts the text of stored settings to integers, booleans, reals and colours and back. The
 * readers of integers, booleans and colours all go through ReadReal, so they share its trimming of
 * blanks, its acceptance of "," or "." as the decimal point and its refusal of anything but a
 * plain finite number. Written reals take the process-wide separator that
 * SetLocaleDecimalSeparator last set.
 */
#include "client/settings/core/TextForms.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/core/Exchange.h"

namespace norvela {
namespace {

// One value for the whole process, "." until set; every later WriteReal(double) uses the last one
// set.
char gDecimalSeparator = '.';

// Only spaces and tabs are stripped; an all-blank text gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A finite value rounded half to even, when it fits 64 bits.
std::optional<std::int64_t> RoundHalfEven(double value) {
    const double rounded = std::nearbyint(value);  // default rounding: to nearest, ties to even
    // The bounds stay just inside the 64-bit range (about 9.22e18), so the cast below cannot
    // overflow; larger magnitudes give nothing.
    if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

// Folds ASCII letters only.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// "3.5" reads as 3.5 and rounds to 4; "1e30" reads but is too large, so it gives nothing.
std::optional<std::int64_t> ReadInteger(std::string_view text) {
    const auto value = ReadReal(text);
    if (!value) {
        return std::nullopt;
    }
    return RoundHalfEven(*value);
}

std::string WriteInteger(std::int64_t value) {
    return std::to_string(value);
}

// Out-of-range values clamp to the ends of the 64-bit range instead of failing: 1e19 gives the
// maximum. Any other value RoundHalfEven refuses gives 0.
std::int64_t ReadLooseInteger(std::string_view text) {
    const double value = LeadingNumber(text);
    if (value >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return RoundHalfEven(value).value_or(0);
}

std::optional<bool> ReadBoolean(std::string_view text) {
    const std::string_view t = Trim(text);
    if (EqualsNoCase(t, "true")) {
        return true;
    }
    if (EqualsNoCase(t, "false")) {
        return false;
    }
    // "2" and "-0.5" give true, "0" and "0,0" give false; "yes" gives nothing.
    if (const auto number = ReadReal(t)) {
        return *number != 0;
    }
    return std::nullopt;
}

std::string WriteBoolean(bool value) {
    return value ? "True" : "False";
}

std::optional<double> ReadReal(std::string_view text) {
    // Either separator is read as the decimal point, so a file written under a locale
    // with a decimal comma still reads under one with a point and the other way round.
    std::string t(Trim(text));
    // std::from_chars takes no leading "+", so it is dropped; in "+-1" it stays, and the text then
    // fails the digit check.
    if (t.size() > 1 && t.front() == '+' && t[1] != '-') {
        t.erase(0, 1);
    }
    const std::size_t comma = t.find(',');
    if (comma != std::string::npos) {
        // "1,234.5" and "1.234,5" are both refused; "1,5" becomes "1.5".
        if (t.find_first_of(",.", comma + 1) != std::string::npos || t.find('.') < comma) {
            return std::nullopt;  // more than one separator: not a plain number
        }
        t[comma] = '.';
    }
    // Only digits may start the number (after a sign): no "inf", "nan" or hex.
    const std::size_t start = !t.empty() && t.front() == '-' ? 1 : 0;
    // "-.5" passes this check; "-" alone and "" fail because no character follows the sign.
    if (start >= t.size() ||
        !(std::isdigit(static_cast<unsigned char>(t[start])) || t[start] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, value, std::chars_format::general);
    // Trailing text such as "1.5x", or a number outside the range of a double, gives nothing.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string WriteReal(double value, char decimalSeparator) {
    // Negative zero equals 0, so "-0" is never written.
    if (value == 0 || !std::isfinite(value)) {
        return "0";
    }
    std::array<char, 64> buffer{};
    // At 15 significant digits 0.1 + 0.2 comes out as "0.3"; 1e20 comes out as "1e+20".
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::general, 15);
    std::string text(buffer.data(), end);
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        text[dot] = decimalSeparator;
    }
    return text;
}

std::string WriteReal(double value) {
    return WriteReal(value, gDecimalSeparator);
}

char LocaleDecimalSeparator() {
    return gDecimalSeparator;
}

void SetLocaleDecimalSeparator(char separator) {
    gDecimalSeparator = separator;
}

std::optional<Color> ReadColor(std::string_view text) {
    const auto value = ReadInteger(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<Color>(static_cast<std::int32_t>(*value));
}

std::string WriteColor(Color value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

// "0+0" gives {0, 0} and "5+-3" gives {5, -3}. "+5+3" fails, because it splits at the first "+"
// and the empty first part does not read.
std::optional<std::array<Color, 2>> ReadColorPair(std::string_view text) {
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = ReadColor(text.substr(0, plus));
    const auto second = ReadColor(text.substr(plus + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::array<Color, 2>{*first, *second};
}

// A negative second colour is written as "1+-2". ReadColorPair splits that at the first "+", so it
// reads back as {1, -2}.
std::string WriteColorPair(const std::array<Color, 2>& pair) {
    return WriteColor(pair[0]) + "+" + WriteColor(pair[1]);
}

}  // namespace norvela
