#pragma once
// The picture the tray icon shows: the program icon for the classic kind, the
// temperature digits for the digital kind.

#include <QIcon>

#include "client/core/ClientState.h"

namespace norvela {

// RefreshTrayIcon's picture: digits of Temper + TCorrect in the tray style when the
// icon kind is 1 (at 16 px and larger sizes), else the program icon. Muted: the digits
// in kMutedDigitColor (the history feature decides when: stale data).
QIcon TrayPicture(const ClientState& state, const QIcon& programIcon, bool muted = false);

}  // namespace norvela
