#pragma once
// Scheme colours as GDI colours: a value with the top bit set names a system colour by
// its index in the low byte.

#include <windows.h>

#include "common/core/Color.h"

namespace norvela {

COLORREF ToColorRef(Color color);

}  // namespace norvela
