#pragma once
// What the service manager is told (posix/: systemd's notification protocol, through
// libsystemd; where there is none, nothing): that the server is ready once it listens,
// that it is still alive, and that it stops.

#include <chrono>
#include <optional>
#include <string>

namespace norvela::server {

// READY=1 with a status line for `systemctl status`.
void NotifyReady(const std::string& status);
void NotifyStopping();

// How often to tell the watchdog the loop is alive (half its time-out), when the
// service manager keeps one (WatchdogSec=); nothing otherwise.
std::optional<std::chrono::milliseconds> WatchdogPingInterval();
void NotifyAlive();

}  // namespace norvela::server
