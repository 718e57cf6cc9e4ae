#pragma once
// mTrayIcon: the client's one icon in the notification area. It adds, changes and
// removes the icon and turns mouse activity on it into two actions of the main window:
// a left click shows or hides the current window, a context click opens the pop-up menu.
// Activity that arrives while one of those actions runs is dropped.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

namespace norvela {

class TrayIcon final : public QObject {
    Q_OBJECT

public:
    // Mouse message numbers of the icon.
    static constexpr int kMouseMove = 512;
    static constexpr int kLeftButtonDown = 513;
    static constexpr int kLeftButtonUp = 514;
    static constexpr int kLeftDoubleClick = 515;
    static constexpr int kRightButtonDown = 516;
    static constexpr int kRightButtonUp = 517;
    static constexpr int kMiddleButtonDown = 519;

    struct Actions {
        std::function<void()> showHide;   // mnuPopUpShow_Click
        std::function<void()> popUpMenu;  // SetTemperFormat
    };

    explicit TrayIcon(Actions actions, QObject* parent = nullptr);

    // flag -1 adds the icon with picture and tooltip, 0 removes it, anything else does
    // nothing. The id is kept; the client always passes 1.
    void TrayIconSet(int flag, const QIcon& icon, const QString& tip, int id);
    void TrayIconChange(const QIcon& icon, int id = 1);
    // The tooltip; lines are separated by CR LF.
    void TrayTipChange(const QString& tip, int id = 1);
    // One mouse message on the icon.
    void TrayMouseEvent(int message);

    bool IsAdded() const { return added_; }
    QString ToolTip() const { return tip_; }
    int LastMessage() const { return lastMessage_; }

protected:
    // Mouse buttons on the icon where the tray hands it to the program as a small window
    // of its own (X11): press and release are told apart there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    // Made by the first add, so a desktop without a notification area never needs one.
    std::unique_ptr<QSystemTrayIcon> icon_;
    QString tip_;
    Actions actions_;
    bool added_ = false;
    bool busy_ = false;
    int lastMessage_ = 0;
    int id_ = 0;
};

}  // namespace norvela
