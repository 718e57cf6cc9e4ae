// What the Windows build of temper-server does not have: the MQTT source and the
// metrics (their libraries and code are Linux-only), and a service manager to notify.
#include "server/Metrics.h"
#include "server/MqttSource.h"
#include "server/Supervision.h"

namespace norvela::server {

std::unique_ptr<TemperatureSource> MakeMqttSource(const MqttOptions&, Calibration, LogFunction,
                                                  std::string& error) {
    error = "--mqtt: this build of temper-server has no MQTT source (Linux builds have it)";
    return nullptr;
}

std::unique_ptr<MetricsServer> StartMetricsServer(const std::string&, int,
                                                  std::function<std::string()>,
                                                  std::string& error) {
    error = "this build of temper-server serves no metrics (Linux builds do)";
    return nullptr;
}

void NotifyReady(const std::string&) {}
void NotifyStopping() {}
std::optional<std::chrono::milliseconds> WatchdogPingInterval() {
    return std::nullopt;
}
void NotifyAlive() {}

}  // namespace norvela::server
