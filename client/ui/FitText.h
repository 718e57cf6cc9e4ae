#pragma once
// Text that must be read whole (the temperature with its sign and unit, the date and
// the time) is never cut by its box: the label keeps its design face and size where the
// text fits and takes a smaller size of the same face where it does not.

#include <QFont>

class QLabel;
class QString;

namespace norvela {

// Width the text needs in `font`: its advance, or its ink where a glyph reaches past it.
double TextWidthNeeded(const QFont& font, const QString& text);

// Gives `label` the largest size of `design` (at most the design size) in which the
// label's text fits its content rectangle.
void FitLabelFont(QLabel* label, const QFont& design);

}  // namespace norvela
