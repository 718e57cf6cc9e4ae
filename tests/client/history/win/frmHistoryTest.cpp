// The Windows history window: the chart drawn into a memory bitmap for a table of cases and
// checked on pixels, the pointer, the period buttons, the options' controls and the CSV file.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/history/win/frmHistory.h"
#include "client/settings/core/TextForms.h"
#include "common/win/WideText.h"
#include "tests/client/history/core/ScanStore.h"
#include "tests/client/win/WinTestSupport.h"

namespace norvela::testing {
namespace {

// The bitmap and the chart area are the same size, and kArea starts at the origin, so chart
// coordinates are bitmap pixel coordinates.
constexpr int kWidth = 640, kHeight = 320;
constexpr RECT kArea{0, 0, kWidth, kHeight};
// The three colours are far apart, so Near at its default tolerance of 40 can tell the background,
// the text and the line from one another.
constexpr ChartLook kLook{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 200)};
// Every chart period in these tests ends at this fixed instant, so the results do not depend on
// the clock.
const UtcSeconds kNow = UtcOf(ToLocalSeconds(MakeDateTime(2026, 12, 12, 12, 0)));

// Each channel may differ by up to the tolerance because anti-aliased edges blend into their
// neighbours. For example, a pixel of (0,0,170) is near (0,0,200) at 40 but not at 10.
bool Near(Gdiplus::Color c, COLORREF want, int tolerance = 40) {
    return std::abs(c.GetR() - GetRValue(want)) <= tolerance &&
           std::abs(c.GetG() - GetGValue(want)) <= tolerance &&
           std::abs(c.GetB() - GetBValue(want)) <= tolerance;
}

// Rounds to the nearest pixel column, with halves going away from zero: 12.5 gives 13.
int Column(float x) {
    return static_cast<int>(std::lround(x));
}

class HistoryChartTest : public ::testing::Test {
protected:
    // The period ending `to`, reduced to the chart's columns as the window does.
    ShownPeriod Period(int period, const std::vector<Point>& readings, UtcSeconds to = kNow) {
        ShownPeriod shown;
        shown.Period = period;
        shown.To = to;
        // With N days in the period, From through To spans exactly N·86400 seconds, counting both
        // ends.
        shown.From = to - kChartPeriodDays[static_cast<std::size_t>(period)] * kSecondsPerDay + 1;
        ChartReducer reducer(shown.From, shown.To, ChartColumns(kArea, 1.0f));
        for (const Point& p : readings) {
            reducer.Add(p.T, p.V);
        }
        shown.Data = reducer.Finish();
        return shown;
    }
    // Each call paints over the shared bitmap. The pointer test depends on a second Draw showing a
    // different picture in the same pixels.
    void Draw(const ShownPeriod& shown, const std::optional<Point>& pointer = std::nullopt) {
        Gdiplus::Graphics graphics(&bitmap);
        PaintChart(graphics, shown, kLook, kArea, 1.0f, pointer);
    }
    Gdiplus::Color Pixel(float x, float y) {
        Gdiplus::Color c;
        // Coordinates are rounded rather than truncated, so a line at y = 99.6 is read from row
        // 100.
        bitmap.GetPixel(static_cast<INT>(std::lround(x)), static_cast<INT>(std::lround(y)), &c);
        return c;
    }
    // Pixels of the line's colour in a column of the plot.
    int LineInColumn(const ChartFrame& frame, float x) {
        // The scan runs from the plot's top row down to the row above its bottom. A zero count
        // means no part of the line crosses that column.
        int count = 0;
        const Gdiplus::RectF plot = frame.Plot();
        for (auto y = static_cast<int>(plot.Y); y < static_cast<int>(plot.GetBottom()); ++y) {
            count += Near(Pixel(x, static_cast<float>(y)), kLook.Line) ? 1 : 0;
        }
        return count;
    }

