#pragma once
// A history in memory for the window tests: rows scanned in time order, or a fault.

#include <optional>
#include <vector>

#include "client/history/core/HistoryStore.h"

namespace norvela::testing {

// Copied by value into each view the window opens.
struct VectorStore final : HistoryStore {
    std::vector<Reading> rows;
    std::optional<HistoryFault> failing;
    std::int64_t InsertAll(std::span<const Reading>) override { return 0; }
    std::int64_t RemoveBefore(UtcSeconds) override { return 0; }
    void Scan(UtcSeconds from, UtcSeconds to, bool withAddress,
              const std::function<void(const StoredReading&)>& visit) override {
        if (failing) {
            throw HistoryError(*failing, "scan: simulated");
        }
        for (const Reading& r : rows) {
            if (r.Instant >= from && r.Instant <= to) {
                visit({r.Instant, r.Wall, r.Value, withAddress ? r.Address : ""});
            }
        }
    }
    std::optional<Reading> Last() override { return std::nullopt; }
};

}  // namespace norvela::testing
