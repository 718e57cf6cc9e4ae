/*
 * Connects the client's data replies to the history. Each accepted reply is recorded through a
 * HistoryRecorder, which opens the SQLite file for writing through a factory. The shown value then
 * goes to the frost and heat alerts, and a visible window is reloaded. A timer rechecks the
 * stale-tray rule while that option is on and asks for a redraw only when the muted state flips.
 * The window is built once from a loadable module; it reads the file through its own read-only
 * stores and takes chart data, faults and today's figures from the recorder.
 */
#include "client/history/ui/HistoryFeature.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "client/history/core/SqliteHistoryStore.h"
#include "client/history/core/StaleTray.h"
#include "client/history/ui/HistoryWindowLoader.h"

namespace norvela {

namespace {

// The recorder's thread may wait this long for another program's lock; the window only
// briefly, it runs on the user-interface thread.
constexpr int kWriterBusyTimeoutMs = 2000;
constexpr int kReaderBusyTimeoutMs = 100;
// How often the stale rule is looked at while the option is on.
constexpr int kStaleCheckMs = 5000;

}  // namespace

QString HistoryDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Norvela/history.sqlite");
}

HistoryFeature::HistoryFeature(const ClientState& state, SettingsStore& store, const Clock& clock,
                               TimerFactory& timers, const QString& databasePath, Hooks hooks)
    : state_(state),
      store_(store),
      clock_(clock),
      path_(databasePath),
      hooks_(std::move(hooks)),
      options_(ReadHistoryOptions(store)),
      frost_(AlertDirection::Falling, options_.FrostLevel),
      heat_(AlertDirection::Rising, options_.HeatLevel),
      lastReply_(clock.Now()) {
    const std::string path = path_.toStdString();
    const QString folder = QFileInfo(path_).absolutePath();
    // The recorder gets a factory rather than a store. The folder is made and the file opened in
    // Write mode when the recorder calls it. Path and folder are captured as copies.
    recorder_ = std::make_unique<HistoryRecorder>(
        [path, folder]() -> std::unique_ptr<HistoryStore> {
            QDir().mkpath(folder);
            return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Write,
                                                        kWriterBusyTimeoutMs);
        },
        ToLocalSeconds(clock.Now()));
    // The timer runs only while the stale-tray option is on; ApplyOptions switches it.
    staleTimer_ = timers.CreateTimer([this] { StaleTick(); });
    staleTimer_->SetInterval(kStaleCheckMs);
    staleTimer_->SetEnabled(options_.StaleTray);
}

HistoryFeature::~HistoryFeature() = default;

void HistoryFeature::DataReply(const std::string& fromAddress) {
    // lastReply_ is stamped first, so a reply still counts for the stale rule even when Record
    // returns false.
    lastReply_ = clock_.Now();
    const LocalSeconds measured = ToLocalSeconds(state_.MeasuredAt);
    // Alerts and the window see the reading only when Record returns true. The raw Temper is what
    // is recorded, while the alerts get the shown value with TCorrect added.
    if (recorder_->Record({measured, state_.Temper, fromAddress}, ToLocalSeconds(lastReply_))) {
        const double shown = state_.Temper + state_.TCorrect;
        const QString when = QStringLiteral("Измерено %1 в %2")
                                 .arg(QString::fromStdString(state_.DateText),
                                      QString::fromStdString(state_.TimeText));
        // Frost is handled before heat. An alert whose option is off is not fed at all, so its
        // last instant stays where it was.
        for (auto [on, alert] :
             {std::pair{options_.FrostAlert, &frost_}, std::pair{options_.HeatAlert, &heat_}}) {
            if (!on) {
                continue;
            }
            if (const auto notice = alert->Feed(measured, shown); notice && hooks_.notify) {
                hooks_.notify(QString::fromStdString(*notice), when);
            }
        }
        // A hidden window is not reloaded; ShowWindow reloads it when it is shown again.
        if (window_ && window_->Widget()->isVisible()) {
            window_->Reload();
        }
    }
    // The new reading changes today's figures and may end a stale spell.
    muted_ = TrayMuted();
    // refreshTemperature redraws the tooltip and the icon together. The icon-only hook is used
    // just when that full refresh is not taken and the stale option is on.
    if (options_.TrayTipToday && !state_.AgeShown && hooks_.refreshTemperature) {
        hooks_.refreshTemperature();
    } else if (options_.StaleTray && hooks_.refreshTrayIcon) {
        hooks_.refreshTrayIcon();
    }
}

