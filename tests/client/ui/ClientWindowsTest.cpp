// The Qt face of the main window on the offscreen platform, over the fake platform: what
// it draws (labels, widths, fonts, colours, menu, tooltips) and how the widgets' events
// and the windows reach the rules (tests/client/core/MainWindowTest.cpp holds the rules).
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "client/tray/ui/TrayIcon.h"
#include "client/ui/frmMain.h"
#include "client/ui/frmWinTemper.h"
#include "common/ui/LibTool.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {
namespace {

// Fixture around the fake platform that records what the window hands back instead of showing it:
// each message box as a title and text pair, and, each time the options dialog is asked for, how
// many socket calls had been made by then, so a test can tell whether options came before the
// bind.
class ClientWindowsTest : public ::testing::Test {
protected:
    frmMain& Load() {
        // The platform's message callback stores the box instead of showing it, and its options
        // callback stores the socket call count at that moment. Load's result goes to loaded, and
        // the store's write log is cleared afterwards, so tests see only writes made after
        // start-up.
        main = std::make_unique<frmMain>(frmMain::Platform{
            fake.Services(), [] { return true; },
            [this](const QString& title, const QString& text) {
                messages.emplace_back(title, text);
            },
            [this](frmMain&) { optionsShownWithCalls.push_back(socket.calls.size()); }});
        loaded = main->Load();
        store.ClearWrites();
        return *main;
    }
    frmWinTemper& Win() { return main->WinTemper(); }
    // Twips per pixel of the screen, truncated to int. Stored places are in twips and are divided
    // by it: at 15 twips a pixel, 1500 twips is 150 pixels.
    int Tpp() const { return static_cast<int>(ScreenTwipsPerPixel()); }

