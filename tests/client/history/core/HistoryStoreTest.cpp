// The history file on a temporary folder: inserts, duplicates, retention, a kill in the
// middle of writing, and files that are read-only, damaged or locked by another program.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "client/history/core/HistoryRecorder.h"
#include "client/history/core/SqliteHistoryStore.h"

namespace norvela::testing {
namespace {

namespace fs = std::filesystem;

class HistoryStoreTest : public ::testing::Test {
protected:
    HistoryStoreTest() {
        char pattern[] = "/tmp/norvela-history-XXXXXX";
        dir = ::mkdtemp(pattern);
        path = (dir / "history.sqlite").string();
    }
    ~HistoryStoreTest() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }
    std::unique_ptr<SqliteHistoryStore> Open(
        SqliteHistoryStore::Mode mode = SqliteHistoryStore::Mode::Write) {
        return std::make_unique<SqliteHistoryStore>(path, mode, 50);
    }
    static std::vector<Reading> All(HistoryStore& store) {
        std::vector<Reading> rows;
        store.Scan(0, INT64_MAX, true, [&rows](LocalSeconds t, double v, std::string_view a) {
            rows.push_back({t, v, std::string(a)});
        });
        return rows;
    }
    // Runs `body` in a child process as an unprivileged user (root reads and writes any
    // file whatever its mode); the child's exit code is the result.
    static int AsUnprivileged(const std::function<int()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                ::_exit(100);
            }
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string path;
};

TEST_F(HistoryStoreTest, KeepsOneRowPerMeasurementTimeInTimeOrder) {
    auto store = Open();
    EXPECT_FALSE(store->Last().has_value());
    EXPECT_TRUE(store->Insert({120, -3.5, "127.0.0.1"}));
    EXPECT_TRUE(store->Insert({60, -3.0, "127.0.0.1"}));
    EXPECT_FALSE(store->Insert({120, 9.9, "10.0.0.1"}));  // the same measurement again
    EXPECT_TRUE(store->Insert({180, 0.25, "::1"}));
    EXPECT_EQ(All(*store),
              (std::vector<Reading>{
                  {60, -3.0, "127.0.0.1"}, {120, -3.5, "127.0.0.1"}, {180, 0.25, "::1"}}));
    EXPECT_EQ(store->Last(), (Reading{180, 0.25, "::1"}));

    std::vector<LocalSeconds> times;
    store->Scan(61, 180, false, [&times](LocalSeconds t, double, std::string_view address) {
        EXPECT_TRUE(address.empty());
        times.push_back(t);
    });
    EXPECT_EQ(times, (std::vector<LocalSeconds>{120, 180}));

    store.reset();
    EXPECT_EQ(All(*Open(SqliteHistoryStore::Mode::Read)).size(), 3u);  // reopened from disk
}

TEST_F(HistoryStoreTest, RemoveBeforeDropsOnlyOlderRows) {
    auto store = Open();
    for (LocalSeconds t : {10, 20, 30, 40}) {
        store->Insert({t, 1.0, "a"});
    }
    EXPECT_EQ(store->RemoveBefore(30), 2);
    EXPECT_EQ(store->RemoveBefore(30), 0);
    EXPECT_EQ(All(*store).front().Measured, 30);
}

TEST_F(HistoryStoreTest, KillWhileWritingLosesAtMostTheRowBeingWritten) {
    constexpr int kRows = 300;
    const pid_t child = ::fork();
    if (child == 0) {
        SqliteHistoryStore store(path, SqliteHistoryStore::Mode::Write, 50);
        for (int i = 0; i < kRows; ++i) {
            store.Insert({i * 60, i * 0.1, "127.0.0.1"});
        }
        std::raise(SIGKILL);  // no close, no checkpoint
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(path + "-wal"));

    auto store = Open();
    const auto rows = All(*store);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(rows.back(), (Reading{(kRows - 1) * 60, (kRows - 1) * 0.1, "127.0.0.1"}));
    EXPECT_TRUE(store->Insert({kRows * 60, 1.0, "127.0.0.1"}));
}

TEST_F(HistoryStoreTest, FaultsOfUnusableFilesAreReportedNotHidden) {
    // Read-only: the file exists but may not be written.
    Open()->Insert({60, 1.0, "a"});
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    const int readOnly = AsUnprivileged([this] {
        try {
            SqliteHistoryStore store(path, SqliteHistoryStore::Mode::Write, 50);
            store.Insert({120, 2.0, "a"});
            return 0;
        } catch (const HistoryError& error) {
            return 10 + static_cast<int>(error.Fault());
        }
    });
    EXPECT_EQ(readOnly, 10 + static_cast<int>(HistoryFault::ReadOnly));
    fs::remove(path);

    // Damaged: not a database at all.
    std::ofstream(path) << std::string(4096, 'x');
    try {
        Open();
        ADD_FAILURE() << "a damaged file opened";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.Fault(), HistoryFault::Corrupt);
    }
    fs::remove(path);

    // Locked: another program holds the file in an exclusive transaction.
    auto store = Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO readings VALUES(1, 1, 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    try {
        store->Insert({60, 1.0, "a"});
        ADD_FAILURE() << "wrote through another program's lock";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.Fault(), HistoryFault::Busy);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->Insert({60, 1.0, "a"}));  // works again once the lock is gone
}

