#pragma once
// Helpers for tests that run the real clients on a desktop session the test script made
// (desktop-session.sh, wayland-session.sh): the client in a settings folder of its own
// next to temper-server on loopback, what the X server knows of the client's windows,
// which display platform the client loaded, and a private D-Bus session bus.

#include <QPoint>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>

#include "tests/e2e/E2eSupport.h"

namespace norvela::testing {

struct ClientBuild {
    const char* name;
    const char* path;
};
void PrintTo(const ClientBuild& build, std::ostream* os);
extern const ClientBuild kClientBuilds[2];

// temper-server on `address`:25002 reading its measurement from a file of its own.
class SensorServer {
public:
    SensorServer(const QString& address, const QString& value);
    ~SensorServer();
    bool Started();
    // The next request gets this value, measured now.
    void SetValue(const QString& value);

private:
    QTemporaryDir dir_;
    e2e::Program server_;
    QString address_;
};

// One client run: Temper.ini with provider 3 on `address`, every poll a second apart,
// plus `settings`; the session's display and bus, no platform chosen.
class ClientProcess {
public:
    ClientProcess(const ClientBuild& build, const QString& address,
                  const std::map<QString, QString>& settings,
                  const QProcessEnvironment& extra = {});
    ~ClientProcess();
    e2e::Program& Program() { return client_; }
    e2e::ClientSandbox& Sandbox() { return sandbox_; }
    // Waits for the measurement to reach Temper.ini (written at each data reply).
    bool WaitForTemper(const QString& value);
    // SIGTERM; the exit code.
    std::optional<int> Terminate();

private:
    e2e::ClientSandbox sandbox_;
    e2e::Program client_;
};

// The display platform plug-in a running program loaded: "xcb", "wayland" or "" (none
// of them), from the libraries mapped into it.
QString LoadedPlatform(qint64 pid);

// What the X server ($DISPLAY) knows of a client's top-level windows.
struct X11Window {
    std::uint32_t id;
    QString title;
    QStringList netWmState;  // _NET_WM_STATE atoms by name
    QPoint topLeft;          // of the window itself on the screen
};
// The mapped (shown) top-level windows whose _NET_WM_PID is `pid`.
std::vector<X11Window> ShownX11Windows(qint64 pid);
// For failure messages: title, place and states of each window.
std::string Describe(const std::vector<X11Window>& windows);

// A session bus of the test's own: dbus-daemon started here, ended with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    QString Address() const { return address_; }

private:
    e2e::Program daemon_;
    QString address_;
};

}  // namespace norvela::testing
