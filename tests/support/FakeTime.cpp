/*
 * A fake timer is a handle on a State object that it shares with the factory's list through
 * shared_ptr. The timer's setters compute the due time from the fake clock. Advance repeatedly
 * picks the earliest due timer from that list, moves the clock to that moment and runs its tick.
 * Destroying a timer removes its State from the list, so from the next pick on it is never chosen
 * again.
 */
#include "tests/support/FakeTime.h"

#include <algorithm>

namespace norvela::testing {

class FakeTimer final : public Timer {
public:
    // The timer keeps a reference to the factory's list and clock, so the factory and clock must
    // outlive every timer it created.
    FakeTimer(FakeClock& clock, std::vector<std::shared_ptr<FakeTimerFactory::State>>& list,
              std::shared_ptr<FakeTimerFactory::State> state)
        : clock_(clock), list_(list), state_(std::move(state)) {}
    // Erasing the State takes it out of Advance's scan, while alive marks it for any copy still
    // held elsewhere, such as Advance's local `next`.
    ~FakeTimer() override {
        state_->alive = false;
        std::erase(list_, state_);
    }
    // While the timer is enabled, a new interval restarts the countdown from now; while it is
    // disabled, the interval is only stored until the timer is enabled.
    void SetInterval(int ms) override {
        state_->interval = ms;
        if (state_->enabled) {
            state_->dueMs = clock_.ElapsedMs() + ms;
        }
    }
    int Interval() const override { return state_->interval; }
    // Only a change from disabled to enabled sets the due time: enabling at 50 ms with an interval
    // of 100 gives 150, and enabling again leaves 150.
    void SetEnabled(bool enabled) override {
        if (enabled && !state_->enabled) {
            state_->dueMs = clock_.ElapsedMs() + state_->interval;
        }
        state_->enabled = enabled;
    }
    bool Enabled() const override { return state_->enabled; }

private:
    FakeClock& clock_;
    std::vector<std::shared_ptr<FakeTimerFactory::State>>& list_;
    std::shared_ptr<FakeTimerFactory::State> state_;
};

std::unique_ptr<Timer> FakeTimerFactory::CreateTimer(std::function<void()> onTick) {
    auto state = std::make_shared<State>();
    state->onTick = std::move(onTick);
    // The rising order number breaks ties between timers due at the same moment in creation order.
    state->order = nextOrder_++;
    timers_.push_back(state);
    return std::make_unique<FakeTimer>(clock_, timers_, state);
}

void FakeTimerFactory::Advance(std::int64_t ms) {
    // The scan is repeated after every tick, because a tick may create, destroy, enable or retime
    // timers. Example: one timer with interval 30 enabled at 0, then Advance(100), fires at 30, 60
    // and 90 and leaves the clock at 100.
    const std::int64_t target = clock_.ElapsedMs() + ms;
    for (;;) {
        std::shared_ptr<State> next;
        for (const auto& t : timers_) {
            if (!t->enabled || t->interval <= 0 || t->dueMs > target) {
                continue;
            }
            if (!next || t->dueMs < next->dueMs ||
                (t->dueMs == next->dueMs && t->order < next->order)) {
                next = t;
            }
        }
        if (!next) {
            break;
        }
        clock_.SetElapsedMs(next->dueMs);
        // The next due time is set before the tick, so a SetInterval or SetEnabled inside the tick
        // overrides it.
        next->dueMs += next->interval;
        // `next` keeps the state (and so the callback) alive even when the tick
        // destroys its own timer.
        auto tick = next->onTick;
        tick();
    }
    // The clock ends at the target even when no timer fired.
    clock_.SetElapsedMs(target);
}

int FakeTimerFactory::LiveCount() const {
    return static_cast<int>(timers_.size());
}

int FakeTimerFactory::EnabledCount() const {
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->enabled; }));
}

}  // namespace norvela::testing
