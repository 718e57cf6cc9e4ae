/*
 * Reports start-up, stopping and liveness to the systemd service manager through sd_notify, and
 * works out how often to ping its watchdog.
 */
#include "server/Supervision.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>

namespace norvela::server {

void NotifyReady(const std::string& status) {
    sd_notifyf(0, "READY=1\nSTATUS=%s", status.c_str());
}

void NotifyStopping() {
    sd_notify(0, "STOPPING=1");
}

std::optional<std::chrono::milliseconds> WatchdogPingInterval() {
    std::uint64_t microseconds = 0;
    if (sd_watchdog_enabled(0, &microseconds) <= 0 || microseconds == 0) {
        return std::nullopt;
    }
    // Half the watchdog timeout, at least 1 ms: 30 s gives 15000 ms, and 1 µs gives 0 ms, which is
    // raised to 1 ms.
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::microseconds(microseconds / 2)));
}

void NotifyAlive() {
    sd_notify(0, "WATCHDOG=1");
}

}  // namespace norvela::server