    // GdiplusSession is declared before the bitmap, so GDI+ is started before the bitmap is built
    // and shut down only after the bitmap is gone.
    GdiplusSession gdiplus;
    Gdiplus::Bitmap bitmap{kWidth, kHeight, PixelFormat32bppRGB};
};

TEST_F(HistoryChartTest, DrawsTheCasesOnTheRightPixels) {
    std::vector<Point> gap, year;
    // One reading per minute over the last day, with none from 14 h to 10 h before kNow.
    for (UtcSeconds t = kNow - 86400 + 60; t <= kNow; t += 60) {
        if (t < kNow - 14 * 3600 || t > kNow - 10 * 3600) {  // nothing for four hours
            gap.push_back({t, 5.0 + std::sin(static_cast<double>(t) / 7200.0)});
        }
    }
    // Hourly readings over 365 days. The cosine keeps values between -10 and 30. The reading 100
    // days back is hit exactly, since it is 265·24−1 = 6359 steps from the start. Its value of
    // about 13.1 is lowered by 40 to about −26.9, which makes it the year's minimum.
    for (UtcSeconds t = kNow - 365 * kSecondsPerDay + 3600; t <= kNow; t += 3600) {
        year.push_back({t, 10.0 - 20.0 * std::cos(static_cast<double>(t - kNow) / 5.0e6) +
                               (t == kNow - 100 * kSecondsPerDay ? -40.0 : 0.0)});
    }
    struct Case {
        const char* name;
        int period;
        std::vector<Point> readings;
        std::vector<UtcSeconds> drawn, empty;  // columns with and without the line
    };
    // "empty" has no line anywhere. A single point gives no segment, so its column stays empty. In
    // "a gap", −12 h falls inside the four-hour hole while −18 h and −5 h have data.
    const Case cases[] = {
        {"empty", 0, {}, {}, {kNow - 12 * 3600, kNow - 3600}},
        {"one point", 0, {{kNow - 6 * 3600, 2.0}}, {}, {kNow - 12 * 3600}},
        {"a gap", 0, gap, {kNow - 18 * 3600, kNow - 5 * 3600}, {kNow - 12 * 3600}},
        {"a year", 3, year, {kNow - 300 * kSecondsPerDay, kNow - 30 * kSecondsPerDay}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownPeriod shown = Period(c.period, c.readings);
        Draw(shown);
        // The frame is built from the same shown period, axis and area that were painted, so X and
        // Y give the columns and rows to check.
        const ChartFrame frame(shown, ValueAxisFor(shown.Data), kArea, 1.0f);
        for (const UtcSeconds t : c.drawn) {
            EXPECT_GT(LineInColumn(frame, frame.X(t)), 0) << t;
        }
        for (const UtcSeconds t : c.empty) {
            EXPECT_EQ(LineInColumn(frame, frame.X(t)), 0) << t;
        }
        // The extremes are marked in their colours where they are (the maximum drawn last).
        if (shown.Data.Min) {
            EXPECT_TRUE(
                Near(Pixel(frame.X(shown.Data.Max->T), frame.Y(shown.Data.Max->V)), kMaxMarkColor));
        }
        // When Min and Max are the same point, the maximum's mark covers the minimum's, so only
        // the maximum's colour is checked there.
        if (shown.Data.Min && shown.Data.Min != shown.Data.Max) {
            EXPECT_TRUE(
                Near(Pixel(frame.X(shown.Data.Min->T), frame.Y(shown.Data.Min->V)), kMinMarkColor));
        }
    }
    // A year: the spike of −40 °C is kept by the reduction, and the axis reaches below it.
    const ShownPeriod shown = Period(3, year);
    // Many hourly readings share each chart column, yet the reduction keeps the spike's own time
    // as the minimum.
    EXPECT_EQ(shown.Data.Min->T, kNow - 100 * kSecondsPerDay);
    EXPECT_LE(ValueAxisFor(shown.Data).Low, shown.Data.Min->V);
}

// The time labels are drawn where the core places them in the plot (centred under their
// marks, moved inward at the ends, every other one where they crowd), and no text falls
// outside the plot under it.
TEST_F(HistoryChartTest, TimeLabelsStandUnderTheirMarksInsideThePlot) {
    struct Case {
        int period;
        UtcSeconds to;
        int width;           // of the chart
        std::size_t labels;  // drawn
    };
    const Case cases[] = {
        {0, kNow, kWidth, 8},                     // the last mark is now, at the plot's right end
        {1, kNow - 12 * 3600 - 1800, kWidth, 7},  // the first midnight half an hour in
        {2, kNow, kWidth, 6},
        {3, kNow, 820, 12},    // "01.2026" … "12.2026"
        {3, kNow, kWidth, 6},  // too narrow for all: every other month
    };
    // One bitmap wide enough for the widest case serves every case. The narrower cases scan only
    // their first c.width columns.
    Gdiplus::Bitmap wide(820, kHeight, PixelFormat32bppRGB);
    Gdiplus::Graphics graphics(&wide);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + " " + std::to_string(c.width));
        const RECT area{0, 0, c.width, kHeight};
        // With no readings, only the axes and their labels are drawn.
        ShownPeriod shown = Period(c.period, {}, c.to);
        PaintChart(graphics, shown, kLook, area, 1.0f, std::nullopt);
        const ChartFrame frame(shown, ValueAxisFor(shown.Data), area, 1.0f);
        const Gdiplus::RectF plot = frame.Plot();
        // Dark pixels in each column of the labels' line (below the value labels' reach).
        std::vector<bool> ink(static_cast<std::size_t>(c.width));
        for (int x = 0; x < c.width; ++x) {
            // Rows 6 through 13 below the plot's bottom hold the time labels. Tolerance 90 lets
            // light anti-aliased text count as ink.
            for (int y = Column(plot.GetBottom()) + 6; y < Column(plot.GetBottom()) + 14; ++y) {
                Gdiplus::Color pixel;
                wide.GetPixel(x, y, &pixel);
                ink[x] = ink[x] || Near(pixel, kLook.Text, 90);
            }
        }
        // Where each label belongs.
        const auto ticks = TimeTicks(shown.From, shown.To, shown.Period);
        std::vector<double> centres, widths;
        for (const AxisTick& tick : ticks) {
            centres.push_back(frame.X(static_cast<UtcSeconds>(tick.Value)));
            widths.push_back(ChartTextSize(graphics, tick.Label, 11, false).cx);
        }
        const auto places = LabelPlaces(centres, widths, plot.X, plot.GetRight(), kLabelGap);
        std::vector<bool> boxes(ink.size());
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            if (!places[i]) {
                continue;
            }
            ++drawn;
            const auto left = static_cast<float>(*places[i]);
            const auto width = static_cast<float>(widths[i]);
            int dark = 0;
            // Each label's box is widened by one column on either side for anti-aliasing. At least
            // a third of the label's width must hold ink.
            for (int column = Column(left) - 1; column <= Column(left + width) + 1; ++column) {
                dark += ink[column] ? 1 : 0;
                boxes[column] = true;
            }
            EXPECT_GT(dark, width / 3) << ticks[i].Label;
        }
        EXPECT_EQ(drawn, c.labels);
        // Every inked column must lie inside some label's box and within the plot's horizontal
        // span, so stray or clipped text fails here.
        for (int x = 0; x < c.width; ++x) {
            EXPECT_TRUE(!ink[x] ||
                        (boxes[x] && x >= Column(plot.X) && x <= Column(plot.GetRight())))
                << "text at x " << x;
        }
    }
}

