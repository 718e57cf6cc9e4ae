/*
 * Wraps a QSystemTrayIcon that is created on the first add and then shown, hidden and retitled.
 * Mouse activity reaches TrayMouse by two routes, both mapped to the icon's message numbers. On
 * X11 the application-wide eventFilter reads button press and release; on other trays the
 * activated signal is used. TrayMouse then drops activity that arrives while an action is still
 * running.
 */
#include "client/tray/ui/TrayIcon.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "client/ui/PlainText.h"

namespace norvela {

TrayIcon::TrayIcon(Actions actions, QObject* parent)
    : QObject(parent),
      mouse_({std::move(actions.showHide), std::move(actions.popUpMenu)}),
      menu_(actions.menu) {
    // The filter is installed only when an application object exists; without one, only the
    // activated signal delivers mouse activity.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
         type != QEvent::MouseButtonDblClick) ||
        !watched->inherits("QSystemTrayIconSys") || !added_) {
        // Other events pass through untouched, and so do buttons arriving before the icon is
        // added.
        return false;
    }
    // Qt would report a right press as the context request; the menu opens on the
    // release instead, as the icon's messages say.
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    int message = 0;
    if (button == Qt::LeftButton) {
        message = type == QEvent::MouseButtonPress     ? kLeftButtonDown
                  : type == QEvent::MouseButtonRelease ? kLeftButtonUp
                                                       : kLeftDoubleClick;
    } else if (button == Qt::RightButton) {
        // A right press becomes kRightButtonDown, which TrayMouse ignores; only the release opens
        // the menu.
        message = type == QEvent::MouseButtonRelease ? kRightButtonUp : kRightButtonDown;
    } else if (button == Qt::MiddleButton && type == QEvent::MouseButtonPress) {
        message = kMiddleButtonDown;
    }
    if (message != 0) {
        TrayMouseEvent(message);
    }
    // Every button event on the tray window is consumed, including a middle release or another
    // button that maps to no message, so Qt's own handling never sees it.
    return true;
}

void TrayIcon::TrayIconSet(int flag, const QIcon& icon, const QString& tip, int id) {
    if (flag == -1) {
        // Later adds reuse the same object and its signal connection.
        if (!icon_) {
            icon_ = std::make_unique<QSystemTrayIcon>(this);
            connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
            // The X11 tray's own right-press menu never opens: eventFilter takes the
            // buttons.
            icon_->setContextMenu(menu_);
        }
        TrayIconChange(icon, id);
        TrayTipChange(tip, id);
        icon_->show();
        added_ = true;
    } else if (flag == 0) {
        id_ = id;
        if (icon_) {
            // Removal only hides the object. Clearing added_ makes both eventFilter and
            // ShowMessage ignore the icon until it is added again.
            icon_->hide();
        }
        added_ = false;
    }
}

void TrayIcon::TrayIconChange(const QIcon& icon, int id) {
    id_ = id;
    if (icon_) {
        icon_->setIcon(icon);
    }
}

void TrayIcon::TrayTipChange(const QString& tip, int id) {
    id_ = id;
    tip_ = tip;
    // Converts CR LF to LF before PlainToolTip, so Windows-style lines split the same way as plain
    // LF lines.
    tip_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (icon_) {
        icon_->setToolTip(PlainToolTip(tip_));
    }
}

void TrayIcon::ShowMessage(const QString& title, const QString& text) {
    // The text is recorded even when there is no visible icon to show the balloon.
    lastBalloon_ = title + QLatin1Char('\n') + text;
    if (icon_ && added_) {
        icon_->showMessage(title, text, QSystemTrayIcon::Warning);
    }
}

void TrayIcon::TrayMouseEvent(int message) {
    mouse_.TrayMouseEvent(message);
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            TrayMouseEvent(kLeftButtonDown);
            break;
        case QSystemTrayIcon::Context:
            // A context request counts as a right release, so it opens the pop-up menu. Double and
            // middle clicks reach TrayMouse, but no action is bound to them.
            TrayMouseEvent(kRightButtonUp);
            break;
        case QSystemTrayIcon::DoubleClick:
            TrayMouseEvent(kLeftDoubleClick);
            break;
        case QSystemTrayIcon::MiddleClick:
            TrayMouseEvent(kMiddleButtonDown);
            break;
        case QSystemTrayIcon::Unknown:
            break;
    }
}

}  // namespace norvela
