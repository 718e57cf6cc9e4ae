#include "socket/PollPump.h"

// System headers.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace norvela {

// The descriptors of one wait and, beside each watched one, the watch it was built
// from (index 0 is the self-pipe).
struct PollPump::PollSet {
    struct Polled {
        int fd;
        std::uint64_t generation;
    };
    std::vector<pollfd> fds;
    std::vector<Polled> ids;
};

PollPump::PollPump() : pollSet_(std::make_unique<PollSet>()), runner_(std::this_thread::get_id()) {
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "PollPump");
    }
}

PollPump::~PollPump() {
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void PollPump::Watch(int fd, unsigned interest, ReadyHandler onReady) {
    watches_[fd] = Entry{interest, nextGeneration_++, std::move(onReady)};
}

void PollPump::SetInterest(int fd, unsigned interest) {
    auto it = watches_.find(fd);
    if (it != watches_.end()) {
        it->second.interest = interest;
    }
}

void PollPump::Unwatch(int fd) {
    watches_.erase(fd);
}

void PollPump::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    // The pump's own thread finds the task before it waits again. Another thread's task
    // may come while the pump waits: wake it. (RunOnce names its thread before it looks
    // at the queue, so a post that reads an older name was queued before that look.)
    if (std::this_thread::get_id() != runner_.load()) {
        char byte = 1;
        // A full pipe already wakes the loop.
        [[maybe_unused]] ssize_t ignored = ::write(wakePipe_[1], &byte, 1);
    }
}

int PollPump::RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        tasks.swap(posted_);
    }
    for (auto& task : tasks) {
        task();
    }
    return static_cast<int>(tasks.size());
}

int PollPump::RunOnce(int timeoutMs) {
    runner_.store(std::this_thread::get_id());
    if (polling_) {
        PollSet nested;
        return Poll(nested, timeoutMs);
    }
    polling_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{polling_};
    return Poll(*pollSet_, timeoutMs);
}

int PollPump::Poll(PollSet& set, int timeoutMs) {
    ++waits_;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        if (!posted_.empty()) {
            timeoutMs = 0;  // tasks are waiting: only look at the descriptors
        }
    }
    std::vector<pollfd>& fds = set.fds;
    std::vector<PollSet::Polled>& ids = set.ids;
    fds.clear();
    ids.clear();
    fds.push_back({wakePipe_[0], POLLIN, 0});
    for (const auto& [fd, entry] : watches_) {
        if (entry.interest == None) {
            continue;  // not polled at all, so hang-ups and errors cannot spin either
        }
        short events = 0;
        if ((entry.interest & Readable) != 0) {
            events |= POLLIN;
        }
        if ((entry.interest & Writable) != 0) {
            events |= POLLOUT;
        }
        fds.push_back({fd, events, 0});
        ids.push_back({fd, entry.generation});
    }
    int count = ::poll(fds.data(), fds.size(), timeoutMs);
    if (count > 0) {
        ++wakeUps_;
    } else {
        for (pollfd& p : fds) {
            p.revents = 0;  // a time-out or an interrupted wait saw nothing
        }
    }
    int ran = 0;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        short revents = fds[i].revents;
        if (revents == 0) {
            continue;
        }
        // Earlier callbacks may have removed or replaced this watch.
        auto it = watches_.find(ids[i - 1].fd);
        if (it == watches_.end() || it->second.generation != ids[i - 1].generation) {
            continue;
        }
        unsigned ready = None;
        const short failed = POLLERR | POLLHUP | POLLNVAL;
        if ((it->second.interest & Readable) != 0 && (revents & (POLLIN | failed)) != 0) {
            ready |= Readable;
        }
        if ((it->second.interest & Writable) != 0 && (revents & (POLLOUT | failed)) != 0) {
            ready |= Writable;
        }
        if (ready == None) {
            continue;
        }
        const std::uint64_t waitsBefore = waits_;
        ReadyHandler handler = it->second.onReady;
        handler(ready);
        ++ran;
        if (waits_ != waitsBefore && i + 1 < fds.size()) {
            // The callback waited for events itself (a dialog, a wait loop) and may have
            // handled what the rest of this set saw: look at the rest again, so that no
            // readiness is delivered twice.
            const std::size_t rest = fds.size() - i - 1;
            for (std::size_t j = i + 1; j < fds.size(); ++j) {
                fds[j].revents = 0;
            }
            if (::poll(fds.data() + i + 1, rest, 0) <= 0) {
                break;
            }
        }
    }
    if (fds[0].revents != 0) {
        char drain[64];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
    }
    ran += RunPosted();
    return ran;
}

}  // namespace norvela
