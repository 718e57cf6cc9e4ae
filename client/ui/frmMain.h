#pragma once
// The full view and the client's main window: it owns the client state, the rules
// (ClientCore), the compact view, the pop-up menu and the tray icon; it runs the
// start-up sequence and the shutdown, paints what the rules decide and forwards the
// user's actions to them.

#include <QAction>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "client/core/ClientCore.h"
#include "client/core/ClientState.h"
#include "client/settings/core/OptionsHost.h"

namespace norvela {

class frmWinTemper;
class HistoryFeature;
class TrayIcon;
class WindowPlace;

class frmMain final : public QWidget, public OptionsHost, private ClientView {
    Q_OBJECT

public:
    // What the window needs from the program around it.
    struct Platform {
        ClientSocket& socket;
        SettingsStore& store;
        ProgramLauncher& launcher;
        const Clock& clock;
        TimerFactory& timers;
        std::string_view buildTag;  // "Vorn_A_" or "Vorn_X_"
        bool rebindOnError;         // the socket's Error event binds the socket again
        // The desktop has a notification area now (one may appear or go away at any time).
        std::function<bool()> trayAvailable;
        // Shows the bind-failure message box (title, text).
        std::function<void(const QString&, const QString&)> showCriticalMessage;
        // Shows the options dialog modally.
        std::function<void(frmMain&)> showOptions;
    };

    explicit frmMain(const Platform& platform);
    ~frmMain() override;

    // The start-up sequence. False when the program must end at once (bind failure, or
    // shut down while the first-run dialog was open).
    bool Load();
    // The start-up failed (the bind): the program ends with nothing saved.
    bool StartFailed() const { return startFailed_; }
    // QueryUnload and Unload: removes the tray icon, writes the window state and the last
    // measurement, stops every timer and socket event, then emits finished(). Runs once.
    void Shutdown();
    // A termination signal or log-out: Shutdown, also before the event loop runs (the
    // first-run dialog, the bind-failure message: their modal windows are closed, so the
    // start-up goes on and ends). Any number of times.
    void EndNow();

    // Public methods of the main window.
    void Opros() { core_->Opros(); }
    void SetTemperFormat();
    void mnuPopUpShow_Click();
    void SetViewMode(int view, bool keepPositions);
    void FitTemperatureWidth();
    // A format chosen in the menu.
    void ChooseFormat(int index);
    void SaveTemper2Reg() { core_->SaveTemper2Reg(); }
    // "Настройка" in the menu.
    void mnuOptions_Click();
    // "История…" in the menu.
    void mnuHistory_Click();

    // OptionsHost.
    void RefreshTrayIcon() override;
    void ApplyTransparency(int level) override;
    void ApplySchemeToMain(const ColorScheme& scheme) override;
    void RefreshTemperature() override { core_->RefreshTemperature(); }
    void CheckNewVer() override { core_->CheckNewVer(); }
    void CorrectDifTimer() override { core_->CorrectDifTimer(); }

    // Fills the format items and the check marks of the pop-up menu without showing it.
    void PrepareFormatMenu();

    ClientState& State() { return state_; }
    frmWinTemper& WinTemper() { return *winTemper_; }
    TrayIcon& Tray() { return *tray_; }
    HistoryFeature* History() { return history_.get(); }
    QMenu& PopUp() { return *mnuPopUp; }

    // Controls (names of the design).
    QGroupBox* fram0;
    QGroupBox* fram1;
    QLabel* lblDate;
    QLabel* lblTime;
    QLabel* lblTemper;
    QLabel* lbl0;
    QLabel* lbl1;
    QLabel* lblGrad;
    QWidget* picInd;
    QMenu* mnuPopUp;
    QAction* mnuPopUpShow;
    std::array<QAction*, 2> mnuVid{};
    std::array<QAction*, 10> mnuFormat{};
    QAction* mnuHistory;
    QAction* mnuOptions;
    QAction* mnuPopUpExit;

signals:
    // Shutdown has written everything; the program may end.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ClientView.
    void SetIndicatorTip(const std::string& tip) override;
    void SetIndicatorColor(Color color) override;
    void ShowMeasurementTexts(const std::string& date, const std::string& time) override;
    void ShowTemperature(const TemperatureDisplay& display) override;
    void ShowAge(const std::string& text, Color color) override;

    void BuildControls();
    void BuildMenu();
    // Every text that must be read whole in a size that fits its box.
    void FitTexts();
    void HideMinimised();
    QWidget* CurrentWindow();
    WindowPlace& PlaceOf(const QWidget* window);
    bool TrayAvailable() const;
    int Px(double twips) const;
    double Twips(int pixels) const;

    Platform platform_;
    const QFont temperFont_;  // design face of both temperature labels
    const QFont dateFont_;    // design face of the date and time boxes
    ClientState state_;
    std::optional<ClientCore> core_;
    std::unique_ptr<frmWinTemper> winTemper_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<HistoryFeature> history_;
    WindowPlace* mainPlace_ = nullptr;  // where each window stands, frame included
    WindowPlace* winPlace_ = nullptr;
    QIcon programIcon_;
    bool shutDown_ = false;
    bool startFailed_ = false;
    std::optional<std::pair<QWidget*, QPoint>> dragFrom_;  // window and where a button went down
};

}  // namespace norvela
