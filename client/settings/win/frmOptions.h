#pragma once
// frmOptions on Win32: the options dialog's Win32 face. Its dialog template is built at
// run time from the control table; it forwards the user's changes to the options model
// and shows what the model says (client/settings/core/OptionsModel.h holds every rule).
// Scroll bars serve as spin controls; the button-like boxes are owner-drawn.

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/settings/core/OptionsModel.h"

namespace norvela {

struct ClientState;
class SettingsStore;
class OptionsHost;
class AutorunTarget;
class DialogTemplate;

// The options dialog's template, from the control table.
DialogTemplate OptionsTemplate();

class frmOptions : private OptionsView {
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
    HWND Item(ControlId id) const { return GetDlgItem(dialog_, id); }
    const ColorScheme& Painted() const { return painted_; }

protected:
    // The questions to the user; tests replace them.
    Color SelectColor(Color initial) override;
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view proposed) override;
    void ShowBuiltInNotice() override;

private:
    static LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Init();
    // The bold and the serif font at a density, given to the controls that use them.
    void MakeFonts(UINT dpi);
    void OnCommand(ControlId id, int code);
    void OnScroll(HWND bar, int request);
    void DrawButton(const DRAWITEMSTRUCT& item);
    INT_PTR ControlColors(HDC dc, HWND control);
    HBRUSH Brush(COLORREF colour);

    // OptionsView
    void ShowValue(ControlId id, std::int64_t value) override;
    void ShowText(ControlId id, const std::string& text) override;
    void ShowEnabled(ControlId id, bool enabled) override;
    void ShowList(ControlId id, const std::vector<std::string>& entries, int selected) override;
    void PaintScheme(const ColorScheme& scheme) override;
    bool ModifierHeld() const override;
    void Unload(bool confirmed) override;

    OptionsModel model_;
    HWND dialog_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT boldFont_ = nullptr;
    HFONT serifFont_ = nullptr;
    bool modal_ = false;
    ColorScheme painted_;
    std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
};

// The whole dialog as the main window shows it: modal, with the registry's Run key.
void ShowOptionsDialog(HWND owner, ClientState& state, SettingsStore& store, OptionsHost& host);

}  // namespace norvela