    FakeClientPlatform fake;
    // These alias parts of fake, which is declared first and so is built before them.
    FakeTimerFactory& timers = fake.timers;
    FakeSocket& socket = fake.socket;
    MemorySettingsStore& store = fake.store;
    std::vector<std::pair<QString, QString>> messages;
    std::vector<std::size_t> optionsShownWithCalls;
    // Declared after fake, so it is destroyed before fake and the window never outlives the
    // services it was given.
    std::unique_ptr<frmMain> main;
    bool loaded = false;
};

TEST_F(ClientWindowsTest, StartUpShowsStoredMeasurementAndPollsOnce) {
    // A stored measurement and place. Left and Top are twips, checked below against pos() through
    // Tpp.
    store.WriteSetting("Settings", "Date", "01.02.2026");
    store.WriteSetting("Settings", "Time", "03:04");
    store.WriteSetting("Settings", "Temper", "-3.5");
    store.WriteSetting("Settings", "Left", "1500");
    store.WriteSetting("Settings", "Top", "3000");
    frmMain& m = Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(m.windowTitle(), "(ver 1.08)");
    // Only the first 13 characters are compared: the request text's prefix up to and including the
    // version.
    EXPECT_EQ(m.State().RequestText.substr(0, 13), "txVorn_X_1.08");
    EXPECT_EQ(m.lblDate->text(), "01.02.2026");
    EXPECT_EQ(m.lblTime->text(), "03:04");
    EXPECT_EQ(m.lblTemper->text(), "-3.5");
    EXPECT_EQ(Win().lblTemper->text(), "-3.5");
    EXPECT_EQ(m.pos(), QPoint(1500 / Tpp(), 3000 / Tpp()));
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(Win().isVisible());
    // Start-up sends exactly one datagram.
    EXPECT_EQ(socket.sent.size(), 1u);
    // The indicator's tooltip counts datagrams out and in: one sent so far, nothing received.
    EXPECT_EQ(m.picInd->toolTip(), "Out=1 - In=0");
    EXPECT_TRUE(m.Tray().IsAdded());
    // With stored settings the options callback is never asked for.
    EXPECT_TRUE(optionsShownWithCalls.empty());
    EXPECT_EQ(m.mnuPopUpShow->text(), "Скрыть");
}

TEST_F(ClientWindowsTest, FirstRunShowsOptionsBeforeTheSocketIsBound) {
    // With no Settings section the start-up takes the first-run path.
    store.DeleteSettingsSection("Settings");
    frmMain& m = Load();
    ASSERT_EQ(optionsShownWithCalls, std::vector<std::size_t>{0});  // nothing bound yet
    EXPECT_TRUE(m.State().FirstRun);
    // NumIP 0 and the temperature below are what the window falls back to when nothing is stored.
    EXPECT_EQ(m.State().NumIP, 0);  // local address 127.0.0.1
    EXPECT_EQ(m.lblTemper->text(), "-34.6");
    // Choosing the menu item asks for options a second time and ends the first-run state.
    m.mnuOptions->trigger();
    EXPECT_FALSE(m.State().FirstRun);
    EXPECT_EQ(optionsShownWithCalls.size(), 2u);
}

TEST_F(ClientWindowsTest, EndingDuringTheFirstRunDialogEndsTheStartUpInOrder) {
    store.DeleteSettingsSection("Settings");
    // No message callback here. The options callback opens a dialog whose own event loop runs a
    // zero-delay timer calling EndNow, so the end request arrives while Load is still inside its
    // first-run step.
    main = std::make_unique<frmMain>(
        frmMain::Platform{fake.Services(), [] { return true; }, nullptr,
                          [](frmMain& m) {
                              QDialog dialog(&m);
                              QTimer::singleShot(0, &m, [&m] { m.EndNow(); });
                              dialog.exec();
                          }});
    // Counts the finished signal, which must be emitted exactly once however many end requests
    // arrive.
    QSignalSpy finished(main.get(), &frmMain::finished);
    EXPECT_FALSE(main->Load());
    EXPECT_EQ(main->ExitStatus(), 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(socket.calls.empty());  // never bound, nothing sent
    EXPECT_TRUE(socket.sent.empty());
    // Ending at this point still stores the view as 0, but writes no address choice, because the
    // dialog never got as far as one.
    EXPECT_EQ(store.ReadSetting("Settings", "FormView", ""), "0");
    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", "absent"), "absent");
    // A second end request must not emit finished again.
    main->EndNow();  // a second signal
    EXPECT_EQ(finished.count(), 1);
}

// The rule's message reaches the message box; the program ends with status 1.
TEST_F(ClientWindowsTest, BindFailureShowsItsMessageBox) {
    // Makes the fake socket's Bind throw with this number and text.
    socket.bindFailure = SocketFailure(10048, "Address in use");
    // Cleared before the window is built, so any write made during the failing Load would show up
    // below.
    store.ClearWrites();
    main = std::make_unique<frmMain>(
        frmMain::Platform{fake.Services(kBuildTagNorvela, true), [] { return true; },
                          [this](const QString& title, const QString& text) {
                              messages.emplace_back(title, text);
                              // An end request while the error box is up. The expected exit status
                              // is still 1, so the failure's status is kept over the request.
                              main->EndNow();  // a signal while the message is shown
                          },
                          nullptr});
    EXPECT_FALSE(main->Load());
    EXPECT_EQ(main->ExitStatus(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Ошибка загрузки: Form_Load Error");
    // The text is "Номер: ", the failure's number, CRLF, then the failure's own text.
    EXPECT_EQ(messages[0].second, "Номер: 10048\r\nAddress in use");
    EXPECT_FALSE(main->Tray().IsAdded());
    EXPECT_TRUE(store.Writes().empty());
}
TEST_F(ClientWindowsTest, FormatChoiceSetsWidthsTextAndStoredFormat) {
    store.WriteSetting("Settings", "Temper", "-19.46");
    frmMain& m = Load();
    // One format choice: the format index, the label width in pixels it must give, and the text
    // shown for -19.46.
    struct Case {
        int format;
        int width;
        const char* text;
    };
    // The text is rounded to one decimal (-19.46 gives -19.5) or to whole degrees (format 9 gives
    // -19). The width follows the format and is not fixed.
    for (const Case& c : {Case{4, 99, "-19.5 °C"}, Case{2, 83, "-19.5 °"}, Case{9, 85, "-19 °C"},
                          Case{0, 75, "-19.5"}}) {
        m.ChooseFormat(c.format);
        EXPECT_EQ(m.lblTemper->width(), c.width);
        EXPECT_EQ(Win().lblTemper->width(), c.width);
        // The compact window is 2 pixels wider than its label, so for format 4 it is 101 for a
        // 99-pixel label.
        EXPECT_EQ(Win().width(), c.width + 2);
        // The label is centred in fram1 using integer division. An odd leftover pixel goes to the
        // right side.
        EXPECT_EQ(m.lblTemper->x(), (m.fram1->width() - c.width) / 2);
        EXPECT_EQ(m.lblTemper->text(), QString::fromUtf8(c.text));
        // The choice is stored at once as its decimal index.
        EXPECT_EQ(store.ReadSetting("Settings", "TmprFrmt", ""), std::to_string(c.format));
    }
}

// The whole text, sign and unit included, lies inside the label: its advance and its ink,
// centred in the content rectangle. Run at 96 DPI and again at 144 DPI.
::testing::AssertionResult TextFits(const QLabel* label) {
    // Models a one-line label centred both ways. The advance starts at left, and the baseline sits
    // ascent below a line box centred in the content height. The ink rectangle is measured from
    // that origin and baseline, so it must end up inside [0, width] by [0, height].
    const QFontMetricsF metrics(label->font());
    const QString text = label->text();
    const QRect room = label->contentsRect();
    const double advance = metrics.horizontalAdvance(text);
    const QRectF ink = metrics.tightBoundingRect(text);
    // For example, an advance of 80 in a 99-pixel room gives left = 9.5.
    const double left = (room.width() - advance) / 2;
    // With room height 30, line height 20 and ascent 16, the baseline is (30 - 20) / 2 + 16 = 21.
    const double baseline = (room.height() - metrics.height()) / 2 + metrics.ascent();
    // ink.top() is negative above the baseline, so baseline + ink.top() is the ink's top edge in
    // the room.
    if (advance <= room.width() && left + ink.left() >= 0 && left + ink.right() <= room.width() &&
        baseline + ink.top() >= 0 && baseline + ink.bottom() <= room.height()) {
        return ::testing::AssertionSuccess();
    }
    // The failure names every measure involved, so a DPI-dependent miss can be read off the log.
    return ::testing::AssertionFailure()
           << '"' << text.toStdString() << "\" needs " << advance << " (ink " << ink.left() << ".."
           << ink.right() << ") x " << ink.height() << " in " << room.width() << " x "
           << room.height() << " at " << label->font().pointSizeF() << " pt";
}

TEST_F(ClientWindowsTest, TemperatureTextFitsItsLabelInEveryFormatAndView) {
    frmMain& m = Load();
    // Edge values: -99.96 rounds to -100.0 with one decimal, and -188.8 and 188.8 need three
    // digits and a sign or not. Wider texts may only fit if the font shrinks.
    for (const double t : {-99.96, -99.9, -19.46, -0.04, 0.0, 9.9, 99.9, -100.0, -188.8, 188.8}) {
        for (int format = 0; format < 10; ++format) {
            // The state is set directly. ChooseFormat then redraws both labels from it.
            m.State().Temper = t;
            m.ChooseFormat(format);
            for (const QLabel* label : {m.lblTemper, Win().lblTemper}) {
                EXPECT_TRUE(TextFits(label)) << "format " << format;
                // Shrinking to fit must stop at 9 points.
                EXPECT_GE(label->font().pointSizeF(), 9.0) << label->text().toStdString();
            }
        }
    }
    // Two digits in the whole-degree formats keep the design size.
    m.State().Temper = -19.4;
    // Format 6 is a whole-degree format, and -19.4 shows as two digits.
    m.ChooseFormat(6);
    EXPECT_DOUBLE_EQ(m.lblTemper->font().pointSizeF(), 18.0);
    EXPECT_DOUBLE_EQ(Win().lblTemper->font().pointSizeF(), 18.0);
}

TEST_F(ClientWindowsTest, AgeNoticeColoursTheTextButNotTheBorder) {
    store.WriteSetting("Settings", "Date", "01.12.2026");  // days old: the notice shows
    store.WriteSetting("Settings", "Time", "10:00");
    frmMain& m = Load();
    // The text colour before the notice, taken as the scheme's colour.
    const QColor scheme = m.lblTemper->palette().color(QPalette::WindowText);
    // Moves the fake clock 15000 ms forward, which fires any fake timer due by then.
    timers.Advance(15000);  // the notice period
    // The notice text is recognised by the ':' it contains.
    ASSERT_NE(m.lblTemper->text().indexOf(':'), -1) << m.lblTemper->text().toStdString();
    for (QLabel* label : {m.lblTemper, Win().lblTemper}) {
        const QImage shot = label->grab().toImage();
        // Column 0 of the middle row is the border. It keeps the scheme colour while the text
        // changes colour.
        EXPECT_EQ(shot.pixelColor(0, shot.height() / 2), scheme) << "border";
        const QColor notice = label->palette().color(QPalette::WindowText);
        EXPECT_NE(notice, scheme);
        int noticeInk = 0;
        // Scans the middle row without the two border columns, counting pixels exactly in the
        // notice colour. Antialiased edges do not match, so only solid strokes count.
        for (int x = 1; x < shot.width() - 1; ++x) {
            noticeInk += shot.pixelColor(x, shot.height() / 2) == notice ? 1 : 0;
        }
        EXPECT_GT(noticeInk, 0) << "text in the notice colour";
    }
}

TEST_F(ClientWindowsTest, TextsFromOutsideAreShownAsTheyAre) {
    frmMain& m = Load();
    // Texts that look like markup, as the state may hold them; any reply from the server
    // shows the state's date and time, and every refresh the compact window's tool tip.
    m.State().DateText = "<b>1</b>";
    m.State().TimeText = "<i>2";
    // A reply that is no measurement. Per the comment above, it still makes the window show the
    // state's date and time.
    socket.Deliver("112", socket.RemoteHostIP());
    m.RefreshTemperature();
    for (const QLabel* label : {m.lblDate, m.lblTime}) {
        // Markup would hide the tags; the text is drawn letter for letter.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_TRUE(TextFits(label));
    }
    EXPECT_EQ(m.lblDate->text(), "<b>1</b>");
    // The tooltip may be taken as plain or rich text, depending on mightBeRichText. Rendering it
    // the same way Qt would decide shows what the user really reads.
    const QString tip = Win().lblTemper->toolTip();
    QTextDocument shown;
    if (Qt::mightBeRichText(tip)) {
        shown.setHtml(tip);
    } else {
        shown.setPlainText(tip);
    }
    // Date and time are joined with " в ", with the tags still visible as typed.
    EXPECT_EQ(shown.toPlainText(), "<b>1</b> в <i>2");
}

TEST_F(ClientWindowsTest, FormatMenuCaptionsAreTheTemperatureInEachFormat) {
    store.WriteSetting("Settings", "Temper", "-19.46");
    store.WriteSetting("Settings", "TmprFrmt", "3");
    frmMain& m = Load();
    // Fills the ten captions from the current temperature and checks the stored format.
    m.Rules().PrepareFormatMenu();
    const char* captions[] = {"-19.5", "-19.5°", "-19.5 °", "-19.5°C", "-19.5 °C",
                              "-19",   "-19°",   "-19 °",   "-19°C",   "-19 °C"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.mnuFormat[i]->text(), QString::fromUtf8(captions[i]));
        // Only the stored format, 3, carries the check mark.
        EXPECT_EQ(m.mnuFormat[i]->isChecked(), i == 3);
    }
    const QList<QAction*> items = m.PopUp().actions();
    // Seven entries: six items plus one separator, in this order.
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0]->text(), "Скрыть");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "Вид");
    EXPECT_EQ(items[3]->text(), "Формат");
    EXPECT_EQ(items[4]->text(), "История…");
    EXPECT_EQ(items[5]->text(), "Настройка");
    EXPECT_EQ(items[6]->text(), "E&xit");
}

