// The history window offscreen (series, gaps, extremes, the time axis in several zones,
// CSV, faults) and the history as the main window uses it: recording, alerts, the tooltip
// line and stale tray digits.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTemporaryDir>

#include "client/history/core/HistoryFeature.h"
#include "client/history/core/SqliteHistoryStore.h"
#include "client/history/core/StaleTray.h"
#include "client/history/ui/HistoryWindowLoader.h"
#include "client/history/ui/frmHistory.h"
#include "client/tray/core/TrayDigits.h"
#include "client/tray/ui/DigitalIcon.h"
#include "client/tray/ui/TrayIcon.h"
#include "client/tray/ui/TrayPicture.h"
#include "client/ui/frmMain.h"
#include "tests/client/history/core/HistoryTestSupport.h"
#include "tests/client/history/core/ScopedZone.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {
namespace {

// The tests run in UTC unless they say otherwise: instants and wall times alike.
const UtcSeconds kNow = ToLocalSeconds(MakeDateTime(2026, 12, 12, 12, 0));

// A history time as the chart's x value (milliseconds).
double X(UtcSeconds t) {
    // Seconds times 1000: X(86400) is 86,400,000 ms, the one-day span that the column width below
    // divides by 400.
    return static_cast<double>(t) * 1000.0;
}

// A reading of a server in UTC, received when measured.
Reading R(UtcSeconds t, double value, std::string address = "127.0.0.1") {
    // Instant, wall time and received time all get t; under the fixture's UTC zone the wall time
    // of a UTC server equals its instant.
    return {t, t, t, value, std::move(address)};
}

// Scan returns no received time, so the instant is copied into that slot; this gives the same
// layout as R, so whole vectors of R(...) compare equal with what was read back.
std::vector<Reading> Stored(const std::string& path) {
    SqliteHistoryStore history(path, SqliteHistoryStore::Mode::Read, 50);
    std::vector<Reading> rows;
    history.Scan(INT64_MIN, INT64_MAX, true, [&rows](const StoredReading& r) {
        rows.push_back({r.Instant, r.Wall, r.Instant, r.Value, std::string(r.Address)});
    });
    return rows;
}

// Each test gets its own temporary folder holding history.sqlite. Write fills that file directly,
// and Open builds a recorder and a window over the same file.
class HistoryWindowTest : public ::testing::Test {
protected:
    // path is built from dir in the initializer list; this works only because dir is declared
    // before path.
    HistoryWindowTest() : path((dir.path() + "/history.sqlite").toStdString()) {}

