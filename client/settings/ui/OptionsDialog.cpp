/*
 * Builds the options dialog with the XDG autostart target and this run's autostart entry, and runs
 * it modally until it closes.
 */
#include "client/settings/ui/OptionsDialog.h"

#include "client/settings/ui/XdgAutostart.h"
#include "client/settings/ui/frmOptions.h"

namespace norvela {

void ShowOptionsDialog(QWidget* owner, ClientState& state, SettingsStore& store,
                       OptionsHost& host) {
    XdgAutostart autostart;
    frmOptions dialog(state, store, host, autostart, CurrentAutorunEntry(), owner);
    dialog.exec();
}

}  // namespace norvela
