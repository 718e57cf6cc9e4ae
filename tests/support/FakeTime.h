#pragma once
// A fake clock and fake timers for timing rules: time moves only when a test says so.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/core/Clock.h"
#include "client/core/Timer.h"

namespace norvela::testing {

class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime start = MakeDateTime(2026, 12, 12, 12, 0, 0)) : start_(start) {}
    DateTime Now() const override { return AddMilliseconds(start_, elapsedMs_); }
    // The start read in the machine's zone (TZ), moved on by the elapsed time.
    UtcSeconds NowUtcSeconds() const override {
        return UtcOf(ToLocalSeconds(start_)) + elapsedMs_ / 1000;
    }
    std::int64_t ElapsedMs() const { return elapsedMs_; }
    // Moves the clock without firing timers (FakeTimerFactory::Advance fires them).
    void SetElapsedMs(std::int64_t ms) { elapsedMs_ = ms; }
    void AdvanceMs(std::int64_t ms) { elapsedMs_ += ms; }
    // Starts counting again from another point in time.
    void Reset(DateTime start) {
        start_ = start;
        elapsedMs_ = 0;
    }

private:
    DateTime start_;
    std::int64_t elapsedMs_ = 0;
};

class FakeTimerFactory final : public TimerFactory {
public:
    explicit FakeTimerFactory(FakeClock& clock) : clock_(clock) {}
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTick) override;

    // Moves the clock forward by ms, firing every due timer in time order (ties in
    // creation order) with the clock set to the moment it fires.
    void Advance(std::int64_t ms);
    // Timers that exist now (created and not destroyed).
    int LiveCount() const;
    // Timers that exist and are enabled.
    int EnabledCount() const;

    struct State {
        std::function<void()> onTick;
        int interval = 0;
        bool enabled = false;
        bool alive = true;
        std::int64_t dueMs = 0;
        std::uint64_t order = 0;
    };

private:
    FakeClock& clock_;
    std::vector<std::shared_ptr<State>> timers_;
    std::uint64_t nextOrder_ = 0;
    friend class FakeTimer;
};

}  // namespace norvela::testing