TEST_F(ClientWindowsTest, SwitchingViewsAndBackReturnsTheFullWindowExactly) {
    frmMain& m = Load();
    m.move(200, 150);
    const QPoint before = m.pos();
    m.SetViewMode(1, false);
    // The compact window is placed at the full window's position, moved right by the label's x
    // plus 12 and down by 71 pixels.
    EXPECT_EQ(Win().pos(), before + QPoint(m.lblTemper->x() + 12, 71));
    EXPECT_TRUE(Win().isVisible());
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(m.mnuVid[1]->isChecked());
    EXPECT_FALSE(m.mnuVid[0]->isChecked());
    m.SetViewMode(0, false);
    // Going back restores the full window to the exact place it had before, not to one derived
    // from the compact window.
    EXPECT_EQ(m.pos(), before);
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(Win().isVisible());
    EXPECT_TRUE(m.mnuVid[0]->isChecked());
}

TEST_F(ClientWindowsTest, MouseOnTheWindowsSwitchesViewsPollsAndOpensTheMenu) {
    frmMain& m = Load();
    // A double click on the temperature label switches to the compact view, and one on the compact
    // label switches back.
    QTest::mouseDClick(m.lblTemper, Qt::LeftButton);
    EXPECT_EQ(m.State().FormView, 1);
    EXPECT_TRUE(Win().isVisible());
    QTest::mouseDClick(Win().lblTemper, Qt::LeftButton);
    EXPECT_EQ(m.State().FormView, 0);
    EXPECT_TRUE(m.isVisible());

    const auto sent = socket.sent.size();
    // A double click on the indicator sends one extra poll.
    QTest::mouseDClick(m.picInd, Qt::LeftButton);
    EXPECT_EQ(socket.sent.size(), sent + 1);

    int menus = 0;
    // Each time the menu is about to show, it is counted and then closed by a zero-delay timer, so
    // the menu's own loop returns and the test goes on.
    QObject::connect(&m.PopUp(), &QMenu::aboutToShow, [&] {
        ++menus;
        QTimer::singleShot(0, &m.PopUp(), &QMenu::close);
    });
    // A right-button release on each of these five widgets opens the pop-up menu.
    for (QWidget* w : std::initializer_list<QWidget*>{m.lblTemper, m.lblGrad, m.lbl0, m.fram0,
                                                      Win().lblTemper}) {
        QTest::mouseRelease(w, Qt::RightButton);
    }
    // The same release on the indicator opens no menu, so the total stays 5.
    QTest::mouseRelease(m.picInd, Qt::RightButton);
    EXPECT_EQ(menus, 5);
}

