/*
 * Keeps the history in one SQLite table keyed by (instant, wall) and turns SQLite's result codes
 * into HistoryFault errors. The constructor opens in one of two modes: the writer switches to WAL,
 * converts an older layout and checks the file, while the reader maps the file into memory and
 * refuses any other format. Each query keeps its prepared statement in its own slot, prepared on
 * first use and reset before each use, and Close finalizes them before closing the connection.
 * OpenHistoryForWriting creates the folder and, when the file is damaged, renames it and its log
 * aside and starts a new one.
 */
#include "client/history/core/SqliteHistoryStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace norvela {

namespace {

HistoryFault FaultOf(int code) {
    // Extended codes are switched on, so the low byte holds the primary code;
    // SQLITE_BUSY_SNAPSHOT, for instance, still gives Busy.
    switch (code & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return HistoryFault::Corrupt;
        case SQLITE_READONLY:
            return HistoryFault::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return HistoryFault::Busy;
        case SQLITE_FULL:
            return HistoryFault::DiskFull;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return HistoryFault::CannotOpen;
        default:
            return HistoryFault::Other;
    }
}

}  // namespace

std::string DescribeFault(HistoryFault fault) {
    switch (fault) {
        case HistoryFault::Corrupt:
            return "Файл истории повреждён";
        case HistoryFault::ReadOnly:
            return "Файл истории доступен только для чтения";
        case HistoryFault::Busy:
            return "Файл истории занят другой программой";
        case HistoryFault::DiskFull:
            return "Диск заполнен, история не записывается";
        case HistoryFault::CannotOpen:
            return "Файл истории не открывается";
        case HistoryFault::Other:
            break;
    }
    return "Ошибка файла истории";
}

struct SqliteHistoryStore::Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

namespace {

// Without a rowid the rows lie in key order, so a scan by instant reads the table in order; one
// instant holds two rows only under different wall times.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS readings(instant INTEGER NOT NULL, wall INTEGER NOT NULL, "
    "received INTEGER NOT NULL, value REAL NOT NULL, address TEXT NOT NULL, "
    "PRIMARY KEY(instant, wall)) WITHOUT ROWID";

// The writer's page cache: 256 KiB.
constexpr const char* kWriterCache = "PRAGMA cache_size=-256";

std::string_view ColumnText(sqlite3_stmt* st, int column) {
    // The view points into SQLite's row buffer and lasts until the next step, reset or finalize;
    // the text is fetched before its length, and NULL gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)))
                : std::string_view();
}

}  // namespace

SqliteHistoryStore::SqliteHistoryStore(const std::string& path, Mode mode, int busyTimeoutMs) {
    const int flags =
        mode == Mode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // With NOMUTEX the connection has no lock of its own, so one store must be used by one thread
    // at a time.
    const int opened = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so its message is read before the
        // handle is closed.
        const std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        throw HistoryError(FaultOf(opened), path + ": " + detail);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A locked file is retried for up to busyTimeoutMs before SQLITE_BUSY comes back.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    try {
        if (mode == Mode::Write) {
            // NORMAL is enough in WAL mode for a process kill: every committed row is in
            // the log, which the system writes out even when the program dies.
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=NORMAL");
            // The writer appends at the end of the file and reads it in order; a few pages
            // of cache serve that, where the default (2 MB) would fill up with the check
            // below and stay resident for the whole run.
            Exec(kWriterCache);
            // A file from a later schema is refused rather than written to; an older one, or a new
            // file still at version 0, goes through Convert.
            const int version = UserVersion();
            if (version > kHistorySchemaVersion) {
                throw HistoryError(HistoryFault::CannotOpen,
                                   path + ": written by a newer version of the program");
            }
            if (version < kHistorySchemaVersion) {
                Convert();
            }
            // A damaged page found now, not at the first write of a reading.
            sqlite3_stmt* check = Prepare(last_, "PRAGMA quick_check(1)");
            // The check runs in the last_ slot, which is cleared right after so Last() prepares
            // its own query; quick_check(1) stops at the first problem and yields "ok" when there
            // is none.
            const int rc = sqlite3_step(check);
            const bool ok = rc == SQLITE_ROW && ColumnText(check, 0) == "ok";
            last_.reset();
            if (!ok) {
                throw HistoryError(HistoryFault::Corrupt, path + ": the file fails its check");
            }
        } else {
            // A year of readings is read straight from the mapped file, without copying each
            // page through the page cache.
            Exec("PRAGMA mmap_size=268435456");
            // Reads the header and the schema now, so a damaged file is reported at once.
            if (UserVersion() != kHistorySchemaVersion) {
                throw HistoryError(HistoryFault::Other,
                                   "the file is in another format; the client converts it");
            }
            Exec("SELECT instant, wall FROM readings LIMIT 1");
        }
    } catch (const HistoryError& error) {
        Close();
        // A throwing constructor runs no destructor, so the connection is closed here; the path is
        // prefixed where the message lacks it, and the fault is kept.
        throw HistoryError(error.Fault(), std::string(error.what()).starts_with(path)
                                              ? error.what()
                                              : path + ": " + error.what());
    } catch (...) {
        Close();
        throw;
    }
}

