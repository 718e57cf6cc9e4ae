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

// What one wait found: each event names the watch it was reported for (the descriptor
// and the low half of the watch's generation); fds is room for looking again after a
// nested wait.
struct PollPump::PollSet {
    std::vector<epoll_event> events = std::vector<epoll_event>(64);
    std::vector<pollfd> fds;
};

// Counts a running callback; when the outermost one returns, the handlers retired
// meanwhile are released.
struct PollPump::Running {
    explicit Running(PollPump& owner) : pump(owner) { ++pump.running_; }
    ~Running() {
        if (--pump.running_ == 0 && !pump.retired_.empty()) {
            pump.retired_.clear();
        }
    }
    PollPump& pump;
};

namespace {

constexpr std::uint64_t kWakePipe = ~std::uint64_t{0};

// The kernel's record of a watch: the descriptor and the low half of its generation.
std::uint64_t Key(int fd, std::uint64_t generation) {
    return (generation << 32) | static_cast<std::uint32_t>(fd);
}

// The readiness a callback gets for what the kernel reported.
unsigned ReadyOf(unsigned interest, std::uint32_t events) {
    constexpr std::uint32_t failed = EPOLLERR | EPOLLHUP;
    unsigned ready = EventPump::None;
    if ((interest & EventPump::Readable) != 0 && (events & (EPOLLIN | failed)) != 0) {
        ready |= EventPump::Readable;
    }
    if ((interest & EventPump::Writable) != 0 && (events & (EPOLLOUT | failed)) != 0) {
        ready |= EventPump::Writable;
    }
    return ready;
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

void PollPump::Retire(Entry& entry) {
    if (running_ > 0 && entry.onReady) {
        retired_.push_back(std::move(entry.onReady));
    }
    entry.onReady.reset();
}

void PollPump::Watch(int fd, unsigned interest, ReadyHandler onReady) {
    if (fd < 0) {
        return;
    }
    if (static_cast<std::size_t>(fd) >= watches_.size()) {
        watches_.resize(static_cast<std::size_t>(fd) + 1);
    }
    Entry& entry = watches_[static_cast<std::size_t>(fd)];
    Retire(entry);
    entry.watched = true;
    entry.interest = interest;
    entry.generation = nextGeneration_++;
    entry.onReady = std::make_unique<ReadyHandler>(std::move(onReady));
    Changed(fd, entry);
}

void PollPump::SetInterest(int fd, unsigned interest) {
    Entry* entry = Find(fd);
    if (entry != nullptr && entry->interest != interest) {
        entry->interest = interest;
        Changed(fd, *entry);
    }
}

void PollPump::Unwatch(int fd) {
    Entry* entry = Find(fd);
    if (entry == nullptr) {
        return;
    }
    if (entry->registered) {
        // Now, while the descriptor is still open (it is usually closed next).
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    }
    Retire(*entry);
    *entry = Entry{};
}

void PollPump::Register() {
    for (int fd : changed_) {
        Entry* found = Find(fd);
        if (found == nullptr || !found->changed) {
            continue;  // unwatched since (a watch of it again is listed again)
        }
        Entry& entry = *found;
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
    // Named only when it changes: a poster on another thread reads a name not its own
    // either way and wakes the pump.
    const std::thread::id self = std::this_thread::get_id();
    if (runner_.load(std::memory_order_relaxed) != self) {
        runner_.store(self);
    }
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
    if (!changed_.empty()) {
        Register();
    }
    const int count =
        ::epoll_wait(epoll_, set.events.data(), static_cast<int>(set.events.size()), timeoutMs);
    if (count > 0) {
        ++wakeUps_;
    }
    bool woken = false;
    int ran = 0;
    for (int i = 0; i < count; ++i) {
        const epoll_event& event = set.events[static_cast<std::size_t>(i)];
        if (event.data.u64 == kWakePipe) {
            woken = woken || event.events != 0;
            continue;
        }
        // Earlier callbacks may have removed or replaced this watch.
        const int fd = static_cast<int>(static_cast<std::uint32_t>(event.data.u64));
        Entry* entry = Find(fd);
        if (entry == nullptr ||
            static_cast<std::uint32_t>(entry->generation) != (event.data.u64 >> 32)) {
            continue;
        }
        const unsigned ready = ReadyOf(entry->interest, event.events);
        if (ready == None) {
            continue;
        }
        const std::uint64_t waitsBefore = waits_;
        {
            Running running(*this);
            (*entry->onReady)(ready);
        }
        ++ran;
        if (waits_ != waitsBefore && i + 1 < count) {
            // The callback waited for events itself (a dialog, a wait loop) and may have
            // handled what the rest of this set saw: look at the rest again, so that no
            // readiness is delivered twice.
            LookAgain(set, i + 1, count);
        }
    }
    if (woken) {
        char drain[64];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
    }
    if (hasPosted_.load(std::memory_order_acquire)) {
        ran += RunPosted();
    }
    return ran;
}

void PollPump::LookAgain(PollSet& set, int from, int count) {
    std::vector<pollfd>& fds = set.fds;
    fds.clear();
    for (int j = from; j < count; ++j) {
        const epoll_event& event = set.events[static_cast<std::size_t>(j)];
        const int fd = static_cast<int>(static_cast<std::uint32_t>(event.data.u64));
        const Entry* entry = event.data.u64 == kWakePipe ? nullptr : Find(fd);
        if (entry == nullptr ||
            static_cast<std::uint32_t>(entry->generation) != (event.data.u64 >> 32)) {
            fds.push_back({-1, 0, 0});  // poll skips it
        } else {
            fds.push_back({fd, static_cast<short>(EventsOf(entry->interest)), 0});
        }
    }
    const bool any = ::poll(fds.data(), fds.size(), 0) > 0;
    for (int j = from; j < count; ++j) {
        epoll_event& event = set.events[static_cast<std::size_t>(j)];
        if (event.data.u64 == kWakePipe) {
            continue;
        }
        // poll's bits are epoll's; a descriptor closed meanwhile counts as failed.
        const auto revents =
            static_cast<std::uint16_t>(any ? fds[static_cast<std::size_t>(j - from)].revents : 0);
        event.events = (revents & POLLNVAL) != 0 ? revents | EPOLLERR : revents;
    }
}

}  // namespace norvela
