#include "client/socket/win/MessagePump.h"

// System headers.
#include <windows.h>

#include <system_error>

namespace norvela {
namespace {

constexpr UINT kRunPosted = WM_APP;
constexpr UINT_PTR kRetryTimer = 1;

LRESULT CALLBACK PumpWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kRetryTimer) {
        ::KillTimer(hwnd, kRetryTimer);
    }
    if (message == kRunPosted || (message == WM_TIMER && wParam == kRetryTimer)) {
        auto* pump = reinterpret_cast<MessagePump*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (pump != nullptr) {
            pump->RunPosted();
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* PumpWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = PumpWindowProc;
        cls.hInstance = ::GetModuleHandleW(nullptr);
        cls.lpszClassName = L"NorvelaPumpWindow";
        return ::RegisterClassExW(&cls);
    }();
    return atom != 0 ? L"NorvelaPumpWindow" : nullptr;
}

}  // namespace

MessagePump::MessagePump() {
    const wchar_t* cls = PumpWindowClass();
    HWND window = cls == nullptr ? nullptr
                                 : ::CreateWindowExW(0, cls, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                                     nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "MessagePump");
    }
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
}

MessagePump::~MessagePump() {
    ::DestroyWindow(static_cast<HWND>(window_));
}

void MessagePump::Post(std::function<void()> task) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        wake = posted_.empty();  // else a wake-up message is on its way already
        posted_.push_back(std::move(task));
    }
    if (wake) {
        Wake();
    }
}

void MessagePump::Wake() {
    const HWND window = static_cast<HWND>(window_);
    if (::PostMessageW(window, kRunPosted, 0, 0)) {
        return;
    }
    // The thread's queue is full (Windows takes 10000 posted messages at most). Without
    // a wake-up the tasks would wait for good: every later Post finds the list not empty
    // and posts nothing. A sent notification does not count against that limit; on the
    // pump's own thread it would run the tasks inside this call, so a timer, which is
    // not a queued message either, wakes the loop instead.
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) {
        ::SetTimer(window, kRetryTimer, 1, nullptr);
    } else {
        ::SendNotifyMessageW(window, kRunPosted, 0, 0);
    }
}

void MessagePump::RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        tasks.swap(posted_);
    }
    for (auto& task : tasks) {
        task();
    }
}

int MessagePump::RunOnce(int timeoutMs) {
    MSG message{};
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        const DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
        if (::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
                WAIT_OBJECT_0 ||
            !::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            return 0;
        }
    }
    ++wakeUps_;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    return 1;
}

}  // namespace norvela
