/*
 * Picks the tray picture: the program icon unless the style's icon kind is 1, otherwise the
 * corrected temperature's digits, recoloured when muted.
 */
#include "client/tray/ui/TrayPicture.h"

#include "client/tray/core/TrayDigits.h"
#include "client/tray/ui/DigitalIcon.h"

namespace norvela {

QIcon TrayPicture(const ClientState& state, const QIcon& programIcon, bool muted) {
    const TrayIconStyle& style = state.TrayStyle;
    if (style.IconKind != 1) {
        return programIcon;
    }
    // For example, Temper 21 with TCorrect -1 reaches MakeTrayDigits as 20.
    TrayDigits digits = MakeTrayDigits(state.Temper + state.TCorrect, style);
    if (muted) {
        digits.Fore = kMutedDigitColor;
    }
    return DigitalTrayIcon(digits, style.Transparent != 0);
}

}  // namespace norvela
