#pragma once
// One reading of a sensor file, on the platform's own file calls (posix/, win/).

#include <filesystem>
#include <optional>
#include <string>

#include "server/Sources.h"

namespace norvela::server {

struct SensorFileText {
    std::string text;  // the first kMaxSensorFileBytes
    bool cut = false;  // the file goes on after text
    // When the content was written, where the file's modification time tells it;
    // nothing where it does not (the time of the reading then counts).
    std::optional<SystemTime> written;
};

// Reads a regular file (or, on POSIX, a character device) without waiting for it. The
// reason when it cannot.
std::optional<SensorFileText> ReadSensorFile(const std::filesystem::path& path, std::string& why);

}  // namespace norvela::server
