#include "common/core/LibToolMath.h"

#include <algorithm>
#include <cmath>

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
    return RoundHalfEven(twips / twipsPerPixel);
}

double PixelsToTwips(int pixels, double twipsPerPixel) {
    return static_cast<double>(pixels) * twipsPerPixel;
}

}  // namespace norvela
