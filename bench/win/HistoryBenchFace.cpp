// The history benchmark's Win32 face (under wine: information only).
#include <windows.h>

#include "bench/HistoryBenchFace.h"
#include "client/history/win/frmHistory.h"

namespace norvela::bench {
namespace {
HWND mainWindow = nullptr;
}  // namespace

void StartFace(int, char**) {
    // A topmost, visible static popup, 300 by 40 pixels in the top left corner, shows the fixed
    // label text; UpdateWindow then paints it at once rather than leaving it to the message loop.
    mainWindow = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"-10.5 °C 13.12.2026 в 01:42",
                                 WS_POPUP | WS_VISIBLE, 0, 0, 300, 40, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(mainWindow);
}

void EndFace() {
    DestroyWindow(mainWindow);
}

void OpenHistoryWindow(const HistorySources& sources, const HistoryOptions& options, int columns) {
    frmHistory window(sources, options);
    // Only the size changes (SWP_NOMOVE, SWP_NOZORDER): columns plus 80 pixels wide and 680 high.
    SetWindowPos(window.Handle(), nullptr, 0, 0, columns + 80, 680, SWP_NOMOVE | SWP_NOZORDER);
    window.Reload();
    window.Show();
    // UpdateWindow sends the paint straight to the window, so it is done before return; the window
    // goes with the local object.
    UpdateWindow(window.Handle());  // the first paint, chart included
}

double CpuMs() {
    FILETIME created{}, ended{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        // FILETIME counts 100-ns units in two 32-bit halves; joined and divided by 10 000 they
        // give milliseconds, so 10 000 000 units are 1000 ms.
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               1e4;
    };
    // Kernel plus user time of the whole process.
    return ms(kernel) + ms(user);
}

}  // namespace norvela::bench
