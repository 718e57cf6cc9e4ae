#pragma once
// Opens the options dialog modally and returns when it has closed.

class QWidget;

namespace norvela {

struct ClientState;
class SettingsStore;
class OptionsHost;

void ShowOptionsDialog(QWidget* owner, ClientState& state, SettingsStore& store, OptionsHost& host);

}  // namespace norvela
