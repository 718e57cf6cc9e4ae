#include "common/ui/LibTool.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "common/core/LibToolMath.h"

namespace norvela {

namespace {

// Moves a window by the mouse delta while a button is held. It watches every mouse event
// of the application, because the press usually went to a child control, which then
// receives the moves. It deletes itself on the release and dies with its window.
class MouseDragFilter : public QObject {
public:
    MouseDragFilter(QWidget* window, QPoint pressGlobal)
        : QObject(window), window_(window), last_(pressGlobal) {
        qApp->installEventFilter(this);
    }
    ~MouseDragFilter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (now != last_) {
                window_->move(window_->pos() + (now - last_));
                last_ = now;
            }
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QPoint last_;
};

QPointer<MouseDragFilter> activeDrag;

}  // namespace

void DragWindow(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    delete activeDrag.data();
    if (QWindow* handle = window->windowHandle(); handle != nullptr && handle->startSystemMove()) {
        return;
    }
    activeDrag = new MouseDragFilter(window, QCursor::pos());
}

bool WindowPlacesKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SetTopMost(QWidget* window, bool flag) {
    if (window == nullptr) {
        return;
    }
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, flag);
    if (flags != window->windowFlags()) {
        // Told to the existing native window in place. Setting the widget's flags the usual
        // way would make a new native window: hidden, placed anew by the window manager
        // and no longer the active window.
        window->overrideWindowFlags(flags);
        if (QWindow* handle = window->windowHandle()) {
            handle->setFlags(flags);
        }
    }
    window->show();
}

void SetWindowTransparency(int level, QWidget* window) {
    if (window != nullptr) {
        window->setWindowOpacity(AlphaForLevel(level) / 255.0);
    }
}

double ScreenTwipsPerPixel(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    return TwipsPerPixelForDpi(screen != nullptr ? screen->logicalDotsPerInchX() : 0.0);
}

int ScreenTwipsToPixels(double twips, const QWidget* widget) {
    return TwipsToPixels(twips, ScreenTwipsPerPixel(widget));
}

}  // namespace norvela