    void Write(const std::vector<Reading>& readings) {
        // The write store is a temporary, so it is destroyed, and the file closed, at the end of
        // this statement, before any window opens it.
        SqliteHistoryStore(path, SqliteHistoryStore::Mode::Write, 50).InsertAll(readings);
    }
    // Each call replaces both the recorder and the window. The recorder starts at the value now
    // holds at call time, so a test that moves now must do it before Open.
    frmHistory& Open(HistoryOptions options = {}) {
        recorder = std::make_unique<HistoryRecorder>(
            [this](std::string&) {
                return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Write,
                                                            50);
            },
            now);
        recorder->WantBuckets();  // as the client does when the window opens
        recorder->Flush();        // the buckets are read
        // In order: a factory for read-only stores, the chart feed from the recorder's buckets, a
        // status built from fault, fixed figures for today, and the clock.
        frmHistory::Sources sources{
            [this]() -> std::unique_ptr<HistoryStore> {
                return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Read,
                                                            50);
            },
            [this](UtcSeconds from, UtcSeconds to, ChartReducer& reducer) {
                return recorder->FeedChart(from, to, reducer);
            },
            [this] {
                HistoryRecorder::Status status;
                status.Problem = fault;
                // Three waiting writes while a fault is set; the status label test expects exactly
                // that count.
                status.Waiting = fault ? 3 : 0;
                return status;
            },
            [this] {
                // Today's line is fixed here and not computed from the readings: minimum −2.0 at
                // 11:00, maximum 1.5 at 10:00, trend 0.5 per hour. These are the figures lblToday
                // must show.
                return DayStats{Point{now - 3600, -2.0}, Point{now - 7200, 1.5}, 0.5};
            },
            [this] { return now; }};
        window = std::make_unique<frmHistory>(std::move(sources), options);
        window->resize(900, 600);
        window->LoadPeriod(options.ChartPeriod);
        return *window;
    }
    // Only series that are QLineSeries and also report the line type are counted. A lone reading,
    // drawn as a point, adds none.
    std::vector<QLineSeries*> Lines() const {
        std::vector<QLineSeries*> lines;
        for (QAbstractSeries* s : window->Chart()->series()) {
            if (auto* line = qobject_cast<QLineSeries*>(s);
                line && s->type() == QAbstractSeries::SeriesTypeLine) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Markers with empty labels are skipped, so only named entries, such as the minimum and
    // maximum, are listed.
    std::vector<std::string> LegendNames() const {
        std::vector<std::string> names;
        for (QLegendMarker* marker : window->Chart()->legend()->markers()) {
            if (!marker->label().isEmpty()) {
                names.push_back(marker->label().toStdString());
            }
        }
        return names;
    }

    // The labels the chart's time axis shows, left to right, with their places.
    std::vector<std::pair<QRectF, std::string>> AxisLabelBoxes(const QString& pattern) const {
        window->show();
        // The chart lays out the new axis; the old one's items go when the event loop
        // deletes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        window->grab();
        QCoreApplication::processEvents();
        std::vector<std::pair<QRectF, std::string>> found;
        // Anchored on both ends: "\d\d:00" matches "03:00" but not a legend text that ends in
        // "23:00".
        const QRegularExpression format(QStringLiteral("^") + pattern + QStringLiteral("$"));
        for (QGraphicsItem* item : window->findChild<QChartView*>()->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            // A repeated label carries invisible marks (an axis keys its labels by text).
            const QString label = text ? text->toPlainText().remove(QChar(0x200B)) : QString();
            if (text && text->isVisible() && format.match(label).hasMatch()) {
                found.emplace_back(text->sceneBoundingRect(), label.toStdString());
            }
        }
        // Items come from the scene in no useful order; sorting by left x gives the labels left to
        // right.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
        return found;
    }
    std::vector<std::string> AxisLabels(const QString& pattern) const {
        std::vector<std::string> labels;
        for (const auto& [box, label] : AxisLabelBoxes(pattern)) {
            labels.push_back(label);
        }
        return labels;
    }

    // Declared first, so TZ is UTC before any other member is built and is restored only after the
    // window and the recorder are destroyed.
    ScopedZone zone{"UTC"};
    UtcSeconds now = kNow;
    QTemporaryDir dir;
    std::string path;
    // When set, the status source reports this problem with three waiting writes.
    std::optional<HistoryRecorder::Fault> fault;
    std::unique_ptr<HistoryRecorder> recorder;
    std::unique_ptr<frmHistory> window;
};

TEST_F(HistoryWindowTest, DrawsEachRunWithoutGapsAsItsOwnLineAndMarksTheExtremes) {
    // Readings every minute from 06:00 to 08:00, none until 10:00, then every minute to now;
    // one reading from yesterday lies outside the last 24 hours.
    std::vector<Reading> readings{R(kNow - 86400 - 60, 50.0)};
    // The first run is 06:00 to 08:00 inclusive, 121 readings at indices 1 to 121. Index 0 holds
    // yesterday's reading.
    for (UtcSeconds t = kNow - 6 * 3600; t <= kNow - 4 * 3600; t += 60) {
        readings.push_back(R(t, -1.0));
    }
    // The second run is 10:00 to 12:00 inclusive, 121 readings at indices 122 to 242, so there are
    // 243 readings in all.
    for (UtcSeconds t = kNow - 2 * 3600; t <= kNow; t += 60) {
        readings.push_back(R(t, 2.0));
    }
    // Index 30 is 29 minutes after 06:00. Index 200 is 78 minutes after 10:00, which is 11:18.
    readings[30].Value = -7.25;  // 06:29
    readings[200].Value = 4.5;   // 11:18
    Write(readings);
    frmHistory& w = Open();
    // 0.5 is added to every shown value: −1 becomes −0.5, 2 becomes 2.5, −7.25 becomes −6.75 (the
    // legend shows −6.8) and 4.5 becomes 5.0.
    w.SetCorrection(0.5);
    w.Reload();

    // Each line runs from its first reading to within one pixel column of its last.
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // One four-hundredth of a day: 216,000 ms, or 3.6 minutes.
    const double column = X(86400) / 400;
    EXPECT_EQ(lines[0]->at(0), QPointF(X(kNow - 6 * 3600), -0.5));
    EXPECT_NEAR(lines[0]->at(lines[0]->count() - 1).x(), X(kNow - 4 * 3600), column);
    EXPECT_EQ(lines[1]->at(0), QPointF(X(kNow - 2 * 3600), 2.5));
    EXPECT_NEAR(lines[1]->at(lines[1]->count() - 1).x(), X(kNow), column);
    // Reduced to the width of the chart, not one point per reading.
    EXPECT_LT(lines[0]->count() + lines[1]->count(), static_cast<int>(readings.size()));
    // Yesterday's reading lies outside the 24-hour period, so 242 of the 243 are counted.
    EXPECT_EQ(w.Data().Count, readings.size() - 1);
    EXPECT_EQ(LegendNames(), (std::vector<std::string>{"Минимум −6.8 °C 12.12.2026 06:29",
                                                       "Максимум +5.0 °C 12.12.2026 11:18"}));
    EXPECT_EQ(w.lblToday->text(),
              QStringLiteral("Сегодня: мин −2.0 °C в 11:00, макс +1.5 °C в 10:00, ↑ +0.5 °C/ч"));
    EXPECT_TRUE(w.lblStatus->isHidden());

    // The 7-day period includes yesterday's reading: its 50.0 plus the correction becomes the
    // maximum, 50.5.
    w.LoadPeriod(1);  // 7 days, from the recorder's buckets: yesterday's reading is in
    EXPECT_EQ(w.Data().Count, readings.size());
    EXPECT_EQ(w.Data().Max, (Point{kNow - 86400 - 60, 50.5}));
    EXPECT_EQ(w.Data().Min, (Point{kNow - 6 * 3600 + 29 * 60, -6.75}));
    // Still two lines: yesterday's lone reading forms no line of its own.
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(HistoryWindowTest, ExportsTheShownPeriodAsCsv) {
    // The first reading lies outside the last 24 hours and is not exported. The address with a
    // comma and quotes tests CSV quoting.
    Write({R(kNow - 86400 - 60, 9.0), R(kNow - 120, -0.4),
           R(kNow - 60, 12.25, "host,with \"comma\""), R(kNow, 0.0, "::1")});
    frmHistory& w = Open();
    w.SetCorrection(-0.1);
    w.Reload();
    const QString csv = dir.path() + "/out.csv";
    // nullopt means the export succeeded. The rows end in CRLF, hold the corrected values (−0.4 −
    // 0.1 = −0.5, 12.25 − 0.1 = 12.15), and double any quotes inside a quoted field.
    EXPECT_EQ(w.ExportCsv(csv), std::nullopt);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(file.readAll()),
        QStringLiteral("Время,Температура °C,Адрес,UTC\r\n"
                       "2026-12-12 11:58,-0.5,127.0.0.1,2026-12-12T11:58:00Z\r\n"
                       "2026-12-12 11:59,12.15,\"host,with \"\"comma\"\"\",2026-12-12T11:59:00Z\r\n"
                       "2026-12-12 12:00,-0.1,::1,2026-12-12T12:00:00Z\r\n"));
    // A target in a folder that does not exist gives an error value instead of nullopt.
    EXPECT_TRUE(w.ExportCsv(dir.path() + "/no/such/folder/out.csv").has_value());
}

// The axis and the extremes' names read in the user's zone: the time axis marks the zone's
// whole hours, midnights and months, all drawn from the period's start to now.
TEST_F(HistoryWindowTest, TimeAxisIsLabelledInTheUsersZone) {
    // Set before any Open, so the recorder and the window's clock both see 02:00 UTC.
    now = ToLocalSeconds(MakeDateTime(2026, 12, 12, 2, 0));  // UTC
    std::vector<Reading> readings;
    for (UtcSeconds t = now - 8 * kSecondsPerDay; t <= now; t += 600) {
        // The one 5.0, at 23:00 UTC on 11 December, is the maximum. It is named 02:00 in Moscow
        // (+3), 04:00 in Yekaterinburg (+5) and 18:00 the day before in New York (−5).
        readings.push_back(R(t, t == now - 3 * 3600 ? 5.0 : 1.0));
    }
    Write(readings);
    struct Labels {
        const char* first;
        const char* last;
        std::size_t count;
    };
    struct Case {
        const char* zone;
        Labels hours, days, fifthDays, months;
        const char* maximum;  // the legend's name of the maximum (23:00 UTC)
    };
    // Period 0 in UTC ends at 02:00, so marks every three hours run from 03:00 yesterday to 00:00:
    // 8 labels. Moscow's clock reads 05:00, which gives 06:00 to 03:00.
    const Case cases[] = {
        {"UTC",
         {"03:00", "00:00", 8},
         {"06.12", "12.12", 7},
         {"16.11", "11.12", 6},
         {"01.2026", "12.2026", 12},
         "11.12.2026 23:00"},
        {"Europe/Moscow",
         {"06:00", "03:00", 8},
         {"06.12", "12.12", 7},
         {"16.11", "11.12", 6},
         {"01.2026", "12.2026", 12},
         "12.12.2026 02:00"},
        {"Asia/Yekaterinburg",
         {"09:00", "06:00", 8},
         {"06.12", "12.12", 7},
         {"16.11", "11.12", 6},
         {"01.2026", "12.2026", 12},
         "12.12.2026 04:00"},
        {"America/New_York",
         {"00:00", "21:00", 8},
         {"05.12", "11.12", 7},
         {"16.11", "11.12", 6},
         {"01.2026", "12.2026", 12},
         "11.12.2026 18:00"},
    };
    for (const Case& c : cases) {
        ScopedZone userZone(c.zone);
        // A new window for each zone, opened while userZone is in force.
        frmHistory& w = Open();
        w.resize(820, 600);  // the window's own size: twelve whole months fit
        // Each tuple pairs a period with the pattern its labels follow and the first label, last
        // label and count expected in this zone.
        for (const auto& [period, pattern, want] :
             {std::tuple{0, "\\d\\d:00", c.hours}, std::tuple{1, "\\d\\d\\.\\d\\d", c.days},
              std::tuple{2, "\\d\\d\\.\\d\\d", c.fifthDays},
              std::tuple{3, "\\d\\d\\.\\d{4}", c.months}}) {
            w.LoadPeriod(period);
            const auto labels = AxisLabels(QString::fromLatin1(pattern));
            ASSERT_FALSE(labels.empty()) << c.zone << " period " << period;
            EXPECT_EQ(labels.front(), want.first) << c.zone << " period " << period;
            EXPECT_EQ(labels.back(), want.last) << c.zone << " period " << period;
            EXPECT_EQ(labels.size(), want.count) << c.zone << " period " << period;
            // The axis spans the whole period, whatever its first and last marks.
            const auto* axis =
                qobject_cast<QCategoryAxis*>(w.Chart()->axes(Qt::Horizontal).value(0));
            ASSERT_NE(axis, nullptr);
            const auto days = kChartPeriodDays[static_cast<std::size_t>(period)];
            // The axis starts one second after now minus the period's days, the same start
            // TimeTicksTest uses, wherever the first mark falls.
            EXPECT_EQ(axis->min(), X(now - days * kSecondsPerDay + 1))
                << c.zone << " period " << period;
            EXPECT_EQ(axis->max(), X(now)) << c.zone << " period " << period;
        }
        // Back to 24 hours, so the legend names the 23:00 UTC maximum in this zone's time.
        w.LoadPeriod(0);
        EXPECT_EQ(LegendNames().back(), std::string("Максимум +5.0 °C ") + c.maximum) << c.zone;
    }
    // A narrow window shows fewer months, whole and apart.
    window->resize(480, 600);
    window->LoadPeriod(3);
    const auto months = AxisLabelBoxes(QStringLiteral("\\d\\d\\.\\d{4}"));
    EXPECT_GE(months.size(), 4u);
    for (std::size_t i = 1; i < months.size(); ++i) {
        // Each month label ends before the next one begins, so no two labels overlap.
        EXPECT_LT(months[i - 1].first.right(), months[i].first.left()) << months[i].second;
    }
}

TEST_F(HistoryWindowTest, AtItsNarrowestTheWindowDrawsEveryLabelWhole) {
    // The newest reading at the axis's end: the last hour label sits on the right edge.
    std::vector<Reading> readings;
    for (UtcSeconds t = kNow - 6 * 3600; t <= kNow; t += 60) {
        // A single low value at 11:30 inside a flat six hours gives the legend a minimum and a
        // maximum to name.
        readings.push_back(R(t, t == kNow - 1800 ? -13.5 : 4.5));
    }
    Write(readings);
    frmHistory& w = Open();
    for (int period = 0; period < 4; ++period) {
        w.LoadPeriod(period);
        // Shrunk to the narrowest width the window allows, after the period is loaded.
        w.resize(w.minimumSizeHint().width(), 600);
        // The pattern matches both hh:mm or dd.mm labels and mm.yyyy labels.
        const auto times = AxisLabelBoxes(QStringLiteral("\\d\\d[:.]\\d\\d(\\d\\d)?"));
        const QRectF chart = w.Chart()->rect();
        ASSERT_FALSE(times.empty()) << "period " << period;
        for (const auto& [box, label] : times) {
            EXPECT_GE(box.left(), chart.left()) << label << ", period " << period;
            EXPECT_LE(box.right(), chart.right()) << label << ", period " << period;
        }
        // Qt shortens a legend entry that does not fit ("…" or "...").
        EXPECT_EQ(AxisLabels(QStringLiteral("(Минимум|Максимум) .*")), LegendNames())
            << "period " << period;
    }
}

TEST_F(HistoryWindowTest, SaysWhatIsWrongWithTheHistory) {
    Write({R(kNow - 60, 1.0, "a")});
    // Set before Open, so the first status shows this fault, its text and the fixture's three
    // waiting writes.
    fault = HistoryRecorder::Fault{HistoryFault::DiskFull, "insert: database or disk is full"};
    frmHistory& w = Open();
    EXPECT_EQ(w.lblStatus->text(),
              QStringLiteral("Диск заполнен, история не записывается; ждут записи: 3 "
                             "(insert: database or disk is full)"));
    EXPECT_EQ(Lines().size(), 0u);  // one reading: a point, no line
    EXPECT_EQ(w.Data().Count, 1u);

    fault.reset();
    // The file is replaced by 4096 bytes of 'x', so the read-only stores opened on Reload fail.
    // With fault cleared, the message comes from that read failure alone.
    QFile::remove(QString::fromStdString(path));
    QFile damaged(QString::fromStdString(path));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    w.Reload();
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("Файл истории повреждён: история не читается"));
    EXPECT_EQ(w.Data().Count, 0u);
}

