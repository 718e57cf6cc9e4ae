#pragma once
// Records the client's measurements into the history on a thread of its own, so a
// history file that is slow, locked, read-only, damaged or on a full disk never holds
// up the poll cycle: the user-interface thread only queues the reading. The recorder
// also keeps the readings of the last day and a bit in memory for today's figures, and,
// once a chart has asked for them, the last year in ten-minute buckets, so a long chart
// needs no pass over half a million rows; it removes readings older than the retention
// at most once a day.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "client/history/core/HistoryMath.h"
#include "client/history/core/HistoryStore.h"

namespace norvela {

inline constexpr LocalSeconds kRetentionSeconds = 400 * kSecondsPerDay;
inline constexpr LocalSeconds kPruneSpacingSeconds = kSecondsPerDay;
// Readings kept in memory: today and the hour before midnight, for the trend.
inline constexpr LocalSeconds kRecentSeconds = kSecondsPerDay + 2 * 3600;
// Ten-minute buckets kept in memory for the long charts: the longest period and a day.
inline constexpr LocalSeconds kSummarySeconds = 366 * kSecondsPerDay;

class HistoryRecorder {
public:
    // Opens the history on the recorder's thread (throws HistoryError on failure; tried
    // again before each later write).
    using Opener = std::function<std::unique_ptr<HistoryStore>()>;

    // now: the current time, for the readings loaded into memory.
    HistoryRecorder(Opener open, LocalSeconds now);
    // Writes what is queued, then closes the history.
    ~HistoryRecorder();
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // A data reply: queues it unless its measurement time is the one recorded last.
    // Returns true when queued.
    bool Record(const Reading& reading, LocalSeconds now);
    // The readings of the last kRecentSeconds known so far, in time order.
    std::vector<Point> Recent() const;
    // Feeds the buckets of [from, to] to the reducer; false while they are not at hand.
    // The last year is read into buckets only once a chart wants it (the first call asks
    // the recorder's thread for it), so a client whose history window stays closed
    // never holds it; until then the caller reads the file.
    bool FeedChart(LocalSeconds from, LocalSeconds to, ChartReducer& reducer) const;
    // What went wrong with the last operation on the history, if it failed.
    struct Fault {
        HistoryFault Kind;
        std::string Detail;
    };
    std::optional<Fault> LastFault() const;
    // Waits until everything queued is written (or has failed).
    void Flush();

private:
    struct Job {
        Reading reading;
        LocalSeconds now;
    };
    void Run(LocalSeconds now);
    void LoadSummary(LocalSeconds now);  // recorder thread, mutex not held
    bool EnsureOpen();
    void Write(const Job& job);
    void Fail(const HistoryError& error);
    // Under the mutex: a reading into the buckets and the recent readings.
    void Keep(const Point& p, LocalSeconds now);
    void InsertRecent(const Point& p);

    Opener open_;
    std::unique_ptr<HistoryStore> store_;     // recorder thread only
    std::optional<LocalSeconds> lastPrune_;   // recorder thread only
    std::optional<LocalSeconds> lastQueued_;  // user-interface thread only

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;  // also asked by FeedChart
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::deque<Point> recent_;
    std::map<LocalSeconds, Bucket> buckets_;  // by bucket start, once summaryReady_
    bool summaryReady_ = false;
    mutable bool summaryWanted_ = false;
    LocalSeconds latest_ = 0;  // the newest "now" seen, for the summary's year
    std::optional<Fault> fault_;
    std::thread thread_;
};

}  // namespace norvela
