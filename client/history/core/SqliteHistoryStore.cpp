#include "client/history/core/SqliteHistoryStore.h"

#include <sqlite3.h>

namespace norvela {

namespace {

HistoryFault FaultOf(int code) {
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

SqliteHistoryStore::SqliteHistoryStore(const std::string& path, Mode mode, int busyTimeoutMs) {
    const int flags =
        mode == Mode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int opened = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw HistoryError(FaultOf(opened), path + ": " + detail);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    try {
        if (mode == Mode::Write) {
            // NORMAL is enough in WAL mode for a process kill: every committed row is in
            // the log, which the system writes out even when the program dies.
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=NORMAL");
            Exec(
                "CREATE TABLE IF NOT EXISTS readings(measured INTEGER PRIMARY KEY, "
                "value REAL NOT NULL, address TEXT NOT NULL)");
        } else {
            // A year of readings is read straight from the mapped file, without copying each
            // page through the page cache.
            Exec("PRAGMA mmap_size=268435456");
            // Reads the header and the schema now, so a damaged file is reported at once.
            Exec("SELECT 1 FROM readings LIMIT 1");
        }
    } catch (...) {
        insert_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteHistoryStore::~SqliteHistoryStore() {
    insert_.reset();
    remove_.reset();
    scan_.reset();
    scanWithAddress_.reset();
    last_.reset();
    sqlite3_close(db_);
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

bool SqliteHistoryStore::Insert(const Reading& reading) {
    sqlite3_stmt* st = Prepare(
        insert_, "INSERT OR IGNORE INTO readings(measured, value, address) VALUES(?1, ?2, ?3)");
    sqlite3_bind_int64(st, 1, reading.Measured);
    sqlite3_bind_double(st, 2, reading.Value);
    sqlite3_bind_text(st, 3, reading.Address.data(), static_cast<int>(reading.Address.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        Fail(rc, "insert");
    }
    return sqlite3_changes(db_) > 0;
}

std::int64_t SqliteHistoryStore::InsertBatch(const std::vector<Reading>& readings) {
    Exec("BEGIN");
    std::int64_t added = 0;
    try {
        for (const Reading& reading : readings) {
            added += Insert(reading) ? 1 : 0;
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return added;
}

std::int64_t SqliteHistoryStore::RemoveBefore(LocalSeconds measured) {
    sqlite3_stmt* st = Prepare(remove_, "DELETE FROM readings WHERE measured < ?1");
    sqlite3_bind_int64(st, 1, measured);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        Fail(rc, "remove");
    }
    return sqlite3_changes64(db_);
}

void SqliteHistoryStore::Scan(
    LocalSeconds from, LocalSeconds to, bool withAddress,
    const std::function<void(LocalSeconds, double, std::string_view)>& visit) {
    sqlite3_stmt* st = withAddress ? Prepare(scanWithAddress_,
                                             "SELECT measured, value, address FROM readings "
                                             "WHERE measured BETWEEN ?1 AND ?2 ORDER BY measured")
                                   : Prepare(scan_,
                                             "SELECT measured, value FROM readings "
                                             "WHERE measured BETWEEN ?1 AND ?2 ORDER BY measured");
    sqlite3_bind_int64(st, 1, from);
    sqlite3_bind_int64(st, 2, to);
    int rc = SQLITE_ROW;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string_view address;
            if (withAddress) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                address = text ? std::string_view(
                                     text, static_cast<std::size_t>(sqlite3_column_bytes(st, 2)))
                               : std::string_view();
            }
            visit(sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1), address);
        }
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        Fail(rc, "scan");
    }
}

std::optional<Reading> SqliteHistoryStore::Last() {
    sqlite3_stmt* st = Prepare(
        last_, "SELECT measured, value, address FROM readings ORDER BY measured DESC LIMIT 1");
    const int rc = sqlite3_step(st);
    std::optional<Reading> result;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        result = Reading{sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1),
                         text ? std::string(text) : std::string()};
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail(rc, "last");
    }
    return result;
}

}  // namespace norvela
