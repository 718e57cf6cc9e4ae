// The history file where POSIX is needed: a kill in the middle of writing, the first
// format converted in an IANA zone, read-only files as an unprivileged user, files removed
// or replaced while open (Windows refuses both while SQLite holds the file), a real full
// disk in a tmpfs, the retention in a zone of its own.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>

#include "tests/client/history/core/HistoryStoreFixture.h"
#include "tests/client/history/core/HistoryTestSupport.h"
#include "tests/client/history/core/ScopedZone.h"

namespace norvela::testing {
namespace {

// Runs `body` in a child process as an unprivileged user (root reads and writes any
// file whatever its mode); the child's exit code is the result.
int AsUnprivileged(const std::function<int()>& body) {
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

TEST_F(HistoryStoreTest, KillWhileWritingLosesAtMostTheRowBeingWritten) {
    constexpr int kRows = 300;
    const pid_t child = ::fork();
    if (child == 0) {
        SqliteHistoryStore store(path, SqliteHistoryStore::Mode::Write, 50);
        for (int i = 0; i < kRows; ++i) {
            store.Insert(At(i * 60, i * 0.1));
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
    EXPECT_EQ(rows.back(), At((kRows - 1) * 60, (kRows - 1) * 0.1));
    EXPECT_TRUE(store->Insert(At(kRows * 60, 1.0)));
}

TEST_F(HistoryStoreTest, FilesOfTheFirstFormatAreConvertedRowForRow) {
    ScopedZone zone("Europe/Berlin");
    const auto wall = [](int mo, int d, int h, int mi) {
        return ToLocalSeconds(MakeDateTime(2026, mo, d, h, mi));
    };
    {
        sqlite3* old = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
        const std::string sql =
            "PRAGMA journal_mode=WAL; CREATE TABLE readings(measured INTEGER PRIMARY KEY, "
            "value REAL NOT NULL, address TEXT NOT NULL); INSERT INTO readings VALUES(" +
            std::to_string(wall(3, 29, 1, 59)) + ", 1.5, '127.0.0.1'), (" +
            std::to_string(wall(3, 29, 2, 30)) + ", 2.5, 'a'), (" +  // a wall time that never was
            std::to_string(wall(3, 29, 3, 30)) + ", 3.5, 'a'), (" +
            std::to_string(wall(10, 25, 2, 30)) + ", -1, 'b'), (" +
            std::to_string(wall(12, 12, 12, 0)) + ", -7.25, 'c')";
        ASSERT_EQ(sqlite3_exec(old, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(old);
    }
    // The window cannot read it before the client converts it, and says so.
    EXPECT_THROW(Open(SqliteHistoryStore::Mode::Read), HistoryError);
    Open().reset();
    const std::vector<Reading> expected{
        {wall(3, 29, 0, 59), wall(3, 29, 1, 59), wall(3, 29, 0, 59), 1.5, "127.0.0.1"},
        // Read with the offset before the skipped hour: the same instant as 03:30, kept apart
        // by its wall time.
        {wall(3, 29, 1, 30), wall(3, 29, 2, 30), wall(3, 29, 1, 30), 2.5, "a"},
        {wall(3, 29, 1, 30), wall(3, 29, 3, 30), wall(3, 29, 1, 30), 3.5, "a"},
        {wall(10, 25, 0, 30), wall(10, 25, 2, 30), wall(10, 25, 0, 30), -1, "b"},
        {wall(12, 12, 11, 0), wall(12, 12, 12, 0), wall(12, 12, 11, 0), -7.25, "c"},
    };
    EXPECT_EQ(AllInFile(), expected);
    Open().reset();  // opened again: nothing converted twice
    EXPECT_EQ(AllInFile(), expected);
}

TEST_F(HistoryStoreTest, AReadOnlyFileIsReportedNotHidden) {
    // Read-only: the file exists but may not be written.
    Open()->Insert(At(60, 1.0));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);
    const int readOnly = AsUnprivileged([this] {
        try {
            SqliteHistoryStore store(path, SqliteHistoryStore::Mode::Write, 50);
            store.Insert(At(120, 2.0));
            return 0;
        } catch (const HistoryError& error) {
            return 10 + static_cast<int>(error.Fault());
        }
    });
    EXPECT_EQ(readOnly, 10 + static_cast<int>(HistoryFault::ReadOnly));
}

// A file removed or replaced while the client runs is made anew, and the
// readings that came meanwhile are in it (a lock: HistoryStoreTest).
TEST_F(HistoryStoreTest, AFileRemovedOrReplacedWhileOpenIsMadeAnewAndLosesNothing) {
    ScopedZone zone("UTC");
    const UtcSeconds start = ToLocalSeconds(MakeDateTime(2026, 12, 12, 12));
    struct Case {
        const char* what;
        std::function<void()> fault;  // after one reading is written
    };
    const Case cases[] = {
        {"the folder is removed", [&] { fs::remove_all(dir); }},
        {"the file is replaced by an empty one",
         [&] {
             fs::rename(path, path + ".old");
             Open().reset();
         }},
        {"the file is replaced by garbage",
         [&] {
             fs::remove(path);
             fs::remove(path + "-wal");
             std::ofstream(path) << std::string(4096, 'x');
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto recorder = Recorder(start);
        recorder->Record(start, 1.0, "a", start);
        recorder->Flush();
        c.fault();
        for (int i = 1; i <= 4; ++i) {
            recorder->Record(start + 60 * i, 1.0 + i, "a", start + 60 * i);
        }
        recorder->Flush();
        EXPECT_FALSE(recorder->CurrentStatus().Problem.has_value()) << c.what;
        EXPECT_EQ(recorder->CurrentStatus().Waiting, 0u) << c.what;
        recorder.reset();
        std::vector<UtcSeconds> instants;
        for (const Reading& r : AllInFile()) {
            instants.push_back(r.Instant);
        }
        // The first went with the old file.
        EXPECT_EQ(instants,
                  (std::vector<UtcSeconds>{start + 60, start + 120, start + 180, start + 240}))
            << c.what;
    }
}

TEST_F(HistoryStoreTest, AReadOnlyFileKeepsTheReadingsUntilItCanBeWritten) {
    ScopedZone zone("UTC");
    // Read-only at start, made writable later: in a child as an unprivileged user (root
    // writes any file whatever its mode).
    Open().reset();
    fs::permissions(dir, fs::perms::all);
    fs::permissions(path, fs::perms::all);
    const int readOnly = AsUnprivileged([this] {
        { SqliteHistoryStore made(path + ".mine", SqliteHistoryStore::Mode::Write, 50); }
        const std::string mine = path + ".mine";
        fs::permissions(mine, fs::perms::owner_read);
        HistoryRecorder recorder(
            [&mine](std::string& setAside) -> std::unique_ptr<HistoryStore> {
                return OpenHistoryForWriting(mine, 50, setAside);
            },
            1000);
        for (int i = 0; i < 3; ++i) {
            recorder.Record(1000 + 60 * i, i, "a", 1000 + 60 * i);
        }
        recorder.Flush();
        const auto status = recorder.CurrentStatus();
        if (!status.Problem || status.Waiting != 3) {
            return 1;
        }
        // The user makes the file writable (with the files SQLite made beside it).
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code missing;
            fs::permissions(mine + suffix, fs::perms::owner_read | fs::perms::owner_write, missing);
        }
        recorder.Flush();
        if (recorder.CurrentStatus().Waiting != 0) {
            std::fprintf(stderr, "%s\n", DescribeStatus(recorder.CurrentStatus(), true).c_str());
            return 2;
        }
        SqliteHistoryStore written(mine, SqliteHistoryStore::Mode::Read, 50);
        return All(written).size() == 3 ? 0 : 3;
    });
    EXPECT_EQ(readOnly, 0);
}

// A real full disk: a small tmpfs in a mount namespace of a child process (root only).
TEST_F(HistoryStoreTest, AFullDiskInASmallTmpfsKeepsTheReadingsUntilThereIsRoom) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs needs root (the store-level full disk test runs)";
    }
    ScopedZone zone("UTC");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0) {
            ::_exit(77);
        }
        auto recorder = Recorder(1000);
        recorder->Record(1000, 0.0, "a", 1000);
        recorder->Flush();
        {
            // The rest of the disk taken by another file.
            std::ofstream filler(dir / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
        }
        for (int i = 1; i <= 300; ++i) {
            recorder->Record(1000 + 60 * i, i, "a", 1000 + 60 * i);
        }
        recorder->Flush();
        const auto full = recorder->CurrentStatus();
        if (!full.Problem || full.Problem->Kind != HistoryFault::DiskFull || full.Waiting == 0) {
            ::_exit(1);
        }
        fs::remove(dir / "filler");
        recorder->Flush();
        if (recorder->CurrentStatus().Waiting != 0 || recorder->CurrentStatus().Problem) {
            ::_exit(2);
        }
        recorder.reset();
        ::_exit(AllInFile().size() == 301 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(HistoryRetention, PrunesFromTheNewestStoredReadingNotFromAWrongClock) {
    ScopedZone zone("UTC");
    const UtcSeconds day = kSecondsPerDay;
    const UtcSeconds newest = 1000 * day;
    MemoryStore memory;
    for (UtcSeconds t = newest - 500 * day; t <= newest; t += day / 4) {
        memory.rows.push_back({t, t, t, 1.0, "a"});
    }
    const std::size_t rows = memory.rows.size();
    {
        // The client's clock two years ahead: the server's date is refused, nothing goes.
        HistoryRecorder recorder(
            [&memory](std::string&) { return std::make_unique<Borrowed>(memory); }, newest);
        EXPECT_EQ(recorder.Record(newest + 60, 2.0, "a", newest + 730 * day),
                  HistoryRecorder::Outcome::Refused);
        recorder.Flush();
        EXPECT_EQ(memory.rows.size(), rows);
        EXPECT_TRUE(memory.removals.empty());
    }
    // A true reading: what is older than 400 days before it goes, once a day at most.
    HistoryRecorder recorder([&memory](std::string&) { return std::make_unique<Borrowed>(memory); },
                             newest);
    recorder.Record(newest + 60, 2.0, "a", newest + 70);
    recorder.Flush();
    recorder.Record(newest + 120, 2.0, "a", newest + 130);
    recorder.Flush();
    EXPECT_EQ(memory.removals, (std::vector<UtcSeconds>{newest + 60 - kRetentionSeconds}));
    EXPECT_EQ(memory.rows.front().Instant, newest - 400 * day + day / 4);
}

// The file is not opened while the client starts: the first reading opens it, and so
// does a wish for the stored readings (the alerts' priming), without waiting any longer.
TEST(HistoryStart, TheFileIsOpenedByTheFirstReadingOrAWishForWhatItHolds) {
    ScopedZone zone("UTC");
    const UtcSeconds now = 1000 * kSecondsPerDay;
    MemoryStore memory;
    memory.rows.push_back({now - 600, now - 600, now - 600, -1.0, "a"});
    std::atomic<int> opened{0};
    const auto open = [&memory, &opened](std::string&) -> std::unique_ptr<HistoryStore> {
        ++opened;
        return std::make_unique<Borrowed>(memory);
    };
    {
        HistoryRecorder recorder(open, now);
        EXPECT_EQ(opened, 0) << "opened at the start";
        recorder.WaitForStored();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(recorder.Recent(), (std::vector<Point>{{now - 600, -1.0}}));
    }
    HistoryRecorder recorder(open, now);
    EXPECT_EQ(opened, 1) << "opened at the start";
    recorder.Record(now + 60, 2.0, "a", now + 70);
    recorder.Flush();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(memory.rows.size(), 2u);
    EXPECT_EQ(recorder.Recent(), (std::vector<Point>{{now - 600, -1.0}, {now + 60, 2.0}}));
}

}  // namespace
}  // namespace norvela::testing
