#include "client/ui/ClientApp.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <filesystem>
#include <stdexcept>

#include "client/history/ui/HistoryWindowLoader.h"
#include "client/settings/ui/OptionsDialog.h"
#include "client/settings/ui/QtSettingsStore.h"
#include "client/settings/ui/SelectColor.h"
#include "client/ui/QtTimerFactory.h"
#include "client/ui/QtTranslations.h"
#include "client/ui/frmMain.h"
#include "common/ui/DisplayPlatform.h"
#include "common/ui/SkipTaskbar.h"

namespace norvela {

namespace {

class QtProgramLauncher final : public ProgramLauncher {
public:
    bool FileExists(const std::string& path) override {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }
    void StartDetached(const std::string& program, const std::vector<std::string>& args) override {
        QStringList arguments;
        for (const std::string& arg : args) {
            arguments << QString::fromStdString(arg);
        }
        if (!QProcess::startDetached(QString::fromStdString(program), arguments)) {
            throw std::runtime_error("cannot start " + program);
        }
    }
};

// SIGTERM and SIGINT reach the event loop through a socket pair, so the orderly
// shutdown runs on the user-interface thread.
int signalFds[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalFds[0], &byte, 1);
}

void WatchTerminationSignals(QObject* parent, const std::function<void()>& onSignal) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [onSignal] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalFds[1], &byte, 1);
        onSignal();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int RunClient(int argc, char** argv, const ClientBuild& build) {
    // On a Wayland session the window keeps its place and stays on top through Xwayland.
    DisplayPlatformChoice displayPlatform(argc, argv);
    QApplication app(argc, argv);
    displayPlatform.Release();  // Brisnel, started later, chooses for itself
    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);  // honours the scheme colours of every control
    }
    KeepWindowsOutOfTaskbar();
    LoadQtTranslations(QLocale());
    KeepCustomColorsInProcess();

    QtSettingsStore store;
    QtTimerFactory timers;
    QtProgramLauncher launcher;
    SystemClock clock;
    std::unique_ptr<ClientSocket> socket = build.makeSocket();

    frmMain::Platform platform{
        {clock, timers, *socket, launcher, store, build.buildTag, build.rebindOnError,
         QCoreApplication::applicationDirPath().toStdString() + "/",
         HistoryDatabasePath().toStdString()},
        [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
        [](const QString& title, const QString& text) {
            QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
        },
        [&store](frmMain& main) { ShowOptionsDialog(&main, main.State(), store, main.Rules()); },
    };
    frmMain main(platform);
    QObject::connect(&main, &frmMain::finished, &app, [&store] {
        store.Sync();
        QCoreApplication::quit();
    });
    // Log-out, a termination signal and any other end of the event loop all run the same
    // orderly shutdown: state written, tray icon removed. Signals and log-out may come
    // before the event loop runs, while the start-up waits in a modal window.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &main,
                     [&main](QSessionManager&) { main.EndNow(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &main, [&main] { main.Shutdown(); });
    WatchTerminationSignals(&main, [&main] { main.EndNow(); });

    if (!main.Load()) {
        // The bind failed (nothing saved), or the program was ended during the start-up.
        return main.ExitStatus();
    }
    QApplication::exec();
    return main.ExitStatus();
}

}  // namespace norvela
