#include "common/ui/SkipTaskbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#ifdef NORVELA_HAVE_XCB
#include "common/ui/X11Connection.h"
#endif

namespace norvela {

namespace {

#ifdef NORVELA_HAVE_XCB
// The native window as it is now: the toolkit may replace it at a show (it does when the
// stay-on-top hint has changed), so the id is read from the window, never kept.
void MarkSkipTaskbar(const QWindow* window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || window->handle() == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = X11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = X11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) {
        return;
    }
    if (!window->isExposed()) {
        // Read by the window manager when it maps the window.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                            &skip);
    } else {
        // A managed window changes its state by asking the window manager.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = skip;
        message.data.data32[3] = 1;  // from a normal application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}
#else
void MarkSkipTaskbar(const QWindow*) {}
#endif

bool IsTaskbarCandidate(const QWindow* window) {
    const Qt::WindowType type = window->type();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
           !window->flags().testFlag(Qt::BypassWindowManagerHint) &&
           !window->inherits("QSystemTrayIconSys");
}

// Marks every top-level window before it is mapped, and once more when it has been
// mapped: a window whose native window was made anew at the show carries no mark yet.
class TaskbarWatcher final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            const QWindow* window = widget->isWindow() ? widget->windowHandle() : nullptr;
            if (window != nullptr && window->handle() != nullptr && IsTaskbarCandidate(window)) {
                mapped_.remove(window->winId());
                MarkSkipTaskbar(window);
            }
        } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
            const auto* window = static_cast<QWindow*>(watched);
            if (window->isExposed() && window->isTopLevel() && IsTaskbarCandidate(window) &&
                !mapped_.contains(window->winId())) {
                mapped_.insert(window->winId());
                MarkSkipTaskbar(window);
            }
        }
        return false;
    }

private:
    QSet<WId> mapped_;  // native windows marked since they were last shown
};

}  // namespace

void KeepWindowsOutOfTaskbar() {
    static TaskbarWatcher* watcher = nullptr;
    if (watcher == nullptr && QCoreApplication::instance() != nullptr) {
        watcher = new TaskbarWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
}

}  // namespace norvela
