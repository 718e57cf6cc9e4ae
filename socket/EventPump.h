#pragma once
// How socket events and name-resolution results reach the thread that owns the
// sockets. The application installs one pump (modSocketMaster::SetEventPump) and drives
// it; the pump runs the component's work on its own thread, one piece at a time.
//
// - EventPump: Post, for any pump. Post may be called from any thread; tasks run on the
//   pump's thread in the order they were posted.
// - DescriptorPump: a pump that also watches descriptors, which the POSIX platform layer
//   needs: PollPump (a plain poll() loop, for tests and servers) and QtPump
//   (QSocketNotifier, for the Qt client). On Windows the platform delivers socket events
//   as window messages itself, and MessagePump (win/) is a plain message loop.
//
// Rules every DescriptorPump keeps:
// - Watch, SetInterest and Unwatch are called on the pump's thread only, also from
//   inside callbacks; after Unwatch (or a new Watch of the same descriptor) no readiness
//   found before the change reaches the old callback.
// - A descriptor with interest 0 costs nothing: the pump neither wakes for it nor
//   reports hang-ups or errors on it.
// - Readiness is handed out at most once: a callback that waits for events itself (a
//   dialog, a wait loop) may have dealt with what the pump saw before it, so the pump
//   looks again before it goes on.

#include <atomic>
#include <chrono>
#include <functional>

namespace norvela {

class EventPump {
public:
    // What a DescriptorPump watches a descriptor for.
    enum Interest : unsigned {
        None = 0,
        Readable = 1,  // also reported on hang-up and error
        Writable = 2,  // also reported on hang-up and error
    };

    virtual ~EventPump() = default;
    virtual void Post(std::function<void()> task) = 0;
};

class DescriptorPump : public EventPump {
public:
    using ReadyHandler = std::function<void(unsigned ready)>;

    virtual void Watch(int fd, unsigned interest, ReadyHandler onReady) = 0;
    virtual void SetInterest(int fd, unsigned interest) = 0;
    virtual void Unwatch(int fd) = 0;
};

// The driving calls of a pump that its owner runs by hand (PollPump, MessagePump), built
// on the pump's RunOnce(timeoutMs) and Post.
template <class Pump>
class PumpLoop {
public:
    // Runs until done() is true or the time limit has passed; returns done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return done();
            }
            Self().RunOnce(static_cast<int>(left.count()) + 1);
        }
        return true;
    }
    // Runs until Quit (callable from any thread or a callback, also before Run starts:
    // each Quit ends one Run).
    void Run() {
        while (!quit_.exchange(false)) {
            Self().RunOnce(-1);
        }
    }
    void Quit() {
        quit_ = true;
        Self().Post([] {});  // wakes a waiting pump
    }

private:
    Pump& Self() { return static_cast<Pump&>(*this); }
    std::atomic<bool> quit_ = false;
};

}  // namespace norvela
