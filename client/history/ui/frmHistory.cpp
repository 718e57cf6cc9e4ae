/*
 * Builds the Qt history window and redraws its chart from the core's period data. The constructor
 * only builds the controls. A period click or Reload goes through LoadPeriod, which asks the core
 * for a ShownPeriod sized to the view's width, keeps it in shown_ and calls DrawChart to rebuild
 * every series and axis. DrawChart saves the time ticks and their label texts, and PlaceTimeLabels
 * reuses them whenever the plot area changes, blanking labels that crowd. Any option or period
 * edit re-reads every control into one HistoryOptions and emits optionsChanged. Export writes the
 * CSV of the period held in shown_.
 */
#include "client/history/ui/frmHistory.h"

#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "common/ui/QtColors.h"

namespace norvela {

namespace {

// Colours of the minimum's and the maximum's marks, chosen per extreme in DrawChart.
const QColor kMinColor(0x1E, 0x64, 0xDC);
const QColor kMaxColor(0xDC, 0x32, 0x1E);

// Margin on every side of the chart in pixels; DrawChart may widen only the right one.
constexpr int kChartMargin = 4;
// What the legend and the view put around the legend's entries: the legend's margins,
// the chart's rounded background, the view's frame.
constexpr int kLegendRoom = 20;

// Turns core strings into QString; fromStdString reads them as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The x axis runs in milliseconds, so every x value passes through here, and TickAxis gets a scale
// of 1000 for time: t = 60 becomes 60000.
double Ms(UtcSeconds t) {
    return static_cast<double>(t) * 1000.0;
}

// An axis from `low` to `high` with the core's ticks as labels. Qt keys an axis's labels by
// their text: a repeated label would get an invisible mark.
QCategoryAxis* TickAxis(const std::vector<AxisTick>& ticks, double scale, double low, double high) {
    // Returned without a parent; DrawChart hands it to the chart and deletes it itself on the next
    // redraw.
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Whole labels: Qt would cut each to the axis's width over the number of labels, however
    // far apart the marks stand.
    axis->setTruncateLabels(false);
    axis->setStartValue(low * scale);
    QStringList used;
    for (const AxisTick& tick : ticks) {
        QString label = Q(tick.Label);
        // Each repeat gets one more invisible mark appended, so three ticks labelled "12" become
        // "12", "12" plus one mark and "12" plus two, all looking alike but distinct as keys.
        while (used.contains(label)) {
            label += QChar(0x200B);
        }
        used.append(label);
        axis->append(label, tick.Value * scale);
    }
    // Set after the labels so the axis ends exactly at the period's bounds whatever the last
    // tick's value.
    axis->setRange(low * scale, high * scale);
    return axis;
}

// Changes one background and one foreground role on a copy of the widget's palette and sets it
// back, so the other roles keep their values.
void SetColors(QWidget* widget, QPalette::ColorRole back, Color backColor, QPalette::ColorRole fore,
               Color foreColor) {
    QPalette palette = widget->palette();
    palette.setColor(back, ToQColor(backColor));
    palette.setColor(fore, ToQColor(foreColor));
    widget->setPalette(palette);
}

}  // namespace

// Builds the controls but loads no data: the chart stays empty until LoadPeriod or Reload runs.
frmHistory::frmHistory(Sources sources, const HistoryOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), sources_(std::move(sources)) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("История температуры"));
    BuildControls(options);
    // Taken as given; Reload later passes it to LoadPeriod, which ignores an index outside
    // kChartPeriodDays.
    period_ = options.ChartPeriod;
    resize(820, 600);
    // Centred on the primary screen when one exists; otherwise the window keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

frmHistory::~frmHistory() = default;

// The chart is owned by the view; callers must not delete it.
QChart* frmHistory::Chart() const {
    return chartView_->chart();
}

