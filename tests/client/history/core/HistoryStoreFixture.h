#pragma once
// A history file in a folder of its own for each test, and what the store tests read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/history/core/HistoryRecorder.h"
#include "client/history/core/SqliteHistoryStore.h"

namespace norvela::testing {

namespace fs = std::filesystem;

class HistoryStoreTest : public ::testing::Test {
protected:
    HistoryStoreTest()
        : dir(fs::temp_directory_path() /
              ("norvela-history-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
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
    // Every stored reading (the receive time is not scanned: the instant stands for it).
    static std::vector<Reading> All(HistoryStore& store) {
        std::vector<Reading> rows;
        store.Scan(INT64_MIN, INT64_MAX, true, [&rows](const StoredReading& r) {
            rows.push_back({r.Instant, r.Wall, r.Instant, r.Value, std::string(r.Address)});
        });
        return rows;
    }
    std::vector<Reading> AllInFile() { return All(*Open(SqliteHistoryStore::Mode::Read)); }
    static std::vector<double> Values(const std::vector<Reading>& rows) {
        std::vector<double> values;
        for (const Reading& r : rows) {
            values.push_back(r.Value);
        }
        return values;
    }
    std::unique_ptr<HistoryRecorder> Recorder(UtcSeconds now) {
        return std::make_unique<HistoryRecorder>(
            [this](std::string& setAside) -> std::unique_ptr<HistoryStore> {
                return OpenHistoryForWriting(path, 50, setAside);
            },
            now);
    }

    fs::path dir;
    std::string path;
};

// A reading in the UTC zone: instant, wall time and receive time alike.
inline Reading At(UtcSeconds t, double value, std::string address = "127.0.0.1") {
    return {t, t, t, value, std::move(address)};
}

}  // namespace norvela::testing