SqliteHistoryStore::~SqliteHistoryStore() {
    Close();
}

// sqlite3_close refuses while statements are unfinalized, so they go first; nulling db_ makes a
// second Close, such as the destructor's, do nothing.
void SqliteHistoryStore::Close() {
    insert_.reset();
    remove_.reset();
    scan_.reset();
    scanWithAddress_.reset();
    last_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
}

int SqliteHistoryStore::UserVersion() {
    std::unique_ptr<Statement> slot;
    sqlite3_stmt* st = Prepare(slot, "PRAGMA user_version");
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        Fail(rc, "user_version");
    }
    return sqlite3_column_int(st, 0);
}

// Runs in one IMMEDIATE transaction, which takes the write lock at once, so no other writer
// changes the file between the probe and the copy.
void SqliteHistoryStore::Convert() {
    // The first format: readings(measured INTEGER PRIMARY KEY, value, address), the
    // measured time being the server's wall clock. Its instant is that wall time read in
    // this machine's zone (the earlier of a repeated hour: the first format kept one).
    Exec("BEGIN IMMEDIATE");
    try {
        std::unique_ptr<Statement> probe;
        sqlite3_stmt* columns = Prepare(
            probe, "SELECT count(*) FROM pragma_table_info('readings') WHERE name = 'measured'");
        // A 'measured' column marks the first layout; with no table at all the count is 0 and only
        // the new table is created.
        const bool old = sqlite3_step(columns) == SQLITE_ROW && sqlite3_column_int(columns, 0) > 0;
        probe.reset();
        if (old) {
            Exec("ALTER TABLE readings RENAME TO readings_first_format");
            Exec(kCreateTable);
            std::unique_ptr<Statement> read, write;
            sqlite3_stmt* from =
                Prepare(read, "SELECT measured, value, address FROM readings_first_format");
            sqlite3_stmt* to =
                Prepare(write,
                        "INSERT INTO readings(instant, wall, received, value, address) "
                        "VALUES(?1, ?2, ?1, ?3, ?4)");
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(from)) == SQLITE_ROW) {
                const LocalSeconds wall = sqlite3_column_int64(from, 0);
                const std::string_view address = ColumnText(from, 2);
                sqlite3_reset(to);
                // ?1 carries UtcOf(wall) and is reused for received: a stored wall of 12:00
                // becomes the instant of 12:00 in this machine's zone, while the wall column keeps
                // 12:00.
                sqlite3_bind_int64(to, 1, UtcOf(wall));
                sqlite3_bind_int64(to, 2, wall);
                sqlite3_bind_double(to, 3, sqlite3_column_double(from, 1));
                // TRANSIENT makes SQLite copy the address, whose view dies at the next step of the
                // read.
                sqlite3_bind_text(to, 4, address.data(), static_cast<int>(address.size()),
                                  SQLITE_TRANSIENT);
                if (const int written = sqlite3_step(to); written != SQLITE_DONE) {
                    Fail(written, "convert");
                }
            }
            if (rc != SQLITE_DONE) {
                Fail(rc, "convert");
            }
            // Both are finalized before the drop, so no statement still refers to the old table.
            read.reset();
            write.reset();
            Exec("DROP TABLE readings_first_format");
        } else {
            Exec(kCreateTable);
        }
        // Set inside the transaction, so a failure rolls back the version together with the copy.
        Exec("PRAGMA user_version=2");
        Exec("COMMIT");
    } catch (...) {
        // The rollback's own result is ignored, so the original error is the one that propagates.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteHistoryStore::Fail(int code, const char* what) const {
    throw HistoryError(FaultOf(code), std::string(what) + ": " + sqlite3_errmsg(db_));
}

