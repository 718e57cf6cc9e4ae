#pragma once
// The event loop of temper-server: the socket component's pump of the platform, the
// listening socket's readiness, and the system's requests to stop, which end Run
// cleanly (POSIX: SIGINT and SIGTERM; Windows: Ctrl+C, Ctrl+Break, closing the console
// and shut-down, but not a user's log-off, which a server run as a service outlives).
// Create it on the thread that runs it, before any other thread
// starts.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvela::server {

// The program's arguments without its name, as UTF-8 (Windows: the UTF-16 command line
// of the process, whatever the ANSI code page; POSIX: argv as given).
std::vector<std::string> ProgramArguments(int argc, char** argv);

class ListeningSocket;

class ServerLoop {
public:
    ServerLoop();
    ~ServerLoop();
    ServerLoop(const ServerLoop&) = delete;
    ServerLoop& operator=(const ServerLoop&) = delete;

    // Starts taking the stop requests; the reason when it cannot.
    std::optional<std::string> CatchStopRequests();

    // onReadable runs on the loop whenever datagrams wait on the socket, until Unwatch.
    // The reason when the socket cannot be watched.
    std::optional<std::string> Watch(ListeningSocket& socket, std::function<void()> onReadable);
    void Unwatch(ListeningSocket& socket);

    // tick runs on the loop every period for the rest of the run (the watchdog's
    // sign of life). The reason when no timer can be had.
    std::optional<std::string> Repeat(std::chrono::milliseconds period, std::function<void()> tick);

    // Runs until Quit or a stop request.
    void Run();
    void Quit();

    struct Platform;

private:
    std::unique_ptr<Platform> platform_;
};

}  // namespace norvela::server
