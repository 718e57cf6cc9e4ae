#include "common/core/LibToolMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvela {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDpi = 96.0;

// std::nearbyint rounds in the default mode, which is to nearest with halves to even.
int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}
}  // namespace

int AlphaForLevel(int level) {
    const int clamped = std::clamp(level, 0, 100);
    return RoundHalfEven(2.55 * static_cast<double>(100 - clamped));
}

double TwipsPerPixelForDpi(double logicalDpi) {
    return kTwipsPerInch / (logicalDpi > 0 ? logicalDpi : kDefaultDpi);
}

int TwipsToPixels(double twips, double twipsPerPixel) {
    const double pixels = std::nearbyint(twips / twipsPerPixel);
    if (std::isnan(pixels)) {
        return 0;
    }
    // Saturated: converting a double beyond the range of int is undefined.
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(pixels, kLow, kHigh));
}

double PixelsToTwips(int pixels, double twipsPerPixel) {
    return static_cast<double>(pixels) * twipsPerPixel;
}

}  // namespace norvela
