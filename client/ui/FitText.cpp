#include "client/ui/FitText.h"

#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>

namespace norvela {

namespace {
constexpr double kStepPoints = 0.25;
constexpr double kSmallestPoints = 4;
}  // namespace

namespace {

// The ink of one line centred vertically in a box of the given height, as a label draws
// it, lies inside the box.
bool InkFitsHeight(const QFont& font, const QString& text, int height) {
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    const double baseline = (height - metrics.height()) / 2 + metrics.ascent();
    return baseline + ink.top() >= 0 && baseline + ink.bottom() <= height;
}

}  // namespace

double TextWidthNeeded(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    const double advance = metrics.horizontalAdvance(text);
    // Centred, the ink may stick out on either side of the advance.
    const double overhang = std::max({0.0, -ink.left(), ink.right() - advance});
    return advance + 2 * overhang;
}

void FitLabelFont(QLabel* label, const QFont& design) {
    const QRect room = label->contentsRect();
    const QString text = label->text();
    QFont font = design;
    double points = design.pointSizeF();
    while (points > kSmallestPoints && (TextWidthNeeded(font, text) > room.width() ||
                                        !InkFitsHeight(font, text, room.height()))) {
        points -= kStepPoints;
        font.setPointSizeF(points);
    }
    if (label->font() != font) {
        label->setFont(font);
    }
}

}  // namespace norvela
