/*
 * Builds measurements from a fixed value, the simulated curve or a sensor file, each stamped
 * through ToLocalTime, which takes the reply zone when one is set and the machine's zone
 * otherwise. A FileSource's format is chosen once, by KindOfSensorFile, from the file's name and
 * folders. Each Read rereads the file, parses it by that kind and calibrates the result. An IIO
 * raw count is turned into degrees with the scale and offset files that CompanionsOfIioRaw lists
 * and ReadNumberFile reads.
 */
#include "server/Sources.h"

#include <ctime>
#include <string_view>

#include "server/SensorFile.h"
#include "server/TimeZone.h"

namespace norvela::server {

LocalTime ToLocalTime(SystemTime time) {
    if (const TimeZone* zone = CurrentReplyZone()) {
        return zone->WallTime(time);
    }
    // localtime_r keeps the conversion off shared static storage, since the metrics thread reads
    // sources too.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
            fields.tm_min};
}

// Never fails; the measurement time is the moment of the call.
std::optional<Measurement> FixedSource::Read(std::string&) {
    const SystemTime now = now_();
    return Measurement{ToLocalTime(now), celsius_, now};
}

std::optional<Measurement> SimulatedSource::Read(std::string&) {
    const SystemTime now = now_();
    const LocalTime at = ToLocalTime(now);
    return Measurement{at, SimulatedCelsius(at), now};
}

namespace {

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "hwmon3" for prefix "hwmon".
bool IsNumbered(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) && IsDigits(name.substr(prefix.size()));
}

// A 1-wire device folder: family code, "-", serial number ("28-0316a2796aff").
bool IsOneWireDevice(std::string_view name) {
    // Both family digits and all twelve serial digits must be hex: 2 + 1 + 12 = 15 bytes.
    return name.size() == 15 && name[2] == '-' &&
           (std::string(name.substr(0, 2)) + std::string(name.substr(3)))
                   .find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The number in a file of its own (an IIO scale or offset); fallback where none of the
// files exists.
std::optional<double> ReadNumberFile(const std::vector<std::filesystem::path>& candidates,
                                     double fallback, std::string& why) {
    // Only the first existing candidate is read: if it holds no number, the result is nothing,
    // with why naming that file, and later candidates are not tried.
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            continue;
        }
        std::string reason;
        const auto file = ReadSensorFile(path, reason);
        const auto value = file ? ParseSensorText(file->text, reason, file->cut) : std::nullopt;
        if (!value) {
            why = path.filename().string() + ": " + reason;
        }
        return value;
    }
    return fallback;
}

}  // namespace

SensorFileKind KindOfSensorFile(const std::filesystem::path& given) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(given, ec).lexically_normal();
    const std::string name = path.filename().string();
    const std::string folder = path.parent_path().filename().string();
    const std::string outer = path.parent_path().parent_path().filename().string();
    // The text between "temp" and "_input": "temp12_input" gives substr(4, 2) = "12"; a name of 10
    // bytes or fewer gives "", which IsDigits rejects.
    const std::string_view middle =
        name.size() > 10 ? std::string_view(name).substr(4, name.size() - 10) : "";
    // hwmon: temp<N>_input in hwmon<N>/, or in hwmon<N>/device/ on older kernels.
    if (name.starts_with("temp") && name.ends_with("_input") && IsDigits(middle) &&
        (IsNumbered(folder, "hwmon") || (folder == "device" && IsNumbered(outer, "hwmon")))) {
        return SensorFileKind::Millidegrees;
    }
    if ((name == "temp" && IsNumbered(folder, "thermal_zone")) ||
        (name == "temperature" && IsOneWireDevice(folder))) {
        return SensorFileKind::Millidegrees;
    }
    if (IsNumbered(folder, "iio:device") && name.starts_with("in_temp")) {
        if (name.ends_with("_input")) {
            return SensorFileKind::Millidegrees;
        }
        if (name.ends_with("_raw")) {
            return SensorFileKind::IioRaw;
        }
    }
    return SensorFileKind::Text;
}

IioCompanions CompanionsOfIioRaw(const std::filesystem::path& raw) {
    const std::string name = raw.filename().string();
    const std::string channel = name.substr(0, name.size() - 3);  // "in_temp0_"
    IioCompanions companions;
    for (const std::string& prefix : {channel, std::string("in_temp_")}) {
        // For "in_temp_raw" the channel prefix already is "in_temp_", so the shared files are
        // listed once, not twice.
        if (companions.scale.empty() || companions.scale.back().filename() != prefix + "scale") {
            companions.scale.push_back(raw.parent_path() / (prefix + "scale"));
            companions.offset.push_back(raw.parent_path() / (prefix + "offset"));
        }
    }
    return companions;
}

std::optional<double> FileSource::ReadIioRaw(const std::string& rawText, std::string& why) const {
    const IioCompanions companions = CompanionsOfIioRaw(path_);
    const auto raw = ParseSensorText(rawText, why);
    if (!raw) {
        return std::nullopt;
    }
    const auto scale = ReadNumberFile(companions.scale, 1.0, why);
    const auto offset = scale ? ReadNumberFile(companions.offset, 0.0, why) : std::nullopt;
    // The offset is read only after the scale succeeded, so why names the first failing file. Raw
    // 1000, offset -500 and scale 10 give (1000 - 500) x 10 / 1000 = 5 °C.
    if (!offset) {
        return std::nullopt;
    }
    // The kernel's rule: (raw + offset) x scale is millidegrees Celsius.
    return (*raw + *offset) * *scale / 1000.0;
}

std::optional<Measurement> FileSource::Read(std::string& error) {
    const std::u8string utf8 = path_.u8string();
    const std::string name(utf8.begin(), utf8.end());
    std::string why;
    const auto file = ReadSensorFile(path_, why);
    if (!file) {
        error = "cannot read " + name + ": " + why;
        return std::nullopt;
    }
    std::optional<double> celsius;
    switch (kind_) {
        case SensorFileKind::Text:
            celsius = ParseSensorText(file->text, why, file->cut);
            break;
        case SensorFileKind::Millidegrees:
            celsius = ParseMillidegrees(file->text, why);
            break;
        case SensorFileKind::IioRaw:
            celsius = ReadIioRaw(file->text, why);
            break;
    }
    if (!celsius) {
        error = name + ": " + why;
        return std::nullopt;
    }
    // The file's modification time where the reader gives one, else the clock now; this one
    // instant gives both the wall time and the measurement's age.
    const SystemTime taken = file->written.value_or(now_());
    // Calibration works on whatever the kind's parsing yields: scale 1.8 and offset 32 turn 20
    // into 68.
    return Measurement{ToLocalTime(taken), calibration_.Apply(*celsius), taken};
}

}  // namespace norvela::server
