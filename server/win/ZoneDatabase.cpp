#include "server/TimeZone.h"

namespace norvela::server {

// Windows keeps its zones under names of its own in the registry, not the IANA
// database: --reply-zone is refused there, and the machine's zone setting is the way.
std::optional<std::string> ZoneDatabaseFolder() {
    return std::nullopt;
}

}  // namespace norvela::server
