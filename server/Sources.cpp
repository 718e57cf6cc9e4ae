#include "server/Sources.h"

#include <ctime>

#include "server/SensorFile.h"
#include "server/TimeZone.h"

namespace norvela::server {

LocalTime ToLocalTime(SystemTime time) {
    if (const TimeZone* zone = CurrentReplyZone()) {
        return zone->WallTime(time);
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
            fields.tm_min};
}

std::optional<Measurement> FixedSource::Read(std::string&) {
    return Measurement{ToLocalTime(now_()), celsius_};
}

std::optional<Measurement> SimulatedSource::Read(std::string&) {
    const LocalTime at = ToLocalTime(now_());
    return Measurement{at, SimulatedCelsius(at)};
}

std::optional<Measurement> FileSource::Read(std::string& error) {
    const std::string name = path_.string();
    std::string why;
    const auto file = ReadSensorFile(path_, why);
    if (!file) {
        error = "cannot read " + name + ": " + why;
        return std::nullopt;
    }
    const auto celsius = ParseSensorText(file->text, why, file->cut);
    if (!celsius) {
        error = name + ": " + why;
        return std::nullopt;
    }
    return Measurement{ToLocalTime(file->written.value_or(now_())), *celsius};
}

}  // namespace norvela::server