TEST_F(HistoryWindowTest, OptionsEditedInTheWindowAreReported) {
    frmHistory& w = Open();
    std::vector<HistoryOptions> reported;
    QObject::connect(&w, &frmHistory::optionsChanged,
                     [&reported](const HistoryOptions& o) { reported.push_back(o); });
    w.chkFrost->setChecked(true);
    w.spnFrost->setValue(-2.5);
    w.cmdPeriod[2]->click();
    ASSERT_EQ(reported.size(), 3u);
    // The last report carries all three edits together: frost on, the −2.5 threshold and period 2.
    EXPECT_EQ(reported.back(), (HistoryOptions{false, false, true, -2.5, false, 30, 2}));
    EXPECT_EQ(w.Period(), 2);
}

TEST(HistoryTray, StaleDigitsAreGrey) {
    ClientState state;
    state.TrayStyle.IconKind = 1;
    state.TrayStyle.Colors = {0x000000FF, 0x00FFFF00, 0x00FF0000, 0x0000FFFF};
    state.Temper = 5;
    const QIcon program;
    // Builds the expected picture: the same digits drawn with the muted color as foreground.
    TrayDigits grey = MakeTrayDigits(5, state.TrayStyle);
    grey.Fore = kMutedDigitColor;
    const QImage muted = TrayPicture(state, program, true).pixmap(16, 16).toImage();
    // The muted tray picture, converted to a common format, must equal those grey digits pixel for
    // pixel.
    EXPECT_EQ(muted, Text2Icon(grey, false).convertToFormat(muted.format()));
    EXPECT_NE(TrayPicture(state, program, false).pixmap(16, 16).toImage(),
              TrayPicture(state, program, true).pixmap(16, 16).toImage());
}

