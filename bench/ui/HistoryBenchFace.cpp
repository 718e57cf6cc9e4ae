// The history benchmark's Qt face (offscreen unless a platform is chosen).
#include <QApplication>
#include <QLabel>
#include <ctime>
#include <memory>

#include "bench/HistoryBenchFace.h"
#include "client/history/ui/frmHistory.h"

namespace norvela::bench {
namespace {
// Both live from StartFace to EndFace; the label gives the process a shown main window.
std::unique_ptr<QApplication> app;
std::unique_ptr<QLabel> mainWindow;
}  // namespace

void StartFace(int argc, char** argv) {
    // The offscreen platform is used only when QT_QPA_PLATFORM is unset or empty, so a platform
    // chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication keeps a reference to argc, so the count is held in a static that outlives the
    // application.
    static int count = argc;
    app = std::make_unique<QApplication>(count, argv);
    mainWindow = std::make_unique<QLabel>(QStringLiteral("-10.5 °C 13.12.2026 в 01:42"));
    mainWindow->show();
    // grab() renders the label once, so its first paint is done here.
    mainWindow->grab();
}

void EndFace() {
    // The label goes before the application it needs.
    mainWindow.reset();
    app.reset();
}

void OpenHistoryWindow(const HistorySources& sources, const HistoryOptions& options, int columns) {
    // The window is local: each call builds, loads, paints and destroys one window.
    frmHistory window(sources, options);
    window.resize(columns + 80, 600);
    window.Reload();
    window.show();
    window.grab();  // the first paint, chart included
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace norvela::bench
