#pragma once
// Helpers of the history tests: a history in memory (the time zone of a test is in
// ScopedZone.h, POSIX only).

#include <algorithm>
#include <string>
#include <vector>

#include "client/history/core/HistoryStore.h"

namespace norvela::testing {

// A history in memory; `failing` makes every write fail with that fault.
class MemoryStore final : public HistoryStore {
public:
    std::int64_t InsertAll(std::span<const Reading> readings) override {
        if (failing) {
            throw HistoryError(*failing, "insert: simulated");
        }
        std::int64_t changed = 0;
        for (const Reading& r : readings) {
            auto at = std::find_if(rows.begin(), rows.end(), [&r](const Reading& q) {
                return q.Instant == r.Instant && q.Wall == r.Wall;
            });
            if (at == rows.end()) {
                rows.push_back(r);
                ++changed;
            } else if (at->Value != r.Value || at->Address != r.Address) {
                *at = r;
                ++changed;
            }
        }
        std::sort(rows.begin(), rows.end(), [](const Reading& a, const Reading& b) {
            return a.Instant < b.Instant || (a.Instant == b.Instant && a.Wall < b.Wall);
        });
        return changed;
    }
    std::int64_t RemoveBefore(UtcSeconds instant) override {
        removals.push_back(instant);
        return std::erase_if(rows, [instant](const Reading& r) { return r.Instant < instant; });
    }
    void Scan(UtcSeconds from, UtcSeconds to, bool,
              const std::function<void(const StoredReading&)>& visit) override {
        if (failingScans) {
            throw HistoryError(*failingScans, "scan: simulated");
        }
        scans.push_back(from);
        for (const Reading& r : rows) {
            if (r.Instant >= from && r.Instant <= to) {
                visit({r.Instant, r.Wall, r.Value, r.Address});
            }
        }
    }
    std::optional<Reading> Last() override {
        return rows.empty() ? std::nullopt : std::optional(rows.back());
    }

    std::vector<Reading> rows;
    std::vector<UtcSeconds> removals;
    std::vector<UtcSeconds> scans;             // where each scan began
    std::optional<HistoryFault> failing;       // for inserts
    std::optional<HistoryFault> failingScans;  // for reads
};

// The recorder's view of a MemoryStore the test keeps (the recorder owns what it opens).
class Borrowed final : public HistoryStore {
public:
    explicit Borrowed(HistoryStore& store) : store_(store) {}
    std::int64_t InsertAll(std::span<const Reading> r) override { return store_.InsertAll(r); }
    std::int64_t RemoveBefore(UtcSeconds t) override { return store_.RemoveBefore(t); }
    void Scan(UtcSeconds from, UtcSeconds to, bool withAddress,
              const std::function<void(const StoredReading&)>& visit) override {
        store_.Scan(from, to, withAddress, visit);
    }
    std::optional<Reading> Last() override { return store_.Last(); }

private:
    HistoryStore& store_;
};

}  // namespace norvela::testing
