// The history in the main window's rules, the same for both faces: "История…" and what it
// is shown with, every new measurement recorded once in the file, the alerts as notices at
// the tray icon, today's line in the tooltip, the grey tray of stale data. A recording face,
// fake clock and socket, a real history file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>

#include "client/core/MainWindow.h"
#include "client/history/core/HistoryFeature.h"
#include "client/history/core/SqliteHistoryStore.h"
#include "tests/support/FakeMainWindowView.h"

namespace norvela::testing {
namespace {

namespace fs = std::filesystem;

class MainWindowHistoryTest : public ::testing::Test {
protected:
    MainWindowHistoryTest() {
        folder_ = fs::temp_directory_path() /
                  ("norvela-history-" + std::to_string(std::random_device{}()));
        path_ = (folder_ / "Norvela" / "history.sqlite").string();
    }
    ~MainWindowHistoryTest() override {
        main.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    MainWindow& Load(bool withHistory = true) {
        MainWindow::Services services = fake.Services();
        if (withHistory) {
            services.historyPath = path_;
        }
        main = std::make_unique<MainWindow>(services, view);
        EXPECT_EQ(main->Load(), StartResult::Running);
        return *main;
    }
    void Reply(const std::string& text) { fake.socket.Deliver(text, fake.socket.RemoteHostIP()); }
    // The values in the file once the client has ended.
    std::vector<double> Stored() {
        main->Shutdown();
        main.reset();
        std::vector<double> values;
        SqliteHistoryStore(path_, SqliteHistoryStore::Mode::Read, 100)
            .Scan(0, INT64_MAX, false, [&](const StoredReading& r) { values.push_back(r.Value); });
        return values;
    }

    fs::path folder_;
    std::string path_;
    FakeClientPlatform fake;  // 12.12.2026 12:00
    FakeMainWindowView view;
    std::unique_ptr<MainWindow> main;
};

TEST_F(MainWindowHistoryTest, WithoutAFileTheMenuItemIsOffAndDoesNothing) {
    MainWindow& m = Load(false);
    EXPECT_FALSE(view.menu.HistoryEnabled);
    m.mnuHistory_Click();
    EXPECT_TRUE(view.historyShown.empty());
    EXPECT_EQ(m.History(), nullptr);
    EXPECT_FALSE(m.TrayMuted());
}

TEST_F(MainWindowHistoryTest, EachNewMeasurementIsRecordedOnceAndTheWindowShowsTheScheme) {
    fake.store.WriteSetting("Color", "DefCScheme", "1");
    fake.store.WriteSetting("Settings", "TCorrect", "0.5");
    MainWindow& m = Load();
    EXPECT_TRUE(view.menu.HistoryEnabled);
    Reply("12.12.2026 11:58 -5.04");
    Reply("12.12.2026 11:58 -5.04");  // the same measurement again
    Reply("12.12.2026 11:5");         // malformed
    Reply("12.12.2026 11:59 -5.5");
    EXPECT_EQ(view.historyRecorded, 2);
    // Defaults: no notices, the tooltip and the tray as they were.
    EXPECT_TRUE(view.trayNotices.empty());
    EXPECT_EQ(view.shown.back().TrayTip.find("Сегодня"), std::string::npos);
    EXPECT_FALSE(m.TrayMuted());

    m.mnuHistory_Click();
    ASSERT_EQ(view.historyShown.size(), 1u);
    const auto& [history, scheme, correction] = view.historyShown[0];
    EXPECT_EQ(history, m.History());
    EXPECT_EQ(scheme, m.State().Schemes[1].CSN);
    EXPECT_DOUBLE_EQ(correction, 0.5);
    EXPECT_EQ(Stored(), (std::vector<double>{-5.04, -5.5}));
}

TEST_F(MainWindowHistoryTest, AFrostAlertIsANoticeAtTheTrayAndTodayJoinsTheTooltip) {
    fake.store.WriteSetting("History", "FrostAlert", "True");
    fake.store.WriteSetting("History", "TrayTipToday", "True");
    Load();
    Reply("12.12.2026 11:58 1.0");
    EXPECT_TRUE(view.trayNotices.empty());
    Reply("12.12.2026 11:59 -0.4");
    EXPECT_EQ(view.trayNotices, (std::vector<std::pair<std::string, std::string>>{
                                    {"Заморозки: −0.4 °C", "Измерено 12.12.2026 в 11:59"}}));
    EXPECT_EQ(view.shown.back().TrayTip, "-0.4 °C\r\n12.12.2026 в 11:59\r\nСегодня: −0.4…+1.0 °C");
}

TEST_F(MainWindowHistoryTest, StaleDataGreysTheTrayAfterThreePollPeriods) {
    fake.store.WriteSetting("History", "StaleTray", "True");
    MainWindow& m = Load();
    Reply("12.12.2026 12:00 1.0");
    const int refreshes = view.trayRefreshes;
    fake.timers.Advance(180 * 1000);
    EXPECT_FALSE(m.TrayMuted());
    fake.timers.Advance(6 * 1000);
    EXPECT_TRUE(m.TrayMuted());
    EXPECT_GT(view.trayRefreshes, refreshes);
    Reply("12.12.2026 12:03 1.0");
    EXPECT_FALSE(m.TrayMuted());
}

}  // namespace
}  // namespace norvela::testing