TEST_F(ClientWindowsTest, HideShowToggleAndMinimiseHide) {
    frmMain& m = Load();
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.State().Visible, 0);
    EXPECT_EQ(m.mnuPopUpShow->text(), "Показать");
    // A left press on the tray icon shows the window again and turns the menu item back to
    // "Скрыть".
    m.Tray().TrayMouseEvent(TrayIcon::kLeftButtonDown);  // the tray icon shows it again
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.State().Visible, 1);
    EXPECT_EQ(m.mnuPopUpShow->text(), "Скрыть");

    // Minimising is turned into hiding. The window ends up invisible and not left minimised.
    m.setWindowState(Qt::WindowMinimized);  // the title-bar button
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(m.isMinimized());
    EXPECT_EQ(m.State().Visible, 0);

    // "Краткий" while hidden changes the view but shows nothing.
    m.SetViewMode(1, false);
    EXPECT_FALSE(Win().isVisible());
    EXPECT_FALSE(m.isVisible());
    // Showing while the view is compact shows the compact window, not the full one.
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(Win().isVisible());
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(Win().isVisible());
    EXPECT_EQ(m.mnuPopUpShow->text(), "Показать");
}

// While the options dialog is open (modal, in its own loop) "Настройка" is greyed and
// opens no second one, and the tray icon leaves the window as it is.
TEST_F(ClientWindowsTest, OneOptionsDialogAtATime) {
    int dialogs = 0;
    bool greyed = false;
    // Only the first request opens a dialog. Inside its modal loop a zero-delay timer notes
    // whether the menu item is disabled, tries the item anyway, presses the tray icon, and then
    // closes the dialog.
    const auto showOptions = [&](frmMain& m) {
        if (++dialogs > 1) {
            return;  // a second dialog: counted only
        }
        QDialog dialog(&m);
        dialog.setModal(true);
        QTimer::singleShot(0, &dialog, [&] {
            greyed = !m.mnuOptions->isEnabled();
            m.mnuOptions->trigger();
            m.Tray().TrayMouseEvent(TrayIcon::kLeftButtonDown);
            dialog.reject();
        });
        dialog.exec();
    };
    main = std::make_unique<frmMain>(
        frmMain::Platform{fake.Services(), [] { return true; }, nullptr, showOptions});
    ASSERT_TRUE(main->Load());
    main->mnuOptions->trigger();
    // The try from inside the dialog asked for no second one.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(greyed);
    // The tray press during the dialog left the window visible.
    EXPECT_TRUE(main->isVisible());
    // The item is enabled again once the dialog has closed.
    EXPECT_TRUE(main->mnuOptions->isEnabled());
}