// The history in the running client, over fakes.
class ClientHistoryTest : public ::testing::Test {
protected:
    ClientHistoryTest() {
        // The client keeps its history at a fixed path, so the file and SQLite's -wal and -shm
        // side files are removed before each test.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(HistoryDatabasePath() + suffix);
        }
    }
    frmMain& Load() {
        MainWindow::Services services = fake.Services(kBuildTagNorvela, true);
        services.historyPath = HistoryDatabasePath().toStdString();
        main = std::make_unique<frmMain>(
            frmMain::Platform{services, [] { return true; }, nullptr, nullptr});
        EXPECT_TRUE(main->Load());
        return *main;
    }
    std::vector<Reading> Recorded() {
        // Queued readings are written before the file is read back.
        main->History()->Recorder().Flush();
        return Stored(HistoryDatabasePath().toStdString());
    }

    ScopedZone zone{"UTC"};
    FakeClientPlatform fake;  // 12.12.2026 12:00
    FakeClock& clock = fake.clock;
    FakeTimerFactory& timers = fake.timers;
    FakeSocket& socket = fake.socket;
    MemorySettingsStore& store = fake.store;
    std::unique_ptr<frmMain> main;
};

TEST_F(ClientHistoryTest, EachNewMeasurementIsRecordedOnceWithItsSender) {
    frmMain& m = Load();
    socket.Deliver("12.12.2026 11:58 -5.04", socket.RemoteHostIP());
    // The duplicate returns Same and is not stored twice; the malformed reply after it is dropped.
    socket.Deliver("12.12.2026 11:58 -5.04", socket.RemoteHostIP());  // the same measurement again
    socket.Deliver("12.12.2026 11:5", socket.RemoteHostIP());         // malformed
    socket.Deliver("12.12.2026 11:59 -5.5", socket.RemoteHostIP());
    const std::string server = socket.RemoteHostIP();
    // Two rows, at 11:58 and 11:59, each carrying the sending server's address.
    EXPECT_EQ(Recorded(),
              (std::vector<Reading>{R(kNow - 120, -5.04, server), R(kNow - 60, -5.5, server)}));
    // Defaults leave the tooltip and the tray as they were.
    EXPECT_EQ(m.Tray().ToolTip(), "-5.5 °C\n12.12.2026 в 11:59");
    EXPECT_FALSE(m.History()->TrayMuted());
    EXPECT_TRUE(m.Tray().LastBalloon().isEmpty());
}

