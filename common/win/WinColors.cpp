/*
 * Converts a scheme Color to a COLORREF, looking up system colours through GetSysColor.
 */
#include "common/win/WinColors.h"

namespace norvela {

COLORREF ToColorRef(Color color) {
    if (IsSystemColor(color)) {
        return GetSysColor(static_cast<int>(color & 0xFFu));
    }
    return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

}  // namespace norvela