TEST_F(HistoryChartTest, ThePointerDrawsACrossLineAtItsReading) {
    std::vector<Point> readings;
    // Constant readings every ten minutes make the line horizontal at Y(1.0), leaving the rows
    // under it empty.
    for (UtcSeconds t = kNow - 86400 + 600; t <= kNow; t += 600) {
        readings.push_back({t, 1.0});
    }
    const ShownPeriod shown = Period(0, readings);
    const ChartFrame frame(shown, ValueAxisFor(shown.Data), kArea, 1.0f);
    const Point under{kNow - 5 * 3600, 1.0};  // between two marks of the time axis
    const float x = frame.X(under.T);
    // This point is 10 pixels above the plot's bottom. Without the pointer it shows the
    // background; with the pointer the cross line passes through it.
    const float low = frame.Plot().GetBottom() - 10;  // under the line, above the axis
    Draw(shown);
    EXPECT_TRUE(Near(Pixel(x, low), kLook.Back, 10));
    Draw(shown, under);
    EXPECT_FALSE(Near(Pixel(x, low), kLook.Back, 10));
    EXPECT_TRUE(Near(Pixel(x, frame.Y(under.V)), kLook.Line));
}

class HistoryWindowTest : public ::testing::Test {
protected:
    frmHistory& Open(std::vector<Reading> rows, const HistoryOptions& options = {}) {
        store.rows = std::move(rows);
        // The store factory copies the fixture's store on each call. Changes to store made later,
        // such as the fault set in the CSV test, reach only stores made after them. The last
        // source returns kNow, so the window's periods end at the same instant as the chart
        // tests'.
        HistorySources sources{[this] { return std::make_unique<VectorStore>(store); }, nullptr,
                               [] { return HistoryRecorder::Status{}; }, [] { return DayStats{}; },
                               [] { return kNow; }};
        window = std::make_unique<frmHistory>(std::move(sources), options);
        // Every options change the window passes is recorded, and the tests check these records
        // for count and content.
        window->optionsChanged = [this](const HistoryOptions& o) { changes.push_back(o); };
        window->Reload();
        return *window;
    }

