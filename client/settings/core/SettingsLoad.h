#pragma once
// Reading the client state from the settings store in the start-up order, and the
// writes of a data reply and of shutdown. The application calls the read steps in
// order because windows are created and placed between them:
//   InitBuiltInSchemes, build the provider table, ReadStartupSettings, ... place the
//   windows ..., ReadProvider (first run?), ..., ReadFormTrans.
// Every value the client cannot use falls back to its key's default.

#include "client/settings/core/SettingsStore.h"

namespace norvela {

struct ClientState;

// Start-up steps 7..17: InetIP (into state.Providers), TimeOut, Visible, FormView,
// Top, Left, TCorrect, ARun, VerChk (false when the notice program does not exist),
// Date, Time, Temper, MeasuredAt, TmprFrmt, IfNotUpd, the tray keys, section Color
// (ReadColorSchemes), TimeColor, TOutTime, TViewPeriod, ViewDiffTime. The built-in
// schemes and the provider table must already be in state.
void ReadStartupSettings(ClientState& state, SettingsStore& store, bool noticeProgramExists);

// Section Color: DefCScheme, CSchemeCount and the user schemes 2..CSchemeCount-1 with
// their defaults ("csName" + i, the colours of Schemes[0], CSI second colour 0,
// CSL "0+0"). Schemes[0] and [1] must be the built-ins.
void ReadColorSchemes(ClientState& state, SettingsStore& store);

// Step 21: NumIP. Returns true on a first run (NumIP absent or empty): then FirstRun is
// set and NumIP is 0 until the caller sets ProviderFromLocalIP(local address).
bool ReadProvider(ClientState& state, SettingsStore& store);

// Step 26: FormTrans (0..80; anything else gives 0).
void ReadFormTrans(ClientState& state, SettingsStore& store);

// Date, Time, Temper.
void SaveTemper2Reg(const ClientState& state, SettingsStore& store);

// The format chosen in the pop-up menu: taken at once and stored as TmprFrmt.
void ChooseTmprFrmt(ClientState& state, SettingsStore& store, int index);

// FormView, Visible, Top, Left (of the window of the current view), then Date, Time, Temper.
void SaveOnShutdown(const ClientState& state, SettingsStore& store, double top, double left);
// The same where the window's place can be neither read nor applied (a native Wayland
// window): Top and Left keep the place stored before, for a run that can apply it.
void SaveOnShutdownWithoutPlace(const ClientState& state, SettingsStore& store);

}  // namespace norvela
