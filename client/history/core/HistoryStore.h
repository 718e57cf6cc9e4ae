#pragma once
// The history of measurements: one row per measurement (the instant it names, the
// server's wall-clock time as received, when the reply came, the value as received and
// the address that answered). The client records through this interface; the SQLite
// file is its implementation (SqliteHistoryStore).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/core/TimeZone.h"

namespace norvela {

struct Reading {
    UtcSeconds Instant = 0;   // the measurement (the key of the history)
    LocalSeconds Wall = 0;    // the server's date and time text: its wall clock, no zone
    UtcSeconds Received = 0;  // when the reply came, by the client's clock
    double Value = 0;         // as received, without the user's correction
    std::string Address;      // the server address that answered

    bool operator==(const Reading&) const = default;
};

// A stored reading as a scan hands it over (the address only when asked for).
struct StoredReading {
    UtcSeconds Instant = 0;
    LocalSeconds Wall = 0;
    double Value = 0;
    std::string_view Address;
};

// What went wrong with the history file, as far as the user can act on it.
enum class HistoryFault { Corrupt, ReadOnly, Busy, DiskFull, CannotOpen, Other };

class HistoryError : public std::runtime_error {
public:
    HistoryError(HistoryFault fault, const std::string& detail)
        : std::runtime_error(detail), fault_(fault) {}
    HistoryFault Fault() const { return fault_; }

private:
    HistoryFault fault_;
};

// The Russian sentence the history window shows for a fault.
std::string DescribeFault(HistoryFault fault);

class HistoryStore {
public:
    virtual ~HistoryStore() = default;
    // Adds readings in one transaction, all or none. A reading with the instant and wall
    // time of a stored one replaces its value (a corrected measurement). Returns how many
    // rows were added or changed.
    virtual std::int64_t InsertAll(std::span<const Reading> readings) = 0;
    bool Insert(const Reading& reading) { return InsertAll({&reading, 1}) > 0; }
    // Removes the readings measured before `instant`; returns how many went.
    virtual std::int64_t RemoveBefore(UtcSeconds instant) = 0;
    // Calls `visit` for every reading measured in [from, to], in time order. The address is
    // fetched only when `withAddress` is set (else it is empty).
    virtual void Scan(UtcSeconds from, UtcSeconds to, bool withAddress,
                      const std::function<void(const StoredReading&)>& visit) = 0;
    // The newest reading, if any.
    virtual std::optional<Reading> Last() = 0;
    // The file was removed or replaced by another since it was opened.
    virtual bool Moved() { return false; }
};

}  // namespace norvela
