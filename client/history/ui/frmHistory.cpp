#include "client/history/ui/frmHistory.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QVBoxLayout>
#include <QValueAxis>
#include <charconv>
#include <cmath>

#include "client/ui/QtColors.h"

namespace norvela {

namespace {

const QColor kMinColor(0x1E, 0x64, 0xDC);
const QColor kMaxColor(0xDC, 0x32, 0x1E);

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The instant of a reading as a date-time to show, in the user's zone (as the chart's
// axis labels its values).
QDateTime WallClock(UtcSeconds t) {
    return QDateTime::fromSecsSinceEpoch(t);
}

double Ms(UtcSeconds t) {
    return static_cast<double>(t) * 1000.0;
}

QString ExtremeName(const char* what, const Point& p) {
    return QString::fromUtf8(what) + QLatin1Char(' ') + Q(SignedCelsius(p.V)) + QLatin1Char(' ') +
           WallClock(p.T).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// A value for the CSV file: "." as decimal point, at most two decimals, shortest form.
std::string CsvNumber(double value) {
    char text[32];
    const double rounded = std::round(value * 100.0) / 100.0;
    const auto result = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded);
    return std::string(text, result.ptr);
}

QString CsvField(std::string_view text) {
    QString field = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\n'))) {
        field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                QLatin1Char('"');
    }
    return field;
}

void SetColors(QWidget* widget, QPalette::ColorRole back, Color backColor, QPalette::ColorRole fore,
               Color foreColor) {
    QPalette palette = widget->palette();
    palette.setColor(back, ToQColor(backColor));
    palette.setColor(fore, ToQColor(foreColor));
    widget->setPalette(palette);
}

}  // namespace

frmHistory::frmHistory(Sources sources, const HistoryOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), sources_(std::move(sources)) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("История температуры"));
    BuildControls(options);
    period_ = options.ChartPeriod;
    resize(820, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

frmHistory::~frmHistory() = default;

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
    const std::array<QString, 4> captions{QStringLiteral("24 часа"), QStringLiteral("7 дней"),
                                          QStringLiteral("30 дней"), QStringLiteral("365 дней")};
    for (int i = 0; i < 4; ++i) {
        cmdPeriod[i] = new QPushButton(captions[i], this);
        cmdPeriod[i]->setCheckable(true);
        cmdPeriod[i]->setChecked(i == options.ChartPeriod);
        group->addButton(cmdPeriod[i], i);
        periods->addWidget(cmdPeriod[i]);
    }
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
    chart->setMargins(QMargins(4, 4, 4, 4));
    chartView_ = new QChartView(chart, this);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(260);
    layout->addWidget(chartView_, 1);

    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    auto* box = new QGroupBox(QStringLiteral("Настройки"), this);
    auto* grid = new QGridLayout(box);
    chkTrayTipToday = new QCheckBox(
        QStringLiteral("Третья строка подсказки значка: сегодняшние мин…макс и тренд"), box);
    chkTrayTipToday->setChecked(options.TrayTipToday);
    chkStaleTray =
        new QCheckBox(QStringLiteral("Серые цифры в значке, когда данные устарели"), box);
    chkStaleTray->setChecked(options.StaleTray);
    auto level = [box](double value) {
        auto* spin = new QDoubleSpinBox(box);
        spin->setRange(kAlertLevelMin, kAlertLevelMax);
        spin->setDecimals(1);
        spin->setSingleStep(0.5);
        spin->setSuffix(QStringLiteral(" °C"));
        spin->setValue(value);
        return spin;
    };
    chkFrost = new QCheckBox(QStringLiteral("Предупреждать о заморозках: ниже"), box);
    chkFrost->setChecked(options.FrostAlert);
    spnFrost = level(options.FrostLevel);
    chkHeat = new QCheckBox(QStringLiteral("Предупреждать о жаре: выше"), box);
    chkHeat->setChecked(options.HeatAlert);
    spnHeat = level(options.HeatLevel);
    grid->addWidget(chkTrayTipToday, 0, 0, 1, 3);
    grid->addWidget(chkStaleTray, 1, 0, 1, 3);
    grid->addWidget(chkFrost, 2, 0);
    grid->addWidget(spnFrost, 2, 1);
    grid->addWidget(chkHeat, 3, 0);
    grid->addWidget(spnHeat, 3, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(box);

    for (QCheckBox* check : {chkTrayTipToday, chkStaleTray, chkFrost, chkHeat}) {
        connect(check, &QCheckBox::toggled, this, &frmHistory::OptionsEdited);
    }
    for (QDoubleSpinBox* spin : {spnFrost, spnHeat}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, &frmHistory::OptionsEdited);
    }
}

