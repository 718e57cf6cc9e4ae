#pragma once
// Colour values of the client as Qt colours.

#include <QColor>

#include "common/core/Color.h"

namespace norvela {

// 0x00BBGGRR to QColor; a system colour is resolved from the application palette
// now, so the built-in "Windows" scheme follows the desktop.
QColor ToQColor(Color color);

}  // namespace norvela
