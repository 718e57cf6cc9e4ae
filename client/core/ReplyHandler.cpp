#include "client/core/ReplyHandler.h"

#include <exception>

#include "client/core/ClientState.h"
#include "common/core/Exchange.h"

namespace norvela {
namespace {

void HandleDataReply(ClientState& state, const std::string& text, const Clock& clock,
                     ReplyEffects& effects) {
    auto reply = ParseDataReply(text);
    if (!reply) {
        return;
    }
    state.DateText = std::move(reply->DateText);
    state.TimeText = std::move(reply->TimeText);
    state.Temper = reply->Temper;
    // Throws DateError for a text that is not a date or time: the labels and Temper
    // keep their new values, the rest of the handling is skipped.
    state.MeasuredAt = DateFromText(state.DateText) + TimeFromText(state.TimeText);

    if (!state.AgeShown) {
        effects.RefreshTemperature();
    }
    effects.SaveTemper2Reg();
    if (DateDiffSeconds(state.LastVerCheck, clock.Now()) >= kVersionCheckSpacingSeconds) {
        effects.CheckNewVer();
    }
}

}  // namespace

void HandleReply(ClientState& state, std::int32_t bytesTotal,
                 const std::function<std::string()>& fetch, const Clock& clock,
                 ReplyEffects& effects) {
    // A reply handler never lets an error out: it ends silently, keeping what it has
    // assigned so far (the counters, the labels, Temper).
    try {
        ++state.PaketsIn;
        effects.IndPaketCount();
        const ReplyKind kind = ClassifyReply(bytesTotal);
        if (kind == ReplyKind::Ignored) {
            return;
        }
        const std::string text = fetch();
        effects.StopReplyTimeout();
        if (state.NumIP >= 0 && state.NumIP < kProviderCount) {
            state.Providers[static_cast<std::size_t>(state.NumIP)].CurrentAddress = 0;
        }
        switch (kind) {
            case ReplyKind::Version:
                if (auto version = ParseVersionReply(text)) {
                    effects.VersionReply(version->Major, version->Minor);
                }
                break;
            case ReplyKind::Data:
                HandleDataReply(state, text, clock, effects);
                break;
            default:
                break;
        }
    } catch (const std::exception&) {
    }
}

}  // namespace norvela
