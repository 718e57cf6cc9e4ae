#include "notice/ui/frmBrisnel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "notice/ui/PreviousInstance.h"

namespace norvela {
namespace {

QLabel* Find(QWidget& w, const char* name) {
    auto* label = w.findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << name;
    return label;
}

bool ShowsGlyph(QLabel* place, int n) {
    return place->pixmap().toImage() == frmBrisnel::DigitPicture(n).toImage();
}

TEST(frmBrisnel, WindowAndControlsAtStart) {
    frmBrisnel w({1, 0, 9});
    EXPECT_EQ(w.size(), QSize(376, 276));  // the offscreen screen has 96 DPI
    EXPECT_TRUE(w.windowTitle().trimmed().isEmpty());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    EXPECT_EQ(Find(w, "imgText")->geometry(), QRect(-4, 0, 380, 260));
    EXPECT_EQ(Find(w, "imgText")->toolTip(), "Двойной щелчёк левой кнопкой мыши закроет сообщение");
    EXPECT_EQ(Find(w, "imgVer2")->geometry(), QRect(212, 160, 50, 70));
    EXPECT_EQ(Find(w, "imgTochka")->geometry(), QRect(142, 218, 25, 25));
    EXPECT_EQ(Find(w, "lblBegStroka")->geometry(), QRect(0, 254, 377, 23));
    EXPECT_TRUE(Find(w, "lblBegStroka")->text().isEmpty());

    // Layers, topmost first: line, point, digit places, announcement.
    const QObjectList& order = w.children();
    auto at = [&](const char* name) { return order.indexOf(w.findChild<QObject*>(name)); };
    EXPECT_LT(at("imgText"), at("imgVer0"));
    EXPECT_LT(at("imgVer2"), at("imgTochka"));
    EXPECT_LT(at("imgTochka"), at("lblBegStroka"));

    EXPECT_EQ(w.findChild<QTimer*>("tmrTimer0")->interval(), 100);
    EXPECT_EQ(w.findChild<QTimer*>("tmrTimer1")->interval(), 2000);
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(frmBrisnel::DigitPicture(n).size(), QSize(50, 70)) << n;
    }
}

TEST(frmBrisnel, AnimationRevealsTheNumberStepByStep) {
    frmBrisnel w({1, 0, 9}, [] { return 0.0; });
    QLabel* imgText = Find(w, "imgText");
    QLabel* imgTochka = Find(w, "imgTochka");
    QLabel* place[] = {Find(w, "imgVer0"), Find(w, "imgVer1"), Find(w, "imgVer2")};
    const QImage before = w.grab().toImage();

    w.TimerTick(1);  // 2.0 s: the backdrop
    EXPECT_EQ(w.findChild<QTimer*>("tmrTimer1")->interval(), 800);
    EXPECT_NE(w.grab().toImage().pixelColor(370, 240), before.pixelColor(370, 240));
    EXPECT_FALSE(imgText->isVisibleTo(&w));

    w.TimerTick(1);  // 2.8 s
    EXPECT_TRUE(imgText->isVisibleTo(&w));
    EXPECT_TRUE(place[0]->pixmap().isNull());

    w.TimerTick(1);  // 3.6 s
    EXPECT_TRUE(ShowsGlyph(place[0], 1));
    EXPECT_FALSE(imgTochka->isVisibleTo(&w));

    w.TimerTick(1);  // 4.4 s
    EXPECT_TRUE(imgTochka->isVisibleTo(&w));
    EXPECT_TRUE(place[1]->pixmap().isNull());

    w.TimerTick(1);  // 5.2 s
    EXPECT_TRUE(ShowsGlyph(place[1], 0));
    EXPECT_TRUE(place[2]->pixmap().isNull());

    w.TimerTick(1);  // 6.0 s
    EXPECT_TRUE(ShowsGlyph(place[2], 9));

    w.TimerTick(1);  // 6.8 s: the animation timer goes away
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.findChild<QTimer*>("tmrTimer1"), nullptr);
    w.TimerTick(1);
    EXPECT_TRUE(ShowsGlyph(place[0], 1));
    EXPECT_TRUE(w.findChild<QTimer*>("tmrTimer0")->isActive());
}

