#pragma once
// Records the client's measurements into the history on a thread of its own, so a history
// file that is slow, locked, read-only, damaged or on a full disk never holds up the poll
// cycle: the user-interface thread only queues the reading. The file is opened when the
// first reading comes or the stored readings are asked for (a couple of seconds after the
// start at the latest), so the start does not wait for it. What cannot be written waits
// in a bounded queue and is written, in order, once the fault clears (tried again after
// 1 s, doubling to a minute). A file removed or replaced while the client runs is opened
// again or made anew. The recorder also keeps the readings of the last day and a bit in
// memory for today's figures, and, once a long chart or the history window has asked for
// them, the last year in ten-minute buckets, so a long chart needs no pass over half a
// million rows (a client whose window stays closed never holds them); it removes readings
// older than the retention (counted from the newest stored reading) at most once a day.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/history/core/HistoryMath.h"
#include "client/history/core/HistoryStore.h"
#include "client/history/core/MeasurementTime.h"

namespace norvela {

inline constexpr std::int64_t kRetentionSeconds = 400 * kSecondsPerDay;
inline constexpr std::int64_t kPruneSpacingSeconds = kSecondsPerDay;
// Readings kept in memory: today and the hour before midnight, for the trend.
inline constexpr std::int64_t kRecentSeconds = kSecondsPerDay + 2 * 3600;
// Ten-minute buckets kept in memory for the long charts: the longest period and a day.
inline constexpr std::int64_t kSummarySeconds = 366 * kSecondsPerDay;
// Readings waiting for the file: ten days of one reading a minute (about 1.5 MB). Past
// that the oldest waiting reading is dropped and counted.
inline constexpr std::size_t kWaitingLimit = 10 * 1440;
// Readings written in one transaction.
inline constexpr std::size_t kWriteBatch = 1000;
inline constexpr std::chrono::milliseconds kFirstRetry{1000}, kLastRetry{60000};
// The wait before the next try at writing after one more failed try (none yet: zero).
constexpr std::chrono::milliseconds NextRetry(std::chrono::milliseconds previous) {
    return previous.count() == 0 ? kFirstRetry : std::min(previous * 2, kLastRetry);
}
// How long the history may stay closed after the start when nothing needs it sooner.
inline constexpr std::chrono::milliseconds kOpenDelay{2000};

class HistoryRecorder {
public:
    // Opens the history on the recorder's thread (throws HistoryError on failure; tried
    // again before each later write). Names a damaged file it set aside in `setAside`.
    using Opener = std::function<std::unique_ptr<HistoryStore>(std::string& setAside)>;

    // now: the current time, for the readings loaded into memory.
    HistoryRecorder(Opener open, UtcSeconds now);
    // Writes what is queued (one more try on a fault), then closes the history.
    ~HistoryRecorder();
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    enum class Outcome {
        Queued,   // new, or a corrected value for a stored instant
        Same,     // the reading recorded last, again
        Refused,  // its time is not plausible
    };
    // A data reply: the server's wall time, the value, the address that answered and when
    // the reply came.
    Outcome Record(LocalSeconds wall, double value, const std::string& address,
                   UtcSeconds received);
    // The instant of the reading recorded last (by Record), if any.
    std::optional<UtcSeconds> LastInstant() const;
    // The readings of the last kRecentSeconds known so far, in time order.
    std::vector<Point> Recent() const;
    // Waits until the readings stored before the start are in Recent() (or could not be read).
    void WaitForStored() const;
    // Feeds the buckets of [from, to] to the reducer; false while they are not at hand:
    // the first call asks the recorder's thread to read the year (see WantBuckets), and
    // until that is done (or when it could not be read) the caller reads the file.
    bool FeedChart(UtcSeconds from, UtcSeconds to, ChartReducer& reducer) const;
    // Asks the recorder's thread to read the last year into buckets, if not done yet.
    void WantBuckets() const;

    struct Fault {
        HistoryFault Kind;
        std::string Detail;
    };
    struct Status {
        std::optional<HistoryRecorder::Fault> Problem;  // the last try failed: why
        std::size_t Waiting = 0;                        // readings not yet written
        std::size_t Dropped = 0;                        // readings dropped because too many waited
        std::string SetAside;                           // where a damaged file was put
        std::optional<LocalSeconds> Refused;  // the wall time refused last, until one is taken
    };
    Status CurrentStatus() const;
    // Tries at once to write what waits; returns when it is written or the try failed.
    void Flush();

private:
    struct Job {
        Reading reading;
        std::uint64_t number;
    };
    void Run(UtcSeconds now);
    bool EnsureOpen();
    void LoadRecent(UtcSeconds now);
    void LoadBuckets();
    bool Write(const std::vector<Reading>& batch, UtcSeconds now);
    void Fail(const HistoryError& error);
    void Prune(UtcSeconds received);
    // Under the mutex: a reading into the buckets and the recent readings.
    void Keep(const Point& p, UtcSeconds now);
    void InsertRecent(const Point& p);

    Opener open_;
    std::unique_ptr<HistoryStore> store_;  // recorder thread only
    std::optional<UtcSeconds> newest_;     // recorder thread only: newest stored instant
    std::optional<UtcSeconds> lastPrune_;  // recorder thread only: the last cut
    std::optional<Reading> lastQueued_;    // user-interface thread only

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_, idle_;
    MeasurementTime times_;
    std::deque<Job> queue_;
    std::uint64_t nextNumber_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    bool retryNow_ = false;
    std::uint64_t flushAsked_ = 0, flushServed_ = 0;
    std::deque<Point> recent_;
    std::map<UtcSeconds, Bucket> buckets_;  // by bucket start, once bucketsLoaded_
    bool storedLoaded_ = false;  // the stored readings are in recent_ (or could not be read)
    mutable bool storedWanted_ = false;  // WaitForStored is waiting for them
    // The stored readings of the last day were read: only then are readings written, so
    // none is both read from the file and kept from the queue.
    bool recentLoaded_ = false;
    // The year's buckets were read; until then buckets_ stays empty and readings reach
    // them only through the file or the queue, when they are read.
    bool bucketsLoaded_ = false;
    mutable bool bucketsWanted_ = false;
    UtcSeconds latest_;  // the newest time seen (start or a reply): the buckets' year ends there
    std::optional<Fault> fault_;
    Status status_;
    std::thread thread_;
};

// What the window and the tray tooltip say about the history's state, empty when all is well.
// withDetail: the file's own error message too (the window; the tooltip is short).
std::string DescribeStatus(const HistoryRecorder::Status& status, bool withDetail);

}  // namespace norvela