void frmHistory::BuildControls(const HistoryOptions& options) {
    auto* layout = new QVBoxLayout(this);

    lblToday = new QLabel(this);
    QFont headerFont = lblToday->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.15);
    lblToday->setFont(headerFont);
    layout->addWidget(lblToday);

    auto* periods = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    // Four buttons, one per entry of cmdPeriod; a button's id in the group is the period index
    // handed to LoadPeriod.
    for (int i = 0; i < 4; ++i) {
        cmdPeriod[i] =
            new QPushButton(Q(std::string(kPeriodCaptions[static_cast<std::size_t>(i)])), this);
        cmdPeriod[i]->setCheckable(true);
        cmdPeriod[i]->setChecked(i == options.ChartPeriod);
        group->addButton(cmdPeriod[i], i);
        periods->addWidget(cmdPeriod[i]);
    }
    // LoadPeriod runs first so that period_ already holds the new index when OptionsEdited
    // collects the options.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        LoadPeriod(id);
        OptionsEdited();
    });
    periods->addStretch();
    cmdExport = new QPushButton(QStringLiteral("Экспорт CSV…"), this);
    connect(cmdExport, &QPushButton::clicked, this, &frmHistory::ChooseExportFile);
    periods->addWidget(cmdExport);
    layout->addLayout(periods);

    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
    // Resizing moves the plot area, which re-runs the thinning of the time labels for the new
    // width.
    connect(chart, &QChart::plotAreaChanged, this, &frmHistory::PlaceTimeLabels);
    chartView_ = new QChartView(chart, this);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(260);
    layout->addWidget(chartView_, 1);

    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    auto* box = new QGroupBox(Q(std::string(kHistoryOptionsCaption)), this);
    auto* grid = new QGridLayout(box);
    chkTrayTipToday = new QCheckBox(Q(std::string(kTrayTipTodayCaption)), box);
    chkTrayTipToday->setChecked(options.TrayTipToday);
    chkStaleTray = new QCheckBox(Q(std::string(kStaleTrayCaption)), box);
    chkStaleTray->setChecked(options.StaleTray);
    // All alert spin boxes share range, decimals, step and unit; the value is set last so it is
    // clamped and rounded by these rather than by the defaults.
    auto level = [box](double value) {
        auto* spin = new QDoubleSpinBox(box);
        spin->setRange(kAlertLevelMin, kAlertLevelMax);
        spin->setDecimals(kAlertLevelDecimals);
        spin->setSingleStep(kAlertLevelStep);
        spin->setSuffix(Q(" " + std::string(kAlertLevelUnit)));
        spin->setValue(value);
        return spin;
    };
    chkFrost = new QCheckBox(Q(std::string(kFrostAlertCaption)), box);
    chkFrost->setChecked(options.FrostAlert);
    spnFrost = level(options.FrostLevel);
    chkHeat = new QCheckBox(Q(std::string(kHeatAlertCaption)), box);
    chkHeat->setChecked(options.HeatAlert);
    spnHeat = level(options.HeatLevel);
    // The two tray options span three columns; the stretch in column 2 keeps the alert pairs
    // packed to the left.
    grid->addWidget(chkTrayTipToday, 0, 0, 1, 3);
    grid->addWidget(chkStaleTray, 1, 0, 1, 3);
    grid->addWidget(chkFrost, 2, 0);
    grid->addWidget(spnFrost, 2, 1);
    grid->addWidget(chkHeat, 3, 0);
    grid->addWidget(spnHeat, 3, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(box);

    // Connected only after the initial values are set, so building the window emits no
    // optionsChanged.
    for (QCheckBox* check : {chkTrayTipToday, chkStaleTray, chkFrost, chkHeat}) {
        connect(check, &QCheckBox::toggled, this, &frmHistory::OptionsEdited);
    }
    for (QDoubleSpinBox* spin : {spnFrost, spnHeat}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, &frmHistory::OptionsEdited);
    }
}

// Nothing is redrawn here: DrawChart reads the legend's label colour for the axes' text and
// lineColor_ for the series, so the chart follows the scheme at the next load.
void frmHistory::ApplyScheme(const ColorScheme& scheme) {
    SetColors(this, QPalette::Window, scheme.CSF, QPalette::WindowText, scheme.CSNa);
    // Without it a widget does not fill its background, and the Window role set above would not
    // show.
    setAutoFillBackground(true);
    // Covers every button the window holds, the period buttons and the export button alike.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        SetColors(button, QPalette::Button, scheme.CSOBB, QPalette::ButtonText, scheme.CSOBF);
    }
    for (QDoubleSpinBox* spin : {spnFrost, spnHeat}) {
        SetColors(spin, QPalette::Base, scheme.CSOWB, QPalette::Text, scheme.CSOWF);
    }
    QChart* chart = Chart();
    chart->setBackgroundBrush(ToQColor(scheme.CSF));
    chart->setPlotAreaBackgroundBrush(ToQColor(scheme.CSF));
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setLabelColor(ToQColor(scheme.CSNa));
    chartView_->setBackgroundBrush(ToQColor(scheme.CSF));
    lineColor_ = ToQColor(scheme.CST);
}

