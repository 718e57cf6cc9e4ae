#include "server/Sources.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

namespace norvela::server {
namespace {

// A sensor file is a line or two; reading stops here, whatever the file holds.
constexpr std::streamsize kMaxSensorFileBytes = 4096;

}  // namespace

LocalTime ToLocalTime(SystemTime time) {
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
    // Only regular files: opening a FIFO without a writer would block the server.
    std::error_code ec;
    if (std::filesystem::exists(path_, ec) && !std::filesystem::is_regular_file(path_, ec)) {
        error = "cannot read " + name + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream file(path_, std::ios::binary);
    if (!file) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(kMaxSensorFileBytes), '\0');
    file.read(text.data(), kMaxSensorFileBytes);
    if (file.bad()) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));

    const auto modified = std::filesystem::last_write_time(path_, ec);
    if (ec) {
        error = "cannot get the modification time of " + name + ": " + ec.message();
        return std::nullopt;
    }
    std::string why;
    const auto celsius = ParseSensorText(text, why);
    if (!celsius) {
        error = name + ": " + why;
        return std::nullopt;
    }
    const auto when = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(modified));
    return Measurement{ToLocalTime(when), *celsius};
}

}  // namespace norvela::server
