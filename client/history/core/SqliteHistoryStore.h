#pragma once
// The history file: a SQLite database in WAL mode with one table, readings, whose
// primary key is the measurement time (so the table is its own index on time and a
// second row for the same time is refused). Each insert is its own transaction: a
// kill at any moment loses at most the row being written.

#include <memory>
#include <string>
#include <vector>

#include "client/history/core/HistoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace norvela {

class SqliteHistoryStore final : public HistoryStore {
public:
    enum class Mode {
        Write,  // creates the file and the table when missing
        Read,   // the file must exist; nothing is written
    };
    // Opens (and for Write prepares) the file. busyTimeoutMs: how long a statement waits
    // for another program's lock before failing with HistoryFault::Busy.
    // Throws HistoryError.
    SqliteHistoryStore(const std::string& path, Mode mode, int busyTimeoutMs);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    bool Insert(const Reading& reading) override;
    // Many readings in one transaction (seeding, benchmarks); returns how many were new.
    std::int64_t InsertBatch(const std::vector<Reading>& readings);
    std::int64_t RemoveBefore(LocalSeconds measured) override;
    void Scan(LocalSeconds from, LocalSeconds to, bool withAddress,
              const std::function<void(LocalSeconds, double, std::string_view)>& visit) override;
    std::optional<Reading> Last() override;

private:
    struct Statement;
    [[noreturn]] void Fail(int code, const char* what) const;
    sqlite3_stmt* Prepare(std::unique_ptr<Statement>& slot, const char* sql);
    void Exec(const char* sql);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> insert_, remove_, scan_, scanWithAddress_, last_;
};

}  // namespace norvela
