#include <cstdlib>

#include "server/TimeZone.h"

namespace norvela::server {

// Where the C library looks too: $TZDIR, else the system's folder (package tzdata).
std::optional<std::string> ZoneDatabaseFolder() {
    const char* folder = std::getenv("TZDIR");
    return folder && *folder ? folder : "/usr/share/zoneinfo";
}

}  // namespace norvela::server
