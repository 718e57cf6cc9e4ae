#pragma once
// The client's timers as QTimer objects on the user-interface thread.

#include "client/core/Timer.h"

namespace norvela {

class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTick) override;
};

}  // namespace norvela
