#pragma once
// The history window: a line chart of the last 24 hours, 7, 30 or 365 days with the
// period's minimum and maximum marked, gaps where no data came, today's figures in the
// header, the history options, and the export of the shown period as CSV.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "client/history/core/HistoryMath.h"
#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryRecorder.h"
#include "client/settings/core/ColorScheme.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace norvela {

class frmHistory final : public QWidget {
    Q_OBJECT

public:
    // Where the window gets its data.
    struct Sources {
        // A read-only view of the history, nothing when none was recorded yet; throws
        // HistoryError.
        std::function<std::unique_ptr<HistoryStore>()> open;
        // The long periods from the recorder's buckets (raw values); false when they are not
        // at hand, and the history file is read instead.
        std::function<bool(UtcSeconds from, UtcSeconds to, ChartReducer& reducer)> summary;
        // The recorder's state: a fault, readings waiting, a damaged file set aside.
        std::function<HistoryRecorder::Status()> recorderStatus;
        // Today's figures (shown values) and the current time (UTC).
        std::function<DayStats()> today;
        std::function<UtcSeconds()> now;
    };

    frmHistory(Sources sources, const HistoryOptions& options, QWidget* parent = nullptr);
    ~frmHistory() override;

    // The look of the current colour scheme (drawn by the next load).
    void ApplyScheme(const ColorScheme& scheme);
    // Added to every value shown (the user's correction).
    void SetCorrection(double correction) { correction_ = correction; }
    // Reads the period (index into kChartPeriodDays) ending now and draws it.
    void LoadPeriod(int period);
    // Reloads the shown period and the header.
    void Reload() { LoadPeriod(period_); }
    // Writes the shown period to a CSV file; on failure returns the reason.
    std::optional<QString> ExportCsv(const QString& path);

    int Period() const { return period_; }
    const ChartData& Data() const { return data_; }
    QChart* Chart() const;

    QLabel* lblToday;
    QLabel* lblStatus;
    std::array<QPushButton*, 4> cmdPeriod{};
    QCheckBox* chkTrayTipToday;
    QCheckBox* chkStaleTray;
    QCheckBox* chkFrost;
    QDoubleSpinBox* spnFrost;
    QCheckBox* chkHeat;
    QDoubleSpinBox* spnHeat;
    QPushButton* cmdExport;

signals:
    // The user changed an option (also the period).
    void optionsChanged(const HistoryOptions& options);

private:
    void BuildControls(const HistoryOptions& options);
    void DrawChart(UtcSeconds from, UtcSeconds to);
    void ShowStatus();
    void OptionsEdited();
    void ChooseExportFile();

    Sources sources_;
    QChartView* chartView_;
    ChartData data_;
    int period_ = 0;
    double correction_ = 0;
    UtcSeconds from_ = 0, to_ = 0;
    std::optional<QString> readFault_;
    QColor lineColor_{Qt::darkBlue};
};

}  // namespace norvela