TEST_F(ClientHistoryTest, OptionsAddTheTooltipLineAndTheFrostAlert) {
    store.WriteSetting("History", "TrayTipToday", "True");
    store.WriteSetting("History", "FrostAlert", "True");
    frmMain& m = Load();
    socket.Deliver("12.12.2026 11:58 1.0", socket.RemoteHostIP());
    EXPECT_TRUE(m.Tray().LastBalloon().isEmpty());
    socket.Deliver("12.12.2026 11:59 -0.4", socket.RemoteHostIP());
    // No balloon for 1.0; the balloon comes with the first reply below zero.
    EXPECT_EQ(m.Tray().LastBalloon(),
              QStringLiteral("Заморозки: −0.4 °C\nИзмерено 12.12.2026 в 11:59"));
    EXPECT_EQ(m.Tray().ToolTip(),
              QStringLiteral("-0.4 °C\n12.12.2026 в 11:59\nСегодня: −0.4…+1.0 °C"));
}

TEST_F(ClientHistoryTest, AServerInAnotherZoneIsNeitherStaleNorMissingFromToday) {
    store.WriteSetting("History", "StaleTray", "True");
    store.WriteSetting("History", "TrayTipToday", "True");
    frmMain& m = Load();
    // The client's clock says 12:00 (UTC); the server's says two hours less, fresh.
    socket.Deliver("12.12.2026 09:58 1.0", socket.RemoteHostIP());
    socket.Deliver("12.12.2026 10:00 2.5", socket.RemoteHostIP());
    EXPECT_FALSE(m.History()->TrayMuted());
    EXPECT_EQ(m.Tray().ToolTip(),
              QStringLiteral("+2.5 °C\n12.12.2026 в 10:00\nСегодня: +1.0…+2.5 °C"));
    const auto rows = Recorded();
    ASSERT_EQ(rows.size(), 2u);
    // Placed at the instant it was received, with the server's own wall time kept beside it.
    EXPECT_EQ(rows[1].Instant, kNow);
    EXPECT_EQ(rows[1].Wall, kNow - 7200);
}

