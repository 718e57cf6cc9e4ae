#pragma once
// The main window's rules, the same for every face: the start-up sequence, the orderly
// shutdown (whatever ends the program), the two views and the offset between them, the
// show/hide and minimise rules (also without a notification area), the mouse gestures,
// the window places in twips, the scheme colours of each element, the pop-up menu's
// captions and check marks. It owns the client state and the lower rules (ClientCore)
// and draws through a MainWindowView.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/ClientCore.h"
#include "client/core/ClientState.h"
#include "client/core/MainWindowView.h"
#include "client/settings/core/OptionsHost.h"

namespace norvela {

// How the start-up ended.
enum class StartResult {
    Running,  // the client runs: the event loop comes next
    Ended,    // ended in order while it waited (a signal, log-out during the first-run dialog)
    Failed,   // the socket could not be bound: nothing saved
};

// The colours of each element for a scheme.
MainWindowColors SchemeColors(const ColorScheme& scheme);

class MainWindow final : public OptionsHost, private ClientView {
public:
    struct Services {
        const Clock& clock;
        TimerFactory& timers;
        ClientSocket& socket;
        ProgramLauncher& launcher;
        SettingsStore& store;
        std::string_view buildTag;  // "Vorn_A_" or "Vorn_X_"
        bool rebindOnError;         // the socket's Error event binds the socket again
        std::string appFolder;      // the program's folder, ending in the path separator
        // The history file (UTF-8); empty: no history is recorded.
        std::string historyPath = {};
    };

    MainWindow(const Services& services, MainWindowView& view);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // The start-up sequence.
    StartResult Load();
    // The program's exit status: 1 after a failed start, else 0.
    int ExitStatus() const { return startFailed_ ? 1 : 0; }
    // QueryUnload and Unload, for every way of ending (the menu's "E&xit", closing a
    // window, log-off, a signal or console event): writes the window state and the
    // last measurement, removes the tray icon, stops every timer and socket event, hides
    // the windows and tells the face to end. Runs once; nothing runs after it.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

    // Public methods of the main window.
    void Opros();
    // Refreshes the format items and opens the pop-up menu.
    void SetTemperFormat();
    // The show/hide toggle of the current window.
    void mnuPopUpShow_Click();
    void SetViewMode(int view, bool keepPositions);
    void FitTemperatureWidth();
    // A format chosen in the menu.
    void ChooseFormat(int index);
    // "Настройка" in the menu.
    void mnuOptions_Click();
    // "История…" in the menu: the history window.
    void mnuHistory_Click();
    // The tray digits are drawn in grey (the history's stale rule).
    bool TrayMuted() const;
    // A window was minimised (the title-bar button, the system menu, Win+M, "show
    // desktop", another program).
    void Minimised();
    // The system's colours changed (high contrast, a theme): the schemes that use them
    // are painted again.
    void SystemColorsChanged();
    // Fills the format captions and check marks of the menu without opening it.
    void PrepareFormatMenu();
    const PopUpMenuLook& Menu() const { return menu_; }

    // The mouse on a temperature window.
    void MouseDown(TemperWindow window, MouseSpot spot, ScreenPoint at);
    void MouseMove(ScreenPoint at, bool buttonDown);
    void MouseUp(MouseSpot spot, MouseButton button);
    void DoubleClick(TemperWindow window, MouseSpot spot, MouseButton button);

    // OptionsHost.
    void RefreshTrayIcon() override;
    void ApplyTransparency(int level) override;
    void ApplySchemeToMain(const ColorScheme& scheme) override;
    void RefreshTemperature() override { core_.RefreshTemperature(); }
    void CheckNewVer() override { core_.CheckNewVer(); }
    void CorrectDifTimer() override { core_.CorrectDifTimer(); }

    ClientState& State() { return state_; }
    ClientCore& Core() { return core_; }
    // The history, once the client polls (and when it has a file).
    HistoryFeature* History() { return history_.get(); }
    SettingsStore& Store() { return services_.store; }

private:
    // ClientView: what the lower rules show, passed on to the face.
    void SetIndicatorTip(const std::string& tip) override;
    void SetIndicatorColor(Color color) override { view_.SetIndicatorColor(color); }
    void ShowMeasurementTexts(const std::string& date, const std::string& time) override {
        view_.ShowMeasurementTexts(date, time);
    }
    // The history's line joins the tray tooltip.
    void ShowTemperature(const TemperatureDisplay& display) override;
    void ShowAge(const std::string& text, Color color) override { view_.ShowAge(text, color); }

    // The steps of the start-up, in order.
    void ShowVersionAndBuildRequest();
    void ReadSettings();
    void ApplyStoredScheme();
    void PlaceStoredView();
    // False when the program was ended while the first-run dialog was open.
    bool AskProviderOnFirstRun();
    // False when the bind failed (the message has been shown).
    bool BindSocket();
    void StartPollingAndShow();
    void StartHistory();

    TemperWindow CurrentWindow() const;
    void HideFullMinimised();
    void SetShowCaption(const char* caption);
    int Px(double twips) const;

    Services services_;
    MainWindowView& view_;
    ClientState state_;
    ClientCore core_;
    PopUpMenuLook menu_;
    int temperLeft_ = 0;     // the full view's temperature label inside its frame, pixels
    double placeTwips_ = 0;  // twips per pixel of the stored window place
    bool shutDown_ = false;
    bool startFailed_ = false;
    // The window a button went down on and where, until the mouse moves far enough.
    std::optional<std::pair<TemperWindow, ScreenPoint>> dragFrom_;
    std::unique_ptr<HistoryFeature> history_;
};

}  // namespace norvela
