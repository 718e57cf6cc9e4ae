#include "client/settings/ui/OptionsDialog.h"

namespace norvela {

// Placeholder until the dialog lands: a first run goes on with the provider chosen
// from the local address.
void ShowOptionsDialog(QWidget*, ClientState&, SettingsStore&, OptionsHost&) {}

}  // namespace norvela
