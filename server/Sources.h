#pragma once
// The measurement sources of temper-server that every build has: a fixed value, a
// sensor file and a simulated daily curve (MQTT: MqttSource.h).

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    std::string Name() const override { return "fixed value"; }

private:
    double celsius_;
    NowFunction now_;
};

// The simulated curve at the current minute.
class SimulatedSource final : public TemperatureSource {
public:
    explicit SimulatedSource(NowFunction now) : now_(std::move(now)) {}
    std::optional<Measurement> Read(std::string& error) override;
    std::string Name() const override { return "simulated curve"; }

private:
    NowFunction now_;
};

// A reading in other units made Celsius: reading x scale + offset (--scale, --offset).
struct Calibration {
    double scale = 1;
    double offset = 0;
    double Apply(double reading) const { return reading * scale + offset; }
};

// What a sensor file holds, told by its name and folder as the kernel lays them out.
enum class SensorFileKind {
    Text,          // a 1-wire w1_slave file ("t=12345") or a plain number of degrees
    Millidegrees,  // hwmon temp<N>_input, IIO in_temp*_input, 1-wire temperature,
                   // thermal_zone<N>/temp: a whole number of millidegrees
    IioRaw,        // IIO in_temp*_raw: (raw + offset) x scale millidegrees, scale and
                   // offset in the files beside it
};
SensorFileKind KindOfSensorFile(const std::filesystem::path& path);

// The IIO files beside an in_temp*_raw file: its own scale and offset, or the channel
// type's shared ones (in_temp_scale, in_temp_offset). Scale 1 and offset 0 where none.
struct IioCompanions {
    std::vector<std::filesystem::path> scale;   // the first that exists counts
    std::vector<std::filesystem::path> offset;  // the same
};
IioCompanions CompanionsOfIioRaw(const std::filesystem::path& raw);

// A sensor file read afresh for every request (SensorFile.h), in the format its kind
// says, calibrated. The time of the measurement is the file's modification time, or
// the time of the reading where that does not follow the content (POSIX: kernel files
// and devices, posix/SensorFile.h).
class FileSource final : public TemperatureSource {
public:
    FileSource(std::filesystem::path path, NowFunction now, Calibration calibration = {})
        : path_(std::move(path)),
          kind_(KindOfSensorFile(path_)),
          now_(std::move(now)),
          calibration_(calibration) {}
    std::optional<Measurement> Read(std::string& error) override;
    std::string Name() const override { return "file " + path_.string(); }

private:
    std::optional<double> ReadIioRaw(const std::string& rawText, std::string& why) const;

    std::filesystem::path path_;
    SensorFileKind kind_;
    NowFunction now_;
    Calibration calibration_;
};

}  // namespace norvela::server