void SqliteHistoryStore::Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc, sql);
    }
}

// Each slot is prepared once, with the persistent hint; a failed prepare leaves the slot empty, so
// the next call retries. Every call resets the statement and clears its bindings, so nothing
// carries over from the previous use.
sqlite3_stmt* SqliteHistoryStore::Prepare(std::unique_ptr<Statement>& slot, const char* sql) {
    if (!slot) {
        auto statement = std::make_unique<Statement>();
        const int rc =
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement->stmt, nullptr);
        if (rc != SQLITE_OK) {
            Fail(rc, sql);
        }
        slot = std::move(statement);
    }
    sqlite3_reset(slot->stmt);
    sqlite3_clear_bindings(slot->stmt);
    return slot->stmt;
}

std::int64_t SqliteHistoryStore::InsertAll(std::span<const Reading> readings) {
    // The WHERE turns an identical repeat into a no-op: no row changes, it is not counted and its
    // received time stays. For example, one new, one corrected and one identical reading return 2.
    sqlite3_stmt* st = Prepare(
        insert_,
        "INSERT INTO readings(instant, wall, received, value, address) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(instant, wall) DO UPDATE SET received = excluded.received, "
        "value = excluded.value, address = excluded.address "
        "WHERE value IS NOT excluded.value OR address IS NOT excluded.address");
    // A transaction of its own is opened only when none is open and there are several readings:
    // one statement is atomic by itself, and inside a caller's transaction the caller commits. An
    // empty span returns 0.
    const bool own = sqlite3_get_autocommit(db_) != 0 && readings.size() > 1;
    if (own) {
        Exec("BEGIN");
    }
    std::int64_t changed = 0;
    try {
        for (const Reading& reading : readings) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, reading.Instant);
            sqlite3_bind_int64(st, 2, reading.Wall);
            sqlite3_bind_int64(st, 3, reading.Received);
            sqlite3_bind_double(st, 4, reading.Value);
            sqlite3_bind_text(st, 5, reading.Address.data(),
                              static_cast<int>(reading.Address.size()), SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) {
                Fail(rc, "insert");
            }
            changed += sqlite3_changes(db_);
        }
        if (own) {
            Exec("COMMIT");
        }
    } catch (...) {
        if (own) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
    return changed;
}

std::int64_t SqliteHistoryStore::RemoveBefore(UtcSeconds instant) {
    // The test is strict, so a reading at exactly `instant` stays.
    sqlite3_stmt* st = Prepare(remove_, "DELETE FROM readings WHERE instant < ?1");
    sqlite3_bind_int64(st, 1, instant);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        Fail(rc, "remove");
    }
    return sqlite3_changes64(db_);
}

