/*
 * Applies the options dialog's closing action to the client state, the settings store, the scheme
 * editor, the autorun entry and the main window. It first restores the current scheme from the
 * editor's saved copy. It then either stores the controls' values and updates the live state, or
 * undoes the previews. Every path ends with a temperature refresh through the host.
 */
#include "client/settings/core/OptionsClosing.h"

#include "client/core/AgeFormat.h"
#include "client/core/ClientState.h"
#include "client/settings/core/Autorun.h"
#include "client/settings/core/OptionsHost.h"
#include "client/settings/core/OptionsMapping.h"
#include "client/settings/core/SchemeEditor.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/core/TextForms.h"

namespace norvela {

namespace {

void Write(SettingsStore& store, std::string_view key, const std::string& text) {
    store.WriteSetting(kSectionSettings, key, text);
}

}  // namespace

void CloseOptions(bool confirm, const OptionsControls& c, const TrayIconStyle& savedTray,
                  const std::string& autorunEntry, ClientState& state, SettingsStore& store,
                  SchemeEditor& schemes, OptionsHost& host, AutorunTarget& autorun) {
    // Runs on every path: the current scheme slot gets the editor's saved copy, dropping any
    // preview; at throws if DefCScheme is outside Schemes.
    state.Schemes.at(state.DefCScheme) = schemes.Saved();

    if (ClosingStoresOptions(confirm, state.FirstRun)) {
        state.NumIP = static_cast<std::int16_t>(c.NumIP);
        // The chosen provider starts again from its first address; at throws for an index outside
        // the provider list.
        state.Providers.at(c.NumIP).CurrentAddress = 0;
        state.TimeOut = TimeOutFromPollPosition(c.PollPosition);
        state.TCorrect = CorrectionFromPosition(c.CorrectionPosition);
        Write(store, "NumIP", WriteInteger(state.NumIP));
        Write(store, "TimeOut", WriteInteger(state.TimeOut));
        Write(store, "TCorrect", WriteReal(state.TCorrect));

        UpdateAutorun(c.AutoRun, autorunEntry, autorun, state, store);

        state.VerChk = c.VerChk;
        // No version check runs during a first run, even with the box ticked.
        if (state.VerChk && !state.FirstRun) {
            host.CheckNewVer();
        }
        Write(store, "VerChk", WriteBoolean(state.VerChk));

        if (ClosingStoresSchemesAndTray(confirm)) {
            TrayIconStyle tray;
            tray.Transparent = c.TrayTransparent ? 1 : 0;
            tray.IconKind = c.TrayDigital ? 1 : 0;
            tray.Colors = c.TrayColors;
            // The controls carry no bold field, so the current bold setting is kept.
            tray.Bold = state.TrayStyle.Bold;
            schemes.Commit(store, tray);
            schemes.Select(state.DefCScheme);
        } else {
            // First-run Cancel: nothing of the scheme editing is kept, so the windows
            // go back to the stored current scheme.
            state.TrayStyle = savedTray;
            schemes.Cancel();
        }

        state.IfNotUpd = c.IfNotUpd;
        Write(store, "IfNotUpd", WriteBoolean(state.IfNotUpd));
        Write(store, "TimeColor", WriteColor(c.TimeColor));
        Write(store, "TViewPeriod", WriteInteger(c.MsgPeriodPosition));
        // Positions are negative, so their negation is stored: position -3 is written as 3 and
        // gives a 1500 ms notice below.
        Write(store, "TOutTime", WriteInteger(-c.MsgTOutPosition));
        Write(store, "ViewDiffTime", WriteInteger(c.ViewDiffTime ? 1 : 0));
        state.FormTrans = static_cast<std::int16_t>(c.TransPosition);
        Write(store, "FormTrans", WriteInteger(state.FormTrans));

        state.TimeColor = c.TimeColor;
        state.ViewDiffTime = c.ViewDiffTime ? 1 : 0;
        state.NoticeDurationMs = -500 * c.MsgTOutPosition;
        state.NoticePeriodMs = ViewPeriodToMs(c.MsgPeriodPosition);
        // Called after the notice fields are set, so the timer sees the new period and duration.
        host.CorrectDifTimer();
    } else {
        schemes.Cancel();
        state.TrayStyle = savedTray;
        // The preview is undone only when the bar moved away from the stored level.
        if (c.TransPosition != state.FormTrans) {
            host.ApplyTransparency(state.FormTrans);
        }
    }
    host.RefreshTemperature();
}

}  // namespace norvela
