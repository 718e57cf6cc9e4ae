#pragma once
// The two temperature windows as both faces draw them: sizes and places of the controls
// in twips, the design's texts, tooltips and colours (a scheme repaints the colours at
// start-up).

#include <string_view>

#include "client/settings/core/ColorScheme.h"
#include "common/core/TwipsRect.h"

namespace norvela {

// frmMain: client area; the places of fram(0), picInd and lblGrad are in it.
inline constexpr int kMainClientWidthTwips = 2175;
inline constexpr int kMainClientHeightTwips = 1695;
inline constexpr TwipsRect kFram0Rect{30, 30, 2115, 1635};
inline constexpr TwipsRect kPicIndRect{360, 1380, 135, 135};
inline constexpr TwipsRect kLblGradRect{1860, 1800, 465, 405};  // below the visible area
// Inside fram(0).
inline constexpr TwipsRect kFram1Rect{120, 540, 1875, 735};
inline constexpr TwipsRect kLblDateRect{120, 240, 1215, 285};
inline constexpr TwipsRect kLblTimeRect{1320, 240, 675, 285};
inline constexpr TwipsRect kLbl0Rect{510, 1320, 1185, 255};  // the credit line, over its shadow
inline constexpr TwipsRect kLbl1Rect{525, 1335, 1185, 255};  // its shadow, lower right
// Inside fram(1); FitTemperatureWidth sets its left and width.
inline constexpr TwipsRect kLblTemperRect{180, 180, 1485, 465};
// frmWinTemper: the temperature label alone.
inline constexpr int kCompactWidthTwips = 1515;
inline constexpr int kCompactHeightTwips = 465;

inline constexpr std::string_view kFram0Caption = "Дата | время измерения";
inline constexpr std::string_view kDesignDate = "07.12.2012";
inline constexpr std::string_view kDesignTime = "09:24";
inline constexpr std::string_view kDesignTemperature = "-34.6 °C";
inline constexpr std::string_view kCreditText = "© Norvela";
inline constexpr std::string_view kDateTip = "Дата последнего измерения температуры";
inline constexpr std::string_view kTimeTip = "Время последнего измерения температуры";
inline constexpr std::string_view kTemperatureTip = "Это температура";
inline constexpr std::string_view kCreditTip = "Автор программы";
inline constexpr std::string_view kIndicatorDesignTip = "Жду изменений...";

// Colours of the design, before a scheme paints the windows.
inline constexpr Color kDesignFormColor = 0x00C00000;
inline constexpr Color kDesignCaptionColor = 0x0000FFFF;
inline constexpr Color kDesignDateBack = 0x00FF0000;
inline constexpr Color kDesignDateText = 0x00C0FFC0;
inline constexpr Color kDesignTemperatureColor = 0x00C0FFFF;
inline constexpr Color kDesignCreditColors[2] = {0x00C0FFFF, 0x00000080};

}  // namespace norvela
