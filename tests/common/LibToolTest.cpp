/*
 * Checks the window helpers under a running QApplication: dragging a window with the mouse,
 * switching stay-on-top, setting opacity from a percent level, and converting twips with the
 * primary screen's DPI. Mouse input is built by SendMouse and delivered straight to widgets, so
 * the drag code sees it without any window system.
 */
#include "common/ui/LibTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace norvela {
namespace {

// The local position is the global point mapped into target. sendEvent delivers synchronously, so
// the drag's effect is in place when the call returns.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The offscreen platform cannot hand a move to a window manager, so this runs the
// fallback: the window follows the mouse, even while a child holds the press, with any
// button, until the release.
TEST(DragWindow, WindowFollowsTheMouseUntilRelease) {
    // Each button gets a fresh window, so one run's drag state cannot carry into the next.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QWidget window;
        auto* child = new QLabel("t", &window);
        window.setGeometry(100, 100, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();

        // The cursor at (150,150) is the drag's anchor. The later move to (180,160) must shift the
        // window by (30,10).
        QCursor::setPos(150, 150);
        DragWindow(&window);
        // The events go to the child label, not the window, so the drag has to follow moves meant
        // for any widget.
        SendMouse(child, QEvent::MouseMove, {170, 140}, Qt::NoButton, button);
        SendMouse(child, QEvent::MouseMove, {180, 160}, Qt::NoButton, button);
        EXPECT_EQ(window.pos(), start + QPoint(30, 10)) << "button " << button;

        SendMouse(child, QEvent::MouseButtonRelease, {180, 160}, button, Qt::NoButton);
        // Flushing deferred deletes runs anything the release scheduled with deleteLater, before
        // the next move is sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SendMouse(child, QEvent::MouseMove, {400, 400}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), start + QPoint(30, 10)) << "moved after release";
    }
}

// The window is deleted while its drag is still running. A later move to another widget must not
// reach the deleted window, and the test passes if nothing crashes.
TEST(DragWindow, ClosingTheWindowMidDragIsSafe) {
    auto* window = new QWidget;
    window->show();
    QCursor::setPos(10, 10);
    DragWindow(window);
    delete window;
    QWidget other;
    SendMouse(&other, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::LeftButton);
}

// Changing window flags in Qt hides a widget, so SetTopMost has to show it again. The geometry
// check shows that the round trip keeps the position and size.
TEST(SetTopMost, TogglesTheFlagShowsAndKeepsTheGeometry) {
    QWidget window;
    window.setGeometry(130, 170, 376, 276);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect before = window.geometry();

    SetTopMost(&window, true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);

    window.hide();
    SetTopMost(&window, false);  // always shows, even a hidden window
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
}

// windowOpacity runs from 0 to 1. Scaled by 255, it is compared within 0.5 because the stored
// double need not land exactly on an integer. Level 150 clamps to 0.
TEST(SetWindowTransparency, SetsTheOpacityOfTheLevel) {
    QWidget window;
    const struct {
        int level;
        int alpha;
    } cases[] = {{0, 255}, {50, 127}, {80, 51}, {150, 0}};
    for (const auto& c : cases) {
        SetWindowTransparency(c.level, &window);
        EXPECT_NEAR(window.windowOpacity() * 255, c.alpha, 0.5) << "level " << c.level;
    }
}

// There are 1440 twips to an inch, so 1440 twips is one inch, which is dpi pixels, rounded to the
// nearest integer.
TEST(ScreenTwipsPerPixel, FollowsTheScreenDpi) {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_DOUBLE_EQ(ScreenTwipsPerPixel(), 1440.0 / dpi);
    QWidget window;
    EXPECT_EQ(ScreenTwipsToPixels(1440, &window), static_cast<int>(std::lround(dpi)));
}

}  // namespace
}  // namespace norvela
