// The notice on a desktop: its tool tip, the only hint on how to close it, shows while the
// notice keeps the focus it was given at the start.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "notice/ui/frmBrisnel.h"
#include "tests/desktop/X11Probe.h"

namespace norvela::testing {
namespace {

TEST(NoticeTest, ToolTipShowsWhileTheNoticeKeepsItsFirstFocus) {
    frmBrisnel notice({1, 0, 9}, [] { return 0.4; });
    for (int i = 0; i < 7; ++i) {
        notice.TimerTick(1);  // the announcement is up
    }
    notice.show();
    notice.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&notice));
    Settle();
    EXPECT_TRUE(notice.isActiveWindow());
    auto* announcement = notice.findChild<QLabel*>("imgText");
    ASSERT_NE(announcement, nullptr);
    ASSERT_TRUE(announcement->isVisible());
    QTest::mouseMove(announcement, announcement->rect().center() - QPoint(5, 5));
    QTest::mouseMove(announcement, announcement->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QToolTip::isVisible() && QToolTip::text() == announcement->toolTip(); },
        4000));
}

}  // namespace
}  // namespace norvela::testing
