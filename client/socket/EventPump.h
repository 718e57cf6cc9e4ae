#pragma once
// How socket events and name-resolution results reach the thread that owns the
// sockets. The socket engine (modSocketMaster) watches descriptors and posts work
// through this interface; an implementation runs the callbacks on its own thread, one
// at a time. Two implementations exist: PollPump (a plain poll() loop, for tests and
// servers) and QtPump (QSocketNotifier and posted events, for the Qt client).
//
// Rules every implementation keeps:
// - Watch, SetInterest and Unwatch are called on the pump's thread only, also from
//   inside callbacks; after Unwatch (or a new Watch of the same descriptor) no readiness
//   found before the change reaches the old callback.
// - A descriptor with interest 0 costs nothing: the pump neither wakes for it nor
//   reports hang-ups or errors on it.
// - Post may be called from any thread; tasks run on the pump's thread in the order
//   they were posted.

#include <functional>

namespace norvela {

class EventPump {
public:
    enum Interest : unsigned {
        None = 0,
        Readable = 1,  // also reported on hang-up and error
        Writable = 2,  // also reported on hang-up and error
    };
    using ReadyHandler = std::function<void(unsigned ready)>;

    virtual ~EventPump() = default;

    virtual void Watch(int fd, unsigned interest, ReadyHandler onReady) = 0;
    virtual void SetInterest(int fd, unsigned interest) = 0;
    virtual void Unwatch(int fd) = 0;
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace norvela
