#pragma once
// Arithmetic of the window utilities, kept free of any toolkit so it is tested on its own.

namespace norvela {

// Opacity of a window at a transparency level in percent: 2.55 * (100 - level) rounded to
// the nearest whole number, halves to even. Levels below 0 count as 0 and levels above
// 100 as 100, so the result always lies in 0..255.
int AlphaForLevel(int level);

// Twips (1/1440 inch) per pixel on a screen with the given logical DPI: 15 at 96 DPI.
// A DPI of zero or less is treated as 96.
double TwipsPerPixelForDpi(double logicalDpi);

// Twips to whole pixels (nearest, halves to even; saturated at the limits of int, NaN
// gives 0) and back.
int TwipsToPixels(double twips, double twipsPerPixel);
double PixelsToTwips(int pixels, double twipsPerPixel);

}  // namespace norvela
