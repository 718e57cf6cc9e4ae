#pragma once
// frmOptions on Win32: the options dialog of the dialog resource IDD_OPTIONS. It edits
// every option, previews the tray icon, the transparency and the colour scheme while
// open, and stores on OK (and on Cancel during a first run) through the core's
// CloseOptions. Scroll bars serve as spin controls; the coloured push buttons are
// owner-drawn.

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "client/settings/core/OptionsMapping.h"
#include "client/settings/core/SchemeEditor.h"

namespace norvela {

struct ClientState;
class SettingsStore;
class OptionsHost;
class AutorunTarget;

// The colour chooser: the full chooser owned by `owner` with `initial` preselected;
// `initial` when cancelled. The sixteen custom colours live for the whole process.
Color SelectColor(Color initial, HWND owner);

// The input box of the scheme editor; empty when cancelled or left empty.
std::string ShowInputBox(HWND owner, std::string_view prompt, std::string_view title,
                         std::string_view proposed);

class frmOptions final : private SchemeEditorUi {
public:
    frmOptions(ClientState& state, SettingsStore& store, OptionsHost& host, AutorunTarget& autorun,
               std::string autorunEntry);
    ~frmOptions() override;
    frmOptions(const frmOptions&) = delete;
    frmOptions& operator=(const frmOptions&) = delete;

    // Shows the dialog modally and returns when it has closed.
    void ShowModal(HWND owner);
    // Creates the dialog without a modal loop (tests): it is loaded and shown; closing
    // destroys it.
    HWND Create(HWND owner);

    HWND Window() const { return dialog_; }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    // Bar positions in the dialog's own numbers (OptionsMapping.h).
    int Position(int barId) const;
    void SetPosition(int barId, int position);
    // A click on a control, as the user would make it.
    void Click(int id);

    // Paints the dialog, its sample boxes included, with a scheme.
    void ApplySchemeToOptions(const ColorScheme& scheme);
    const ColorScheme& Painted() const { return painted_; }
    Color BoxColor(int id) const;

    // The questions to the user; tests replace them.
    std::function<Color(Color initial)> ChooseColor;
    std::function<std::string(std::string_view prompt, std::string_view title,
                              std::string_view proposed)>
        AskText;
    std::function<void()> BuiltInNotice;

private:
    static LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Init();
    void Load();
    void OnCommand(int id, int code);
    void OnScroll(HWND bar, int request);
    void OnBarChanged(int barId);
    void OnDiffTimeToggled();
    void OnIconKindChanged();
    void OnColorBoxClicked(int id);
    void SetBoxColor(int id, Color color);
    void SetText(int id, const std::string& text);
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);
    void DrawButton(const DRAWITEMSTRUCT& item);
    HBRUSH Brush(COLORREF colour);
    // The closing action: 1 confirm, 0 cancel.
    void CloseWith(int i);

    // SchemeEditorUi
    void ShowSchemeList(const std::vector<std::string>& names, int selected) override;
    void ApplyColorScheme(const ColorScheme& scheme) override;
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view proposed) override;
    Color SelectColor(Color initial) override;
    void ShowBuiltInNotice() override;

    ClientState& state_;
    SettingsStore& store_;
    OptionsHost& host_;
    AutorunTarget& autorun_;
    std::string autorunEntry_;
    SchemeEditor schemes_;
    TrayIconStyle savedTrayStyle_;
    HWND dialog_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT boldFont_ = nullptr;
    HFONT serifFont_ = nullptr;
    bool modal_ = false;
    bool modifierHeld_ = false;  // set while the load step positions the poll bar
    bool transLoading_ = false;
    bool closing_ = false;
    ColorScheme painted_;
    std::array<Color, 32> boxColors_{};  // colour boxes by id - IDC_PICMSGCOLOR
    std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
};

// The whole dialog as the main window shows it: modal, with the registry's Run key.
void ShowOptionsDialog(HWND owner, ClientState& state, SettingsStore& store, OptionsHost& host);

}  // namespace norvela