TEST(frmBrisnel, CountdownClosesOnItsLastTickWithoutScrolling) {
    frmBrisnel w({1, 0, 9}, {}, 2);
    QSignalSpy unloaded(&w, &frmBrisnel::Unloaded);
    w.show();
    QLabel* line = Find(w, "lblBegStroka");

    w.TimerTick(0);
    EXPECT_EQ(line->text(), QString(45, ' '));  // blank on the first tick
    EXPECT_EQ(unloaded.count(), 0);

    w.TimerTick(0);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(line->text(), QString(45, ' '));
    EXPECT_FALSE(w.findChild<QTimer*>("tmrTimer0")->isActive());

    w.TimerTick(0);  // nothing runs once unloaded
    EXPECT_EQ(unloaded.count(), 1);
}

TEST(frmBrisnel, ScrollingLineEntersFromTheRight) {
    frmBrisnel w({1, 0, 9});
    QLabel* line = Find(w, "lblBegStroka");
    for (int i = 0; i < 11; ++i) {
        w.TimerTick(0);
    }
    EXPECT_EQ(line->text(), QString(35, ' ') + "Выпущена н");
}

// Double-clicks go through the window as a user's would, so they land on whatever
// control lies on top at that point.
TEST(frmBrisnel, OnlyADoubleClickOnTheShownAnnouncementCloses) {
    frmBrisnel w({1, 0, 9});
    QSignalSpy unloaded(&w, &frmBrisnel::Unloaded);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWindow* window = w.windowHandle();
    const QPoint onAnnouncement(190, 60);

    QTest::mouseDClick(window, Qt::LeftButton, {}, onAnnouncement);
    EXPECT_EQ(unloaded.count(), 0) << "announcement not shown yet";

    for (int step = 0; step < 7; ++step) {
        w.TimerTick(1);
    }
    for (const QPoint elsewhere : {QPoint(120, 190), QPoint(150, 228), QPoint(30, 265)}) {
        QTest::mouseDClick(window, Qt::LeftButton, {}, elsewhere);
        EXPECT_EQ(unloaded.count(), 0) << "digit place, point or line at " << elsewhere.x();
    }
    QTest::mouseDClick(window, Qt::RightButton, {}, onAnnouncement);
    EXPECT_EQ(unloaded.count(), 0) << "right button";

    QTest::mouseDClick(window, Qt::LeftButton, {}, onAnnouncement);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST(frmBrisnel, TopmostWhileShownReleasedWhenClosed) {
    frmBrisnel w({1, 0, 9});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());

    w.close();
    QTest::qWait(0);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.isVisible());
}

// The finished notice for 1.09, kept as brisnel-1.09.png in the test's folder.
TEST(frmBrisnel, ScreenshotAfterTheAnimation) {
    frmBrisnel w({1, 0, 9}, [] { return 0.4; });
    for (int i = 0; i < 7; ++i) {
        w.TimerTick(1);
    }
    for (int i = 0; i < 70; ++i) {
        w.TimerTick(0);
    }
    const QImage shot = w.grab().toImage();
    EXPECT_TRUE(shot.save("brisnel-1.09.png"));

    // The glyphs are drawn where the places are, opaque pixels unchanged.
    const QImage one = frmBrisnel::DigitPicture(1).toImage();
    int matching = 0, opaque = 0;
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 50; ++x) {
            if (qAlpha(one.pixel(x, y)) == 255) {
                ++opaque;
                matching += shot.pixel(98 + x, 160 + y) == one.pixel(x, y);
            }
        }
    }
    EXPECT_GT(opaque, 300);
    EXPECT_EQ(matching, opaque);
    EXPECT_EQ(shot.pixelColor(370, 270), QColor(0, 255, 255));  // the line's back colour
}

TEST(PreviousInstance, OneLockPerUserHeldAsLongAsTheNoticeRuns) {
    const QString path =
        QDir::temp().filePath("brisnel-test-%1.lock").arg(QCoreApplication::applicationPid());
    auto first = TakeInstanceLock(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TakeInstanceLock(path), nullptr);

    // A notice open for an hour still holds its lock.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(TakeInstanceLock(path), nullptr);

    first.reset();
    EXPECT_NE(TakeInstanceLock(path), nullptr);
    EXPECT_TRUE(DefaultInstanceLockPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

}  // namespace
}  // namespace norvela
