#pragma once
// mTrayIcon: the client's one icon in the notification area. It adds, changes and
// removes the icon and turns mouse activity on it into two actions of the main window:
// a left click shows or hides the current window, a context click opens the pop-up menu.
// Activity that arrives while one of those actions runs is dropped.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

#include "client/tray/core/TrayMouse.h"

namespace norvela {

class TrayIcon final : public QObject {
    Q_OBJECT

public:
    // Mouse message numbers of the icon.
    static constexpr int kMouseMove = kTrayMouseMove;
    static constexpr int kLeftButtonDown = kTrayLeftButtonDown;
    static constexpr int kLeftButtonUp = kTrayLeftButtonUp;
    static constexpr int kLeftDoubleClick = kTrayLeftDoubleClick;
    static constexpr int kRightButtonDown = kTrayRightButtonDown;
    static constexpr int kRightButtonUp = kTrayRightButtonUp;
    static constexpr int kMiddleButtonDown = kTrayMiddleButtonDown;

    struct Actions {
        std::function<void()> showHide;   // mnuPopUpShow_Click
        std::function<void()> popUpMenu;  // SetTemperFormat
        // The pop-up menu, for a tray that shows the menu itself: the D-Bus
        // StatusNotifierItem host (KDE Plasma, GNOME's AppIndicator) reads its items and
        // opens it on a right click. The X11 tray leaves it to popUpMenu.
        QMenu* menu = nullptr;
    };

    explicit TrayIcon(Actions actions, QObject* parent = nullptr);

    // flag -1 adds the icon with picture and tooltip, 0 removes it, anything else does
    // nothing. The id is kept; the client always passes 1.
    void TrayIconSet(int flag, const QIcon& icon, const QString& tip, int id);
    void TrayIconChange(const QIcon& icon, int id = 1);
    // The tooltip; lines are separated by CR LF.
    void TrayTipChange(const QString& tip, int id = 1);
    // A message balloon at the icon (a desktop notification where the desktop has them).
    void ShowMessage(const QString& title, const QString& text);
    // One mouse message on the icon.
    void TrayMouseEvent(int message);

    bool IsAdded() const { return added_; }
    QString ToolTip() const { return tip_; }
    int LastMessage() const { return mouse_.LastMessage(); }
    QString LastBalloon() const { return lastBalloon_; }

protected:
    // Mouse buttons on the icon where the tray hands it to the program as a small window
    // of its own (X11): press and release are told apart there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    // Made by the first add, so a desktop without a notification area never needs one.
    std::unique_ptr<QSystemTrayIcon> icon_;
    QString tip_;
    QString lastBalloon_;  // title and text of the last balloon, joined by a line break
    TrayMouse mouse_;
    QMenu* menu_;
    bool added_ = false;
    int id_ = 0;
};

}  // namespace norvela
