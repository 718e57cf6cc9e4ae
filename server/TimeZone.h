#pragma once
// A time zone of the IANA database, read from its compiled file (TZif, RFC 8536), for
// --reply-zone: the replies then carry that zone's wall time whatever the machine's
// own zone is.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ServerCore.h"

namespace norvela::server {

class TimeZone {
public:
    // The zone NAME ("Europe/Moscow") from the machine's zone database; nothing, with
    // the reason in error, for a name that is not a zone or where there is no database.
    static std::optional<TimeZone> Load(std::string_view name, std::string& error);

    // A zone from the content of its TZif file.
    static std::optional<TimeZone> Parse(std::string_view data, std::string& error);

    // The wall time of the zone at that instant.
    LocalTime WallTime(std::chrono::system_clock::time_point time) const;

private:
    std::int64_t OffsetAt(std::int64_t seconds) const;

    std::vector<std::int64_t> transitions_;  // seconds since 1970, ascending
    std::vector<std::uint8_t> typeAfter_;    // the offset index from each transition on
    std::vector<std::int32_t> offsets_;      // seconds east of UTC
    // The zone still changes its clocks after the last transition. Debian's files are
    // "fat": their table runs to 2037 under the rule in force now.
    bool rulesGoOn_ = false;
};

// The folder of the zone database, or nothing where the system has none
// (posix/ and win/).
std::optional<std::string> ZoneDatabaseFolder();

// The zone whose wall time ToLocalTime gives (Sources.h); nothing is the machine's own
// zone. Set once at start, before any source reads and before other threads start.
void UseReplyZone(std::optional<TimeZone> zone);
const TimeZone* CurrentReplyZone();

}  // namespace norvela::server