    VectorStore store;
    std::unique_ptr<frmHistory> window;
    std::vector<HistoryOptions> changes;
};

TEST_F(HistoryWindowTest, PeriodButtonsPointerAndCsvFile) {
    const auto row = [](UtcSeconds t, double v) {
        return Reading{t, LocalOf(t), t + 1, v, "127.0.0.1"};
    };
    // In the one-day period the reading two days back is left out, so three are counted. The
    // seven-day period includes it, giving four.
    frmHistory& w = Open({row(kNow - 2 * kSecondsPerDay, -4.0), row(kNow - 3600, -1.25),
                          row(kNow - 1800, -1.0), row(kNow - 60, 0.5)});
    EXPECT_EQ(w.Shown().Data.Count, 3u);
    EXPECT_EQ(w.Shown().Header, "Сегодня: нет данных");

    // Clicking the button both switches the period and passes the options once, with the new
    // ChartPeriod.
    SendMessageW(w.Handle(), WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);  // "7 дней"
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].ChartPeriod, 1);
    EXPECT_EQ(w.Shown().Period, 1);
    EXPECT_EQ(w.Shown().Data.Count, 4u);

    // The pointer over a reading names it; outside the plot, nothing.
    const ChartFrame frame(w.Shown(), ValueAxisFor(w.Shown().Data), w.ChartArea(), 1.0f);
    const Point reading{kNow - 2 * kSecondsPerDay, -4.0};
    // The pointer sits at the reading's time but at value 0, away from its −4, so the reading is
    // found by its column rather than its height.
    SendMessageW(w.Handle(), WM_MOUSEMOVE, 0,
                 MAKELPARAM(std::lround(frame.X(reading.T)), std::lround(frame.Y(0))));
    EXPECT_EQ(w.Pointer(), reading);
    // The point (1,1) lies outside the plot.
    SendMessageW(w.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(w.Pointer(), std::nullopt);

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"norvela-history-test.csv";
    // The correction of 0.5 is added to each exported value. Going back to the one-day period
    // exports just the three recent readings, and −1.25 becomes −0.75.
    w.SetCorrection(0.5);
    w.LoadPeriod(0);
    ASSERT_EQ(w.ExportCsv(path), std::nullopt);
    // The file is opened in binary so that the byte-order mark and line endings are compared
    // exactly as written.
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    file.close();
    DeleteFileW(path.c_str());
    EXPECT_EQ(text, std::string(kUtf8Bom) + CsvHeader() +
                        CsvRow({kNow - 3600, LocalOf(kNow - 3600), -1.25, "127.0.0.1"}, 0.5) +
                        CsvRow({kNow - 1800, LocalOf(kNow - 1800), -1.0, "127.0.0.1"}, 0.5) +
                        CsvRow({kNow - 60, LocalOf(kNow - 60), 0.5, "127.0.0.1"}, 0.5));
    EXPECT_NE(text.find(",-0.75,"), std::string::npos);
    // A missing folder makes the export return a message rather than nullopt.
    const auto refused = w.ExportCsv(std::wstring(folder) + L"no-such-folder\\out.csv");
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->empty());
    // The fault is set on the fixture's store, so the copy made for this export fails with it, and
    // the export returns that fault's description.
    store.failing = HistoryFault::Busy;
    EXPECT_EQ(w.ExportCsv(path), DescribeFault(HistoryFault::Busy));
}

