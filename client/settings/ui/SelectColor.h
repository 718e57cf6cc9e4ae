#pragma once
// The colour chooser of the options dialog.

#include "client/settings/core/ColorScheme.h"

class QColor;
class QWidget;

namespace norvela {

// Shows the full colour chooser owned by `owner` with `initial` preselected and
// returns the chosen colour, or `initial` unchanged when the user cancels. The
// sixteen custom colours are black at the first use and then kept, unsaved, for the
// rest of the process.
Color SelectColor(Color initial, QWidget* owner);

// 0x00BBGGRR of a Qt colour.
Color FromQColor(const QColor& color);

}  // namespace norvela
