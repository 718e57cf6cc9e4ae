/*
 * A show is held back while an X11 window is unmapped but its WM_STATE still reads managed. The
 * native event filter watches WM_STATE changes on those windows and queues RunWithdrawn, which
 * runs each show whose window is gone or no longer being withdrawn. A single-shot guard timer runs
 * whatever is left. Without XCB every show runs at once.
 */
#include "common/ui/ShowAfterWithdrawal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#ifdef NORVELA_HAVE_XCB
#include "common/ui/X11Connection.h"
#endif

namespace norvela {

namespace {

constexpr int kGuardMs = 2000;

#ifdef NORVELA_HAVE_XCB
xcb_atom_t WmStateAtom(xcb_connection_t* connection) {
    // The atom is interned on the first call, using that call's connection, and reused afterwards.
    static const xcb_atom_t atom = X11Atom(connection, "WM_STATE");
    return atom;
}

xcb_window_t NativeId(const QWidget* window) {
    const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    // A widget without a native window gives XCB_WINDOW_NONE, so BeingWithdrawn answers false and
    // the show runs at once.
    return handle != nullptr && handle->handle() != nullptr
               ? static_cast<xcb_window_t>(handle->winId())
               : xcb_window_t{XCB_WINDOW_NONE};
}

// The window is unmapped and the window manager still counts it as managed (WM_STATE
// Normal or Iconic): its answer to the hide is on its way.
bool BeingWithdrawn(const QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t id = NativeId(window);
    if (connection == nullptr || id == XCB_WINDOW_NONE || window->isVisible()) {
        return false;
    }
    const xcb_atom_t atom = WmStateAtom(connection);
    // Reads one 32-bit value. A missing property, a failed reply or a value of Withdrawn all count
    // as not managed.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom, atom, 0, 1), nullptr);
    constexpr std::uint32_t kWithdrawnState = 0;
    const bool managed =
        reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) != kWithdrawnState;
    // The reply comes from xcb's allocator and is released with free, including when it is null.
    free(reply);
    return managed;
}
#else
bool BeingWithdrawn(const QWidget*) {
    return false;
}
#endif

}  // namespace

ShowAfterWithdrawal::ShowAfterWithdrawal(QObject* parent) : QObject(parent) {
    guard_.setSingleShot(true);
    connect(&guard_, &QTimer::timeout, this, [this] {
        // The list is taken out first, so a show that calls Show or Cancel does not change the
        // list being walked.
        std::vector<Pending> late;
        late.swap(pending_);
        for (Pending& p : late) {
            // A QPointer whose window was deleted is null, and its show is skipped.
            if (p.window) {
                p.show();
            }
        }
    });
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ShowAfterWithdrawal::~ShowAfterWithdrawal() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

void ShowAfterWithdrawal::Show(QWidget* window, std::function<void()> show) {
    // Cancelling first keeps at most one waiting show per window and also drops entries whose
    // window is gone.
    Cancel(window);
    if (!BeingWithdrawn(window)) {
        show();
        return;
    }
    pending_.push_back({window, std::move(show)});
    // start restarts the timer, so a show queued at 0 ms and another queued at 1500 ms both run at
    // 3500 ms at the latest.
    guard_.start(kGuardMs);
}

void ShowAfterWithdrawal::Cancel(QWidget* window) {
    std::erase_if(pending_, [window](const Pending& p) { return !p.window || p.window == window; });
}

bool ShowAfterWithdrawal::Waiting(const QWidget* window) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [window](const Pending& p) { return p.window == window; });
}

void ShowAfterWithdrawal::RunWithdrawn() {
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Entries whose window is gone or no longer being withdrawn move to ready. The others keep
        // waiting.
        if (!it->window || !BeingWithdrawn(it->window)) {
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // The guard is stopped only when nothing waits. Remaining entries still fall back to the
    // timer.
    if (pending_.empty()) {
        guard_.stop();
    }
    for (Pending& p : ready) {
        if (p.window) {
            p.show();
        }
    }
}

bool ShowAfterWithdrawal::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef NORVELA_HAVE_XCB
    // When nothing waits, events cost no further work.
    if (pending_.empty() || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent with SendEvent. It is masked off so those count as well.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || notify->atom != WmStateAtom(connection)) {
        return false;
    }
    // Only a WM_STATE change on a waiting window triggers a run.
    const bool ours = std::any_of(pending_.begin(), pending_.end(), [notify](const Pending& p) {
        return p.window && NativeId(p.window) == notify->window;
    });
    if (ours) {
        // After the toolkit has seen the event too, outside its event handling.
        QMetaObject::invokeMethod(
            this, [this] { RunWithdrawn(); }, Qt::QueuedConnection);
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    // The event always continues to the toolkit.
    return false;
}

}  // namespace norvela
