/*
 * Versions are compared by turning each one into a comma-decimal text and reading that text as a
 * float. Ver2Str pads minors 0..9 with a zero, so (1, 9) gives "1,09", which reads as 1.09, and
 * (1, 10) gives "1,10", which reads as 1.10, and the second is newer.
 */
#include "common/core/Version.h"

#include <charconv>
#include <optional>

#include "common/core/Exchange.h"

namespace norvela {
namespace {

// A Ver2Str text as a single-precision value; nothing when it is not such a number.
std::optional<float> VersionValue(std::string_view text) {
    // from_chars always takes "." as the decimal point, so the first comma becomes a point: "1,08"
    // is read as "1.08".
    const std::string dotted = ToDotDecimal(text);
    float value = 0;
    const char* end = dotted.data() + dotted.size();
    auto [ptr, ec] = std::from_chars(dotted.data(), end, value, std::chars_format::fixed);
    // The whole text must be consumed, so "1,08x" gives nothing, and so does a value out of range.
    if (ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string Ver2Str(std::int16_t major, std::int16_t minor) {
    std::string text = std::to_string(major) + ",";
    if (minor <= 9) {
        text += "0";
    }
    return text + std::to_string(minor);
}

bool IsNewerVersion(std::string_view candidate, std::string_view own) {
    const auto a = VersionValue(candidate);
    const auto b = VersionValue(own);
    // If either text fails to read, the result is false.
    return a && b && *a > *b;
}

bool IsNewerThanClient(std::int16_t major, std::int16_t minor) {
    return IsNewerVersion(Ver2Str(major, minor), Ver2Str(kClientMajor, kClientMinor));
}

}  // namespace norvela