void frmHistory::ApplyScheme(const ColorScheme& scheme) {
    SetColors(this, QPalette::Window, scheme.CSF, QPalette::WindowText, scheme.CSNa);
    setAutoFillBackground(true);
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
    if (period < 0 || period >= static_cast<int>(kChartPeriodDays.size())) {
        return;
    }
    period_ = period;
    for (int i = 0; i < static_cast<int>(cmdPeriod.size()); ++i) {
        QPushButton* button = cmdPeriod[static_cast<std::size_t>(i)];
        button->setChecked(i == period);
        QFont font = button->font();
        font.setBold(i == period);
        button->setFont(font);
    }
    lblToday->setText(Q(TodayHeaderText(sources_.today())));

    to_ = sources_.now();
    from_ = to_ - kChartPeriodDays[static_cast<std::size_t>(period)] * kSecondsPerDay + 1;
    // One column per pixel of the plot; at least a few hundred before the window is laid out.
    const int columns = std::max(400, chartView_->width() - 80);
    ChartReducer reducer(from_, to_, columns, correction_);
    readFault_.reset();
    const bool fromBuckets = reducer.ColumnSeconds() >= kBucketSeconds && sources_.summary &&
                             sources_.summary(from_, to_, reducer);
    try {
        const auto store = fromBuckets ? nullptr : sources_.open();
        if (store) {
            store->Scan(from_, to_, false,
                        [&reducer](const StoredReading& r) { reducer.Add(r.Instant, r.Value); });
        }
    } catch (const HistoryError& error) {
        readFault_ = Q(DescribeFault(error.Fault()));
    }
    data_ = reducer.Finish();
    DrawChart(from_, to_);
    ShowStatus();
}

void frmHistory::DrawChart(UtcSeconds from, UtcSeconds to) {
    QChart* chart = Chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const QColor text = chart->legend()->labelColor();
    auto* x = new QDateTimeAxis;
    // A year's axis starts and ends on the same day and month.
    x->setFormat(period_ == 0   ? QStringLiteral("HH:mm")
                 : period_ == 3 ? QStringLiteral("dd.MM.yy")
                                : QStringLiteral("dd.MM"));
    x->setRange(WallClock(from), WallClock(to));
    x->setTickCount(7);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("°C"));
    y->setTitleBrush(text);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{x, y}) {
        axis->setLabelsColor(text);
        axis->setGridLineColor(QColor(text.red(), text.green(), text.blue(), 60));
        axis->setLinePenColor(text);
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    const auto attach = [chart, x, y](QXYSeries* series, bool inLegend) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        for (QLegendMarker* marker : chart->legend()->markers(series)) {
            marker->setVisible(inLegend);
        }
    };
    QPen pen(lineColor_, 2);
    QScatterSeries* lone = nullptr;  // readings with no neighbour on either side
    for (const std::vector<Point>& segment : data_.Segments) {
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
        line->replace(points);
        attach(line, false);
    }
    if (lone) {
        attach(lone, false);
    }
    const auto mark = [&attach](const Point& p, const QColor& color, const QString& name) {
        auto* marker = new QScatterSeries;
        marker->setName(name);
        marker->setMarkerSize(11);
        marker->setColor(color);
        marker->setBorderColor(Qt::white);
        marker->append(Ms(p.T), p.V);
        attach(marker, true);
    };
    if (data_.Min && data_.Max) {
        mark(*data_.Min, kMinColor, ExtremeName("Минимум", *data_.Min));
        mark(*data_.Max, kMaxColor, ExtremeName("Максимум", *data_.Max));
        y->setRange(std::floor(data_.Min->V) - 1, std::ceil(data_.Max->V) + 1);
        y->applyNiceNumbers();
    } else {
        y->setRange(-10, 10);
    }
    chart->legend()->setVisible(data_.Min.has_value());
}

void frmHistory::ShowStatus() {
    QString text = Q(DescribeStatus(sources_.recorderStatus(), true));
    if (readFault_) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + *readFault_ +
                QStringLiteral(": история не читается");
    } else if (data_.Count == 0) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                QStringLiteral("За этот период измерений нет");
    }
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}

void frmHistory::OptionsEdited() {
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // The time as the server wrote it, and the instant it names.
    QString text = QStringLiteral("Время,Температура °C,Адрес,UTC\r\n");
    try {
        const auto store = sources_.open();
        const double correction = correction_;
        if (store) {
            store->Scan(from_, to_, true, [&text, correction](const StoredReading& r) {
                text += QDateTime::fromSecsSinceEpoch(r.Wall, Qt::UTC)
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                        QLatin1Char(',') + Q(CsvNumber(r.Value + correction)) + QLatin1Char(',') +
                        CsvField(r.Address) + QLatin1Char(',') +
                        QDateTime::fromSecsSinceEpoch(r.Instant, Qt::UTC)
                            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")) +
                        QStringLiteral("\r\n");
            });
        }
    } catch (const HistoryError& error) {
        file.cancelWriting();
        return Q(DescribeFault(error.Fault()));
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

void frmHistory::ChooseExportFile() {
    const QString suggested = QStringLiteral("temperatura-%1.csv")
                                  .arg(WallClock(to_).toString(QStringLiteral("yyyy-MM-dd")));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт CSV"),
                                                      suggested, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    if (const auto error = ExportCsv(path)) {
        lblStatus->setText(QStringLiteral("Файл не сохранён: ") + *error);
        lblStatus->setVisible(true);
    }
}

}  // namespace norvela
