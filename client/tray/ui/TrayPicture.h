#pragma once
// The picture the tray icon shows: the program icon for the classic kind, the
// temperature digits for the digital kind.

#include <QIcon>

#include "client/core/ClientState.h"

namespace norvela {

QIcon TrayPicture(const ClientState& state, const QIcon& programIcon);

}  // namespace norvela
