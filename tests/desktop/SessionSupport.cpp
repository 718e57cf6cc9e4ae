/*
 * Helpers for end-to-end session tests. They run the sensor server, which reads its value from a
 * file, and run a client build in a sandbox with given settings. They also tell which Qt platform
 * plugin a process has loaded, list the X11 windows a process shows, and run a private D-Bus
 * session daemon. Each helper starts its process in its constructor and stops it in its
 * destructor. The X11 queries use their own xcb connection and walk the whole window tree from the
 * root.
 */
#include "tests/desktop/SessionSupport.h"

#include <xcb/xcb.h>

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace norvela::testing {

using namespace std::chrono_literals;

// Build paths come from the compile definitions. The names label the test parameters.
const ClientBuild kClientBuilds[2] = {{"Norvela", NORVELA_SESSION_CLIENT},
                                      {"NorvelaX", NORVELA_SESSION_CLIENTX}};

// gtest calls PrintTo for parameters, so a failing case is shown by the build's name.
void PrintTo(const ClientBuild& build, std::ostream* os) {
    *os << build.name;
}

// The value file is written before the server starts, so the first read finds it.
SensorServer::SensorServer(const QString& address, const QString& value) : address_(address) {
    SetValue(value);
    server_.Start(NORVELA_SESSION_SERVER, {"--address", address, "--file", dir_.filePath("t")});
}

// The server is asked to stop, then given up to 5 seconds to exit.
SensorServer::~SensorServer() {
    server_.Terminate();
    server_.WaitForExit(5s);
}

// The server counts as started once "listening on" shows up on its stdout within 5 seconds.
bool SensorServer::Started() {
    return server_.WaitForStdout("listening on", 5s);
}

// QSaveFile writes to a temporary file and renames it on commit, so the server never reads a
// half-written value.
void SensorServer::SetValue(const QString& value) {
    QSaveFile file(dir_.filePath("t"));
    file.open(QIODevice::WriteOnly);
    file.write(value.toUtf8());
    file.commit();
}

ClientProcess::ClientProcess(const ClientBuild& build, const QString& address,
                             const std::map<QString, QString>& settings,
                             const QProcessEnvironment& extra) {
    // std::map::insert keeps keys that are already there, so the three defaults here win over
    // caller values for the same keys.
    std::map<QString, QString> all{{"NumIP", "3"}, {"InetIP", address}, {"TimeOut", "1"}};
    all.insert(settings.begin(), settings.end());
    sandbox_.WriteSettings(all);
    QProcessEnvironment env = sandbox_.Environment();
    // Dropping QT_QPA_PLATFORM leaves the platform choice to the client. The extra entries then
    // replace any variable of the same name.
    env.remove("QT_QPA_PLATFORM");  // the session's own choice
    for (const QString& key : extra.keys()) {
        env.insert(key, extra.value(key));
    }
    client_.Start(build.path, {}, env);
}

// The client is stopped only if it is still running.
ClientProcess::~ClientProcess() {
    if (client_.Running()) {
        Terminate();
    }
}

bool ClientProcess::WaitForTemper(const QString& value) {
    QString stored = value;
    // The client stores the value with the locale's decimal point, so the expected text is changed
    // to match. Then the settings are polled for up to 10 seconds.
    stored.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return e2e::WaitFor([&] { return sandbox_.ReadSettings()["Temper"] == stored; }, 10s);
}

std::optional<int> ClientProcess::Terminate() {
    client_.Terminate();
    return client_.WaitForExit(10s);
}

// The process's memory map shows which platform plugin library is loaded. xcb is checked first. An
// unreadable map, or neither plugin, gives an empty text.
QString LoadedPlatform(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray text = maps.readAll();
    if (text.contains("platforms/libqxcb.so")) {
        return QStringLiteral("xcb");
    }
    if (text.contains("platforms/libqwayland")) {
        return QStringLiteral("wayland");
    }
    return {};
}

namespace {

// xcb replies are allocated with malloc and must be released with free. A null reply gives an
// empty pointer, which the callers test.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* reply) {
    return {reply, &std::free};
}

class X11Connection {
public:
    // Passing null connects to the display named in DISPLAY, on its default screen.
    X11Connection() : c_(xcb_connect(nullptr, nullptr)) {}
    ~X11Connection() { xcb_disconnect(c_); }
    bool Ok() const { return xcb_connection_has_error(c_) == 0; }
    // Uses the root window of the first screen in the connection setup.
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

    // only_if_exists is 0, so a missing atom is created. A failed request gives XCB_ATOM_NONE.
    xcb_atom_t Atom(const char* name) {
        auto reply = Owned(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    QString AtomName(xcb_atom_t atom) {
        auto name = Owned(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
        return name ? QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                          xcb_get_atom_name_name_length(name.get()))
                    : QString();
    }
    // The length argument counts 4-byte units, so up to 256 values are read. The byte length is
    // divided by 4 to get the count. Anything not in 32-bit format gives an empty vector.
    std::vector<std::uint32_t> Values(xcb_window_t w, const char* property, xcb_atom_t type) {
        auto reply = Owned(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, Atom(property), type, 0, 256), nullptr));
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {v, v + xcb_get_property_value_length(reply.get()) / 4};
    }
    // Any property type is accepted, but only 8-bit data is returned as text, up to 1024 bytes.
    QString Text(xcb_window_t w, const char* property) {
        auto reply = Owned(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (!reply || reply->format != 8) {
            return {};
        }
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }
    // A viewable window is mapped and so are all its ancestors.
    bool Viewable(xcb_window_t w) {
        auto reply =
            Owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    // Translating the window's own (0,0) into root coordinates gives its on-screen top-left
    // corner. A failure yields (0,0).
    QPoint TopLeft(xcb_window_t w) {
        auto reply = Owned(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, w, Root(), 0, 0), nullptr));
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
    }
    // The window and every window below it.
    void Walk(xcb_window_t w, const std::function<void(xcb_window_t)>& visit) {
        // The window is visited before its children, so the walk is depth-first in tree order. A
        // failed tree query stops the descent below that window.
        visit(w);
        auto tree = Owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!tree) {
            return;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            Walk(children[i], visit);
        }
    }

private:
    xcb_connection_t* c_;
};

}  // namespace

