#pragma once
// The MQTT source of temper-server: the latest reading a broker delivers on a topic.
// Linux builds have it (mqtt/, over libmosquitto); a build without it refuses --mqtt
// with the reason.

#include <functional>
#include <memory>
#include <string>

#include "server/Options.h"
#include "server/Sources.h"

namespace norvela::server {

// A line for the log; called from the source's own thread too.
using LogFunction = std::function<void(const std::string&)>;

// Subscribes to the topic and keeps the latest reading; nothing, with the reason in
// error, when the source cannot be started (no MQTT in this build, an unreadable
// password file, a TLS setting the library refuses). The broker need not be up yet.
std::unique_ptr<TemperatureSource> MakeMqttSource(const MqttOptions& options,
                                                  Calibration calibration, LogFunction log,
                                                  std::string& error);

}  // namespace norvela::server
