#pragma once
// The digital tray icon: the temperature digits drawn into a small square image whose
// mask colour turns transparent. 16 x 16 is the classic size; larger squares are drawn
// by the same rules so the digits stay sharp on HiDPI and 22-32 px trays.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <optional>

#include "client/tray/core/TrayDigits.h"

namespace norvela {

inline constexpr int kTrayIconSize = 16;

// The face of the digits in a size x size drawing. Above 16 px it is small enough for
// the whole text to fit.
QFont TrayFont(const TrayDigits& digits, int size);

// The drawing: a size x size square filled with the back colour, the text printed
// from the left edge one pixel (at 16 px) below the top, in the digit colour, without
// smoothing; what does not fit is cut at the right edge.
QImage DrawTrayText(const TrayDigits& digits, int size = kTrayIconSize);

// The icon made from a drawing: every pixel of the mask colour becomes transparent
// (and black), every other pixel stays as drawn. No mask colour given: the colour of
// pixel 0,0.
QImage DC2Icon(const QImage& drawing, std::optional<QRgb> mask);

// Both in one, with the mask rule of the tray: the back colour (pixel 0,0) when
// transparent, black otherwise.
QImage Text2Icon(const TrayDigits& digits, bool transparent, int size = kTrayIconSize);

// The digital icon for a tray of any size and scale: every pixmap asked for is
// Text2Icon drawn at that very pixel size (16 px at a scale of 1.75 is drawn at 28 px,
// not scaled from 16 or 32). Its listed sizes, 16 to 64 px, are the ones a D-Bus tray
// host is sent.
QIcon DigitalTrayIcon(const TrayDigits& digits, bool transparent);

}  // namespace norvela
