#pragma once
// The options dialog apart from its face: the controls' values, the load step, every
// event rule (enabling, value mappings, tray previews, scheme editing) and the closing
// action. A face builds its controls from OptionsTable(), forwards the user's changes
// and clicks here and shows what the model tells its OptionsView.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/settings/core/OptionsLayout.h"
#include "client/settings/core/SchemeEditor.h"
#include "client/tray/core/TrayIconStyle.h"

namespace norvela {

struct ClientState;
class SettingsStore;
class OptionsHost;
class AutorunTarget;

// What the model asks of the face that draws the dialog.
class OptionsView : public OptionsQuestions {
public:
    // A control's value as the model holds it (OptionsControl::Kind says what it means).
    // Showing it must not come back as a change.
    virtual void ShowValue(ControlId id, std::int64_t value) = 0;
    // The text of a value box.
    virtual void ShowText(ControlId id, const std::string& text) = 0;
    virtual void ShowEnabled(ControlId id, bool enabled) = 0;
    // The entries of a list and the selected one.
    virtual void ShowList(ControlId id, const std::vector<std::string>& entries, int selected) = 0;
    // Paints the dialog in a scheme; the sample boxes come as their own values.
    virtual void PaintScheme(const ColorScheme& scheme) = 0;
    // Shift, Ctrl or Alt is held now.
    virtual bool ModifierHeld() const = 0;
    // The closing action is done: the dialog goes away.
    virtual void Unload(bool confirmed) = 0;
};

class OptionsModel final : private SchemeEditorUi {
public:
    OptionsModel(ClientState& state, SettingsStore& store, OptionsHost& host,
                 AutorunTarget& autorun, std::string autorunEntry, OptionsView& view);

    // The load step: every control from the client state, each setting running its
    // change handling as the user's change would (the view has the design values).
    void Load();
    // The user changed a control's value (check box, option button, bar, list, and a
    // button-like box pressed: value 1).
    void Change(ControlId id, std::int64_t value);
    // The user clicked a colour box, a button-like box or a command button.
    void Click(ControlId id);
    // The closing action: OK (confirm) or Cancel. Later events do nothing.
    void Close(bool confirm);

    std::int64_t Value(ControlId id) const { return controls_.at(id).Value; }
    const std::string& Text(ControlId id) const { return controls_.at(id).Text; }
    bool Enabled(ControlId id) const { return controls_.at(id).Enabled; }
    bool Closed() const { return closed_; }

private:
    struct Control {
        std::int64_t Value = 0;
        std::string Text;
        bool Enabled = true;
    };

    // Sets a value as the load step and the rules do: shown, then handled as a change.
    void Set(ControlId id, std::int64_t value);
    void Handle(ControlId id);
    void SetText(ControlId id, const std::string& text);
    void SetEnabled(ControlId id, bool enabled);
    void OnPollChanged();
    void OnIconKindChanged();
    void OnTrayColorClicked(int i);

    // SchemeEditorUi
    void ShowSchemeList(const std::vector<std::string>& names, int selected) override;
    void ApplyColorScheme(const ColorScheme& scheme) override;

    ClientState& state_;
    SettingsStore& store_;
    OptionsHost& host_;
    AutorunTarget& autorun_;
    std::string autorunEntry_;
    OptionsView& view_;
    SchemeEditor schemes_;
    std::map<ControlId, Control> controls_;
    TrayIconStyle savedTrayStyle_;
    bool modifierHeld_ = false;  // set while the load step positions the poll bar
    bool transLoading_ = false;
    bool closed_ = false;
};

}  // namespace norvela
