#pragma once
// EventPump over poll(): the caller drives it with RunOnce, RunUntil or Run. Used by
// the tests and by temper-server.

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "client/socket/EventPump.h"

namespace norvela {

class PollPump final : public EventPump {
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
    // Runs until done() is true or the time limit has passed; returns done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Runs until Quit (callable from any thread or a callback).
    void Run();
    void Quit();

    // Number of times poll() returned because something was ready (time-outs do not
    // count): an idle pump does not wake.
    std::uint64_t WakeUps() const { return wakeUps_; }

private:
    struct Entry {
        unsigned interest = 0;
        std::uint64_t generation = 0;
        ReadyHandler onReady;
    };
    // What one poll() call looks at: the descriptors and, beside each watched one, the
    // watch it was built from.
    struct Polled {
        int fd;
        std::uint64_t generation;
    };
    struct PollSet {
        std::vector<pollfd> fds;
        std::vector<Polled> ids;
    };
    int RunPosted();
    int Poll(PollSet& set, int timeoutMs);

    std::unordered_map<int, Entry> watches_;
    // Reused by the outermost RunOnce so that a busy loop allocates nothing; a RunOnce
    // nested in a callback gets a set of its own.
    PollSet pollSet_;
    bool polling_ = false;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t wakeUps_ = 0;
    int wakePipe_[2] = {-1, -1};
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    std::atomic<bool> quit_ = false;
};

}  // namespace norvela