std::vector<X11Window> ShownX11Windows(qint64 pid) {
    X11Connection x;
    std::vector<X11Window> shown;
    // Without a display, the result is an empty list.
    if (!x.Ok()) {
        return shown;
    }
    x.Walk(x.Root(), [&](xcb_window_t w) {
        const std::vector<std::uint32_t> owner = x.Values(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        // A window counts only if its _NET_WM_PID holds exactly one value equal to pid, it is
        // viewable, and it has a non-empty WM_CLASS.
        if (owner.size() != 1 || owner[0] != static_cast<std::uint32_t>(pid) || !x.Viewable(w) ||
            x.Text(w, "WM_CLASS").isEmpty()) {
            return;
        }
        // netWmState starts empty and is filled with the names of the state atoms below.
        X11Window window{w, x.Text(w, "_NET_WM_NAME"), {}, x.TopLeft(w)};
        for (const std::uint32_t atom : x.Values(w, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
            window.netWmState << x.AtomName(atom);
        }
        shown.push_back(window);
    });
    return shown;
}

// Gives one line for failure messages: the window count, then each window's title, position and
// state names.
std::string Describe(const std::vector<X11Window>& windows) {
    QString text = QStringLiteral("%1 windows shown").arg(windows.size());
    for (const X11Window& w : windows) {
        text += QStringLiteral("; \"%1\" at %2,%3 %4")
                    .arg(w.title)
                    .arg(w.topLeft.x())
                    .arg(w.topLeft.y())
                    .arg(w.netWmState.join(' '));
    }
    return text.toStdString();
}

PrivateSessionBus::PrivateSessionBus() {
    daemon_.Start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    // With --print-address the daemon writes its bus address as one line. The wait ends at the
    // first newline, or after 5 seconds.
    e2e::WaitFor([this] { return daemon_.Stdout().contains('\n'); }, 5s);
    address_ = daemon_.Stdout().trimmed();
}

// The daemon is stopped and given up to 5 seconds to exit.
PrivateSessionBus::~PrivateSessionBus() {
    daemon_.Terminate();
    daemon_.WaitForExit(5s);
}

}  // namespace norvela::testing
