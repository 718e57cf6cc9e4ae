#pragma once
// Editing the colour schemes while the options dialog is open: a working copy of the
// scheme list, previews in the current-scheme slot, and storing section "Color".

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "client/settings/core/ColorScheme.h"
#include "client/tray/core/TrayIconStyle.h"

namespace norvela {

struct ClientState;
class SettingsStore;

// The nine fields the dialog shows as sample boxes 0..8, in row order.
inline constexpr std::array<Color ColorScheme::*, 9> kEditableSchemeFields{
    &ColorScheme::CSF,   &ColorScheme::CSNa,  &ColorScheme::CSDB,
    &ColorScheme::CSDF,  &ColorScheme::CST,   &ColorScheme::CSOWB,
    &ColorScheme::CSOWF, &ColorScheme::CSOBB, &ColorScheme::CSOBF};

inline constexpr std::string_view kSchemeNamePrompt = "Введите название цветовой схемы";
inline constexpr std::string_view kAddSchemeTitle = "Добавление цветовой схемы";
inline constexpr std::string_view kRenameSchemeTitle = "Изменение цветовой схемы";
inline constexpr std::string_view kBuiltInNoticeText = "Два встроенных стиля не редактируются";
inline constexpr std::string_view kBuiltInNoticeTitle = "Создайте собстенную цветовую схему...";

// The questions the options dialog asks the user.
class OptionsQuestions {
public:
    virtual ~OptionsQuestions() = default;
    // The name the user typed; empty when left empty or cancelled.
    virtual std::string InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view proposed) = 0;
    // The chosen colour; `initial` when the chooser is cancelled.
    virtual Color SelectColor(Color initial) = 0;
    virtual void ShowBuiltInNotice() = 0;
};

// What the editor shows in the dialog.
class SchemeEditorUi {
public:
    virtual ~SchemeEditorUi() = default;
    // Fills the scheme list with these names and selects `selected`, without
    // running the selection handling again.
    virtual void ShowSchemeList(const std::vector<std::string>& names, int selected) = 0;
    // Paints the main windows and the dialog with the scheme.
    virtual void ApplyColorScheme(const ColorScheme& scheme) = 0;
};

class SchemeEditor {
public:
    SchemeEditor(ClientState& state, SchemeEditorUi& ui, OptionsQuestions& ask)
        : state_(state), ui_(ui), ask_(ask) {}

    // Working list := Schemes, selection := DefCScheme, saved scheme := the current
    // one; shows the list and selects the current scheme.
    void Open();
    // Selection := index; the current-scheme slot previews it.
    void Select(int index);
    // Sample box k (0..8) of a user scheme takes a colour from the chooser.
    void Recolour(int k);
    // Appends a copy of "Default" under a name the user gives, and selects it.
    void Add();
    // Removes the selected user scheme; the next one (or, for the last, the one
    // before) is selected.
    void Delete();
    // Gives the selected user scheme a new name.
    void Rename();
    // StoreSchemesAndTray with the working list and selection.
    void Commit(SettingsStore& store, const TrayIconStyle& tray);
    // The current-scheme slot gets the saved scheme back and is painted.
    void Cancel();

    const std::vector<ColorScheme>& Working() const { return working_; }
    int Selected() const { return selected_; }
    const ColorScheme& Saved() const { return saved_; }

private:
    bool RefuseBuiltIn();
    std::vector<std::string> Names() const;

    ClientState& state_;
    SchemeEditorUi& ui_;
    OptionsQuestions& ask_;
    std::vector<ColorScheme> working_;  // W; its size is N
    int selected_ = 0;                  // S
    ColorScheme saved_;                 // V
};

// Commits the working list (Schemes, DefCScheme, CSchemeCount) and the tray style,
// then rewrites section "Color" from scratch and the tray keys.
void StoreSchemesAndTray(SettingsStore& store, ClientState& state,
                         const std::vector<ColorScheme>& working, int selected,
                         const TrayIconStyle& tray);

// Writes the twelve keys of each user scheme 2 .. CSchemeCount - 1.
void StoreUserSchemes(SettingsStore& store, const ClientState& state);

}  // namespace norvela
