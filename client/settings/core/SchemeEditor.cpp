/*
 * Keeps a working copy of the scheme list and a selection while the dialog is open; each preview
 * is written into the client state's current-scheme slot (Schemes[DefCScheme]) and painted through
 * the UI, while working_ itself changes only by adding, deleting, renaming and recolouring. Open
 * must run first, as it fills the working list and the saved scheme that Cancel restores.
 * Recolour, Delete and Rename refuse indices 0 and 1, the two built-in schemes. Commit replaces
 * the state's list and selection with the working ones and writes them, with the tray style, to
 * the store.
 */
#include "client/settings/core/SchemeEditor.h"

#include "client/core/ClientState.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/core/TextForms.h"

namespace norvela {

void SchemeEditor::Open() {
    working_ = state_.Schemes;
    selected_ = state_.DefCScheme;
    // The scheme shown on opening, kept so Cancel can put it back into the slot.
    saved_ = state_.Schemes.at(state_.DefCScheme);
    ui_.ShowSchemeList(Names(), selected_);
    Select(selected_);
}

void SchemeEditor::Select(int index) {
    selected_ = index;
    // Only the slot at DefCScheme changes; DefCScheme itself stays until Commit stores the new
    // selection.
    state_.Schemes.at(state_.DefCScheme) = working_.at(index);
    ui_.ApplyColorScheme(working_[index]);
}

bool SchemeEditor::RefuseBuiltIn() {
    if (selected_ > 1) {
        return false;
    }
    ask_.ShowBuiltInNotice();
    return true;
}

void SchemeEditor::Recolour(int k) {
    if (RefuseBuiltIn()) {
        return;
    }
    ColorScheme& scheme = working_.at(selected_);
    Color& field = scheme.*kEditableSchemeFields.at(k);
    const Color chosen = ask_.SelectColor(field);
    // A cancelled chooser returns the old colour, so the scheme stays untouched.
    if (chosen == field) {
        return;
    }
    field = chosen;
    // The slot follows the preview, so a display refresh meanwhile paints it too.
    state_.Schemes.at(state_.DefCScheme) = scheme;
    ui_.ApplyColorScheme(scheme);
}

void SchemeEditor::Add() {
    // The proposed name counts the schemes beyond the first: with three schemes it is "MyScheme2".
    const std::string name = ask_.InputBox(kSchemeNamePrompt, kAddSchemeTitle,
                                           "MyScheme" + std::to_string(working_.size() - 1));
    if (name.empty()) {
        return;
    }
    // Entry 0 is copied, so the new scheme starts with its colours and only the name differs.
    ColorScheme added = working_.at(0);
    added.CSN = name;
    working_.push_back(added);
    const int index = static_cast<int>(working_.size()) - 1;
    ui_.ShowSchemeList(Names(), index);
    Select(index);
}

void SchemeEditor::Delete() {
    if (RefuseBuiltIn()) {
        return;
    }
    const bool last = selected_ == static_cast<int>(working_.size()) - 1;
    working_.erase(working_.begin() + selected_);
    // For example with four schemes and scheme 3 selected, 3 is removed and 2 is selected; a
    // middle scheme's successor moves into its index.
    const int next = last ? selected_ - 1 : selected_;
    ui_.ShowSchemeList(Names(), next);
    Select(next);
}

void SchemeEditor::Rename() {
    if (RefuseBuiltIn()) {
        return;
    }
    const std::string name =
        ask_.InputBox(kSchemeNamePrompt, kRenameSchemeTitle, working_.at(selected_).CSN);
    if (name.empty()) {
        return;
    }
    working_[selected_].CSN = name;
    // Only the list text changes; the preview keeps the same colours, so no Select is needed.
    ui_.ShowSchemeList(Names(), selected_);
}

void SchemeEditor::Commit(SettingsStore& store, const TrayIconStyle& tray) {
    StoreSchemesAndTray(store, state_, working_, selected_, tray);
}

void SchemeEditor::Cancel() {
    // Whatever preview the slot holds is replaced by the scheme saved at Open.
    state_.Schemes.at(state_.DefCScheme) = saved_;
    ui_.ApplyColorScheme(saved_);
}

std::vector<std::string> SchemeEditor::Names() const {
    std::vector<std::string> names;
    for (const ColorScheme& scheme : working_) {
        names.push_back(scheme.CSN);
    }
    return names;
}

void StoreSchemesAndTray(SettingsStore& store, ClientState& state,
                         const std::vector<ColorScheme>& working, int selected,
                         const TrayIconStyle& tray) {
    // Clearing the whole section drops keys of schemes deleted during editing.
    store.DeleteSettingsSection(kSectionColor);  // absent on a first store: nothing to delete
    state.Schemes = working;
    state.CSchemeCount = static_cast<std::int16_t>(working.size());
    state.DefCScheme = static_cast<std::int16_t>(selected);
    store.WriteSetting(kSectionColor, "DefCScheme", WriteInteger(state.DefCScheme));
    store.WriteSetting(kSectionColor, "CSchemeCount", WriteInteger(state.CSchemeCount));
    // Counts of 2 or less mean only the built-in schemes, whose colours are not written.
    if (state.CSchemeCount > 2) {
        StoreUserSchemes(store, state);
    }
    state.TrayStyle = tray;
    store.WriteSetting(kSectionSettings, "TrayTrans", WriteInteger(tray.Transparent));
    store.WriteSetting(kSectionSettings, "TIShow", WriteInteger(tray.IconKind));
    store.WriteSetting(kSectionSettings, "TIBold", WriteInteger(tray.Bold));
    for (std::size_t i = 0; i < tray.Colors.size(); ++i) {
        store.WriteSetting(kSectionSettings, "TICol" + std::to_string(i),
                           WriteColor(tray.Colors[i]));
    }
}

void StoreUserSchemes(SettingsStore& store, const ClientState& state) {
    // Indices 0 and 1 are skipped; each user scheme i writes keys like "CSN3" and "CSF3" for i =
    // 3.
    for (int i = 2; i < state.CSchemeCount; ++i) {
        const ColorScheme& s = state.Schemes.at(i);
        const std::string n = std::to_string(i);
        auto color = [&](std::string_view stem, Color c) {
            store.WriteSetting(kSectionColor, std::string(stem) + n, WriteColor(c));
        };
        store.WriteSetting(kSectionColor, "CSN" + n, s.CSN);
        color("CSF", s.CSF);
        color("CSNa", s.CSNa);
        color("CSDB", s.CSDB);
        color("CSDF", s.CSDF);
        color("CST", s.CST);
        color("CSOWB", s.CSOWB);
        color("CSOWF", s.CSOWF);
        color("CSOBB", s.CSOBB);
        color("CSOBF", s.CSOBF);
        store.WriteSetting(kSectionColor, "CSI" + n, WriteColorPair(s.CSI));
        store.WriteSetting(kSectionColor, "CSL" + n, WriteColorPair(s.CSL));
    }
}

}  // namespace norvela
