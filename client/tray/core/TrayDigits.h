#pragma once
// The text and colours of the digital tray icon.

#include <string>

#include "client/tray/core/TrayIconStyle.h"

namespace norvela {

// The grey of muted digits: data that may be stale (0x00BBGGRR).
inline constexpr Color kMutedDigitColor = 0x00909090;

struct TrayDigits {
    std::string Text;  // whole degrees without sign, "°" unless bold with two or more digits
    Color Fore = 0;    // digit colour
    Color Back = 0;    // background colour
    bool Bold = false;
};

// Digits for the shown temperature t (Temper + TCorrect): whole degrees of |t|,
// halves away from zero; the colour pair tells the sign (index 0/1 at or above
// zero, 2/3 below).
TrayDigits MakeTrayDigits(double t, const TrayIconStyle& style);

}  // namespace norvela
