#pragma once
// The notice window frmBrisnel as both front ends draw it: client size, the controls'
// places in twips, colours, the announcement's tool tip, and which control lies under a
// point (the controls overlap; the topmost one receives the mouse).

#include <array>
#include <cstdint>
#include <string_view>

#include "common/core/TwipsRect.h"

namespace norvela {

inline constexpr int kNoticeClientWidthTwips = 5640;
inline constexpr int kNoticeClientHeightTwips = 4140;

inline constexpr TwipsRect kImgTextRect{-60, 0, 5700, 3900};
inline constexpr std::array<TwipsRect, 3> kImgVerRects{
    {{1470, 2400, 750, 1050}, {2430, 2400, 750, 1050}, {3180, 2400, 750, 1050}}};
inline constexpr TwipsRect kImgTochkaRect{2130, 3270, 375, 375};
inline constexpr TwipsRect kLblBegStrokaRect{0, 3810, 5655, 345};

// Colours as 0x00BBGGRR.
inline constexpr std::uint32_t kNoticeBackColor = 0x00FF0000;
inline constexpr std::uint32_t kLineBackColor = 0x00FFFF00;
inline constexpr std::uint32_t kLineTextColor = 0x00C00000;
inline constexpr double kLineFontPoints = 9.75;  // bold

inline constexpr std::string_view kImgTextToolTip =
    "Двойной щелчёк левой кнопкой мыши закроет сообщение";

// The controls that can lie under the mouse, and the window itself where none does.
enum class NoticeControl { Window, lblBegStroka, imgTochka, imgVer, imgText };

// The topmost control at pixel (x, y) of the client area, with twips converted to pixels
// at `twipsPerPixel`. Hidden controls (the announcement and the point until the
// animation shows them) receive nothing; the digit places receive the mouse from the
// start, with or without a picture.
NoticeControl NoticeControlAt(int x, int y, double twipsPerPixel, bool textShown, bool pointShown);

// A left-button double-click at pixel (x, y) closes the notice: only on the announcement,
// and only where nothing lies above it.
bool DoubleClickCloses(int x, int y, double twipsPerPixel, bool textShown, bool pointShown);

}  // namespace norvela
