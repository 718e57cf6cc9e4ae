#pragma once
// The full view and the client's main window on Qt: it holds the main window's rules
// (MainWindow), the compact view, the pop-up menu and the tray icon, draws what the
// rules decide and forwards the user's actions to them.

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
#include <vector>

#include "client/core/MainWindow.h"
#include "common/ui/ShowAfterWithdrawal.h"

namespace norvela {

class frmWinTemper;
class HistoryWindow;
class TrayIcon;
class WindowPlace;

class frmMain final : public QWidget, private MainWindowView {
    Q_OBJECT

public:
    // What the window needs from the program around it.
    struct Platform {
        MainWindow::Services services;
        // The desktop has a notification area now (one may appear or go away at any time).
        std::function<bool()> trayAvailable;
        // Shows the bind-failure message box (title, text).
        std::function<void(const QString&, const QString&)> showCriticalMessage;
        // Shows the options dialog modally.
        std::function<void(frmMain&)> showOptions;
    };

    explicit frmMain(const Platform& platform);
    ~frmMain() override;

    // The start-up sequence. False when the program must end at once (see ExitStatus).
    bool Load() { return rules_->Load() == StartResult::Running; }
    int ExitStatus() const { return rules_->ExitStatus(); }
    // Every way of ending runs it; it emits finished() once everything is written.
    void Shutdown() { rules_->Shutdown(); }
    // A termination signal or log-out: Shutdown, also before the event loop runs (the
    // first-run dialog, the bind-failure message: their modal windows are closed, so the
    // start-up goes on and ends). Any number of times.
    void EndNow();

    // The rules, under the names of the main window's public methods.
    MainWindow& Rules() { return *rules_; }
    ClientState& State() { return rules_->State(); }
    void SetViewMode(int view, bool keepPositions) { rules_->SetViewMode(view, keepPositions); }
    void mnuPopUpShow_Click() { rules_->mnuPopUpShow_Click(); }
    void SetTemperFormat() { rules_->SetTemperFormat(); }
    void ChooseFormat(int index) { rules_->ChooseFormat(index); }
    void RefreshTemperature() { rules_->RefreshTemperature(); }
    void mnuHistory_Click() { rules_->mnuHistory_Click(); }

    frmWinTemper& WinTemper() { return *winTemper_; }
    TrayIcon& Tray() { return *tray_; }
    HistoryFeature* History() { return rules_->History(); }
    // The history window, once "История…" made it.
    HistoryWindow* HistoryView() const { return historyWindow_.get(); }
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
    void RefreshTrayIcon() override;
    // MainWindowView.
    double TwipsPerPixel() const override;
    int DragDistance() const override;
    bool TrayAvailable() const override;
    void SetCaption(const std::string& caption) override;
    ScreenPoint WindowPlace(TemperWindow window) const override;
    bool WindowPlacesKnown() const override;
    void MoveWindow(TemperWindow window, ScreenPoint place) override;
    ScreenSize WindowSize(TemperWindow window) const override;
    std::vector<ScreenRect> WorkAreas() const override;
    bool IsShown(TemperWindow window) const override;
    void ShowOnTop(TemperWindow window) override;
    void Hide(TemperWindow window) override;
    void DragWindow(TemperWindow window) override;
    void SetTemperatureBox(int left, int width) override;
    void PaintColors(const MainWindowColors& colors) override;
    void SetTransparency(int level) override;
    void PaintMenu(const PopUpMenuLook& look) override;
    void OpenMenu() override;
    void SetTrayIcon(bool added) override;
    void ShowCriticalMessage(const std::string& title, const std::string& text) override;
    void ShowOptions() override;
    void ShowHistory(HistoryFeature& history, const ColorScheme& scheme,
                     double correction) override;
    void HistoryRecorded() override;
    void ShowTrayNotice(const std::string& title, const std::string& text) override;
    void RaiseOptions() override;
    void Finished() override;

    void BuildControls();
    void BuildMenu();
    // Every text that must be read whole in a size that fits its box.
    void FitTexts();
    QWidget* Window(TemperWindow window) const;
    norvela::WindowPlace& PlaceOf(TemperWindow window) const;
    int Px(double twips) const;

    Platform platform_;
    const QFont temperFont_;  // design face of both temperature labels
    const QFont dateFont_;    // design face of the date and time boxes
    std::unique_ptr<frmWinTemper> winTemper_;
    std::optional<MainWindow> rules_;  // after the windows, before what follows its state
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<HistoryWindow> historyWindow_;
    norvela::WindowPlace* mainPlace_ = nullptr;  // where each window stands, frame included
    norvela::WindowPlace* winPlace_ = nullptr;
    ShowAfterWithdrawal* shows_ = nullptr;  // a show right after a hide waits for the hide
    QIcon programIcon_;
};

}  // namespace norvela
