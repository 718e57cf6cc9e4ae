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

// The custom colours live for the process only: Qt's colour chooser would otherwise
// read them from, and at the end of the process write them to, Qt's own settings file
// in the user's settings folder. Call once at start-up; the client's own settings
// (an ini file) are not affected.
void KeepCustomColorsInProcess();

// 0x00BBGGRR of a Qt colour.
Color FromQColor(const QColor& color);

}  // namespace norvela