void frmHistory::LoadPeriod(int period) {
    // An index outside the table leaves the shown data, the buttons and period_ unchanged.
    if (period < 0 || period >= static_cast<int>(kChartPeriodDays.size())) {
        return;
    }
    period_ = period;
    // The current period's button is both checked and bold; the others are unchecked and regular.
    for (int i = 0; i < static_cast<int>(cmdPeriod.size()); ++i) {
        QPushButton* button = cmdPeriod[static_cast<std::size_t>(i)];
        button->setChecked(i == period);
        QFont font = button->font();
        font.setBold(i == period);
        button->setFont(font);
    }
    // One column per pixel of the plot; at least a few hundred before the window is laid out.
    shown_ =
        LoadShownPeriod(sources_, period, std::max(400, chartView_->width() - 80), correction_);
    // Header and status come from the ShownPeriod just loaded.
    lblToday->setText(Q(shown_.Header));
    DrawChart();
    lblStatus->setText(Q(shown_.Status));
    // The status line takes no room when the core has nothing to report.
    lblStatus->setVisible(!shown_.Status.empty());
}

void frmHistory::DrawChart() {
    QChart* chart = Chart();
    // removeAllSeries deletes the series; removeAxis does not delete, hence the explicit delete of
    // each axis.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const ChartData& shown = shown_.Data;
    // The legend's label colour is the one ApplyScheme set, reused for every axis's text and grid.
    const QColor text = chart->legend()->labelColor();
    // Kept with the axis's label texts (after de-duplication) so PlaceTimeLabels can recompute
    // positions on its own.
    timeTicks_ = TimeTicks(shown_.From, shown_.To, shown_.Period);
    QCategoryAxis* x = TickAxis(timeTicks_, 1000.0, static_cast<double>(shown_.From),
                                static_cast<double>(shown_.To));
    timeLabels_ = x->categoriesLabels();
    const ValueAxis values = ValueAxisFor(shown);
    QCategoryAxis* y = TickAxis(values.Ticks, 1.0, values.Low, values.High);
    y->setTitleText(QStringLiteral("°C"));
    y->setTitleBrush(text);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{x, y}) {
        axis->setLabelsColor(text);
        // Grid lines use the text colour at alpha 60 of 255, fainter than the axis lines.
        axis->setGridLineColor(QColor(text.red(), text.green(), text.blue(), 60));
        axis->setLinePenColor(text);
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Qt centres each time label on its mark, so the right margin holds half the widest:
    // a label at the axis's end is drawn whole.
    const QFontMetricsF labelMetrics(x->labelsFont());
    // Example: with the widest time label 70 px the right margin becomes 35; labels under 8 px
    // wide leave it at kChartMargin.
    double widest = 0;
    for (const QString& label : timeLabels_) {
        widest = std::max(widest, labelMetrics.horizontalAdvance(label));
    }
    chart->setMargins(QMargins(kChartMargin, kChartMargin,
                               std::max(kChartMargin, static_cast<int>(std::ceil(widest / 2))),
                               kChartMargin));
    // Runs now because the labels were just set in full and must be thinned for the current plot
    // even if its area did not move.
    PlaceTimeLabels();

    // A series must be added to the chart before axes can be attached and before it has legend
    // markers to hide or show.
    const auto attach = [chart, x, y](QXYSeries* series, bool inLegend) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        for (QLegendMarker* marker : chart->legend()->markers(series)) {
            marker->setVisible(inLegend);
        }
    };
    QPen pen(lineColor_, 2);
    // All single-reading segments go into this one scatter series, made only when the first such
    // segment appears.
    QScatterSeries* lone = nullptr;  // readings with no neighbour on either side
    for (const std::vector<Point>& segment : shown.Segments) {
        if (segment.size() == 1) {
            if (!lone) {
                lone = new QScatterSeries;
                lone->setMarkerSize(5);
                lone->setColor(lineColor_);
                lone->setBorderColor(lineColor_);
            }
            lone->append(Ms(segment[0].T), segment[0].V);
            continue;
        }
        auto* line = new QLineSeries;
        line->setPen(pen);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(segment.size()));
        for (const Point& p : segment) {
            points.append(QPointF(Ms(p.T), p.V));
        }
        // The whole segment is handed over in one call rather than point by point.
        line->replace(points);
        // Only lines give a tooltip; lone dots and extreme marks do not.
        connect(line, &QLineSeries::hovered, this, &frmHistory::ShowPointer);
        attach(line, false);
    }
    if (lone) {
        attach(lone, false);
    }
    // The legend names both extremes in full (Qt shortens what does not fit): the chart is
    // never narrower than the names with their marks and gaps (three lines' height each) and
    // the room around the legend.
    const QFontMetricsF legendMetrics(chart->legend()->font());
    double legend = 0;
    // Each name adds its width plus three line heights to the width the legend needs: a 120 px
    // name in a 15 px font needs 165 px.
    const auto mark = [&](const Point& p, const QColor& color, const QString& name) {
        legend += legendMetrics.horizontalAdvance(name) + 3 * legendMetrics.height();
        auto* marker = new QScatterSeries;
        marker->setName(name);
        marker->setMarkerSize(11);
        marker->setColor(color);
        marker->setBorderColor(Qt::white);
        marker->append(Ms(p.T), p.V);
        attach(marker, true);
    };
    for (const ExtremeName& extreme : ExtremeNames(shown)) {
        mark(extreme.At, extreme.Maximum ? kMaxColor : kMinColor, Q(extreme.Text));
    }
    // The legend shows only when the period has a minimum, that is when there is data.
    chart->legend()->setVisible(shown.Min.has_value());
    const QMargins margins = chart->margins();
    // Example: legend names needing 330 px with margins 4 and 35 give a view at least 330 + 4 + 35
    // + 20 = 389 px wide.
    chartView_->setMinimumWidth(static_cast<int>(std::ceil(legend)) + margins.left() +
                                margins.right() + kLegendRoom);
}

