#include "client/tray/ui/TrayPicture.h"

#include "client/tray/core/TrayDigits.h"
#include "client/tray/ui/DigitalIcon.h"

namespace norvela {

QIcon TrayPicture(const ClientState& state, const QIcon& programIcon) {
    const TrayIconStyle& style = state.TrayStyle;
    if (style.IconKind != 1) {
        return programIcon;
    }
    return DigitalTrayIcon(MakeTrayDigits(state.Temper + state.TCorrect, style),
                           style.Transparent != 0);
}

}  // namespace norvela