// Made as small as it goes, the window keeps its buttons apart and draws the extremes'
// names whole.
TEST_F(HistoryWindowTest, AtItsSmallestTheButtonsStandApartAndTheNamesAreWhole) {
    const auto row = [](UtcSeconds t, double v) {
        return Reading{t, LocalOf(t), t + 1, v, "127.0.0.1"};
    };
    frmHistory& w = Open({row(kNow - 3600, -12.5), row(kNow - 60, 10.5)});
    // The window is asked for 50×50. The checks below measure whatever size it actually takes.
    SetWindowPos(w.Handle(), nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    RECT lastPeriod{}, exportButton{};
    // Controls 103 and 110 must not overlap: the first's right edge lies strictly left of the
    // second's left edge.
    GetWindowRect(GetDlgItem(w.Handle(), 103), &lastPeriod);
    GetWindowRect(GetDlgItem(w.Handle(), 110), &exportButton);
    EXPECT_LT(lastPeriod.right, exportButton.left);

    // The names' row as the window paints it: ink, none in the last columns.
    const RECT area = w.ChartArea();
    // These asserts stop the test before a bitmap is built with a zero or negative size.
    ASSERT_GT(area.right, 0);
    ASSERT_GT(area.bottom, area.top);
    Gdiplus::Bitmap bitmap(area.right, area.bottom, PixelFormat32bppRGB);
    {
        // The Graphics object is closed at the end of this block, so its drawing is finished
        // before the pixels are read.
        Gdiplus::Graphics graphics(&bitmap);
        PaintChart(graphics, w.Shown(), kLook, area, 1.0f, std::nullopt);
    }
    const ChartFrame frame(w.Shown(), ValueAxisFor(w.Shown().Data), area, 1.0f);
    // The extremes' names sit about 30 pixels below the plot. Rows within 6 of that are scanned,
    // stopping at the area's bottom.
    const int names = Column(frame.Plot().GetBottom()) + 30;
    int lastInk = -1;
    for (int x = 0; x < area.right; ++x) {
        for (int y = names - 6; y <= names + 6 && y < area.bottom; ++y) {
            Gdiplus::Color pixel;
            bitmap.GetPixel(x, y, &pixel);
            if (Near(pixel, kLook.Text, 90)) {
                lastInk = x;
            }
        }
    }
    // The text must reach past the middle yet end at least 16 columns before the right edge, so
    // the last name is not cut off.
    EXPECT_GT(lastInk, area.right / 2);
    EXPECT_LT(lastInk, area.right - 16);
}

TEST_F(HistoryWindowTest, OptionControlsShowTheOptionsAndPassEachChange) {
    const HistoryOptions given{false, true, true, -2.5, false, 27, 2};
    frmHistory& w = Open({}, given);
    const auto control = [&w](int id) { return GetDlgItem(w.Handle(), id); };
    const auto checked = [&](int id) { return Button_GetCheck(control(id)) == BST_CHECKED; };
    const auto text = [&](int id) {
        wchar_t buffer[128]{};
        GetWindowTextW(control(id), buffer, 128);
        return Narrow(buffer);
    };
    // The fields show levels with the locale's decimal separator, so expectations are formatted
    // the same way.
    const auto level = [](double value) {
        return WriteAlertLevel(value, LocaleDecimalSeparator());
    };
    const auto shows = [&](const HistoryOptions& o) {
        EXPECT_EQ(checked(frmHistory::kTrayTipTodayId), o.TrayTipToday);
        EXPECT_EQ(checked(frmHistory::kStaleTrayId), o.StaleTray);
        EXPECT_EQ(checked(frmHistory::kFrostAlertId), o.FrostAlert);
        EXPECT_EQ(checked(frmHistory::kHeatAlertId), o.HeatAlert);
        EXPECT_EQ(text(frmHistory::kFrostLevelId), level(o.FrostLevel));
        EXPECT_EQ(text(frmHistory::kHeatLevelId), level(o.HeatLevel));
    };
    shows(given);
    EXPECT_EQ(text(frmHistory::kFrostAlertId), kFrostAlertCaption);
    EXPECT_TRUE(changes.empty());  // showing is no change

    // Each change passes all the options, the shown period with them.
    HistoryOptions want = given;
    // Each check requires an exact count of passed changes, and the last one must equal the whole
    // expected set of options.
    const auto passed = [&](std::size_t count) {
        ASSERT_EQ(changes.size(), count);
        EXPECT_EQ(changes.back(), want);
    };
    struct Box {
        int id;
        bool HistoryOptions::*field;
    };
    // Each click toggles one box's option, and want's field is flipped to match.
    for (const Box box : {Box{frmHistory::kTrayTipTodayId, &HistoryOptions::TrayTipToday},
                          Box{frmHistory::kStaleTrayId, &HistoryOptions::StaleTray},
                          Box{frmHistory::kFrostAlertId, &HistoryOptions::FrostAlert},
                          Box{frmHistory::kHeatAlertId, &HistoryOptions::HeatAlert}}) {
        SendMessageW(control(box.id), BM_CLICK, 0, 0);
        want.*box.field = !(want.*box.field);
        SCOPED_TRACE(box.id);
        // The expected count is the box's id offset from the first box plus one, less one for ids
        // above kFrostLevelId. This treats that field's id as lying among the boxes' ids.
        passed(static_cast<std::size_t>(box.id - frmHistory::kTrayTipTodayId + 1 -
                                        (box.id > frmHistory::kFrostLevelId ? 1 : 0)));
    }

    // Typed levels, with either separator; a text that is no number passes nothing, and
    // leaving the field shows the level in use.
    SetWindowTextW(control(frmHistory::kFrostLevelId), L"-7,5");
    want.FrostLevel = -7.5;
    passed(5);
    SetWindowTextW(control(frmHistory::kHeatLevelId), L"35.5");
    want.HeatLevel = 35.5;
    passed(6);
    // A lone minus sign is no number, so no change is passed.
    SetWindowTextW(control(frmHistory::kHeatLevelId), L"-");
    EXPECT_EQ(changes.size(), 6u);
    // Leaving the field puts the level in use, 35.5, back into the field.
    SendMessageW(w.Handle(), WM_COMMAND, MAKEWPARAM(frmHistory::kHeatLevelId, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(control(frmHistory::kHeatLevelId)));
    EXPECT_EQ(text(frmHistory::kHeatLevelId), level(35.5));

    // The arrow keys of a field step by half a degree and stop at the range's end.
    SendMessageW(control(frmHistory::kFrostLevelId), WM_KEYDOWN, VK_DOWN, 0);
    want.FrostLevel = -8;
    passed(7);
    EXPECT_EQ(text(frmHistory::kFrostLevelId), level(-8));
    SetWindowTextW(control(frmHistory::kHeatLevelId), L"59,8");
    want.HeatLevel = 59.8;
    passed(8);
    // From 59.8, one step up reaches kAlertLevelMax. A further step passes no change and leaves
    // the field at the maximum.
    SendMessageW(control(frmHistory::kHeatLevelId), WM_KEYDOWN, VK_UP, 0);
    want.HeatLevel = kAlertLevelMax;
    passed(9);
    SendMessageW(control(frmHistory::kHeatLevelId), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(changes.size(), 9u);
    EXPECT_EQ(text(frmHistory::kHeatLevelId), level(kAlertLevelMax));

    // Options stored elsewhere (the options dialog) are shown without passing a change.
    w.ShowOptions(given);
    shows(given);
    EXPECT_EQ(changes.size(), 9u);
}

}  // namespace
}  // namespace norvela::testing

namespace norvela::testing {
namespace {

// Shows a week of a simulated curve for a while when NORVELA_HISTORY_SHOW names the seconds
// (the documentation's screenshot); skipped otherwise.
TEST_F(HistoryWindowTest, ShowsAWeekWhenAsked) {
    const char* seconds = std::getenv("NORVELA_HISTORY_SHOW");
    if (seconds == nullptr) {
        GTEST_SKIP() << "NORVELA_HISTORY_SHOW is not set";
    }
    std::vector<Reading> rows;
    // Readings come every five minutes over seven days, with a five-hour hole starting four days
    // back. Each follows a daily cosine of amplitude 4 plus a drift of 0.6 per day, rounded to one
    // decimal: −3.46 becomes −3.5.
    for (UtcSeconds t = kNow - 7 * kSecondsPerDay; t <= kNow; t += 300) {
        if (t < kNow - 4 * kSecondsPerDay || t > kNow - 4 * kSecondsPerDay + 5 * 3600) {
            const double day = static_cast<double>(t % kSecondsPerDay) / kSecondsPerDay;
            const double v = -2.0 - 4.0 * std::cos(2 * 3.14159265 * (day - 0.1)) +
                             static_cast<double>(t - kNow) / kSecondsPerDay * 0.6;
            rows.push_back({t, LocalOf(t), t + 1, std::round(v * 10) / 10, "127.0.0.1"});
        }
    }
    frmHistory& w = Open(rows);
    w.LoadPeriod(1);
    w.Show();
    const ChartFrame frame(w.Shown(), ValueAxisFor(w.Shown().Data), w.ChartArea(), 1.0f);
    const UtcSeconds at = kNow - 2 * kSecondsPerDay;
    // The pointer is placed two days back, 20 pixels below the plot's top.
    SendMessageW(w.Handle(), WM_MOUSEMOVE, 0,
                 MAKELPARAM(std::lround(frame.X(at)), std::lround(frame.Plot().Y + 20)));
    // The predicate never succeeds, so messages are pumped for the full time, converted from
    // seconds to milliseconds.
    PumpUntil([] { return false; }, static_cast<DWORD>(std::atoi(seconds) * 1000));
}

}  // namespace
}  // namespace norvela::testing