void frmHistory::PlaceTimeLabels() {
    QChart* chart = Chart();
    auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    const QStringList current = axis ? axis->categoriesLabels() : QStringList();
    // Nothing is done before DrawChart has set an axis whose labels match the saved ticks in
    // count, or for an empty period, where the share below would divide by zero.
    if (current.size() != timeLabels_.size() ||
        current.size() != static_cast<qsizetype>(timeTicks_.size()) || shown_.To <= shown_.From) {
        return;
    }
    const QRectF plot = chart->plotArea();
    const QFontMetricsF metrics(axis->labelsFont());
    std::vector<double> centres, widths;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // Example: From 0, To 86400, a tick at 21600 gives 0.25; with the plot from x 50 and 800
        // wide its centre is 250.
        const double share =
            (timeTicks_[static_cast<std::size_t>(i)].Value - static_cast<double>(shown_.From)) /
            static_cast<double>(shown_.To - shown_.From);
        centres.push_back(plot.left() + share * plot.width());
        widths.push_back(metrics.horizontalAdvance(timeLabels_[i]));
    }
    // Qt centres each label on its mark, in the chart's margins too.
    const QRectF whole = chart->rect();
    // Labels may run into the chart's margins, so their room is the whole chart rather than the
    // plot.
    const auto places = LabelPlaces(centres, widths, whole.left(), whole.right(), kLabelGap);
    for (qsizetype i = 0; i < current.size(); ++i) {
        // A label left out is as many invisible marks as its place (labels are keys).
        const QString label =
            places[static_cast<std::size_t>(i)] ? timeLabels_[i] : QString(i + 1, QChar(0x200B));
        if (label != current[i]) {
            // replaceLabel finds the label by its present text, which is why each one must stay
            // distinct.
            axis->replaceLabel(current[i], label);
        }
    }
}

void frmHistory::ShowPointer(const QPointF& value, bool inside) {
    // Half a pixel column either side of the pointer.
    const UtcSeconds reach = (shown_.To - shown_.From) / std::max(1, 2 * chartView_->width());
    // x is in milliseconds; it goes back to whole seconds for the core's search.
    const auto p = NearestPoint(shown_.Data, std::llround(value.x() / 1000.0), reach + 60);
    // The tooltip goes away when the pointer leaves the line or no reading is near enough.
    if (inside && p) {
        QToolTip::showText(QCursor::pos(), Q(HoverText(*p)), chartView_);
    } else {
        QToolTip::hideText();
    }
}

void frmHistory::OptionsEdited() {
    // Every field is read from the controls on each edit, so the listener always gets the full
    // set, with the period from period_.
    HistoryOptions o;
    o.TrayTipToday = chkTrayTipToday->isChecked();
    o.StaleTray = chkStaleTray->isChecked();
    o.FrostAlert = chkFrost->isChecked();
    o.FrostLevel = spnFrost->value();
    o.HeatAlert = chkHeat->isChecked();
    o.HeatLevel = spnHeat->value();
    o.ChartPeriod = period_;
    emit optionsChanged(o);
}

std::optional<QString> frmHistory::ExportCsv(const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    std::string text;
    try {
        // The same span as the chart, with the same correction added to the values.
        text = PeriodCsv(sources_, shown_.From, shown_.To, correction_);
    } catch (const HistoryError& error) {
        // Drops the temporary file; the core's fault is returned as its description.
        file.cancelWriting();
        return Q(DescribeFault(error.Fault()));
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    // Write errors surface here, as commit fails after any failed write.
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

void frmHistory::ChooseExportFile() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт CSV"), Q(CsvFileName(shown_.To)),
                                     QStringLiteral("CSV (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    // Only a failure is reported; a successful export leaves the status line as it was.
    if (const auto error = ExportCsv(path)) {
        lblStatus->setText(QStringLiteral("Файл не сохранён: ") + *error);
        lblStatus->setVisible(true);
    }
}

}  // namespace norvela
