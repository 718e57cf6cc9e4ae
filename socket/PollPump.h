#pragma once
// EventPump over Linux's epoll: the caller drives it with RunOnce, RunUntil or Run.
// Used by the tests and by temper-server.
//
// The kernel keeps the watched set between waits, so a wait costs one system call
// whatever is watched, and the self-pipe costs nothing until another thread writes to
// it. Interest changes are only noted and handed to the kernel before the next wait,
// and only when they differ from what it has: a callback that turns a descriptor's
// interest off and on again (a receive from inside a read notification) costs no call.
//
// Tasks posted on the pump's own thread wait in the queue and make the next wait
// return at once; only a task posted from another thread wakes a waiting pump through
// its self-pipe, so a busy loop pays no extra system calls for its own posts.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "socket/EventPump.h"

namespace norvela {

class PollPump final : public DescriptorPump, public PumpLoop<PollPump> {
public:
    PollPump();
    ~PollPump() override;
    PollPump(const PollPump&) = delete;
    PollPump& operator=(const PollPump&) = delete;

    void Watch(int fd, unsigned interest, ReadyHandler onReady) override;
    void SetInterest(int fd, unsigned interest) override;
    void Unwatch(int fd) override;
    void Post(std::function<void()> task) override;  // any thread

    // Waits at most timeoutMs (-1: without limit) for a ready descriptor or a posted
    // task, then runs what is ready. Returns the number of callbacks and tasks run.
    int RunOnce(int timeoutMs);
    // RunUntil, Run and Quit: PumpLoop.

    // Number of times the wait returned because a descriptor or the self-pipe was ready
    // (time-outs and the pump's own posts do not count): an idle pump does not wake.
    std::uint64_t WakeUps() const { return wakeUps_; }

private:
    // One watch, at the index of its descriptor in watches_.
    struct Entry {
        bool watched = false;
        unsigned interest = 0;
        std::uint64_t generation = 0;
        // Stable while the table grows; a handler replaced or unwatched while callbacks
        // run waits in retired_ until the outermost one has returned, so that a callback
        // runs on to its end when it unwatches its own descriptor.
        std::unique_ptr<ReadyHandler> onReady;
        bool changed = false;     // listed in changed_
        bool registered = false;  // in the kernel's set
        unsigned registeredInterest = 0;
        std::uint64_t registeredGeneration = 0;
    };
    struct PollSet;  // what one wait looks at
    struct Running;  // marks a callback as running
    Entry* Find(int fd) {
        if (fd < 0 || static_cast<std::size_t>(fd) >= watches_.size()) {
            return nullptr;
        }
        Entry& entry = watches_[static_cast<std::size_t>(fd)];
        return entry.watched ? &entry : nullptr;
    }
    void Retire(Entry& entry);
    int RunPosted();
    int Poll(PollSet& set, int timeoutMs);
    void LookAgain(PollSet& set, int from, int count);
    void Changed(int fd, Entry& entry);
    void Register();  // hands the noted changes to the kernel

    std::vector<Entry> watches_;  // indexed by descriptor
    std::vector<int> changed_;    // descriptors whose interest or watch changed
    std::vector<std::unique_ptr<ReadyHandler>> retired_;
    int running_ = 0;  // callbacks running (nested waits included)
    int epoll_ = -1;
    // Reused by the outermost RunOnce so that a busy loop allocates nothing; a RunOnce
    // nested in a callback gets a set of its own.
    std::unique_ptr<PollSet> pollSet_;
    bool polling_ = false;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t wakeUps_ = 0;
    std::uint64_t waits_ = 0;  // waits begun, nested ones included
    int wakePipe_[2] = {-1, -1};
    std::atomic<std::thread::id> runner_;  // the thread that runs the pump
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    // Set with the first task queued, cleared when the queue is taken: a loop with
    // nothing posted checks it without taking the lock.
    std::atomic<bool> hasPosted_{false};
};

}  // namespace norvela
