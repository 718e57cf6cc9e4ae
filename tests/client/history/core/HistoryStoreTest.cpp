// The history file in a temporary folder, on every platform: inserts, corrections,
// retention of rows, a damaged or locked file, the recorder through a lock and a full disk,
// a damaged file set aside, a folder named in UTF-8. What needs POSIX (a kill, IANA zones,
// an unprivileged user, files removed while open, a tmpfs) is in HistoryStorePosixTest.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "tests/client/history/core/HistoryStoreFixture.h"
#include "tests/client/history/core/HistoryTestSupport.h"

namespace norvela::testing {
namespace {

TEST_F(HistoryStoreTest, KeepsOneRowPerMeasurementAndACorrectionReplacesItsValue) {
    auto store = Open();
    EXPECT_FALSE(store->Last().has_value());
    EXPECT_TRUE(store->Insert(At(120, -3.5)));
    EXPECT_TRUE(store->Insert(At(60, -3.0)));
    EXPECT_FALSE(store->Insert(At(120, -3.5)));              // the same measurement again
    EXPECT_TRUE(store->Insert(At(120, -3.25)));              // corrected
    EXPECT_TRUE(store->Insert({120, 3720, 120, 7.0, "a"}));  // another wall time: another row
    EXPECT_TRUE(store->Insert(At(180, 0.25, "::1")));
    EXPECT_EQ(All(*store),
              (std::vector<Reading>{
                  At(60, -3.0), At(120, -3.25), {120, 3720, 120, 7.0, "a"}, At(180, 0.25, "::1")}));
    EXPECT_EQ(store->Last(), At(180, 0.25, "::1"));

    std::vector<UtcSeconds> times;
    store->Scan(61, 180, false, [&times](const StoredReading& r) {
        EXPECT_TRUE(r.Address.empty());
        times.push_back(r.Instant);
    });
    EXPECT_EQ(times, (std::vector<UtcSeconds>{120, 120, 180}));

    store.reset();
    EXPECT_EQ(AllInFile().size(), 4u);  // reopened from disk
}

TEST_F(HistoryStoreTest, RemoveBeforeDropsOnlyOlderRows) {
    auto store = Open();
    for (UtcSeconds t : {10, 20, 30, 40}) {
        store->Insert(At(t, 1.0));
    }
    EXPECT_EQ(store->RemoveBefore(30), 2);
    EXPECT_EQ(store->RemoveBefore(30), 0);
    EXPECT_EQ(All(*store).front().Instant, 30);
}

TEST_F(HistoryStoreTest, ADamagedOrLockedFileIsReportedNotHidden) {
    // Damaged: not a database at all; the message names the file.
    std::ofstream(path) << std::string(4096, 'x');
    try {
        Open();
        ADD_FAILURE() << "a damaged file opened";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.Fault(), HistoryFault::Corrupt);
        EXPECT_TRUE(std::string(error.what()).starts_with(path)) << error.what();
    }
    fs::remove(path);

