#pragma once
// The application's X11 connection and atoms, for the window-manager conversations of
// common/ui (built only where xcb is found: NORVELA_HAVE_XCB).

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace norvela {

// Null unless the application runs on X11.
inline xcb_connection_t* X11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

inline xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

}  // namespace norvela
