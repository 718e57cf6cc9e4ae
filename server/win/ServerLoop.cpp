// The loop on the socket component's message-loop pump. The listening socket's FD_READ
// reaches a message-only window of the loop (WSAAsyncSelect); the console's control
// events (Ctrl+C, Ctrl+Break, closing the console, shut-down) arrive on a thread of
// their own and quit the pump; a user's log-off is let pass.
#include "server/ServerLoop.h"

// System headers, winsock2.h first.
#include <winsock2.h>

#include <windows.h>
// (kept apart so that sorting leaves the order)
#include <shellapi.h>

#include <mutex>
#include <system_error>

#include "client/socket/win/MessagePump.h"
#include "common/win/WideText.h"
#include "server/Datagrams.h"
#include "server/win/SystemError.h"

namespace norvela::server {

struct ServerLoop::Platform {
    MessagePump pump;
    HWND window = nullptr;  // the listening socket's events
    std::function<void()> onReadable;
    std::function<void()> tick;
    bool catching = false;
};

namespace {

constexpr UINT kSocketReady = WM_APP + 1;

// The loop that the console's control events stop (one per process).
std::mutex stopMutex;
ServerLoop* stopTarget = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event == CTRL_LOGOFF_EVENT) {
        // A user logging off: a server run as a service (or by the task scheduler) serves
        // on; in a user's own console it ends with the session anyway.
        return TRUE;
    }
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        if (stopTarget == nullptr) {
            return FALSE;
        }
        stopTarget->Quit();
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process as soon as this returns: it waits here while the
        // main thread stops the server, and main's return ends the process with 0.
        ::Sleep(INFINITE);
    }
    return TRUE;
}

LRESULT CALLBACK SocketWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSocketReady) {
        auto* platform =
            reinterpret_cast<ServerLoop::Platform*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // A receive tells the socket's own errors; an event left in the queue after
        // Unwatch is dropped.
        if (platform != nullptr && platform->onReadable) {
            platform->onReadable();
        }
        return 0;
    }
    if (message == WM_TIMER) {
        auto* platform =
            reinterpret_cast<ServerLoop::Platform*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (platform != nullptr && platform->tick) {
            platform->tick();
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t kSocketWindowClass[] = L"TemperServerSocketWindow";

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    // The narrow argv went through the ANSI code page: a path with letters outside it
    // (Cyrillic on a Western system, say) would arrive as question marks.
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; words != nullptr && i < count; ++i) {
        arguments.push_back(Narrow(words[i]));
    }
    ::LocalFree(words);
    return arguments;
}

ServerLoop::ServerLoop() : platform_(std::make_unique<Platform>()) {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = SocketWindowProc;
    cls.hInstance = ::GetModuleHandleW(nullptr);
    cls.lpszClassName = kSocketWindowClass;
    ::RegisterClassExW(&cls);
    platform_->window = ::CreateWindowExW(0, kSocketWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (platform_->window == nullptr) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "ServerLoop");
    }
    ::SetWindowLongPtrW(platform_->window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(platform_.get()));
}

ServerLoop::~ServerLoop() {
    if (platform_->catching) {
        ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
        std::lock_guard<std::mutex> lock(stopMutex);
        stopTarget = nullptr;
    }
    ::DestroyWindow(platform_->window);
}

std::optional<std::string> ServerLoop::CatchStopRequests() {
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopTarget = this;
    }
    // Ctrl+C is also taken when the parent started this process in a group of its own
    // (which switches Ctrl+C off).
    if (!::SetConsoleCtrlHandler(nullptr, FALSE) ||
        !::SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopTarget = nullptr;
        return "SetConsoleCtrlHandler: " + SystemErrorText(::GetLastError());
    }
    platform_->catching = true;
    return std::nullopt;
}

std::optional<std::string> ServerLoop::Watch(ListeningSocket& socket,
                                             std::function<void()> onReadable) {
    platform_->onReadable = std::move(onReadable);
    if (::WSAAsyncSelect(static_cast<SOCKET>(socket.Handle()), platform_->window, kSocketReady,
                         FD_READ) != 0) {
        platform_->onReadable = nullptr;
        return "WSAAsyncSelect: " +
               SystemErrorText(static_cast<unsigned long>(::WSAGetLastError()));
    }
    return std::nullopt;
}

void ServerLoop::Unwatch(ListeningSocket& socket) {
    ::WSAAsyncSelect(static_cast<SOCKET>(socket.Handle()), platform_->window, 0, 0);
    platform_->onReadable = nullptr;
}

std::optional<std::string> ServerLoop::Repeat(std::chrono::milliseconds period,
                                              std::function<void()> tick) {
    platform_->tick = std::move(tick);
    if (::SetTimer(platform_->window, 1, static_cast<UINT>(period.count()), nullptr) == 0) {
        platform_->tick = nullptr;
        return "SetTimer: " + SystemErrorText(::GetLastError());
    }
    return std::nullopt;
}

void ServerLoop::Run() {
    platform_->pump.Run();
}

void ServerLoop::Quit() {
    platform_->pump.Quit();
}

}  // namespace norvela::server
