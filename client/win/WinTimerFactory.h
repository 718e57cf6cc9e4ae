#pragma once
// The client's timers on Win32: SetTimer on a message-only window of their own.

#include <windows.h>
#include <map>
#include <memory>

#include "client/core/Timer.h"

namespace norvela {

class WinTimerFactory final : public TimerFactory {
public:
    WinTimerFactory();
    ~WinTimerFactory() override;
    WinTimerFactory(const WinTimerFactory&) = delete;
    WinTimerFactory& operator=(const WinTimerFactory&) = delete;

    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTick) override;

private:
    class WinTimer;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    UINT_PTR nextId_ = 1;
    std::map<UINT_PTR, std::function<void()>> ticks_;
};

}  // namespace norvela
