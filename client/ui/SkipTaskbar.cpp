/*
 * Keeps a window out of the taskbar on X11 by giving it the skip-taskbar state. KeepOutOfTaskbar
 * installs a filter that acts on every Show event. The filter looks up the atoms, appends the
 * state property and sends the window manager a state-change message. Builds without XCB, other
 * platforms and windows without a native handle get nothing.
 */
#include "client/ui/SkipTaskbar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#ifdef NORVELA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace norvela {

namespace {

#ifdef NORVELA_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(strlen(name)), name);
    // This waits for the server's reply. With only_if_exists 0 a missing atom is created, and a
    // failed request yields XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

void MarkSkipTaskbar(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || window->windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) {
        return;
    }
    // The property for a window being mapped, the message for one already managed.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    // The message carries the action, the first property, an empty second property and the source
    // indication.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = skip;
    message.data.data32[3] = 1;  // from a normal application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // It is sent to the root window with the substructure masks, so the window manager receives
    // it.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Nothing waits for a reply, so the queued requests are flushed to the server here.
    xcb_flush(connection);
}
#else
void MarkSkipTaskbar(QWidget*) {}
#endif

class ShowWatcher final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            MarkSkipTaskbar(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

}  // namespace

void KeepOutOfTaskbar(QWidget* window) {
    // The filter has the window as parent and is deleted with it.
    window->installEventFilter(new ShowWatcher(window));
}

}  // namespace norvela
