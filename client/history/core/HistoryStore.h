#pragma once
// The history of measurements: one row per measurement (its time, the value as
// received, the address that answered). The client records through this interface;
// the SQLite file is its implementation (SqliteHistoryStore).

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvela {

// Times in the history are seconds of the local wall clock counted from 1 January 1970
// (the clock the server's date and time texts are written in), so a day of the history
// is a calendar day whatever the time zone or daylight saving does.
using LocalSeconds = std::int64_t;

struct Reading {
    LocalSeconds Measured = 0;
    double Value = 0;     // as received, without the user's correction
    std::string Address;  // the server address that answered

    bool operator==(const Reading&) const = default;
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
    // Adds a reading; false when a reading with the same time is already there.
    virtual bool Insert(const Reading& reading) = 0;
    // Removes the readings measured before `measured`; returns how many went.
    virtual std::int64_t RemoveBefore(LocalSeconds measured) = 0;
    // Calls `visit` for every reading measured in [from, to], in time order. The address is
    // fetched only when `withAddress` is set (else it is empty).
    virtual void Scan(LocalSeconds from, LocalSeconds to, bool withAddress,
                      const std::function<void(LocalSeconds, double, std::string_view)>& visit) = 0;
    // The newest reading, if any.
    virtual std::optional<Reading> Last() = 0;
};

}  // namespace norvela