TEST_F(ClientHistoryTest, AlertsAfterARestartStartFromTheStoredReadings) {
    struct Case {
        const char* what;
        std::vector<double> stored;  // the minutes before 11:58
        const char* first;           // the first reply after the start
        QString balloon;
    };
    const Case cases[] = {
        {"nothing stored, already below",
         {},
         "12.12.2026 11:59 -0.4",
         QStringLiteral("Заморозки: −0.4 °C\nИзмерено 12.12.2026 в 11:59")},
        {"a crossing told before, inside the hysteresis band",
         {1.0, -0.4, 0.2},
         "12.12.2026 11:59 -0.1",
         QString()},
        {"frost began while the client was off",
         {2.0, 1.0},
         "12.12.2026 11:59 -1.0",
         QStringLiteral("Заморозки: −1.0 °C\nИзмерено 12.12.2026 в 11:59")},
    };
    store.WriteSetting("History", "FrostAlert", "True");
    for (const Case& c : cases) {
        // The old client is destroyed first, so it no longer uses the file when the file is
        // removed.
        main.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(HistoryDatabasePath() + suffix);
        }
        {
            std::string ignored;
            auto history = OpenHistoryForWriting(HistoryDatabasePath().toStdString(), 50, ignored);
            // The values are stored a minute apart, with the last one at 11:58. For three values:
            // 11:56, 11:57 and 11:58.
            UtcSeconds t = kNow - 120 - 60 * static_cast<UtcSeconds>(c.stored.size());
            for (double v : c.stored) {
                history->Insert(R(t += 60, v));
            }
        }
        frmMain& m = Load();
        socket.Deliver(c.first, socket.RemoteHostIP());
        EXPECT_EQ(m.Tray().LastBalloon(), c.balloon) << c.what;
    }
}

