/*
 * Record, on the user-interface thread, queues readings and keeps them in memory at once. Run, on
 * the recorder's own thread, writes them in batches of at most kWriteBatch through Write, which
 * opens the history and loads its last day before the first write. A reading leaves the queue only
 * once it has been written. All state both threads touch sits under mutex_; wake_ wakes the
 * recorder's thread, and idle_ wakes Flush and WaitForStored when it goes idle. The year's buckets
 * are read only after the last day is loaded, and readings still queued at that point are merged
 * into them.
 */
#include "client/history/core/HistoryRecorder.h"

#include <algorithm>
#include <exception>

namespace norvela {

namespace {

// Floors to the bucket start, also for negative times: 1250 gives 1250 - 50 = 1200, and -1 gives
// -1 - 599 = -600.
UtcSeconds BucketOf(UtcSeconds t) {
    return t - ((t % kBucketSeconds) + kBucketSeconds) % kBucketSeconds;
}

}  // namespace

// busy_ starts true so a Flush before the thread reaches its loop waits for it. thread_ is the
// last member declared, so it starts only after every other member is initialised.
HistoryRecorder::HistoryRecorder(Opener open, UtcSeconds now)
    : open_(std::move(open)), busy_(true), latest_(now), thread_([this, now] { Run(now); }) {}

// Run sees stop_ and still writes what is queued before it leaves its loop; join waits for that.
HistoryRecorder::~HistoryRecorder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

HistoryRecorder::Outcome HistoryRecorder::Record(LocalSeconds wall, double value,
                                                 const std::string& address, UtcSeconds received) {
    {
        std::lock_guard lock(mutex_);
        // An implausible wall time is refused and remembered in the status until a later reading
        // is taken.
        const std::optional<UtcSeconds> instant = times_.Instant(wall, received);
        if (!instant) {
            status_.Refused = wall;
            return Outcome::Refused;
        }
        status_.Refused.reset();
        Reading reading{*instant, wall, received, value, address};
        // A reply that repeats the last queued reading in every field is not queued a second time.
        if (lastQueued_ && lastQueued_->Instant == reading.Instant && lastQueued_->Wall == wall &&
            lastQueued_->Value == value && lastQueued_->Address == address) {
            return Outcome::Same;
        }
        lastQueued_ = reading;
        queue_.push_back({std::move(reading), nextNumber_++});
        // The queue never holds more than kWaitingLimit jobs; each overflow drops the oldest
        // waiting reading and counts it.
        if (queue_.size() > kWaitingLimit) {
            queue_.pop_front();
            ++status_.Dropped;
        }
        // The reading reaches recent_ (and the buckets, once loaded) now, so Recent() shows it
        // before it is written.
        Keep({*instant, value}, received);
    }
    wake_.notify_one();
    return Outcome::Queued;
}

std::optional<UtcSeconds> HistoryRecorder::LastInstant() const {
    std::lock_guard lock(mutex_);
    return lastQueued_ ? std::optional(lastQueued_->Instant) : std::nullopt;
}

// latest_ only grows, so one reply with an older receive time cannot move the trimming windows
// back.
void HistoryRecorder::Keep(const Point& p, UtcSeconds now) {
    latest_ = std::max(latest_, now);
    const auto at = std::lower_bound(recent_.begin(), recent_.end(), p.T,
                                     [](const Point& q, UtcSeconds t) { return q.T < t; });
    const UtcSeconds key = BucketOf(p.T);
    // A reading at an instant already held replaces that value, and its bucket is rebuilt from the
    // recent_ readings of the same ten minutes so nothing is counted twice.
    if (at != recent_.end() && at->T == p.T) {
        // A corrected value, or a reading already known: its bucket again from the readings.
        at->V = p.V;
        if (!bucketsLoaded_) {
            return;
        }
        Bucket bucket;
        for (auto q = std::lower_bound(recent_.begin(), recent_.end(), key,
                                       [](const Point&r, UtcSeconds t) { return r.T < t; });
             q != recent_.end() && q->T < key + kBucketSeconds; ++q) {
            bucket.Add(*q);
        }
        buckets_[key] = bucket;
    } else {
        // Before the buckets are loaded the reading goes to recent_ only; LoadBuckets picks it up
        // later from the file or the queue.
        if (bucketsLoaded_) {
            buckets_[key].Add(p);
        }
        recent_.insert(at, p);
    }
    // Both maps are trimmed against `now`: buckets older than kSummarySeconds and readings older
    // than kRecentSeconds.
    while (!buckets_.empty() && buckets_.begin()->first < now - kSummarySeconds) {
        buckets_.erase(buckets_.begin());
    }
    while (!recent_.empty() && recent_.front().T < now - kRecentSeconds) {
        recent_.pop_front();
    }
}

void HistoryRecorder::InsertRecent(const Point& p) {
    // Usually the newest; a reading from the server's past goes to its place.
    const auto at = std::upper_bound(recent_.begin(), recent_.end(), p.T,
                                     [](UtcSeconds t, const Point& q) { return t < q.T; });
    // A stored reading at an instant recent_ already holds is skipped, so a value kept from the
    // queue wins over the file's.
    if (at == recent_.begin() || (at - 1)->T != p.T) {
        recent_.insert(at, p);
    }
}

bool HistoryRecorder::FeedChart(UtcSeconds from, UtcSeconds to, ChartReducer& reducer) const {
    std::unique_lock lock(mutex_);
    if (!bucketsLoaded_) {
        // The lock is released first because WantBuckets takes the same non-recursive mutex.
        lock.unlock();
        WantBuckets();
        return false;
    }
    // Only whole buckets of the period: the first one may hold readings from before it.
    for (auto it = buckets_.lower_bound(BucketOf(from)); it != buckets_.end() && it->first <= to;
         ++it) {
        if (it->second.First >= from && it->second.Last <= to) {
            reducer.AddBucket(it->second);
        }
    }
    return true;
}

void HistoryRecorder::WantBuckets() const {
    {
        std::lock_guard lock(mutex_);
        // Only the first call wakes the thread; later calls return until a failed read clears the
        // request.
        if (bucketsLoaded_ || bucketsWanted_) {
            return;
        }
        bucketsWanted_ = true;
    }
    wake_.notify_one();
}

std::vector<Point> HistoryRecorder::Recent() const {
    std::lock_guard lock(mutex_);
    return {recent_.begin(), recent_.end()};
}

void HistoryRecorder::WaitForStored() const {
    std::unique_lock lock(mutex_);
    if (!storedLoaded_) {
        // Cuts short Run's opening delay so the wait does not last up to kOpenDelay.
        storedWanted_ = true;
        wake_.notify_one();
    }
    idle_.wait(lock, [this] { return storedLoaded_; });
}

HistoryRecorder::Status HistoryRecorder::CurrentStatus() const {
    std::lock_guard lock(mutex_);
    Status status = status_;
    status.Problem = fault_;
    status.Waiting = queue_.size();
    return status;
}

void HistoryRecorder::Flush() {
    std::unique_lock lock(mutex_);
    // Each call takes a new ticket. Run copies flushAsked_ before its work and publishes it as
    // flushServed_ once the queue is empty or a try fails, and retryNow_ also ends a backoff wait.
    const std::uint64_t ticket = ++flushAsked_;
    retryNow_ = true;
    wake_.notify_one();
    idle_.wait(lock, [this, ticket] { return !busy_ && flushServed_ >= ticket; });
}

void HistoryRecorder::Fail(const HistoryError& error) {
    std::lock_guard lock(mutex_);
    fault_ = Fault{error.Fault(), error.what()};
}

bool HistoryRecorder::EnsureOpen() {
    // A file moved or removed while open is dropped here, and the next open either opens whatever
    // is at the path or makes a new one.
    if (store_ && store_->Moved()) {
        store_.reset();  // removed or replaced: the file at the path is opened, or made anew
    }
    if (store_) {
        return true;
    }
    try {
        std::string setAside;
        store_ = open_(setAside);
        if (!setAside.empty()) {
            std::lock_guard lock(mutex_);
            status_.SetAside = setAside;
        }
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

void HistoryRecorder::LoadRecent(UtcSeconds now) {
    // What the history already holds of the last day reading by reading, for today's
    // figures, the alerts and the zone of the server's clock.
    try {
        std::vector<Point> recent;
        // The scan reaches a day past `now` so readings stamped ahead of the client's clock are
        // loaded too. It runs outside the lock, and its results are merged under it.
        store_->Scan(now - kRecentSeconds, now + kSecondsPerDay, false,
                     [&recent](const StoredReading& r) {
                         recent.push_back({r.Instant, r.Value});
                     });
        const std::optional<Reading> last = store_->Last();
        if (last) {
            newest_ = std::max(newest_.value_or(last->Instant), last->Instant);
        }
        {
            std::lock_guard lock(mutex_);
            for (const Point& p : recent) {
                InsertRecent(p);
            }
            if (last) {
                times_.Remember(last->Wall, last->Instant, last->Received);
            }
            // Both flags are set only on success; after a failure Write finds recentLoaded_ false,
            // returns false, and the load is tried again on the next write.
            storedLoaded_ = true;
            recentLoaded_ = true;
        }
        idle_.notify_all();
    } catch (const HistoryError& error) {
        Fail(error);
    } catch (const std::exception& error) {
        Fail(HistoryError(HistoryFault::Other, error.what()));
    }
}

void HistoryRecorder::LoadBuckets() {
    // This thread is the only writer and writes nothing while it reads: every reading is
    // either in the file or still queued, and the queued ones join what was read.
    try {
        UtcSeconds now = 0;
        {
            std::lock_guard lock(mutex_);
            now = latest_;
        }
        std::map<UtcSeconds, Bucket> buckets;
        store_->Scan(now - kSummarySeconds, now + kSecondsPerDay, false,
                     [&buckets](const StoredReading& r) {
                         const UtcSeconds key = BucketOf(r.Instant);
                         // Consecutive readings of one bucket share the map's last entry, and a
                         // new key is placed with a hint at the end.
                         auto at = buckets.empty() || std::prev(buckets.end())->first != key
                                       ? buckets.emplace_hint(buckets.end(), key, Bucket{})
                                       : std::prev(buckets.end());
                         at->second.Add({r.Instant, r.Value});
                     });
        std::lock_guard lock(mutex_);
        buckets_ = std::move(buckets);
        bucketsLoaded_ = true;
        // Queued readings are not in the file yet. Each one still in recent_ takes Keep's rebuild
        // branch, so it is not counted twice.
        for (const Job& job : queue_) {
            Keep({job.reading.Instant, job.reading.Value}, latest_);
        }
    } catch (const HistoryError& error) {
        Fail(error);
    } catch (const std::exception& error) {
        Fail(HistoryError(HistoryFault::Other, error.what()));
    }
}

void HistoryRecorder::Prune(UtcSeconds received) {
    // Counted from the newest stored reading, and never past the client's clock: a clock
    // far ahead (or one reading from the future) must not empty the file.
    if (!newest_) {
        return;
    }
    // The cut is taken from the earlier of the newest stored instant and the receive time. A cut
    // is applied only once it has moved at least kPruneSpacingSeconds past the last one; for
    // example, a cut at day 100 holds until it reaches day 101.
    const UtcSeconds cut = std::min(*newest_, received) - kRetentionSeconds;
    if (lastPrune_ && cut < *lastPrune_ + kPruneSpacingSeconds) {
        return;
    }
    lastPrune_ = cut;
    store_->RemoveBefore(cut);
}

bool HistoryRecorder::Write(const std::vector<Reading>& batch, UtcSeconds now) {
    try {
        // Twice at most: a file removed while it was written gets the batch again.
        for (int pass = 0; pass < 2; ++pass) {
            if (!EnsureOpen()) {
                return false;
            }
            bool ready = false;
            {
                std::lock_guard lock(mutex_);
                ready = recentLoaded_;
            }
            if (!ready) {
                // The last day is loaded before the first write, counted from the newest receive
                // time in the batch, so that nothing is both read from the file and kept from the
                // queue.
                LoadRecent(batch.empty() ? now : batch.back().Received);
                std::lock_guard lock(mutex_);
                if (!recentLoaded_) {
                    return false;
                }
            }
            // An empty batch only opens the history and loads its last day.
            if (batch.empty()) {
                return true;
            }
            store_->InsertAll(batch);
            if (!store_->Moved()) {
                break;
            }
        }
        for (const Reading& r : batch) {
            newest_ = std::max(newest_.value_or(r.Instant), r.Instant);
        }
        Prune(batch.back().Received);
        return true;
    } catch (const HistoryError& error) {
        Fail(error);
        // Busy and full-disk faults keep the store open for the retry; any other fault reopens the
        // history next time.
        if (error.Fault() != HistoryFault::Busy && error.Fault() != HistoryFault::DiskFull) {
            store_.reset();  // opened afresh next time: the file may be mended or replaced
        }
    } catch (const std::exception& error) {
        Fail(HistoryError(HistoryFault::Other, error.what()));
    }
    return false;
}

void HistoryRecorder::Run(UtcSeconds now) {
    std::unique_lock lock(mutex_);
    // The history is opened (checked, and its last day read) once the first reading
    // comes or something asks for what it holds, and at the latest after kOpenDelay: not
    // while the client starts and sends its first poll.
    wake_.wait_for(lock, kOpenDelay, [this] {
        return stop_ || retryNow_ || storedWanted_ || bucketsWanted_ || !queue_.empty();
    });
    // If the client is stopping and nothing is queued, the history is never opened.
    if (!stop_ || !queue_.empty()) {
        lock.unlock();
        if (EnsureOpen()) {
            LoadRecent(now);
        }
        lock.lock();
    }
    // Set even if opening or loading failed, so WaitForStored cannot wait for ever.
    storedLoaded_ = true;
    std::chrono::milliseconds backoff{0};
    for (;;) {
        busy_ = false;
        idle_.notify_all();
        if (backoff.count() == 0) {
            wake_.wait(lock, [this] {
                return stop_ || retryNow_ || !queue_.empty() || (bucketsWanted_ && !bucketsLoaded_);
            });
        } else {
            // During a backoff only stop_ or Flush wake the thread; new readings wait for the
            // backoff to end.
            wake_.wait_for(lock, backoff, [this] { return stop_ || retryNow_; });
        }
        const std::uint64_t serving = flushAsked_;
        retryNow_ = false;
        // The buckets are read only after the last day is loaded, so the queued readings merged
        // into them are not in the file yet.
        if (bucketsWanted_ && !bucketsLoaded_ && recentLoaded_ && !stop_) {
            // A chart asked for the year. Asked again by the next chart if this read fails.
            bucketsWanted_ = false;
            busy_ = true;
            lock.unlock();
            if (EnsureOpen()) {
                LoadBuckets();
            }
            lock.lock();
        }
        // An empty queue with the last day not yet loaded falls through to Write with an empty
        // batch, which tries the open and load again.
        if (queue_.empty() && (stop_ || recentLoaded_)) {
            flushServed_ = serving;
            if (stop_) {
                break;
            }
            continue;
        }
        busy_ = true;
        std::vector<Reading> batch;
        std::uint64_t lastNumber = 0;
        for (std::size_t i = 0; i < queue_.size() && i < kWriteBatch; ++i) {
            batch.push_back(queue_[i].reading);
            lastNumber = queue_[i].number;
        }
        lock.unlock();
        const bool written = Write(batch, now);
        lock.lock();
        if (written) {
            // The jobs are removed by number, not by count, because Record may drop the oldest
            // jobs while the lock is released.
            while (!queue_.empty() && queue_.front().number <= lastNumber) {
                queue_.pop_front();
            }
            if (!batch.empty() || recentLoaded_) {
                fault_.reset();
            }
            backoff = std::chrono::milliseconds{0};
            if (queue_.empty()) {
                flushServed_ = serving;
            }
        } else {
            backoff = NextRetry(backoff);
            // A failed try also completes the pending Flush calls, so they return instead of
            // waiting out the backoff.
            flushServed_ = serving;
            if (stop_) {
                break;  // the fault outlasted the client: what waits is lost, and said so
            }
        }
    }
    lock.unlock();
    // The store is closed on the recorder's thread, after the lock is released.
    store_.reset();
}

std::string DescribeStatus(const HistoryRecorder::Status& status, bool withDetail) {
    std::string text;
    // Each part goes on a line of its own, so the text is empty when nothing needs saying.
    const auto line = [&text](const std::string& more) {
        text += (text.empty() ? "" : "\n") + more;
    };
    if (status.Problem) {
        std::string fault = DescribeFault(status.Problem->Kind);
        if (status.Waiting > 0) {
            fault += "; ждут записи: " + std::to_string(status.Waiting);
        }
        if (withDetail) {
            fault += " (" + status.Problem->Detail + ")";
        }
        line(fault);
    }
    if (status.Dropped > 0) {
        line("Не сохранено из-за долгой ошибки файла: " + std::to_string(status.Dropped));
    }
    if (!status.SetAside.empty()) {
        line("Файл истории был повреждён и сохранён как " + status.SetAside + "; начат новый файл");
    }
    if (status.Refused) {
        line("Измерение от " + WallText(*status.Refused) +
             " не записано в историю: неправдоподобное время");
    }
    return text;
}

}  // namespace norvela
