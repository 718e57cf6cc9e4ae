#pragma once
// Timers enter the client through this interface: the application gives Qt timers,
// tests give fake ones driven by a fake clock.
//
// Semantics (the same for every implementation):
// - a timer fires repeatedly every Interval() milliseconds while enabled;
// - enabling a disabled timer starts a new interval; SetInterval on an enabled timer
//   restarts the interval; an interval of 0 or less never fires;
// - a timer may be disabled or destroyed from inside its own tick callback, and a
//   callback may create other timers.

#include <functional>
#include <memory>

namespace norvela {

class Timer {
public:
    virtual ~Timer() = default;
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    // A new timer, disabled, interval 0.
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTick) = 0;
};

}  // namespace norvela