TEST_F(ClientHistoryTest, AHistoryFaultIsNamedInTheTooltip) {
    // A folder at the database path, so the history file cannot be opened. The tooltip names this
    // fault with one reading waiting.
    QDir().mkpath(HistoryDatabasePath());  // a folder where the file should be
    frmMain& m = Load();
    m.History()->Recorder().Flush();
    socket.Deliver("12.12.2026 11:59 -5.5", socket.RemoteHostIP());
    EXPECT_EQ(m.Tray().ToolTip(), QStringLiteral("-5.5 °C\n12.12.2026 в 11:59\n"
                                                 "Файл истории не открывается; ждут записи: 1"));
    // The client is destroyed before rmdir, so nothing still uses the path when the empty folder
    // is removed.
    main.reset();
    QDir().rmdir(HistoryDatabasePath());
}

// A reply dated a year ahead is shown as it came but not recorded; the tooltip says so
// until a plausible reading comes.
TEST_F(ClientHistoryTest, AnImplausibleDateIsShownNotRecordedAndNamedInTheTooltip) {
    frmMain& m = Load();
    socket.Deliver("12.12.2027 12:00 25.0", socket.RemoteHostIP());
    EXPECT_EQ(m.Tray().ToolTip(),
              QStringLiteral("+25.0 °C\n12.12.2027 в 12:00\nИзмерение от 12.12.2027 12:00 не "
                             "записано в историю: неправдоподобное время"));
    // The plausible reply clears the refusal line, and only this reading is written.
    socket.Deliver("12.12.2026 11:59 -5.5", socket.RemoteHostIP());
    EXPECT_EQ(m.Tray().ToolTip(), QStringLiteral("-5.5 °C\n12.12.2026 в 11:59"));
    EXPECT_EQ(Recorded(), (std::vector<Reading>{R(kNow - 60, -5.5, socket.RemoteHostIP())}));
}

