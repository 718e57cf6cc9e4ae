#pragma once
// The history file: a SQLite database in WAL mode with one table, readings, keyed on the
// measurement's instant and the server's wall time (so the table is its own index on time,
// a corrected value replaces the stored one, and the repeated autumn hour is new rows).
// Each insert is its own transaction: a kill at any moment loses at most the rows being
// written. Files of the first format (one wall-clock time per row) are converted when
// opened for writing, row for row.

#include <filesystem>
#include <memory>
#include <string>

#include "client/history/core/HistoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace norvela {

// The format written now (PRAGMA user_version); 0 is the first format.
inline constexpr int kHistorySchemaVersion = 2;

class SqliteHistoryStore final : public HistoryStore {
public:
    enum class Mode {
        Write,  // creates the file and the table when missing, converts an older format
        Read,   // the file must exist; nothing is written
    };
    // Opens (and for Write prepares and checks) the file. busyTimeoutMs: how long a
    // statement waits for another program's lock before failing with HistoryFault::Busy.
    // Throws HistoryError.
    SqliteHistoryStore(const std::string& path, Mode mode, int busyTimeoutMs);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    std::int64_t InsertAll(std::span<const Reading> readings) override;
    std::int64_t RemoveBefore(UtcSeconds instant) override;
    void Scan(UtcSeconds from, UtcSeconds to, bool withAddress,
              const std::function<void(const StoredReading&)>& visit) override;
    std::optional<Reading> Last() override;
    bool Moved() override;

private:
    struct Statement;
    [[noreturn]] void Fail(int code, const char* what) const;
    sqlite3_stmt* Prepare(std::unique_ptr<Statement>& slot, const char* sql);
    void Exec(const char* sql);
    int UserVersion();
    void Convert();
    void Close();

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> insert_, remove_, scan_, scanWithAddress_, last_;
};

// A file name given in UTF-8 (as the faces give it, also on Windows, where a narrow
// path would be read in the ANSI code page).
std::filesystem::path HistoryFilePath(const std::string& utf8);

// The history file opened for writing, its folder created when missing. A damaged file
// (not a database, or failing its check) is renamed to `<path>.damaged-<yyyyMMdd-HHmmss>`
// (its write-ahead log with it), its name given in `setAside`, and a new file started.
// Throws HistoryError.
std::unique_ptr<SqliteHistoryStore> OpenHistoryForWriting(const std::string& path,
                                                          int busyTimeoutMs, std::string& setAside);

}  // namespace norvela
