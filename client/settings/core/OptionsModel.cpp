/*
 * Holds every dialog control's value, text and enabled state in controls_, seeded from the options
 * table, and turns changes into effects. Load and the handlers go through Set, which bounds a
 * value, shows it on the view and runs Handle; Change and Click are the face's entry points and do
 * nothing once Close has run. Handle dispatches by control: bar labels, tray-style previews
 * written straight into the client state, the age-notice enabling and the scheme editor's
 * operations. Close snapshots all controls into an OptionsControls record and hands it to
 * CloseOptions before the view unloads.
 */
#include "client/settings/core/OptionsModel.h"

#include <algorithm>
#include <optional>

#include "client/core/ClientState.h"
#include "client/settings/core/OptionsClosing.h"
#include "client/settings/core/OptionsHost.h"
#include "client/settings/core/TextForms.h"

namespace norvela {

using namespace ctl;

namespace {

// The index of `id` in the control array that starts at `first`, if it is in it.
std::optional<int> IndexIn(ControlId id, ControlId first, int count) {
    // For example with first = picTIconColor(0) and count 4, ids
    // picTIconColor(0)..picTIconColor(3) give 0..3.
    if (id >= first && id < first + count) {
        return id - first;
    }
    return std::nullopt;
}

// A bar's position within its ends (a stored value out of range opens at the nearer end).
std::int64_t Bounded(ControlId id, std::int64_t value) {
    const OptionsControl* control = OptionsTableEntry(id);
    // Ids without a table entry and controls that are not scroll bars pass through unchanged.
    if (control == nullptr || !IsScrollBar(control->Kind)) {
        return value;
    }
    // Top and Bottom may run either way (the poll bar has Top -1, Bottom -63), so the limits are
    // ordered first.
    const auto [low, high] = std::minmax(control->Range.Top, control->Range.Bottom);
    return std::clamp<std::int64_t>(value, low, high);
}

// What unticking the box over the age-notice frame greys out.
constexpr ControlId kAgeNoticeControls[] = {chkIfNotUpdate, fram(6),       lblMsgPeriod,
                                            lblMsgTime,     scrlMsgPeriod, scrlMsgTOut,
                                            lbl(16),        lbl(17),       lbl(18)};

}  // namespace

OptionsModel::OptionsModel(ClientState& state, SettingsStore& store, OptionsHost& host,
                           AutorunTarget& autorun, std::string autorunEntry, OptionsView& view)
    : state_(state),
      store_(store),
      host_(host),
      autorun_(autorun),
      autorunEntry_(std::move(autorunEntry)),
      view_(view),
      schemes_(state, *this, view) {
    // Every table control gets an entry here, which is what lets the .at() lookups elsewhere find
    // it; only value boxes take their caption as initial text.
    for (const OptionsControl& control : OptionsTable()) {
        Control& c = controls_[control.Id];
        c.Value = control.Initial;
        c.Enabled = (control.Flags & kDisabled) == 0;
        if (control.Kind == ControlKind::ValueBox) {
            c.Text = std::string(control.Caption);
        }
    }
}

void OptionsModel::Load() {
    std::vector<std::string> providers;
    for (const ProviderEntry& provider : state_.Providers) {
        providers.push_back(provider.Name);
    }
    // Written directly so the provider list's selection runs no handling during the load.
    controls_.at(cmbProv).Value = state_.NumIP;
    view_.ShowList(cmbProv, providers, state_.NumIP);

    // A stored period below 30 s is shown as it is, not moved to 0.5 minutes.
    modifierHeld_ = true;
    Set(scrlTimeOpros, PollPositionFromTimeOut(state_.TimeOut));
    modifierHeld_ = false;

    Set(scrlT, CorrectionPosition(state_.TCorrect));
    Set(chkAutoRun, state_.ARun ? 1 : 0);
    Set(chkVer, state_.VerChk ? 1 : 0);

    schemes_.Open();

    const TrayIconStyle tray = state_.TrayStyle;
    Set(chkTransparent, tray.Transparent != 0 ? 1 : 0);
    // IconKind 0 ticks option 0, any other value ticks option 1; the handler then clears the other
    // option and enables the digital-style boxes.
    Set(optIconTray(tray.IconKind == 0 ? 0 : 1), 1);
    Set(chkFontBold, tray.Bold != 0 ? 1 : 0);
    Set(chkIfNotUpdate, state_.IfNotUpd ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        Set(picTIconColor(i), tray.Colors.at(static_cast<std::size_t>(i)));
    }
    // Taken after the tray handlers above have written their values back into state_.TrayStyle, so
    // it holds the style as they normalised it (a stored Transparent of 5 reads back as 1).
    savedTrayStyle_ = state_.TrayStyle;

    Set(picMsgColor, state_.TimeColor);
    Set(scrlMsgPeriod, MsgPeriodPosition(state_.NoticePeriodMs));
    Set(scrlMsgTOut, MsgTOutPosition(state_.NoticeDurationMs));
    Set(chkDiffTime, state_.ViewDiffTime != 0 ? 1 : 0);

    // While set, the transparency handler only keeps the value and does not apply it to the host.
    transLoading_ = true;
    Set(scrlTrans, state_.FormTrans);
    transLoading_ = false;
}

void OptionsModel::Change(ControlId id, std::int64_t value) {
    // An id missing from the table would otherwise make controls_.at throw.
    if (closed_ || OptionsTableEntry(id) == nullptr) {
        return;
    }
    // The face already shows the user's value, so unlike Set this does not call ShowValue before
    // handling.
    controls_.at(id).Value = Bounded(id, value);
    Handle(id);
}

void OptionsModel::Click(ControlId id) {
    if (closed_) {
        return;
    }
    if (id == picMsgColor) {
        // The chooser's result is set even when it is unchanged, which re-runs its handling.
        Set(picMsgColor, view_.SelectColor(static_cast<Color>(Value(picMsgColor))));
    } else if (const auto i = IndexIn(id, picTIconColor(0), 4)) {
        OnTrayColorClicked(*i);
    } else if (const auto k = IndexIn(id, picCStyle(0), 9)) {
        schemes_.Recolour(*k);
    } else if (id == cmdOkCancel(1) || id == cmdOkCancel(0)) {
        Close(id == cmdOkCancel(1));
    } else if (const OptionsControl* control = OptionsTableEntry(id);
               control != nullptr && control->Kind == ControlKind::ButtonBox) {
        // Goes through Change so a pressed button-like box is handled like a check box set to 1.
        Change(id, 1);  // pressed
    }
}

void OptionsModel::Set(ControlId id, std::int64_t value) {
    // Bounded first, so the stored, shown and handled value is the same clamped one.
    value = Bounded(id, value);
    controls_.at(id).Value = value;
    view_.ShowValue(id, value);
    Handle(id);
}

void OptionsModel::Handle(ControlId id) {
    const std::int64_t value = Value(id);
    // Bars, lists and option indices fit an int; the truncation matters only for colour values,
    // which no branch using p receives.
    const int p = static_cast<int>(value);
    if (id == scrlTimeOpros) {
        OnPollChanged();
    } else if (id == scrlT) {
        SetText(lblTCor, CorrectionText(p, LocaleDecimalSeparator()));
    } else if (id == scrlMsgPeriod) {
        SetText(lblMsgPeriod, MsgPeriodText(p));
    } else if (id == scrlMsgTOut) {
        SetText(lblMsgTime, MsgTOutText(p, LocaleDecimalSeparator()));
    } else if (id == scrlTrans) {
        if (!transLoading_) {
            host_.ApplyTransparency(p);
        }
    } else if (id == chkDiffTime) {
        for (const ControlId c : kAgeNoticeControls) {
            SetEnabled(c, value != 0);
        }
    } else if (const auto i = IndexIn(id, optIconTray(0), 2)) {
        // Only the option being ticked acts; the other is cleared directly, without Handle, so
        // clearing it does not recurse back here.
        if (value != 0) {
            const ControlId other = optIconTray(1 - *i);
            controls_.at(other).Value = 0;
            view_.ShowValue(other, 0);
            OnIconKindChanged();
        }
    } else if (id == chkTransparent) {
        state_.TrayStyle.Transparent = value != 0 ? 1 : 0;
        host_.RefreshTrayIcon();
    } else if (id == chkFontBold) {
        state_.TrayStyle.Bold = value != 0 ? 1 : 0;
        host_.RefreshTrayIcon();
    } else if (id == cmbColor) {
        schemes_.Select(p);
    } else if (OptionsTableEntry(id)->Kind == ControlKind::ButtonBox && value != 0) {
        // The box unchecks itself (that second change finds it unchecked), then acts.
        Set(id, 0);
        // Reached only from the second, unchecked pass after Set(id, 0) has returned; the editing
        // boxes go to the scheme editor and any other button-like box closes the dialog, as OK
        // only for chkOkCancel(1).
        if (id == chkEditColor(0)) {
            schemes_.Add();
        } else if (id == chkEditColor(1)) {
            schemes_.Delete();
        } else if (id == chkEditColor(2)) {
            schemes_.Rename();
        } else {
            Close(id == chkOkCancel(1));
        }
    }
}

void OptionsModel::SetText(ControlId id, const std::string& text) {
    controls_.at(id).Text = text;
    view_.ShowText(id, text);
}

void OptionsModel::SetEnabled(ControlId id, bool enabled) {
    controls_.at(id).Enabled = enabled;
    view_.ShowEnabled(id, enabled);
}

void OptionsModel::OnPollChanged() {
    const int position = static_cast<int>(Value(scrlTimeOpros));
    // Either the load step's flag or a key held now lets the bar stay below 0.5 minutes.
    if (const auto snap = PollSnapPosition(position, modifierHeld_ || view_.ModifierHeld())) {
        // The recursive pass sees a = 4, which PollSnapPosition never snaps, so it ends there.
        Set(scrlTimeOpros, *snap);  // the change this causes shows "0.5"
        return;
    }
    SetText(lblTimeOpros, PollText(position, LocaleDecimalSeparator()));
}

void OptionsModel::OnIconKindChanged() {
    const bool digital = Value(optIconTray(1)) != 0;
    SetEnabled(chkTransparent, digital);
    SetEnabled(chkFontBold, digital);
    state_.TrayStyle.IconKind = digital ? 1 : 0;
    host_.RefreshTrayIcon();
}

void OptionsModel::OnTrayColorClicked(int i) {
    const ControlId box = picTIconColor(i);
    const Color initial = static_cast<Color>(Value(box));
    const Color chosen = view_.SelectColor(initial);
    // A cancelled chooser returns the initial colour, so nothing is set and the tray is not
    // refreshed.
    if (chosen == initial) {
        return;
    }
    Set(box, chosen);
    state_.TrayStyle.Colors.at(static_cast<std::size_t>(i)) = chosen;
    host_.RefreshTrayIcon();
}

void OptionsModel::Close(bool confirm) {
    if (closed_) {
        return;
    }
    // Set before the snapshot so any event raised while closing, and any second Close, is ignored.
    closed_ = true;
    const auto flag = [this](ControlId id) { return Value(id) != 0; };
    const auto position = [this](ControlId id) { return static_cast<int>(Value(id)); };
    OptionsControls c;
    // A negative list position (nothing selected) is stored as provider 0.
    c.NumIP = std::max(0, position(cmbProv));
    c.PollPosition = position(scrlTimeOpros);
    c.CorrectionPosition = position(scrlT);
    c.AutoRun = flag(chkAutoRun);
    c.VerChk = flag(chkVer);
    c.TrayTransparent = flag(chkTransparent);
    c.TrayDigital = flag(optIconTray(1));
    for (int i = 0; i < 4; ++i) {
        c.TrayColors.at(static_cast<std::size_t>(i)) = static_cast<Color>(Value(picTIconColor(i)));
    }
    c.IfNotUpd = flag(chkIfNotUpdate);
    c.TimeColor = static_cast<Color>(Value(picMsgColor));
    c.MsgPeriodPosition = position(scrlMsgPeriod);
    c.MsgTOutPosition = position(scrlMsgTOut);
    c.ViewDiffTime = flag(chkDiffTime);
    c.TransPosition = position(scrlTrans);
    CloseOptions(confirm, c, savedTrayStyle_, autorunEntry_, state_, store_, schemes_, host_,
                 autorun_);
    view_.Unload(confirm);
}

void OptionsModel::ShowSchemeList(const std::vector<std::string>& names, int selected) {
    // Written without Handle so the selection handling does not run again, as SchemeEditorUi
    // requires.
    controls_.at(cmbColor).Value = selected;
    view_.ShowList(cmbColor, names, selected);
}

void OptionsModel::ApplyColorScheme(const ColorScheme& scheme) {
    host_.ApplySchemeToMain(scheme);
    for (int k = 0; k < static_cast<int>(kEditableSchemeFields.size()); ++k) {
        const Color color = scheme.*kEditableSchemeFields.at(static_cast<std::size_t>(k));
        // The sample boxes take the scheme's nine editable colours without running their handling.
        controls_.at(picCStyle(k)).Value = color;
        view_.ShowValue(picCStyle(k), color);
    }
    view_.PaintScheme(scheme);
}

}  // namespace norvela
