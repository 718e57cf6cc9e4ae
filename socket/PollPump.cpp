#include "socket/PollPump.h"

// System headers.
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace norvela {

// What one wait found, as poll() would have reported it: index 0 is the self-pipe, each
// other entry a watched descriptor with the watch it was reported for.
struct PollPump::PollSet {
    struct Polled {
        int fd;
        std::uint64_t generation;
    };
    std::vector<epoll_event> events = std::vector<epoll_event>(64);
    std::vector<pollfd> fds;
    std::vector<Polled> ids;
};

namespace {

constexpr std::uint64_t kWakePipe = ~std::uint64_t{0};

// The kernel's record of a watch: the descriptor and the low half of its generation.
std::uint64_t Key(int fd, std::uint64_t generation) {
    return (generation << 32) | static_cast<std::uint32_t>(fd);
}

std::uint32_t EventsOf(unsigned interest) {
    std::uint32_t events = 0;
    if ((interest & EventPump::Readable) != 0) {
        events |= EPOLLIN;
    }
    if ((interest & EventPump::Writable) != 0) {
        events |= EPOLLOUT;
    }
    return events;
}

}  // namespace

PollPump::PollPump() : pollSet_(std::make_unique<PollSet>()), runner_(std::this_thread::get_id()) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0 || ::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        int error = errno;
        if (epoll_ >= 0) {
            ::close(epoll_);
        }
        throw std::system_error(error, std::generic_category(), "PollPump");
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakePipe;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakePipe_[0], &wake);
}

PollPump::~PollPump() {
    ::close(epoll_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void PollPump::Changed(int fd, Entry& entry) {
    if (!entry.changed) {
        entry.changed = true;
        changed_.push_back(fd);
    }
}

void PollPump::Watch(int fd, unsigned interest, ReadyHandler onReady) {
    Entry& entry = watches_[fd];
    entry.interest = interest;
    entry.generation = nextGeneration_++;
    entry.onReady = std::make_shared<const ReadyHandler>(std::move(onReady));
    Changed(fd, entry);
}

void PollPump::SetInterest(int fd, unsigned interest) {
    auto it = watches_.find(fd);
    if (it != watches_.end() && it->second.interest != interest) {
        it->second.interest = interest;
        Changed(fd, it->second);
    }
}

void PollPump::Unwatch(int fd) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) {
        return;
    }
    if (it->second.registered) {
        // Now, while the descriptor is still open (it is usually closed next).
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    }
    watches_.erase(it);
}

void PollPump::Register() {
    for (int fd : changed_) {
        auto it = watches_.find(fd);
        if (it == watches_.end() || !it->second.changed) {
            continue;  // unwatched since (a watch of it again is listed again)
        }
        Entry& entry = it->second;
        entry.changed = false;
        if (entry.interest == None) {
            // Not in the kernel's set at all, so hang-ups and errors cannot spin either.
            if (entry.registered) {
                ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
                entry.registered = false;
            }
            continue;
        }
        if (entry.registered && entry.registeredInterest == entry.interest &&
            entry.registeredGeneration == entry.generation) {
            continue;
        }
        epoll_event event{};
        event.events = EventsOf(entry.interest);
        event.data.u64 = Key(fd, entry.generation);
        // The kernel drops a descriptor once it is closed, and a descriptor it still has
        // may be another's of the same number: each operation falls back on the other.
        int op = entry.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
        if (::epoll_ctl(epoll_, op, fd, &event) != 0) {
            op = op == EPOLL_CTL_MOD ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
            if (::epoll_ctl(epoll_, op, fd, &event) != 0) {
                entry.registered = false;  // not a descriptor the kernel can watch
                continue;
            }
        }
        entry.registered = true;
        entry.registeredInterest = entry.interest;
        entry.registeredGeneration = entry.generation;
    }
    changed_.clear();
}

void PollPump::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.push_back(std::move(task));
        hasPosted_.store(true, std::memory_order_release);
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
    if (!hasPosted_.load(std::memory_order_acquire)) {
        return 0;  // the usual case: no lock, no queue
    }
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        tasks.swap(posted_);
        hasPosted_.store(false, std::memory_order_relaxed);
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
    if (hasPosted_.load(std::memory_order_acquire)) {
        timeoutMs = 0;  // tasks are waiting: only look at the descriptors
    }
    Register();
    std::vector<pollfd>& fds = set.fds;
    std::vector<PollSet::Polled>& ids = set.ids;
    fds.clear();
    ids.clear();
    fds.push_back({wakePipe_[0], POLLIN, 0});
    int count =
        ::epoll_wait(epoll_, set.events.data(), static_cast<int>(set.events.size()), timeoutMs);
    if (count > 0) {
        ++wakeUps_;
    }
    // The events as poll() reports them (epoll's bits are poll's), for the loop below.
    for (int i = 0; i < count; ++i) {
        const epoll_event& event = set.events[static_cast<std::size_t>(i)];
        const auto revents = static_cast<short>(event.events);
        if (event.data.u64 == kWakePipe) {
            fds[0].revents = revents;
            continue;
        }
        const int fd = static_cast<int>(static_cast<std::uint32_t>(event.data.u64));
        auto it = watches_.find(fd);
        if (it == watches_.end() ||
            static_cast<std::uint32_t>(it->second.generation) != (event.data.u64 >> 32)) {
            continue;  // a watch that has gone since the kernel was told
        }
        fds.push_back({fd, static_cast<short>(EventsOf(it->second.interest)), revents});
        ids.push_back({fd, it->second.generation});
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
        const std::shared_ptr<const ReadyHandler> handler = it->second.onReady;
        (*handler)(ready);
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
