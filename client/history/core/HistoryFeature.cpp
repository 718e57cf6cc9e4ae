/*
 * Joins the client state to a HistoryRecorder, a frost alert, a heat alert and a stale-check
 * timer. Each accepted measurement takes one path through DataReply: it is recorded, the alerts
 * are primed once from the stored readings, the enabled alerts are fed the shown value, and then
 * the tooltip or tray icon is refreshed. Options are read from the settings store at construction,
 * and ApplyOptions writes them back. The recorder writes through its own store with a long busy
 * wait, while each history window opens a separate read-only store with a short one.
 */
#include "client/history/core/HistoryFeature.h"

#include <filesystem>
#include <system_error>

#include "client/history/core/SqliteHistoryStore.h"
#include "client/history/core/StaleTray.h"

namespace norvela {

namespace {

// The recorder's thread may wait this long for another program's lock; the window only
// briefly, it runs on the user-interface thread.
constexpr int kWriterBusyTimeoutMs = 2000;
constexpr int kReaderBusyTimeoutMs = 100;
// How often the stale rule is looked at while the option is on.
constexpr int kStaleCheckMs = 5000;

}  // namespace

HistoryFeature::HistoryFeature(const ClientState& state, SettingsStore& store, const Clock& clock,
                               TimerFactory& timers, const std::string& databasePath, Hooks hooks)
    : state_(state),
      store_(store),
      clock_(clock),
      path_(databasePath),
      hooks_(std::move(hooks)),
      options_(ReadHistoryOptions(store)),
      frost_(AlertDirection::Falling, options_.FrostLevel),
      heat_(AlertDirection::Rising, options_.HeatLevel),
      lastReply_(clock.Now()) {
    // The factory captures a copy of the path rather than this.
    recorder_ = std::make_unique<HistoryRecorder>(
        [path = path_](std::string& setAside) -> std::unique_ptr<HistoryStore> {
            return OpenHistoryForWriting(path, kWriterBusyTimeoutMs, setAside);
        },
        clock.NowUtcSeconds());
    // staleTimer_ is the last member declared, so it is destroyed first, before the members its
    // tick reads.
    staleTimer_ = timers.CreateTimer([this] { StaleTick(); });
    staleTimer_->SetInterval(kStaleCheckMs);
    // The timer runs only while the StaleTray option is on.
    staleTimer_->SetEnabled(options_.StaleTray);
}

HistoryFeature::~HistoryFeature() = default;

void HistoryFeature::DataReply(const std::string& fromAddress) {
    // Set first, so the TrayMuted call below sees this reply as fresh.
    lastReply_ = clock_.Now();
    // Taken before Record, so a change in the history's state can force a refresh below.
    const std::string statusBefore = StatusLine();
    const auto outcome = recorder_->Record(ToLocalSeconds(state_.MeasuredAt), state_.Temper,
                                           fromAddress, clock_.NowUtcSeconds());
    // Only a queued reading feeds the alerts. Without a last instant, 0 is used.
    if (outcome == HistoryRecorder::Outcome::Queued) {
        const UtcSeconds instant = recorder_->LastInstant().value_or(0);
        PrimeAlerts(instant);
        // Alerts work on shown values; PrimeAlerts adds the same TCorrect to the stored readings.
        const double shown = state_.Temper + state_.TCorrect;
        const std::string when = "Измерено " + state_.DateText + " в " + state_.TimeText;
        for (auto [on, alert] :
             {std::pair{options_.FrostAlert, &frost_}, std::pair{options_.HeatAlert, &heat_}}) {
            // A disabled alert is not fed at all, so it sees no readings while off.
            if (!on) {
                continue;
            }
            if (const auto notice = alert->Feed(instant, shown); notice && hooks_.notify) {
                hooks_.notify(*notice, when);
            }
        }
    }
    // Every hook may be empty and is checked before it is called.
    if (outcome != HistoryRecorder::Outcome::Same && hooks_.recorded) {
        hooks_.recorded();
    }
    // The new reading changes today's figures and may end a stale spell.
    muted_ = TrayMuted();
    // refreshTemperature redraws both the tooltip and the tray, but only when no age notice shows;
    // otherwise only the tray icon is redrawn, and only when StaleTray is on.
    if ((options_.TrayTipToday || StatusLine() != statusBefore) && !state_.AgeShown &&
        hooks_.refreshTemperature) {
        hooks_.refreshTemperature();
    } else if (options_.StaleTray && hooks_.refreshTrayIcon) {
        hooks_.refreshTrayIcon();
    }
}

void HistoryFeature::PrimeAlerts(UtcSeconds instant) {
    // Runs once per feature, at the first queued reading.
    if (alertsPrimed_) {
        return;
    }
    alertsPrimed_ = true;
    // The stored readings of the last day (read at start; a short wait at the first reply).
    recorder_->WaitForStored();
    std::vector<Point> stored;
    for (Point p : recorder_->Recent()) {
        // Only readings strictly before the new instant are used, because the new reading is fed
        // to the alerts right after priming.
        if (p.T < instant) {
            p.V += state_.TCorrect;
            stored.push_back(p);
        }
    }
    frost_.Prime(stored);
    heat_.Prime(stored);
}

std::string HistoryFeature::StatusLine() const {
    return DescribeStatus(recorder_->CurrentStatus(), false);
}

DayStats HistoryFeature::Today() const {
    std::vector<Point> recent = recorder_->Recent();
    for (Point& p : recent) {
        // Shifted by TCorrect so the figures match the displayed temperature.
        p.V += state_.TCorrect;
    }
    return TodayStats(recent, clock_.NowUtcSeconds());
}

std::string HistoryFeature::TrayTipLine() const {
    std::string line;
    if (options_.TrayTipToday) {
        line = "\r\n" + TodayTipText(Today());
    }
    // A history that is not being written is said wherever the user looks.
    if (const std::string status = StatusLine(); !status.empty()) {
        line += "\r\n" + status;
    }
    return line;
}

bool HistoryFeature::TrayMuted() const {
    if (!options_.StaleTray) {
        return false;
    }
    const DateTime now = clock_.Now();
    // The measurement's age from its instant: right whatever zone the server writes in.
    const auto instant = recorder_->LastInstant();
    const std::int64_t age =
        instant ? clock_.NowUtcSeconds() - *instant : DateDiffSeconds(state_.MeasuredAt, now);
    return IsTrayStale(DateDiffSeconds(lastReply_, now), state_.TimeOut, age);
}

void HistoryFeature::StaleTick() {
    const bool muted = TrayMuted();
    // The icon is redrawn only when the muted state differs from the one last drawn.
    if (muted != muted_) {
        muted_ = muted;
        if (hooks_.refreshTrayIcon) {
            hooks_.refreshTrayIcon();
        }
    }
}

HistorySources HistoryFeature::WindowSources() {
    recorder_->WantBuckets();  // the long charts' year, read on the recorder's thread
    return HistorySources{
        [path = path_]() -> std::unique_ptr<HistoryStore> {
            // A fresh store is opened each time the returned function is called. A missing file
            // gives nullptr without opening anything.
            std::error_code error;
            if (!std::filesystem::exists(HistoryFilePath(path), error)) {
                return nullptr;  // nothing recorded yet
            }
            return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Read,
                                                        kReaderBusyTimeoutMs);
        },
        [this](UtcSeconds from, UtcSeconds to, ChartReducer& reducer) {
            // These lambdas capture this, so the sources must not outlive the feature.
            return recorder_->FeedChart(from, to, reducer);
        },
        [this] { return recorder_->CurrentStatus(); },
        [this] { return Today(); },
        [this] { return clock_.NowUtcSeconds(); },
    };
}

void HistoryFeature::ApplyOptions(const HistoryOptions& options) {
    // Equal options return without a write or a redraw.
    if (options == options_) {
        return;
    }
    const HistoryOptions before = options_;
    options_ = options;
    WriteHistoryOptions(options_, store_);
    // Switching an alert on or off passes its level to it again, just as a level change does.
    if (options.FrostAlert != before.FrostAlert || options.FrostLevel != before.FrostLevel) {
        frost_.SetLevel(options.FrostLevel);
    }
    if (options.HeatAlert != before.HeatAlert || options.HeatLevel != before.HeatLevel) {
        heat_.SetLevel(options.HeatLevel);
    }
    staleTimer_->SetEnabled(options_.StaleTray);
    // Recomputed because StaleTray may have changed.
    muted_ = TrayMuted();
    if (options.TrayTipToday != before.TrayTipToday || options.StaleTray != before.StaleTray) {
        if (!state_.AgeShown && hooks_.refreshTemperature) {
            hooks_.refreshTemperature();
        } else if (hooks_.refreshTrayIcon) {
            hooks_.refreshTrayIcon();
        }
    }
}

}  // namespace norvela
