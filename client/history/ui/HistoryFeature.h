#pragma once
// The history as the main window sees it: records every new measurement, raises the
// frost and heat alerts, tells whether the tray digits are stale, gives the tooltip's
// third line and opens the history window. Options come from section History.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "client/core/ClientState.h"
#include "client/core/Clock.h"
#include "client/core/Timer.h"
#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryRecorder.h"
#include "client/history/core/ThresholdAlert.h"

class QWidget;

namespace norvela {

class HistoryWindow;

// $XDG_DATA_HOME/Norvela/history.sqlite (by default ~/.local/share/Norvela/history.sqlite).
QString HistoryDatabasePath();

class HistoryFeature final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The tooltip and the tray icon again (RefreshTemperature when no age notice shows).
        std::function<void()> refreshTemperature;
        // The tray icon alone.
        std::function<void()> refreshTrayIcon;
        // A desktop notification at the tray icon.
        std::function<void(const QString& title, const QString& text)> notify;
    };

    HistoryFeature(const ClientState& state, SettingsStore& store, const Clock& clock,
                   TimerFactory& timers, const QString& databasePath, Hooks hooks);
    ~HistoryFeature() override;

    // An accepted data reply from `fromAddress` (the measurement is in the state).
    void DataReply(const std::string& fromAddress);
    // "\n" and today's range and trend when the option is on, else empty.
    QString TrayTipLine() const;
    // The tray digits are drawn in grey: the option is on and the data is stale.
    bool TrayMuted() const;
    // "История…": shows the window (made on first use, from the history window module)
    // with the current scheme. A module that cannot be loaded is reported in a message
    // box; the client goes on without the window.
    void ShowWindow();
    // Options changed in the window: stored and applied.
    void ApplyOptions(const HistoryOptions& options);

    const HistoryOptions& Options() const { return options_; }
    HistoryRecorder& Recorder() { return *recorder_; }
    HistoryWindow* Window() const { return window_.get(); }

private:
    DayStats Today() const;
    void StaleTick();
    // Once, at the first reading: the alerts take their side from the stored readings.
    void PrimeAlerts(UtcSeconds instant);
    // The history's state for the tooltip, empty when all is well.
    std::string StatusLine() const;

    const ClientState& state_;
    SettingsStore& store_;
    const Clock& clock_;
    QString path_;
    Hooks hooks_;
    HistoryOptions options_;
    std::unique_ptr<HistoryRecorder> recorder_;
    ThresholdAlert frost_, heat_;
    DateTime lastReply_;
    bool muted_ = false;  // as last drawn
    bool alertsPrimed_ = false;
    std::unique_ptr<Timer> staleTimer_;
    std::unique_ptr<HistoryWindow> window_;
};

}  // namespace norvela
