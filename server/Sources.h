#pragma once
// The three measurement sources of temper-server: a fixed value, a sensor file and a
// simulated daily curve.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "server/ServerCore.h"

namespace norvela::server {

using SystemTime = std::chrono::system_clock::time_point;
using NowFunction = std::function<SystemTime()>;

// The wall time of a point in time: in the zone of --reply-zone (TimeZone.h), else in
// the machine's own zone.
LocalTime ToLocalTime(SystemTime time);

// Always the same value, measured now.
class FixedSource final : public TemperatureSource {
public:
    FixedSource(double celsius, NowFunction now) : celsius_(celsius), now_(std::move(now)) {}
    std::optional<Measurement> Read(std::string& error) override;

private:
    double celsius_;
    NowFunction now_;
};

// The simulated curve at the current minute.
class SimulatedSource final : public TemperatureSource {
public:
    explicit SimulatedSource(NowFunction now) : now_(std::move(now)) {}
    std::optional<Measurement> Read(std::string& error) override;

private:
    NowFunction now_;
};

// A sensor file read afresh for every request (SensorFile.h). The time of the
// measurement is the file's modification time, or the time of the reading where that
// does not follow the content (POSIX: kernel files and devices, posix/SensorFile.h).
class FileSource final : public TemperatureSource {
public:
    FileSource(std::filesystem::path path, NowFunction now)
        : path_(std::move(path)), now_(std::move(now)) {}
    std::optional<Measurement> Read(std::string& error) override;

private:
    std::filesystem::path path_;
    NowFunction now_;
};

}  // namespace norvela::server