    // Locked: another program holds the file in an exclusive transaction.
    auto store = Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO readings VALUES(1, 1, 1, 1, 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    try {
        store->Insert(At(60, 1.0));
        ADD_FAILURE() << "wrote through another program's lock";
    } catch (const HistoryError& error) {
        EXPECT_EQ(error.Fault(), HistoryFault::Busy);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->Insert(At(60, 1.0)));  // works again once the lock is gone
}

// A reading that comes while another program holds the write lock waits, and is in the
// file, in order, once the lock is gone.
TEST_F(HistoryStoreTest, AnotherProgramsLockHoldsNothingUpAndLosesNothing) {
    auto recorder = Recorder(1000);
    recorder->Record(1000, 1.0, "a", 1000);
    recorder->Flush();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(recorder->Record(1000 + 60 * i, 1.0 + i, "a", 1000 + 60 * i),
                  HistoryRecorder::Outcome::Queued);
    }
    recorder->Flush();
    const auto status = recorder->CurrentStatus();
    ASSERT_TRUE(status.Problem.has_value());
    EXPECT_EQ(status.Problem->Kind, HistoryFault::Busy);
    EXPECT_EQ(status.Waiting, 3u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    recorder->Record(1240, 5.0, "a", 1240);
    recorder->Flush();
    EXPECT_FALSE(recorder->CurrentStatus().Problem.has_value());
    EXPECT_EQ(recorder->CurrentStatus().Waiting, 0u);
    recorder.reset();
    EXPECT_EQ(Values(AllInFile()), (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
}

// The folder is made with the file, by a name in UTF-8 (a user name in Cyrillic).
TEST_F(HistoryStoreTest, AFolderNamedInUtf8IsMadeWithTheFile) {
    const std::string file = dir.string() + "/Иван/Norvela/history.sqlite";
    std::string setAside;
    OpenHistoryForWriting(file, 50, setAside)->Insert(At(60, 1.5));
    EXPECT_TRUE(fs::exists(HistoryFilePath(file)));
    EXPECT_EQ(Values(All(
                  *std::make_unique<SqliteHistoryStore>(file, SqliteHistoryStore::Mode::Read, 50))),
              (std::vector<double>{1.5}));
    EXPECT_TRUE(setAside.empty());
}

TEST(HistoryRecorderFaults, AFullDiskKeepsTheReadingsUntilItCanBeWritten) {
    // A full disk, through the store: the readings wait and are written in order.
    MemoryStore memory;
    memory.failing = HistoryFault::DiskFull;
    HistoryRecorder recorder([&memory](std::string&) { return std::make_unique<Borrowed>(memory); },
                             1000);
    for (int i = 0; i < 100; ++i) {
        recorder.Record(1000 + 60 * i, i, "a", 1000 + 60 * i);
    }
    recorder.Flush();
    EXPECT_EQ(recorder.CurrentStatus().Waiting, 100u);
    EXPECT_EQ(DescribeStatus(recorder.CurrentStatus(), false),
              "Диск заполнен, история не записывается; ждут записи: 100");
    memory.failing.reset();
    recorder.Flush();
    ASSERT_EQ(memory.rows.size(), 100u);
    EXPECT_EQ(memory.rows.back().Instant, 1000 + 99 * 60);
    EXPECT_EQ(DescribeStatus(recorder.CurrentStatus(), false), "");
}

// The last day's readings, which today's figures and the alerts start from, are read
// again after a failed first read, before the readings that waited are written.
TEST(HistoryRecorderFaults, AFailedReadAtStartIsTriedAgain) {
    MemoryStore memory;
    memory.rows.push_back({1000, 1000, 1000, -1.0, "a"});
    memory.failingScans = HistoryFault::Busy;
    HistoryRecorder recorder([&memory](std::string&) { return std::make_unique<Borrowed>(memory); },
                             1100);
    recorder.Record(1060, 2.0, "a", 1100);
    recorder.Flush();
    EXPECT_EQ(recorder.CurrentStatus().Waiting, 1u);
    ASSERT_TRUE(recorder.CurrentStatus().Problem.has_value());
    EXPECT_EQ(memory.rows.size(), 1u);
    memory.failingScans.reset();
    recorder.Flush();
    EXPECT_FALSE(recorder.CurrentStatus().Problem.has_value());
    EXPECT_EQ(recorder.Recent(), (std::vector<Point>{{1000, -1.0}, {1060, 2.0}}));
    EXPECT_EQ(memory.rows.size(), 2u);
}

// After each failed write the recorder waits longer: 1 s, doubling, never past a minute.
TEST(HistoryRecorderFaults, EachFailedTryWaitsTwiceAsLongUpToAMinute) {
    using std::chrono::milliseconds;
    std::vector<milliseconds> waits;
    milliseconds wait{0};
    for (int failures = 0; failures < 9; ++failures) {
        wait = NextRetry(wait);
        waits.push_back(wait);
    }
    EXPECT_EQ(waits, (std::vector<milliseconds>{
                         milliseconds{1000}, milliseconds{2000}, milliseconds{4000},
                         milliseconds{8000}, milliseconds{16000}, milliseconds{32000},
                         milliseconds{60000}, milliseconds{60000}, milliseconds{60000}}));
}

// A fault that outlasts the waiting room (more than a week of one-minute readings) costs
// the oldest readings only, and says how many.
TEST(HistoryRecorderFaults, PastTheWaitingLimitTheOldestAreDroppedAndCounted) {
    static_assert(kWaitingLimit >= 7 * 1440, "a week of one-minute readings must wait");
    MemoryStore memory;
    memory.failing = HistoryFault::DiskFull;
    HistoryRecorder recorder([&memory](std::string&) { return std::make_unique<Borrowed>(memory); },
                             1000);
    const UtcSeconds over = 3;
    const UtcSeconds count = static_cast<UtcSeconds>(kWaitingLimit) + over;
    for (UtcSeconds i = 0; i < count; ++i) {
        recorder.Record(1000 + 60 * i, static_cast<double>(i % 50), "a", 1000 + 60 * i);
    }
    recorder.Flush();
    EXPECT_EQ(recorder.CurrentStatus().Waiting, kWaitingLimit);
    EXPECT_EQ(recorder.CurrentStatus().Dropped, static_cast<std::size_t>(over));
    EXPECT_EQ(DescribeStatus(recorder.CurrentStatus(), false),
              "Диск заполнен, история не записывается; ждут записи: " +
                  std::to_string(kWaitingLimit) + "\nНе сохранено из-за долгой ошибки файла: 3");
    memory.failing.reset();
    recorder.Flush();
    ASSERT_EQ(memory.rows.size(), kWaitingLimit);
    EXPECT_EQ(memory.rows.front().Instant, 1000 + 60 * over);  // the oldest went
    EXPECT_EQ(memory.rows.back().Instant, 1000 + 60 * (count - 1));
    EXPECT_EQ(recorder.CurrentStatus().Waiting, 0u);
}

TEST_F(HistoryStoreTest, ADamagedFileIsSetAsideUnderItsOwnNameAndANewOneStarted) {
    const std::string garbage(4096, 'x');
    std::ofstream(path) << garbage;
    auto recorder = Recorder(1000);
    recorder->Record(1000, -1.0, "a", 1000);
    recorder->Flush();
    const auto status = recorder->CurrentStatus();
    EXPECT_FALSE(status.Problem.has_value());
    ASSERT_TRUE(status.SetAside.starts_with(path + ".damaged-")) << status.SetAside;
    std::ifstream aside(status.SetAside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    EXPECT_EQ(DescribeStatus(status, false), "Файл истории был повреждён и сохранён как " +
                                                 status.SetAside + "; начат новый файл");
    recorder.reset();
    EXPECT_EQ(Values(AllInFile()), (std::vector<double>{-1.0}));
}

}  // namespace
}  // namespace norvela::testing