void SqliteHistoryStore::Scan(UtcSeconds from, UtcSeconds to, bool withAddress,
                              const std::function<void(const StoredReading&)>& visit) {
    sqlite3_stmt* st = withAddress
                           ? Prepare(scanWithAddress_,
                                     "SELECT instant, wall, value, address FROM readings "
                                     "WHERE instant BETWEEN ?1 AND ?2 ORDER BY instant, wall")
                           : Prepare(scan_,
                                     "SELECT instant, wall, value FROM readings "
                                     "WHERE instant BETWEEN ?1 AND ?2 ORDER BY instant, wall");
    sqlite3_bind_int64(st, 1, from);
    sqlite3_bind_int64(st, 2, to);
    int rc = SQLITE_ROW;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // The address view is valid only during the visit; a visitor must keep a copy, not the
            // view.
            visit({sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                   sqlite3_column_double(st, 2),
                   withAddress ? ColumnText(st, 3) : std::string_view()});
        }
    } catch (...) {
        // A throwing visitor leaves the statement reset rather than mid-read, and its exception
        // passes on.
        sqlite3_reset(st);
        throw;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        Fail(rc, "scan");
    }
}

std::optional<Reading> SqliteHistoryStore::Last() {
    sqlite3_stmt* st = Prepare(last_,
                               "SELECT instant, wall, received, value, address FROM readings "
                               "ORDER BY instant DESC, wall DESC LIMIT 1");
    const int rc = sqlite3_step(st);
    std::optional<Reading> result;
    if (rc == SQLITE_ROW) {
        // The address is copied before the reset invalidates the column text; an empty table gives
        // SQLITE_DONE and no reading.
        result = Reading{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                         sqlite3_column_int64(st, 2), sqlite3_column_double(st, 3),
                         std::string(ColumnText(st, 4))};
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail(rc, "last");
    }
    return result;
}

bool SqliteHistoryStore::Moved() {
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

std::filesystem::path HistoryFilePath(const std::string& utf8) {
    // The bytes are taken as UTF-8; a path built from std::string would use the system's narrow
    // encoding, which differs on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::unique_ptr<SqliteHistoryStore> OpenHistoryForWriting(const std::string& path,
                                                          int busyTimeoutMs,
                                                          std::string& setAside) {
    namespace fs = std::filesystem;
    const fs::path file = HistoryFilePath(path);
    std::error_code error;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
        if (error) {
            const std::u8string folder = file.parent_path().u8string();
            throw HistoryError(HistoryFault::CannotOpen,
                               std::string(folder.begin(), folder.end()) + ": " + error.message());
        }
    }
    try {
        return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Write,
                                                    busyTimeoutMs);
    } catch (const HistoryError& damaged) {
        // Only a damaged file is set aside; every other failure goes out unchanged.
        if (damaged.Fault() != HistoryFault::Corrupt) {
            throw;
        }
        // Kept for the user (and whoever can mend it) under a name of its own.
        const std::tm now = LocalCalendar(static_cast<std::time_t>(NowUtc()));
        char stamp[32];
        // The new name is the path, ".damaged-" and the local time as YYYYMMDD-HHMMSS, followed by
        // "-2", "-3" … while that name is taken; fs::exists reports false on error, which ends the
        // loop.
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.tm_year + 1900,
                      now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
        std::string aside = path + ".damaged-" + stamp;
        for (int n = 2; fs::exists(HistoryFilePath(aside), error); ++n) {
            aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
        }
        fs::rename(file, HistoryFilePath(aside), error);
        if (error) {
            throw HistoryError(
                HistoryFault::Corrupt,
                std::string(damaged.what()) + "; it cannot be renamed: " + error.message());
        }
        // The log goes with the file its frames belong to, and the shared-memory index is only
        // removed, since SQLite rebuilds it. Failures of both steps are ignored.
        if (fs::exists(HistoryFilePath(path + "-wal"), error)) {
            fs::rename(HistoryFilePath(path + "-wal"), HistoryFilePath(aside + "-wal"), error);
        }
        fs::remove(HistoryFilePath(path + "-shm"), error);
        setAside = aside;
    }
    // Reached only after the file was set aside: it creates a fresh file at the original path, and
    // any failure here goes to the caller.
    return std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Write,
                                                busyTimeoutMs);
}

}  // namespace norvela