// Recent points hold raw values, so TCorrect is added to each copy to make today's figures match
// the shown temperature.
DayStats HistoryFeature::Today() const {
    std::vector<Point> recent = recorder_->Recent();
    for (Point& p : recent) {
        p.V += state_.TCorrect;
    }
    return TodayStats(recent, ToLocalSeconds(clock_.Now()));
}

QString HistoryFeature::TrayTipLine() const {
    if (!options_.TrayTipToday) {
        return QString();
    }
    return QStringLiteral("\r\n") + QString::fromStdString(TodayTipText(Today()));
}

bool HistoryFeature::TrayMuted() const {
    return options_.StaleTray &&
           IsTrayStale(clock_.Now(), lastReply_, state_.TimeOut, state_.MeasuredAt);
}

// Runs every kStaleCheckMs while enabled and calls the icon hook only when the muted state
// changes.
void HistoryFeature::StaleTick() {
    const bool muted = TrayMuted();
    if (muted != muted_) {
        muted_ = muted;
        if (hooks_.refreshTrayIcon) {
            hooks_.refreshTrayIcon();
        }
    }
}

void HistoryFeature::ShowWindow() {
    // Built once and kept; later calls only refresh the scheme, the correction and the data.
    if (!window_) {
        const std::string path = path_.toStdString();
        frmHistory::Sources sources{
            [path]() -> std::unique_ptr<HistoryStore> {
                if (!QFileInfo::exists(QString::fromStdString(path))) {
                    return nullptr;  // nothing recorded yet
                }
                return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Read,
                                                            kReaderBusyTimeoutMs);
            },
            [this](LocalSeconds from, LocalSeconds to, ChartReducer& reducer) {
                return recorder_->FeedChart(from, to, reducer);
            },
            [this] { return recorder_->LastFault(); },
            [this] { return Today(); },
            [this] { return ToLocalSeconds(clock_.Now()); },
        };
        QString error;
        window_ = CreateHistoryWindow(
            HistoryWindowModulePath(),
            {std::move(sources), options_, [this](const HistoryOptions& o) { ApplyOptions(o); }},
            error);
        // window_ stays null after a failure, so the next ShowWindow tries the module again.
        if (!window_) {
            QMessageBox::warning(nullptr, QStringLiteral("Norvela"),
                                 QStringLiteral("Окно истории не открывается: %1").arg(error));
            return;
        }
    }
    // An index outside the scheme list leaves the window's colours as they were.
    const auto scheme = static_cast<std::size_t>(state_.DefCScheme);
    if (scheme < state_.Schemes.size()) {
        window_->ApplyScheme(state_.Schemes[scheme]);
    }
    window_->SetCorrection(state_.TCorrect);
    window_->Reload();
    QWidget* widget = window_->Widget();
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void HistoryFeature::ApplyOptions(const HistoryOptions& options) {
    // Equal options are a no-op: nothing is written and no alert is reset.
    if (options == options_) {
        return;
    }
    const HistoryOptions before = options_;
    options_ = options;
    WriteHistoryOptions(options_, store_);
    // Switching an alert or changing its level calls SetLevel, so the next reading only sets the
    // side and cannot notify at once.
    if (options.FrostAlert != before.FrostAlert || options.FrostLevel != before.FrostLevel) {
        frost_.SetLevel(options.FrostLevel);
    }
    if (options.HeatAlert != before.HeatAlert || options.HeatLevel != before.HeatLevel) {
        heat_.SetLevel(options.HeatLevel);
    }
    staleTimer_->SetEnabled(options_.StaleTray);
    // Recomputed here so the next StaleTick does not redraw again for this change.
    muted_ = TrayMuted();
    // Only the tooltip-line and stale options change what is drawn; a level change alone draws
    // nothing.
    if (options.TrayTipToday != before.TrayTipToday || options.StaleTray != before.StaleTray) {
        if (!state_.AgeShown && hooks_.refreshTemperature) {
            hooks_.refreshTemperature();
        } else if (hooks_.refreshTrayIcon) {
            hooks_.refreshTrayIcon();
        }
    }
}

}  // namespace norvela