// A place stored on monitors there are no more comes back onto a screen (the frame is
// known only once the window is shown, so its edge may stand a few pixels out).
TEST_F(ClientWindowsTest, AStoredPlaceOffEveryScreenComesBackOntoOne) {
    // Twips far outside any screen: to the right and above.
    store.WriteSetting("Settings", "Left", "450000");
    store.WriteSetting("Settings", "Top", "-90000");
    frmMain& m = Load();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect shown = area.intersected(m.frameGeometry());
    EXPECT_TRUE(area.contains(m.pos())) << m.pos().x() << "," << m.pos().y();
    // Up to 8 pixels of the frame may stand outside the work area.
    EXPECT_GE(shown.width(), m.width() - 8);
    EXPECT_GE(shown.height(), m.height() - 8);
}

TEST_F(ClientWindowsTest, TrayEventsAreDroppedWhileAnActionRuns) {
    int shown = 0;
    TrayIcon* tray = nullptr;
    // The first callback counts and tries to re-enter the icon's event handler. Since it needs the
    // icon, the pointer is only set once the icon exists.
    TrayIcon icon({[&] {
                       ++shown;
                       tray->TrayMouseEvent(TrayIcon::kLeftButtonDown);  // re-entry: dropped
                   },
                   nullptr});
    tray = &icon;
    for (int message :
         {TrayIcon::kLeftButtonDown, TrayIcon::kLeftButtonUp, TrayIcon::kLeftDoubleClick,
          TrayIcon::kRightButtonDown, TrayIcon::kMouseMove}) {
        icon.TrayMouseEvent(message);
    }
    EXPECT_EQ(shown, 1);
    // The last message is recorded even for messages that started no action.
    EXPECT_EQ(icon.LastMessage(), TrayIcon::kMouseMove);
}

