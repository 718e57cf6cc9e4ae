#pragma once
// The event pump of the Windows build: the thread's message loop. Socket events reach
// the engine's message window as window messages by themselves, so this pump only
// waits for messages and dispatches them, one per RunOnce, and runs posted tasks
// through a message-only window of its own (posted tasks thus also run inside modal
// loops, a message box say). Create it, and drive it, on the thread that owns the
// sockets.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "client/socket/EventPump.h"

namespace norvela {

class MessagePump final : public EventPump, public PumpLoop<MessagePump> {
public:
    MessagePump();
    ~MessagePump() override;
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    void Post(std::function<void()> task) override;  // any thread

    // Waits at most timeoutMs (-1: without limit) for a message, then dispatches it.
    // Returns the number of messages dispatched (0 or 1).
    int RunOnce(int timeoutMs);
    // RunUntil, Run and Quit: PumpLoop.

    // Number of times a wait found a message: an idle pump does not wake.
    std::uint64_t WakeUps() const { return wakeUps_; }

    // Runs the posted tasks (the pump window's procedure calls it).
    void RunPosted();

private:
    void Wake();  // the pump window's wake-up message, which must not get lost

    void* window_ = nullptr;  // the pump's message-only window
    std::uint64_t wakeUps_ = 0;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace norvela
