#include "client/ui/WindowPlace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace norvela {

namespace {
// A window manager that keeps the window elsewhere (off the screen, say) has the last
// word after this many moves.
constexpr int kMaxTries = 4;
}  // namespace

WindowPlace::WindowPlace(QWidget* window)
    : QObject(window), window_(window), place_(window->pos()) {
    window->installEventFilter(this);
}

QPoint WindowPlace::Get() const {
    return FrameKnown() && !placing_ ? window_->pos() : place_;
}

void WindowPlace::Set(QPoint place) {
    place_ = place;
    placing_ = true;
    tries_ = 0;
    window_->move(place);
    Check();
}

bool WindowPlace::FrameKnown() const {
    if (!window_->isVisible()) {
        return false;
    }
    if (window_->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return true;
    }
    const QWindow* handle = window_->windowHandle();
    return handle != nullptr && !handle->frameMargins().isNull();
}

void WindowPlace::Check() {
    if (!FrameKnown()) {
        return;
    }
    if (!placing_) {
        place_ = window_->pos();  // moved by the user
    } else if (window_->pos() != place_ && tries_ < kMaxTries) {
        ++tries_;
        window_->move(place_);
    } else {
        placing_ = false;
        place_ = window_->pos();
    }
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
                // Before the window is mapped: the toolkit has forgotten the frame, so the
                // window is asked for its place again and checked once it is framed.
                placing_ = true;
                tries_ = 0;
                window_->move(place_);
                break;
            case QEvent::Move:
            case QEvent::Paint:
                Check();
                break;
            default:
                break;
        }
    }
    return false;
}

}  // namespace norvela
