#pragma once
// The two built-in colour schemes and the design look of the tray icon.

#include "client/settings/core/ColorScheme.h"
#include "client/tray/core/TrayIconStyle.h"

namespace norvela {

struct ClientState;

// "Default": the design colours of the windows.
ColorScheme DefaultScheme();
// "Windows": the desktop's system colours (values with the top bit set).
ColorScheme WindowsScheme();
// Transparent 1, classic kind 0, colours 0x000000FF, 0x00FFFF00, 0x00FF0000,
// 0x0000FFFF, bold 0.
TrayIconStyle DefaultTrayStyle();

// Schemes := { Default, Windows }, CSchemeCount := 2, TrayStyle := the design style.
// Runs before any setting is read.
void InitBuiltInSchemes(ClientState& state);

}  // namespace norvela
