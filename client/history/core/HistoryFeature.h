#pragma once
// The history as the main window's rules see it: records every new measurement, raises
// the frost and heat alerts, tells whether the tray digits are stale, gives the tooltip's
// third line and what a history window is made from. Options come from section History.
// The same on every platform: the faces only draw the window and the notice.

#include <functional>
#include <memory>
#include <string>

#include "client/core/ClientState.h"
#include "client/core/Clock.h"
#include "client/core/Timer.h"
#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryRecorder.h"
#include "client/history/core/HistoryView.h"
#include "client/history/core/ThresholdAlert.h"

namespace norvela {

class HistoryFeature final {
public:
    struct Hooks {
        // The tooltip and the tray icon again (RefreshTemperature when no age notice shows).
        std::function<void()> refreshTemperature;
        // The tray icon alone.
        std::function<void()> refreshTrayIcon;
        // A notice at the tray icon (a frost or heat alert): title, text.
        std::function<void(const std::string& title, const std::string& text)> notify;
        // A new or corrected reading was recorded: a history window on screen reloads.
        std::function<void()> recorded;
    };

    // databasePath: the history file, UTF-8 (made with its folder on the first reading).
    HistoryFeature(const ClientState& state, SettingsStore& store, const Clock& clock,
                   TimerFactory& timers, const std::string& databasePath, Hooks hooks);
    ~HistoryFeature();
    HistoryFeature(const HistoryFeature&) = delete;
    HistoryFeature& operator=(const HistoryFeature&) = delete;

    // An accepted data reply from `fromAddress` (the measurement is in the state).
    void DataReply(const std::string& fromAddress);
    // "\r\n" and today's range and trend when the option is on, and the history's fault
    // when it has one; else empty.
    std::string TrayTipLine() const;
    // The tray digits are drawn in grey: the option is on and the data is stale.
    bool TrayMuted() const;
    // Where a history window reads (a read-only view of the file, the recorder's buckets,
    // its state, today's figures). Asks the recorder for the long charts' year.
    HistorySources WindowSources();
    // Options changed (in the history window or the options dialog): stored and applied.
    void ApplyOptions(const HistoryOptions& options);
    // The stored options again (the options dialog wrote them).
    void ReloadOptions() { ApplyOptions(ReadHistoryOptions(store_)); }

    const HistoryOptions& Options() const { return options_; }
    HistoryRecorder& Recorder() { return *recorder_; }
    // Today's figures in shown values.
    DayStats Today() const;

private:
    void StaleTick();
    // Once, at the first reading: the alerts take their side from the stored readings.
    void PrimeAlerts(UtcSeconds instant);
    // The history's state for the tooltip, empty when all is well.
    std::string StatusLine() const;

    const ClientState& state_;
    SettingsStore& store_;
    const Clock& clock_;
    std::string path_;
    Hooks hooks_;
    HistoryOptions options_;
    std::unique_ptr<HistoryRecorder> recorder_;
    ThresholdAlert frost_, heat_;
    DateTime lastReply_;
    bool muted_ = false;  // as last drawn
    bool alertsPrimed_ = false;
    std::unique_ptr<Timer> staleTimer_;
};

}  // namespace norvela
