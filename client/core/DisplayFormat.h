#pragma once
// The ten temperature formats of the display and the label width of each.

#include <string>

namespace norvela {

inline constexpr int kFormatCount = 10;

// Sign always ("+" for zero and above), one decimal (indices 0..4) or whole degrees
// (5..9), decimal point always ".", then the suffix "", "°", " °", "°C", " °C".
// Rounding is half away from zero on the decimal digits (2.25 -> "+2.3"). An index
// outside 0..9 is taken as 0.
std::string FormatTemperature(double value, int index);

// Width in pixels of the temperature label for a format (75, 75, 83, 95, 99, 75, 75,
// 75, 75, 85); an index outside 0..9 is taken as 0.
int TemperatureLabelWidthPx(int index);

}  // namespace norvela