TEST_F(HistoryStoreTest, RecorderGoesOnAndTellsWhatIsWrongWithADamagedFile) {
    std::ofstream(path) << std::string(4096, 'x');
    HistoryRecorder recorder([this] { return Open(); }, 1000);
    EXPECT_TRUE(recorder.Record({1000, -1.0, "a"}, 1000));
    EXPECT_TRUE(recorder.Record({1060, -2.0, "a"}, 1060));
    recorder.Flush();
    const auto fault = recorder.LastFault();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->Kind, HistoryFault::Corrupt);
    EXPECT_EQ(DescribeFault(fault->Kind), "Файл истории повреждён");
    // Today's figures still have what came in.
    EXPECT_EQ(recorder.Recent(), (std::vector<Point>{{1000, -1.0}, {1060, -2.0}}));

    // The file is replaced by a sound one: the next write works and the fault clears.
    fs::remove(path);
    EXPECT_TRUE(recorder.Record({1120, -3.0, "a"}, 1120));
    recorder.Flush();
    EXPECT_FALSE(recorder.LastFault().has_value());
}

// A history in memory that counts what the recorder asks of it.
class CountingStore final : public HistoryStore {
public:
    explicit CountingStore(std::vector<LocalSeconds>& removals, std::vector<Reading> rows = {})
        : removals_(removals), rows_(std::move(rows)) {}
    bool Insert(const Reading& r) override {
        rows_.push_back(r);
        return true;
    }
    std::int64_t RemoveBefore(LocalSeconds t) override {
        removals_.push_back(t);
        return 0;
    }
    void Scan(LocalSeconds from, LocalSeconds to, bool,
              const std::function<void(LocalSeconds, double, std::string_view)>& visit) override {
        for (const Reading& r : rows_) {
            if (r.Measured >= from && r.Measured <= to) {
                visit(r.Measured, r.Value, "");
            }
        }
    }
    std::optional<Reading> Last() override { return std::nullopt; }

private:
    std::vector<LocalSeconds>& removals_;
    std::vector<Reading> rows_;
};

// The year's buckets are read only once a chart asks for them; a reading recorded
// meanwhile, in the file or still queued, is counted once.
TEST(HistoryRecorder, ReadsTheYearsBucketsOnlyWhenAChartAsks) {
    std::vector<LocalSeconds> removals;
    const LocalSeconds start = 500 * kSecondsPerDay;
    const LocalSeconds monthAgo = start - 30 * kSecondsPerDay;
    HistoryRecorder recorder(
        [&removals, monthAgo, start] {
            return std::make_unique<CountingStore>(
                removals,
                std::vector<Reading>{
                    {monthAgo, 2.0, ""}, {monthAgo + 60, -4.0, ""}, {start - 3600, 1.0, ""}});
        },
        start);
    recorder.Flush();
    const auto chart = [&recorder, monthAgo, start](std::optional<ChartData>& data) {
        ChartReducer reducer(monthAgo - 600, start + 600, 100);
        const bool fed = recorder.FeedChart(monthAgo - 600, start + 600, reducer);
        data = reducer.Finish();
        return fed;
    };
    std::optional<ChartData> data;
    EXPECT_TRUE(recorder.Record({start + 60, 6.0, "a"}, start + 60));
    EXPECT_FALSE(chart(data));  // not read yet: the caller reads the file
    recorder.Flush();
    ASSERT_TRUE(chart(data));
    EXPECT_EQ(data->Count, 4u);
    EXPECT_EQ(data->Min, (Point{monthAgo + 60, -4.0}));
    EXPECT_EQ(data->Max, (Point{start + 60, 6.0}));
    // Later readings join the buckets at once.
    EXPECT_TRUE(recorder.Record({start + 120, 7.0, "a"}, start + 120));
    ASSERT_TRUE(chart(data));
    EXPECT_EQ(data->Count, 5u);
}

TEST(HistoryRecorder, RecordsNewMeasurementsAndPrunesAtMostOnceADay) {
    std::vector<LocalSeconds> removals;
    const LocalSeconds day = kSecondsPerDay;
    const LocalSeconds start = 500 * day;
    HistoryRecorder recorder(
        [&removals, start] {
            // Yesterday evening and one reading too old for memory.
            return std::make_unique<CountingStore>(
                removals,
                std::vector<Reading>{{start - 2 * day, 5.0, ""}, {start - 3600, 4.0, ""}});
        },
        start);
    struct Step {
        LocalSeconds measured, now;
        bool queued;
    };
    for (const Step& s :
         {Step{start, start, true}, Step{start, start + 60, false},
          Step{start + 60, start + 60, true}, Step{start + 120, start + day - 1, true},
          Step{start + day, start + day, true}, Step{start + day + 60, start + day + 60, true}}) {
        EXPECT_EQ(recorder.Record({s.measured, 1.0, "a"}, s.now), s.queued) << s.measured;
    }
    recorder.Flush();
    EXPECT_EQ(removals, (std::vector<LocalSeconds>{start - kRetentionSeconds,
                                                   start + day - kRetentionSeconds}));
    const auto recent = recorder.Recent();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), (Point{start - 3600, 4.0}));  // loaded, older one left out
    EXPECT_EQ(recent.back(), (Point{start + day + 60, 1.0}));
}

}  // namespace
}  // namespace norvela::testing
