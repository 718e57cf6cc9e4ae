/*
 * Runs all timers on one hidden message-only window. CreateTimer gives each timer a new id and
 * stores its callback in ticks_; a WM_TIMER for that id finds the callback in WindowProc. Each
 * WinTimer keeps a reference to the factory and uses its window and map, so the factory must
 * outlive its timers.
 */
#include "client/win/WinTimerFactory.h"

namespace norvela {

namespace {
constexpr wchar_t kClassName[] = L"Norvela.Timers";
}

class WinTimerFactory::WinTimer final : public Timer {
public:
    WinTimer(WinTimerFactory& factory, UINT_PTR id) : factory_(factory), id_(id) {}
    // Removing the callback makes a WM_TIMER that is already queued for this id find nothing.
    ~WinTimer() override {
        KillTimer(factory_.window_, id_);
        factory_.ticks_.erase(id_);
    }
    void SetInterval(int ms) override {
        interval_ = ms;
        Apply();
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        // Setting the same state again skips Apply, so a running interval is not restarted.
        if (enabled != enabled_) {
            enabled_ = enabled;
            Apply();
        }
    }
    bool Enabled() const override { return enabled_; }

private:
    // SetTimer on a running timer starts a new interval.
    void Apply() {
        // An interval of 0 or less keeps the timer stopped even when enabled.
        if (enabled_ && interval_ > 0) {
            SetTimer(factory_.window_, id_, static_cast<UINT>(interval_), nullptr);
        } else {
            KillTimer(factory_.window_, id_);
        }
    }

    WinTimerFactory& factory_;
    UINT_PTR id_;
    int interval_ = 0;
    bool enabled_ = false;
};

WinTimerFactory::WinTimerFactory() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);  // a second factory finds the class registered
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
    // Lets the static WindowProc reach the factory; messages that arrive before this see a null
    // pointer.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WinTimerFactory::~WinTimerFactory() {
    DestroyWindow(window_);
}

std::unique_ptr<Timer> WinTimerFactory::CreateTimer(std::function<void()> onTick) {
    // Ids start at 1 and only grow, so a destroyed timer's id is never reused.
    const UINT_PTR id = nextId_++;
    ticks_[id] = std::move(onTick);
    return std::make_unique<WinTimer>(*this, id);
}

LRESULT CALLBACK WinTimerFactory::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    if (message == WM_TIMER) {
        auto* self = reinterpret_cast<WinTimerFactory*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            auto found = self->ticks_.find(wParam);
            if (found != self->ticks_.end()) {
                // A copy: the tick may destroy its own timer.
                const std::function<void()> tick = found->second;
                tick();
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace norvela