TEST_F(ClientWindowsTest, ReplyUpdatesLabelsAndTooltips) {
    frmMain& m = Load();
    // The temperature -5.04 is shown in the stored default format with one decimal, as -5.0.
    socket.Deliver("12.12.2026 11:58 -5.04", "192.168.3.42");
    EXPECT_EQ(m.lblDate->text(), "12.12.2026");
    EXPECT_EQ(m.lblTime->text(), "11:58");
    EXPECT_EQ(m.lblTemper->text(), "-5.0");
    // The tray tip is the temperature with its unit, a newline, then the date and time joined by "
    // в ".
    EXPECT_EQ(m.Tray().ToolTip(), "-5.0 °C\n12.12.2026 в 11:58");
    EXPECT_EQ(Win().lblTemper->toolTip(), "12.12.2026 в 11:58");
    // After the reply, two datagrams were sent and one was received.
    EXPECT_EQ(m.picInd->toolTip(), "Out=2 - In=1");  // the poll and the version request
}

TEST_F(ClientWindowsTest, ShutdownRemovesTrayIconAndWritesStateInOrder) {
    frmMain& m = Load();
    m.SetViewMode(1, false);
    // Waiting for the window to be exposed, plus an event-loop pass, lets the move below land on a
    // window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Win()));
    QTest::qWait(0);
    // Pixels. Left and Top are stored as pixels times Tpp, in twips.
    Win().move(300, 40);  // the user moves the window on screen
    QTest::qWait(0);
    QSignalSpy finished(&m, &frmMain::finished);
    m.close();
    EXPECT_FALSE(m.Tray().IsAdded());
    EXPECT_EQ(finished.count(), 1);
    std::vector<std::string> keys;
    for (const auto& w : store.Writes())
        keys.push_back(w.key);
    // Closing writes these seven keys once, in this order.
    EXPECT_EQ(keys, (std::vector<std::string>{"FormView", "Visible", "Top", "Left", "Date", "Time",
                                              "Temper"}));
    EXPECT_EQ(store.ReadSetting("Settings", "FormView", ""), "1");
    EXPECT_EQ(store.ReadSetting("Settings", "Left", ""), std::to_string(300 * Tpp()));
    EXPECT_EQ(store.ReadSetting("Settings", "Top", ""), std::to_string(40 * Tpp()));
    // No timer is left running after the close.
    EXPECT_EQ(timers.EnabledCount(), 0);
    // A later Shutdown adds no writes: the count stays at the seven from the close.
    m.Shutdown();  // log-out after close: nothing more
    EXPECT_EQ(store.Writes().size(), 7u);
}

}  // namespace
}  // namespace norvela::testing
