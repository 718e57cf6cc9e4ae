#pragma once
// The measurement-age notice: the period timer tmr(1), the duration timer tmr(2), and
// the age text shown in both temperature labels in the warning colour.

#include <cstdint>
#include <functional>

#include "client/core/ClientState.h"
#include "client/core/ClientView.h"
#include "client/core/Clock.h"
#include "client/core/TimerArray.h"

namespace norvela {

// With IfNotUpd a measurement older than this many seconds is stale.
inline constexpr std::int64_t kStaleAgeSeconds = 1020;

class AgeNotice {
public:
    AgeNotice(ClientState& state, const Clock& clock, TimerArray& tmr, ClientView& view,
              std::function<void()> refreshTemperature);

    // Starts, restarts or removes the period timer after the settings changed.
    void CorrectDifTimer();
    void PeriodTick();
    void DurationTick();
    // Puts the age of the measurement into both temperature labels.
    void ShowMeasurementAge();

private:
    ClientState& state_;
    const Clock& clock_;
    TimerArray& tmr_;
    ClientView& view_;
    std::function<void()> refreshTemperature_;
};

}  // namespace norvela
