#pragma once
// The timer array tmr of the main window: elements addressed by index, created and
// removed at run time, all sharing one tick handler that receives the index.

#include <array>
#include <functional>
#include <memory>

#include "client/core/Timer.h"

namespace norvela {

class TimerArray {
public:
    static constexpr int kSize = 4;

    TimerArray(TimerFactory& factory, std::function<void(int index)> onTick)
        : factory_(factory), onTick_(std::move(onTick)) {}

    // The element at index, created (disabled, interval 0) when it does not exist.
    Timer& Create(int index) {
        auto& slot = slots_.at(index);
        if (!slot) {
            slot = factory_.CreateTimer([this, index] { onTick_(index); });
        }
        return *slot;
    }
    // Removes the element; safe from inside its own tick.
    void Remove(int index) { slots_.at(index).reset(); }
    bool Exists(int index) const { return slots_.at(index) != nullptr; }
    // The element, or nullptr when it does not exist.
    Timer* operator[](int index) const { return slots_.at(index).get(); }
    bool Enabled(int index) const { return Exists(index) && slots_.at(index)->Enabled(); }

private:
    TimerFactory& factory_;
    std::function<void(int)> onTick_;
    std::array<std::unique_ptr<Timer>, kSize> slots_;
};

}  // namespace norvela