TEST_F(ClientHistoryTest, StaleTrayTurnsGreyAfterThreePollPeriodsWithoutData) {
    store.WriteSetting("History", "StaleTray", "True");
    frmMain& m = Load();
    socket.Deliver("12.12.2026 12:00 1.0", socket.RemoteHostIP());
    EXPECT_FALSE(m.History()->TrayMuted());
    // At 180 s after the reply the tray is not yet muted; muting comes by 186 s.
    timers.Advance(180 * 1000);
    EXPECT_FALSE(m.History()->TrayMuted());
    timers.Advance(6 * 1000);
    EXPECT_TRUE(m.History()->TrayMuted());
    // A new reply unmutes the tray at once.
    socket.Deliver("12.12.2026 12:03 1.0", socket.RemoteHostIP());
    EXPECT_FALSE(m.History()->TrayMuted());

    HistoryOptions off = m.History()->Options();
    off.StaleTray = false;
    // Turning the option off saves "False" to the settings, and no muting follows even after ten
    // minutes.
    m.History()->ApplyOptions(off);
    EXPECT_EQ(store.ReadSetting("History", "StaleTray", ""), "False");
    timers.Advance(600 * 1000);
    EXPECT_FALSE(m.History()->TrayMuted());
}

// The window comes from the history window module, loaded the first time it is opened,
// and what the user changes in it reaches the client.
TEST_F(ClientHistoryTest, TheWindowComesFromItsModuleAndReportsTheOptions) {
    frmMain& m = Load();
    socket.Deliver("12.12.2026 11:59 -5.5", socket.RemoteHostIP());
    EXPECT_EQ(m.HistoryView(), nullptr);
    // The window is created only on this first trigger and is shown at once.
    m.mnuHistory->trigger();
    ASSERT_NE(m.HistoryView(), nullptr);
    auto* window = dynamic_cast<frmHistory*>(m.HistoryView()->Widget());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The checkbox change reaches both the client's options and the stored settings.
    window->chkFrost->setChecked(true);
    EXPECT_TRUE(m.History()->Options().FrostAlert);
    EXPECT_EQ(store.ReadSetting("History", "FrostAlert", ""), "True");
}

TEST(HistoryWindowModule, AModuleThatCannotBeLoadedGivesNoWindowAndSaysWhy) {
    QTemporaryDir dir;
    QFile junk(dir.filePath(kHistoryWindowModuleName));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    // A path that does not exist and a file that is not a library both give a null window and an
    // error naming the file.
    for (const QString& path : {dir.filePath("missing.so"), junk.fileName()}) {
        QString error;
        EXPECT_EQ(CreateHistoryWindow(path, {}, error), nullptr);
        EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
    }
}

}  // namespace
}  // namespace norvela::testing
