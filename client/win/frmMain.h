#pragma once
// The full view and the client's main window on Win32: it owns the client state, the
// rules (ClientCore), the compact view, the pop-up menu and the tray icon; it runs the
// start-up sequence and the shutdown, paints what the rules decide and forwards the
// user's actions to them. Both windows are owned by a hidden top-level window, which
// keeps them out of the taskbar and receives the tray icon's messages, "TaskbarCreated"
// and the end of the session.

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/ClientCore.h"
#include "client/core/ClientState.h"
#include "client/settings/core/OptionsHost.h"
#include "client/tray/win/DigitalIcon.h"
#include "client/tray/win/TrayIcon.h"

namespace norvela {

// Window class names (tests and tools find the windows by them).
inline constexpr wchar_t kOwnerClass[] = L"Norvela.Owner";
inline constexpr wchar_t kMainClass[] = L"Norvela.frmMain";
inline constexpr wchar_t kCompactClass[] = L"Norvela.frmWinTemper";

// Pop-up menu command identifiers.
enum MenuCommand : UINT {
    kCmdShow = 100,
    kCmdView0 = 110,    // kCmdView0 + view
    kCmdFormat0 = 120,  // kCmdFormat0 + format index
    kCmdOptions = 140,
    kCmdExit = 141,
};

// A painted label of the design: place in client pixels, text, look, tooltip.
struct PaintedLabel {
    RECT Rect{};
    std::wstring Text;
    HFONT Font = nullptr;
    COLORREF Fore = 0;
    std::optional<COLORREF> Back;  // none: transparent
    bool Border = false;
    bool ShrinkToFit = false;  // the text is never clipped: a smaller face when needed
};

class frmMain final : public OptionsHost, private ClientView {
public:
    struct Platform {
        ClientSocket& socket;
        SettingsStore& store;
        ProgramLauncher& launcher;
        const Clock& clock;
        TimerFactory& timers;
        std::string_view buildTag;  // "Vorn_A_" or "Vorn_X_"
        bool rebindOnError;         // the socket's Error event binds the socket again
        // Shows the bind-failure message box (title, text).
        std::function<void(const std::string&, const std::string&)> showCriticalMessage;
        // Shows the options dialog modally; empty while there is none.
        std::function<void(frmMain&)> showOptions;
    };

    explicit frmMain(const Platform& platform);
    ~frmMain() override;
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // The start-up sequence. False when the program must end at once (bind failure).
    bool Load();
    // QueryUnload and Unload: removes the tray icon, writes the window state and the
    // last measurement, stops every timer and socket event, destroys the windows and
    // ends the message loop. Runs once.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

    // Public methods of the main window.
    void Opros() { core_->Opros(); }
    void SetTemperFormat();
    void mnuPopUpShow_Click();
    void SetViewMode(int view, bool keepPositions);
    void FitTemperatureWidth();
    void ChooseFormat(int index);
    void mnuOptions_Click();
    // Runs a command of the pop-up menu.
    void MenuCommand(UINT command);
    // Fills the format items and the check marks of the pop-up menu without showing it.
    void PrepareFormatMenu();

    // OptionsHost.
    void RefreshTrayIcon() override;
    void ApplyTransparency(int level) override;
    void ApplySchemeToMain(const ColorScheme& scheme) override;
    void RefreshTemperature() override { core_->RefreshTemperature(); }
    void CheckNewVer() override { core_->CheckNewVer(); }
    void CorrectDifTimer() override { core_->CorrectDifTimer(); }

    ClientState& State() { return state_; }
    HWND Window() const { return hwnd_; }
    HWND CompactWindow() const { return compact_; }
    HWND OwnerWindow() const { return owner_; }
    HMENU PopUp() const { return mnuPopUp_; }
    TrayIcon& Tray() { return *tray_; }
    const PaintedLabel& TemperatureLabel() const { return lblTemper_; }
    const PaintedLabel& CompactTemperatureLabel() const { return compactTemper_; }

private:
    // ClientView.
    void SetIndicatorTip(const std::string& tip) override;
    void SetIndicatorColor(Color color) override;
    void ShowMeasurementTexts(const std::string& date, const std::string& time) override;
    void ShowTemperature(const TemperatureDisplay& display) override;
    void ShowAge(const std::string& text, Color color) override;

    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateWindows();
    void BuildLayout();
    void BuildMenu();
    void AddTool(HWND window, UINT id, const RECT& rect, const std::wstring& text);
    void SetToolText(HWND window, UINT id, const std::wstring& text);
    void SetToolRect(HWND window, UINT id, const RECT& rect);
    void PaintMain(HDC dc);
    void PaintCompact(HDC dc);
    void HideMinimised();
    HWND CurrentWindow() const;
    RECT WindowRect(HWND window) const;
    int Px(double twips) const;
    void Invalidate();

    Platform platform_;
    ClientState state_;
    std::optional<ClientCore> core_;
    HINSTANCE instance_;
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
    HWND compact_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND compactTooltip_ = nullptr;
    HMENU mnuPopUp_ = nullptr;
    HMENU mnuVid_ = nullptr;
    HMENU mnuFrmt_ = nullptr;
    HICON programIcon_ = nullptr;
    UINT taskbarCreated_ = 0;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<TrayPicture> trayPicture_;

    // Fonts of the design.
    HFONT frameFont_ = nullptr;
    HFONT dateFont_ = nullptr;
    HFONT temperFont_ = nullptr;
    HFONT creditFont_ = nullptr;

    // The design's controls, painted.
    RECT fram0_{};
    RECT fram1_{};
    RECT picInd_{};
    std::wstring fram0Caption_;
    PaintedLabel lblDate_;
    PaintedLabel lblTime_;
    PaintedLabel lblTemper_;
    PaintedLabel lbl0_;
    PaintedLabel lbl1_;
    PaintedLabel compactTemper_;
    COLORREF formColor_ = 0;
    COLORREF captionColor_ = 0;
    COLORREF indicatorColor_ = 0;

    bool shutDown_ = false;
    std::optional<std::pair<HWND, POINT>> dragFrom_;  // window and where a button went down
};

}  // namespace norvela
