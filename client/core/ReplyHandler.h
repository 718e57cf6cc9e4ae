#pragma once
// The reply handler: what one arriving datagram does to the client state, in order.

#include <cstdint>
#include <functional>
#include <string>

#include "client/core/Clock.h"

namespace norvela {

struct ClientState;

// The outside effects of a reply; the application implements them.
class ReplyEffects {
public:
    virtual ~ReplyEffects() = default;
    // Shows the packet counters (PaketsIn was just increased).
    virtual void IndPaketCount() = 0;
    // Disables the reply time-out timer tmr(3).
    virtual void StopReplyTimeout() = 0;
    // Shows Temper + TCorrect everywhere.
    virtual void RefreshTemperature() = 0;
    // Writes Date, Time and Temper to the settings store.
    virtual void SaveTemper2Reg() = 0;
    // Runs a version check (sends "v" when enabled, moves LastVerCheck).
    virtual void CheckNewVer() = 0;
    // A version reply: compare with Ver2Str / IsNewerThanClient and start the notice
    // program when newer.
    virtual void VersionReply(std::int16_t major, std::int16_t minor) = 0;
};

// Seconds between version checks.
inline constexpr std::int64_t kVersionCheckSpacingSeconds = 7200;

// Handles one DataArrival with bytesTotal waiting bytes; `fetch` is the socket's
// GetData. Any error raised inside (an invalid date text, a failing effect or fetch)
// ends the handling silently with what was assigned so far kept.
void HandleReply(ClientState& state, std::int32_t bytesTotal,
                 const std::function<std::string()>& fetch, const Clock& clock,
                 ReplyEffects& effects);

}  // namespace norvela
