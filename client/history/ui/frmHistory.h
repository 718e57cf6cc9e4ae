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

#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryRecorder.h"
#include "client/history/core/HistoryView.h"
#include "client/settings/core/ColorScheme.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace norvela {

class frmHistory final : public QWidget {
    Q_OBJECT

public:
    using Sources = HistorySources;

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
    const ChartData& Data() const { return shown_.Data; }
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
    void DrawChart();
    // Blanks the time labels the core leaves out where they crowd, for the plot's width now.
    void PlaceTimeLabels();
    void ShowPointer(const QPointF& value, bool inside);
    void OptionsEdited();
    void ChooseExportFile();

    Sources sources_;
    QChartView* chartView_;
    ShownPeriod shown_;
    std::vector<AxisTick> timeTicks_;  // of the shown period
    QStringList timeLabels_;           // their texts on the axis
    int period_ = 0;
    double correction_ = 0;
    QColor lineColor_{Qt::darkBlue};
};

}  // namespace norvela
