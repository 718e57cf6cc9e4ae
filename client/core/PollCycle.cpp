/*
 * Runs the client's poll loop. Each heartbeat tick flips the activity square's colour and calls
 * Opros once TimeOut seconds have passed since LastPoll. Opros sends RequestText to the current
 * provider address, and for providers with several addresses it also arms the reply time-out. Each
 * time-out expiry advances CurrentAddress and polls again until the list wraps. Every accepted
 * send bumps PaketsOut, refreshes the indicator tooltip and remembers the peer's IP for
 * IsRequestedPeer.
 */
#include "client/core/PollCycle.h"

#include <exception>

#include "common/core/Exchange.h"

namespace norvela {

PollCycle::PollCycle(ClientState& state, const Clock& clock, ClientSocket& socket, TimerArray& tmr,
                     ClientView& view)
    : state_(state), clock_(clock), socket_(socket), tmr_(tmr), view_(view) {}

void PollCycle::CreateTimers() {
    tmr_.Create(kHeartbeatTimer).SetInterval(kHeartbeatMs);
    // The time-out starts disabled; Opros arms it, and while it is enabled it marks a reply as
    // still pending.
    Timer& timeout = tmr_.Create(kReplyTimeoutTimer);
    timeout.SetEnabled(false);
    timeout.SetInterval(kReplyTimeoutMs);
}

void PollCycle::StartHeartbeat() {
    tmr_.Create(kHeartbeatTimer).SetEnabled(true);
}

ProviderEntry* PollCycle::CurrentProvider() {
    if (state_.NumIP < 0 || state_.NumIP >= kProviderCount) {
        return nullptr;
    }
    return &state_.Providers[static_cast<std::size_t>(state_.NumIP)];
}

void PollCycle::Opros() {
    if (tmr_.Enabled(kReplyTimeoutTimer)) {
        return;  // a reply to the previous poll is still awaited
    }
    const ProviderEntry* provider = CurrentProvider();
    // With only one address there is nowhere to fall back to, so the time-out is left off.
    if (provider != nullptr && provider->AddressCount > 1 && tmr_.Exists(kReplyTimeoutTimer)) {
        tmr_[kReplyTimeoutTimer]->SetEnabled(true);
    }
    Send(state_.RequestText);
    // LastPoll is stamped even when Send refused, so the heartbeat waits a full TimeOut before the
    // next try.
    state_.LastPoll = clock_.Now();
}

bool PollCycle::Send(std::string_view text) {
    const ProviderEntry* provider = CurrentProvider();
    if (provider == nullptr || provider->CurrentAddress < 0 ||
        static_cast<std::size_t>(provider->CurrentAddress) >= provider->Addresses.size()) {
        return false;
    }
    // A refused send is silent: only the counter, which does not move, shows it.
    try {
        socket_.SetRemoteHost(
            provider->Addresses[static_cast<std::size_t>(provider->CurrentAddress)]);
        socket_.SetRemotePort(kServerPort);
        socket_.SendData(text);
        // The IP is recorded only after SendData returns, so a throwing send changes neither the
        // peer set nor PaketsOut.
        requestedPeers_.insert(socket_.RemoteHostIP());
        IncPaketsOut();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void PollCycle::IncPaketsOut() {
    ++state_.PaketsOut;
    IndPaketCount();
}

void PollCycle::IndPaketCount() {
    view_.SetIndicatorTip("Out=" + std::to_string(state_.PaketsOut) +
                          " - In=" + std::to_string(state_.PaketsIn));
}

void PollCycle::HeartbeatTick() {
    // The colour alternates between the two state colours; starting from the design colour, which
    // matches neither, the first tick gives IndicatorColors[0].
    indicator_ = indicator_ == state_.IndicatorColors[0] ? state_.IndicatorColors[1]
                                                         : state_.IndicatorColors[0];
    view_.SetIndicatorColor(indicator_);
    if (DateDiffSeconds(state_.LastPoll, clock_.Now()) >= state_.TimeOut) {
        Opros();
    }
}

void PollCycle::ReplyTimeoutTick() {
    StopReplyTimeout();
    ProviderEntry* provider = CurrentProvider();
    if (provider == nullptr) {
        return;
    }
    // With AddressCount 3, expiries move the index 0→1 and 1→2, each followed by a new poll; from
    // 2 it reaches 3, wraps to 0 and stops. The time-out was stopped above, which lets this Opros
    // pass its pending check.
    ++provider->CurrentAddress;
    if (provider->CurrentAddress > provider->AddressCount - 1) {
        provider->CurrentAddress = 0;  // every address tried: wait for the next period
        return;
    }
    Opros();
}

void PollCycle::StopReplyTimeout() {
    if (tmr_.Exists(kReplyTimeoutTimer)) {
        tmr_[kReplyTimeoutTimer]->SetEnabled(false);
    }
}

bool PollCycle::IsRequestedPeer(const std::string& ip, int port) const {
    return port == kServerPort && requestedPeers_.contains(ip);
}

}  // namespace norvela
