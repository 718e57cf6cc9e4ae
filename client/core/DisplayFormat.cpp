#include "client/core/DisplayFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace norvela {
namespace {

constexpr std::array<std::string_view, 5> kSuffixes{"", "°", " °", "°C", " °C"};
constexpr std::array<int, kFormatCount> kLabelWidthsPx{75, 75, 83, 95, 99, 75, 75, 75, 75, 85};

std::size_t FormatIndex(int index) {
    return index < 0 || index >= kFormatCount ? 0 : static_cast<std::size_t>(index);
}

// |value| rounded to `decimals` places, half away from zero, as plain digits with a
// "." when decimals > 0. The value is first taken to 15 significant digits, so a
// binary value such as 2.25 or 0.15 (or a sum like -34.6 + 0.1) is rounded as the
// decimal number a person reads, not as its nearest binary neighbour.
std::string RoundedMagnitude(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    // text is "d.ddddddddddddddde±XX".
    std::string digits;
    digits.push_back(text[0]);
    digits.append(text.substr(2, 14));
    std::string_view exponentText = text.substr(text.find('e') + 1);
    if (exponentText.starts_with('+')) {
        exponentText.remove_prefix(1);  // from_chars takes a "-" but no "+"
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The value in units of 10^-decimals: the first `keep` digits, rounded by the next.
    const int keep = exponent + 1 + decimals;
    std::string units;
    if (keep <= 0) {
        units = (keep == 0 && digits[0] >= '5') ? "1" : "0";
    } else {
        const auto k = static_cast<std::size_t>(keep);
        units =
            k <= digits.size() ? digits.substr(0, k) : digits + std::string(k - digits.size(), '0');
        if (k < digits.size() && digits[k] >= '5') {
            std::size_t i = units.size();
            while (i > 0 && units[i - 1] == '9') {
                units[--i] = '0';
            }
            if (i == 0) {
                units.insert(0, "1");
            } else {
                ++units[i - 1];
            }
        }
    }
    const auto d = static_cast<std::size_t>(decimals);
    if (units.size() <= d) {
        units.insert(0, std::string(d + 1 - units.size(), '0'));
    }
    if (d > 0) {
        units.insert(units.size() - d, ".");
    }
    return units;
}

}  // namespace

std::string FormatTemperature(double value, int index) {
    const std::size_t i = FormatIndex(index);
    const int decimals = i < 5 ? 1 : 0;
    const std::string_view suffix = kSuffixes[i < 5 ? i : i - 5];
    if (!std::isfinite(value)) {
        value = 0;  // never produced by a reply or the settings; shown as zero, not garbage
    }
    // The sign section is chosen by the value itself: -0.04 shows "-0.0".
    return (value < 0 ? "-" : "+") + RoundedMagnitude(value, decimals) + std::string(suffix);
}

int TemperatureLabelWidthPx(int index) {
    return kLabelWidthsPx[FormatIndex(index)];
}

}  // namespace norvela
