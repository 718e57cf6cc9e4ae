#pragma once
// The look of the design's controls on Qt: the desktop's faces for the design's fonts,
// labels that show texts from outside as they are, and the colours of a control.

#include <QFont>
#include <QLabel>
#include <QRect>
#include <string>
#include <string_view>

#include "client/settings/core/ColorScheme.h"
#include "common/core/TwipsRect.h"

namespace norvela {

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A place of the design in pixels of the screen widget is on.
QRect PxRect(const TwipsRect& rect, const QWidget* widget);

// The desktop's face of a kind ("MS Sans Serif" and "Times New Roman" in the design).
QFont DesignFont(QFont::StyleHint kind, double points, bool bold = true);
// The desktop's sans-serif is wider than the face the boxes of the temperature, the date
// and the time were sized for; a narrower cut of it comes close to the design widths, and
// FitLabelFont takes care of the rest.
QFont NarrowFont(double points, QFont::Stretch stretch);

// A label for texts from outside (the server, the settings file): shown as they are,
// never read as markup.
QLabel* PlainLabel(std::string_view text, QWidget* parent);

void SetBack(QWidget* widget, Color color);
void SetFore(QWidget* widget, Color color);
// The border of a temperature label keeps the scheme's temperature colour while its text
// changes colour (the age notice), so it is drawn apart from the text.
void SetBorderColor(QLabel* label, Color color);

}  // namespace norvela
