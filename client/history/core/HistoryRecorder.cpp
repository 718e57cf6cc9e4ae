#include "client/history/core/HistoryRecorder.h"

#include <algorithm>
#include <exception>

namespace norvela {

HistoryRecorder::HistoryRecorder(Opener open, LocalSeconds now)
    : open_(std::move(open)), busy_(true), thread_([this, now] { Run(now); }) {}

HistoryRecorder::~HistoryRecorder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool HistoryRecorder::Record(const Reading& reading, LocalSeconds now) {
    if (lastQueued_ == reading.Measured) {
        return false;
    }
    lastQueued_ = reading.Measured;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({reading, now});
        Keep({reading.Measured, reading.Value}, now);
    }
    wake_.notify_one();
    return true;
}

namespace {

LocalSeconds BucketOf(LocalSeconds t) {
    return t - ((t % kBucketSeconds) + kBucketSeconds) % kBucketSeconds;
}

}  // namespace

void HistoryRecorder::Keep(const Point& p, LocalSeconds now) {
    latest_ = std::max(latest_, now);
    if (summaryReady_) {
        buckets_[BucketOf(p.T)].Add(p);
    }
    while (!buckets_.empty() && buckets_.begin()->first < now - kSummarySeconds) {
        buckets_.erase(buckets_.begin());
    }
    InsertRecent(p);
    while (!recent_.empty() && recent_.front().T < now - kRecentSeconds) {
        recent_.pop_front();
    }
}

void HistoryRecorder::InsertRecent(const Point& p) {
    // Usually the newest; a reading from the server's past goes to its place.
    const auto at = std::upper_bound(recent_.begin(), recent_.end(), p.T,
                                     [](LocalSeconds t, const Point& q) { return t < q.T; });
    if (at == recent_.begin() || (at - 1)->T != p.T) {
        recent_.insert(at, p);
    }
}

bool HistoryRecorder::FeedChart(LocalSeconds from, LocalSeconds to, ChartReducer& reducer) const {
    std::unique_lock lock(mutex_);
    if (!summaryReady_) {
        if (!summaryWanted_) {
            summaryWanted_ = true;
            lock.unlock();
            wake_.notify_one();
        }
        return false;
    }
    for (auto it = buckets_.lower_bound(BucketOf(from)); it != buckets_.end() && it->first <= to;
         ++it) {
        reducer.AddBucket(it->second);
    }
    return true;
}

std::vector<Point> HistoryRecorder::Recent() const {
    std::lock_guard lock(mutex_);
    return {recent_.begin(), recent_.end()};
}

std::optional<HistoryRecorder::Fault> HistoryRecorder::LastFault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

void HistoryRecorder::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void HistoryRecorder::Fail(const HistoryError& error) {
    std::lock_guard lock(mutex_);
    fault_ = Fault{error.Fault(), error.what()};
}

bool HistoryRecorder::EnsureOpen() {
    if (store_) {
        return true;
    }
    try {
        store_ = open_();
        return true;
    } catch (const HistoryError& error) {
        Fail(error);
        return false;
    } catch (const std::exception& error) {
        // Nothing may leave the recorder's thread; the window shows the fault.
        Fail(HistoryError(HistoryFault::Other, error.what()));
        return false;
    }
}

void HistoryRecorder::Write(const Job& job) {
    if (!EnsureOpen()) {
        return;
    }
    try {
        store_->Insert(job.reading);
        if (!lastPrune_ || job.now - *lastPrune_ >= kPruneSpacingSeconds) {
            lastPrune_ = job.now;
            store_->RemoveBefore(job.now - kRetentionSeconds);
        }
        std::lock_guard lock(mutex_);
        fault_.reset();
    } catch (const HistoryError& error) {
        Fail(error);
        if (error.Fault() == HistoryFault::Corrupt) {
            store_.reset();  // opened afresh next time, in case the file was replaced
        }
    } catch (const std::exception& error) {
        Fail(HistoryError(HistoryFault::Other, error.what()));
    }
}

void HistoryRecorder::LoadSummary(LocalSeconds now) {
    // This thread is the only writer: the file holds every reading but those still
    // queued, which join the buckets from the queue.
    if (!EnsureOpen()) {
        return;
    }
    try {
        std::map<LocalSeconds, Bucket> buckets;
        store_->Scan(now - kSummarySeconds, now, false,
                     [&](LocalSeconds t, double v, std::string_view) {
                         const LocalSeconds key = BucketOf(t);
                         auto at = buckets.empty() || std::prev(buckets.end())->first != key
                                       ? buckets.emplace_hint(buckets.end(), key, Bucket{})
                                       : std::prev(buckets.end());
                         at->second.Add({t, v});
                     });
        std::lock_guard lock(mutex_);
        for (const Job& job : queue_) {
            buckets[BucketOf(job.reading.Measured)].Add({job.reading.Measured, job.reading.Value});
        }
        buckets_ = std::move(buckets);
        summaryReady_ = true;
    } catch (const HistoryError& error) {
        Fail(error);
    } catch (const std::exception& error) {
        Fail(HistoryError(HistoryFault::Other, error.what()));
    }
}

void HistoryRecorder::Run(LocalSeconds now) {
    // What the history already holds of the last day, reading by reading, for today's
    // figures; the year's buckets wait for a chart (LoadSummary).
    if (EnsureOpen()) {
        try {
            std::vector<Point> recent;
            store_->Scan(now - kRecentSeconds, now, false,
                         [&](LocalSeconds t, double v, std::string_view) {
                             recent.push_back({t, v});
                         });
            std::lock_guard lock(mutex_);
            latest_ = std::max(latest_, now);
            for (const Point& p : recent) {
                InsertRecent(p);
            }
        } catch (const HistoryError& error) {
            Fail(error);
        } catch (const std::exception& error) {
            Fail(HistoryError(HistoryFault::Other, error.what()));
        }
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        busy_ = false;
        idle_.notify_all();
        wake_.wait(lock, [this] {
            return stop_ || !queue_.empty() || (summaryWanted_ && !summaryReady_);
        });
        if (summaryWanted_ && !summaryReady_ && !stop_) {
            busy_ = true;
            summaryWanted_ = false;  // asked again by the next chart if this read fails
            const LocalSeconds latest = latest_;
            lock.unlock();
            LoadSummary(latest);
            lock.lock();
            continue;
        }
        if (queue_.empty()) {
            break;  // stopping, everything written
        }
        const Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Write(job);
        lock.lock();
    }
    store_.reset();
}

}  // namespace norvela
