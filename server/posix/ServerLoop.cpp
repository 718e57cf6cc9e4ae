// The loop on the socket component's poll pump; SIGINT and SIGTERM arrive through a
// signalfd on the same pump.
#include "server/ServerLoop.h"

#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "client/socket/PollPump.h"
#include "server/Datagrams.h"

namespace norvela::server {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // Skips the program name: argc 3 yields two strings.
    return std::vector<std::string>(argv + 1, argv + argc);
}

// A descriptor of -1 means it was never created.
struct ServerLoop::Platform {
    PollPump pump;
    int signalFd = -1;
    int timerFd = -1;
};

ServerLoop::ServerLoop() : platform_(std::make_unique<Platform>()) {}

ServerLoop::~ServerLoop() {
    for (const int fd : {platform_->signalFd, platform_->timerFd}) {
        if (fd >= 0) {
            // Unwatched before closing so the pump never polls a closed descriptor.
            platform_->pump.Unwatch(fd);
            ::close(fd);
        }
    }
}

std::optional<std::string> ServerLoop::CatchStopRequests() {
    // SIGINT and SIGTERM become readable events of a signalfd; blocked before any
    // thread starts so that no thread takes them the default way.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Only the calling thread's mask changes; threads created afterwards inherit it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int fd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) {
        return std::string("signalfd: ") + std::strerror(errno);
    }
    platform_->signalFd = fd;
    platform_->pump.Watch(fd, EventPump::Readable, [this, fd](unsigned) {
        signalfd_siginfo info{};
        // Drains every queued record until the non-blocking read fails, so the descriptor does not
        // stay readable. SIGINT and SIGTERM both just quit.
        while (::read(fd, &info, sizeof info) == sizeof info) {
        }
        Quit();
    });
    return std::nullopt;
}

std::optional<std::string> ServerLoop::Watch(ListeningSocket& socket,
                                             std::function<void()> onReadable) {
    // Cannot fail here; it always returns nullopt.
    platform_->pump.Watch(static_cast<int>(socket.Handle()), EventPump::Readable,
                          [onReadable = std::move(onReadable)](unsigned) { onReadable(); });
    return std::nullopt;
}

void ServerLoop::Unwatch(ListeningSocket& socket) {
    platform_->pump.Unwatch(static_cast<int>(socket.Handle()));
}

std::optional<std::string> ServerLoop::Repeat(std::chrono::milliseconds period,
                                              std::function<void()> tick) {
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(period);
    // The period is split into seconds and nanoseconds: 1500 ms gives 1 s and 500 × 1,000,000 ns.
    // A zero period gives an all-zero schedule, which leaves the timer disarmed.
    const timespec interval{static_cast<time_t>(seconds.count()),
                            static_cast<long>((period - seconds).count() * 1'000'000)};
    // The first expiry equals the interval, so the first tick comes one period after the call.
    const itimerspec schedule{interval, interval};
    if (fd < 0 || ::timerfd_settime(fd, 0, &schedule, nullptr) != 0) {
        const std::string why = std::string("timerfd: ") + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return why;
    }
    platform_->timerFd = fd;
    platform_->pump.Watch(fd, EventPump::Readable, [fd, tick = std::move(tick)](unsigned) {
        std::uint64_t expirations = 0;
        // The read yields the number of expirations since the last read; several missed periods
        // still run tick once.
        if (::read(fd, &expirations, sizeof expirations) == sizeof expirations) {
            tick();
        }
    });
    return std::nullopt;
}

void ServerLoop::Run() {
    // Blocks, dispatching watched descriptors, until Quit.
    platform_->pump.Run();
}

void ServerLoop::Quit() {
    platform_->pump.Quit();
}

}  // namespace norvela::server
