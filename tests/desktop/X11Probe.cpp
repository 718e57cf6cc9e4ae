/*
 * Asks the X server and the window manager about a window of this process over Qt's own xcb
 * connection. Each query sends a request and blocks on its reply, and every reply is handed to a
 * holder that calls std::free on it. Frame position and framing both read _NET_FRAME_EXTENTS
 * through the shared 32-bit property reader. Settle forces a server round trip before turning Qt's
 * event loop.
 */
#include "tests/desktop/X11Probe.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace norvela::testing {

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <typename T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* reply) {
    return {reply, &std::free};
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    // only_if_exists is 0, so a name the server does not know yet is created rather than coming
    // back as XCB_ATOM_NONE.
    auto reply = Owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> Cardinals(WId window, const char* property, xcb_atom_t type) {
    xcb_connection_t* c = Connection();
    // Reads at most 64 32-bit units from the start of the property, which is plenty for frame
    // extents or a state list.
    auto reply = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), Atom(property), type, 0, 64),
        nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 gives the count of 32-bit entries.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

QPoint FrameTopLeft(WId window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Maps the window's own (0,0) to root coordinates, which is where its client area sits on the
    // screen.
    auto origin = Owned(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window), root, 0, 0), nullptr));
    if (!origin) {
        return {};
    }
    const std::vector<std::uint32_t> extents =
        Cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);  // left, right, top, bottom
    const int left = extents.size() == 4 ? static_cast<int>(extents[0]) : 0;
    const int top = extents.size() == 4 ? static_cast<int>(extents[2]) : 0;
    // Steps back by the frame's left and top edges, e.g. client at (110, 130) with extents left 10
    // and top 30 gives (100, 100); an unframed window keeps its client corner.
    return {origin->dst_x - left, origin->dst_y - top};
}

QStringList NetWmState(WId window) {
    xcb_connection_t* c = Connection();
    QStringList names;
    for (const std::uint32_t atom : Cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        // Each atom costs a separate round trip to get its name; atoms the server cannot name are
        // skipped.
        auto name = Owned(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
        if (name) {
            names << QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                         xcb_get_atom_name_name_length(name.get()));
        }
    }
    return names;
}

bool IsFramed(WId window) {
    return Cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() == 4;
}

void Settle(int ms) {
    xcb_connection_t* c = Connection();
    // Waiting for this reply means the server has handled every request sent before it; the reply
    // itself is of no use and is freed at once.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QTest::qWait(ms);
}

}  // namespace norvela::testing
