#pragma once
// Shows a window that may have been hidden a moment ago.
//
// On X11 a hidden window is withdrawn by the window manager, which answers the unmap in
// its own time. A window mapped again before that answer is lost: the manager's late
// answer to the hide takes it off the screen while the toolkit counts it as shown. So a
// client that maps a window it withdrew waits until the manager has set WM_STATE to
// Withdrawn or removed it (ICCCM 4.1.4). ShowAfterWithdrawal waits for that property
// change; where the window is not being withdrawn (shown, already withdrawn, no window
// manager, not X11) the show happens at once.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace norvela {

class ShowAfterWithdrawal final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ShowAfterWithdrawal(QObject* parent = nullptr);
    ~ShowAfterWithdrawal() override;

    // Runs show now, or once the window manager has withdrawn window. A later call for
    // the same window replaces a show still waiting.
    void Show(QWidget* window, std::function<void()> show);
    // A hide drops the show still waiting for window.
    void Cancel(QWidget* window);
    // A show of window waits.
    bool Waiting(const QWidget* window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Pending {
        QPointer<QWidget> window;
        std::function<void()> show;
    };
    void RunWithdrawn();

    std::vector<Pending> pending_;
    // A window manager that ends before it answers never sends the change: the shows
    // wait this long at most.
    QTimer guard_;
};

}  // namespace norvela
