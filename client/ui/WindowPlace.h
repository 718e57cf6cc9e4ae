#pragma once
// Where a temperature window stands: the top-left corner of the window itself, frame
// included, as stored in Top and Left.
//
// A window manager frames a window only while it is shown, and between a hide and the
// next show the toolkit no longer knows the frame: the position it reports then is that
// of the inside, one title bar lower, and the window manager may put the frame there at
// the next show. So the place is kept here: set by the program, followed while the user
// moves the shown window, and asked for again each time the window is shown, until the
// framed window stands there.

#include <QObject>
#include <QPoint>

class QWidget;

namespace norvela {

class WindowPlace final : public QObject {
public:
    explicit WindowPlace(QWidget* window);

    QPoint Get() const;
    // Moves the window there, now if it is shown, else when it is shown next.
    void Set(QPoint place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame is known: the window is shown and framed, or has no frame.
    bool FrameKnown() const;
    void Check();

    QWidget* window_;
    QPoint place_;
    bool placing_ = false;  // shown or moved by the program, not yet standing at place_
    int tries_ = 0;         // moves asked for while placing
};

}  // namespace norvela
