#pragma once
// The poll cycle: the one-second heartbeat tmr(0), the poll Opros, sending one request,
// the 2-second reply time-out tmr(3) that moves through the provider's addresses, and
// the packet counters shown on the activity square.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "client/core/ClientSocket.h"
#include "client/core/ClientState.h"
#include "client/core/ClientView.h"
#include "client/core/Clock.h"
#include "client/core/TimerArray.h"

namespace norvela {

inline constexpr int kHeartbeatTimer = 0;
inline constexpr int kNoticePeriodTimer = 1;
inline constexpr int kNoticeDurationTimer = 2;
inline constexpr int kReplyTimeoutTimer = 3;
inline constexpr int kHeartbeatMs = 1000;
inline constexpr int kReplyTimeoutMs = 2000;
// Design colour of the activity square (green).
inline constexpr Color kIndicatorDesignColor = 0x0000FF00;

class PollCycle {
public:
    PollCycle(ClientState& state, const Clock& clock, ClientSocket& socket, TimerArray& tmr,
              ClientView& view);

    // Creates tmr(0) (1000 ms, disabled) and tmr(3) (2000 ms, disabled).
    void CreateTimers();
    // Enables the heartbeat (end of start-up).
    void StartHeartbeat();

    // Polls once, unless a reply to the previous poll is still awaited.
    void Opros();
    // Sends one request to the current address; false when the socket refused.
    bool Send(std::string_view text);
    void IncPaketsOut();
    // Tooltip "Out=<PaketsOut> - In=<PaketsIn>".
    void IndPaketCount();

    void HeartbeatTick();
    void ReplyTimeoutTick();
    // A reply of 1 to 30 bytes: stop the time-out, start again at the first address.
    void StopReplyTimeout();

    // True when ip:port is port 25002 of an address a request was sent to.
    bool IsRequestedPeer(const std::string& ip, int port) const;

private:
    ProviderEntry* CurrentProvider();

    ClientState& state_;
    const Clock& clock_;
    ClientSocket& socket_;
    TimerArray& tmr_;
    ClientView& view_;
    Color indicator_ = kIndicatorDesignColor;
    std::set<std::string, std::less<>> requestedPeers_;
};

}  // namespace norvela
