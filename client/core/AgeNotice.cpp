/*
 * Drives the measurement-age notice through two timers that share ClientState. CorrectDifTimer
 * keeps the period timer in step with ViewDiffTime. Each PeriodTick sets AgeShown, shows the age
 * text and starts the duration timer again. DurationTick clears AgeShown, redraws the temperature
 * and removes the duration timer.
 */
#include "client/core/AgeNotice.h"

#include "client/core/AgeFormat.h"
#include "client/core/PollCycle.h"

namespace norvela {

AgeNotice::AgeNotice(ClientState& state, const Clock& clock, TimerArray& tmr, ClientView& view,
                     std::function<void()> refreshTemperature)
    : state_(state),
      clock_(clock),
      tmr_(tmr),
      view_(view),
      refreshTemperature_(std::move(refreshTemperature)) {}

void AgeNotice::CorrectDifTimer() {
    if (state_.ViewDiffTime == 1) {
        // The timer is disabled before it gets the new interval and enabled after, so a changed
        // NoticePeriodMs takes effect here.
        Timer& period = tmr_.Create(kNoticePeriodTimer);
        period.SetEnabled(false);
        period.SetInterval(state_.NoticePeriodMs);
        period.SetEnabled(true);
    } else if (state_.ViewDiffTime == 0 && tmr_.Exists(kNoticePeriodTimer)) {
        // A notice on screen (tmr(2)) still ends normally.
        tmr_[kNoticePeriodTimer]->SetEnabled(false);
        tmr_.Remove(kNoticePeriodTimer);
    }
}

void AgeNotice::PeriodTick() {
    const std::int64_t age = DateDiffSeconds(state_.MeasuredAt, clock_.Now());
    // With IfNotUpd, a fresh measurement shows no notice. A measurement taken 10 minutes ago is
    // 600 s old, which is within 1020 s, so the tick returns here.
    if (state_.IfNotUpd && age <= kStaleAgeSeconds) {
        return;
    }
    state_.AgeShown = true;
    ShowMeasurementAge();
    // A notice still on screen is prolonged by a full duration.
    Timer& duration = tmr_.Create(kNoticeDurationTimer);
    duration.SetEnabled(false);
    duration.SetInterval(state_.NoticeDurationMs);
    duration.SetEnabled(true);
}

void AgeNotice::DurationTick() {
    state_.AgeShown = false;
    refreshTemperature_();
    if (tmr_.Exists(kNoticeDurationTimer)) {
        tmr_[kNoticeDurationTimer]->SetEnabled(false);
        tmr_.Remove(kNoticeDurationTimer);
    }
}

void AgeNotice::ShowMeasurementAge() {
    view_.ShowAge(FormatAge(state_.MeasuredAt, clock_.Now()), state_.TimeColor);
}

}  // namespace norvela
