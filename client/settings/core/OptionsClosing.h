#pragma once
// The options dialog's closing action, apart from the widgets: what OK and Cancel
// store, copy into the client state and undo.

#include <array>
#include <string>

#include "client/settings/core/ColorScheme.h"
#include "client/tray/core/TrayIconStyle.h"

namespace norvela {

struct ClientState;
class SettingsStore;
class OptionsHost;
class SchemeEditor;
class AutorunTarget;

// What the dialog's controls hold when it closes (bar positions as in OptionsMapping.h).
struct OptionsControls {
    int NumIP = 0;
    int PollPosition = 0;
    int CorrectionPosition = 0;
    bool AutoRun = false;
    bool VerChk = true;
    bool TrayTransparent = true;
    bool TrayDigital = false;
    std::array<Color, 4> TrayColors{};
    bool IfNotUpd = true;
    Color TimeColor = 0;
    int MsgPeriodPosition = 1;
    int MsgTOutPosition = -1;
    bool ViewDiffTime = true;
    int TransPosition = 0;
};

// Closes with OK (confirm) or Cancel. OK, and Cancel during a first run, store the
// provider, poll period, correction, autorun, version check, age notice and
// transparency; only OK stores the schemes and the tray style and asks for the
// newest version (when "Версия" is ticked and this is not a first run). Cancel
// outside a first run undoes the scheme, tray and transparency previews. Ends with
// the host's RefreshTemperature.
void CloseOptions(bool confirm, const OptionsControls& controls, const TrayIconStyle& savedTray,
                  const std::string& autorunEntry, ClientState& state, SettingsStore& store,
                  SchemeEditor& schemes, OptionsHost& host, AutorunTarget& autorun);

}  // namespace norvela
