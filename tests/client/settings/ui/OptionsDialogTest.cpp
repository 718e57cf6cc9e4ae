// The options dialog's Qt face: its widgets show the model and forward the user's
// changes to it, it is drawn in the scheme, Enter, Esc and dragging work. The rules
// themselves are tested once, in OptionsModelTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "client/core/ClientState.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/ui/SelectColor.h"
#include "client/settings/ui/frmOptions.h"
#include "client/ui/QtColors.h"
#include "common/ui/LibTool.h"
#include "tests/support/FakeAutorunTarget.h"
#include "tests/support/FakeOptionsHost.h"

namespace norvela {
namespace {

using namespace ctl;

// The dialog with its questions answered by the test.
class TestOptions final : public frmOptions {
public:
    using frmOptions::frmOptions;
    // By default the test fails if the dialog opens the colour chooser. Tests that expect it
    // replace this.
    std::function<Color(Color)> choose = [](Color) -> Color {
        ADD_FAILURE() << "unexpected chooser";
        return 0;
    };
    // The same for the input box. Tests that add a scheme set it to check the title and proposal
    // and give a name.
    std::function<std::string(std::string_view, std::string_view)> ask =
        [](std::string_view, std::string_view) -> std::string {
        ADD_FAILURE() << "unexpected input box";
        return "";
    };
    // Counts the times the dialog shows its notice about built-in schemes.
    int notices = 0;

    QLabel* Label(ControlId id) const { return Item<QLabel>(id); }
    OptionsScrollBar* Bar(ControlId id) const { return Item<OptionsScrollBar>(id); }
    QAbstractButton* Button(ControlId id) const { return Item<QAbstractButton>(id); }
    QComboBox* List(ControlId id) const { return Item<QComboBox>(id); }
    ColorBox* Box(ControlId id) const { return Item<ColorBox>(id); }
    // Assumes the id names a label.
    std::string Text(ControlId id) const { return Label(id)->text().toStdString(); }

protected:
    // These overrides answer the dialog's modal questions from the test's functions, so no real
    // window blocks the run.
    Color SelectColor(Color initial) override { return choose(initial); }
    std::string InputBox(std::string_view, std::string_view title,
                         std::string_view proposed) override {
        return ask(title, proposed);
    }
    void ShowBuiltInNotice() override { ++notices; }
};

// The state has the built-in schemes and a provider table, as at start-up. The dialog is made on
// demand and owned by the fixture, so opening again destroys the earlier dialog.
class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest() {
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("localhost", "127.0.0.1");
    }
    TestOptions& Open() {
        dialog = std::make_unique<TestOptions>(state, store, host, autorun, "ENTRY");
        return *dialog;
    }
    // Key and focus tests need a shown, active window. The wait fails the test if activation never
    // comes.
    TestOptions& OpenShown() {
        Open().show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    ClientState state;
    MemorySettingsStore store;
    testing::FakeOptionsHost host;
    testing::FakeAutorunTarget autorun;
    std::unique_ptr<TestOptions> dialog;
};

// Each control in the table must have a widget, the table's parent, a position converted from
// twips and the table's tool tip. Command buttons have no widget, because the dialog handles Enter
// and Esc itself.
TEST_F(OptionsDialogTest, EveryControlOfTheTableIsBuiltInItsPlace) {
    TestOptions& d = Open();
    for (const OptionsControl& c : OptionsTable()) {
        QWidget* w = d.Item(c.Id);
        if (c.Kind == ControlKind::CommandButton) {
            EXPECT_EQ(w, nullptr);  // Enter and Esc
            continue;
        }
        ASSERT_NE(w, nullptr) << c.Id;
        QWidget* parent = c.Parent == kDialog ? static_cast<QWidget*>(&d) : d.Item(c.Parent);
        EXPECT_EQ(w->parentWidget(), parent) << c.Id;
        EXPECT_EQ(w->pos(),
                  QPoint(ScreenTwipsToPixels(c.Place.left), ScreenTwipsToPixels(c.Place.top)))
            << c.Id;
        EXPECT_EQ(w->toolTip().toStdString(), c.ToolTip) << c.Id;
    }
    EXPECT_EQ(d.Button(chkVer)->text(), "Версия");
    EXPECT_EQ(qobject_cast<QGroupBox*>(d.Item(fram(4)))->title(), "Выбор цветовой схемы");
}

// Each widget shows the state it was opened on. TimeOut 5 shows "5s" with the bar at -63.
// ViewDiffTime 0 disables the period bar. The default classic icon disables the bold box.
TEST_F(OptionsDialogTest, WidgetsShowTheLoadedModel) {
    state.TimeOut = 5;
    state.NumIP = 3;
    state.TCorrect = -1.5;
    state.NoticePeriodMs = 3000;
    state.ViewDiffTime = 0;
    TestOptions& d = Open();
    EXPECT_EQ(d.Text(lblTimeOpros), "5s");
    EXPECT_EQ(d.Bar(scrlTimeOpros)->Position(), -63);
    EXPECT_EQ(d.Text(lblTCor), "-1.5");
    EXPECT_EQ(d.Text(lblMsgPeriod), "20");
    EXPECT_EQ(d.List(cmbProv)->currentIndex(), 3);
    EXPECT_EQ(d.List(cmbProv)->count(), 5);
    EXPECT_EQ(d.List(cmbColor)->count(), 2);
    EXPECT_FALSE(d.Button(chkDiffTime)->isChecked());
    EXPECT_FALSE(d.Bar(scrlMsgPeriod)->isEnabled());
    EXPECT_FALSE(d.Button(chkFontBold)->isEnabled());
    EXPECT_EQ(d.Box(picCStyle(4))->Value(), DefaultScheme().CST);
}

// The TCorrect bar's top shows 10, and one step down shows 9.9. Down arrows on the poll bar,
// starting from 30, show "0.5" at position -60, then "15s", "10s" and "5s" with Shift, Ctrl and
// Alt. OK then stores 5 and 9.9.
TEST_F(OptionsDialogTest, BarsCountTheDialogsWayAndTheModifierKeysReachThePollRule) {
    state.TimeOut = 30;
    TestOptions& d = Open();
    d.Bar(scrlT)->triggerAction(QAbstractSlider::SliderToMinimum);  // the top
    EXPECT_EQ(d.Text(lblTCor), "10");
    d.Bar(scrlT)->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the down arrow
    EXPECT_EQ(d.Text(lblTCor), "9.9");
    // The arrow keys step the bar as its arrows do; the key event carries the modifiers.
    const auto step = [&](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(d.Bar(scrlTimeOpros), Qt::Key_Down, modifiers);
        return d.Text(lblTimeOpros);
    };
    EXPECT_EQ(step(Qt::NoModifier), "0.5");
    EXPECT_EQ(d.Bar(scrlTimeOpros)->Position(), -60);
    EXPECT_EQ(step(Qt::ShiftModifier), "15s");
    EXPECT_EQ(step(Qt::ControlModifier), "10s");
    EXPECT_EQ(step(Qt::AltModifier), "5s");
    d.Button(chkOkCancel(1))->click();
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "5");
    EXPECT_EQ(store.ReadSetting("Settings", "TCorrect", ""), "9.9");
}

TEST_F(OptionsDialogTest, EveryKindOfControlForwardsToTheModel) {
    TestOptions& d = Open();
    d.List(cmbProv)->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it as a user's pick would.
    emit d.List(cmbProv)->activated(2);  // as the user picks it
    d.Button(chkAutoRun)->click();
    d.Button(optIconTray(1))->click();
    EXPECT_TRUE(d.Button(chkTransparent)->isEnabled());
    d.Button(chkTransparent)->click();
    // TICol0 and TimeColor both default to 255, so this chooser turns each of them into 65280
    // (0x00FF00).
    d.choose = [](Color initial) -> Color { return initial == 255 ? 0x00FF00 : initial; };
    d.Box(picTIconColor(0))->OnClick();
    d.Box(picMsgColor)->OnClick();
    EXPECT_EQ(d.Box(picMsgColor)->Value(), 0x00FF00u);
    d.Button(chkDiffTime)->click();
    EXPECT_FALSE(d.Label(lblMsgTime)->isEnabled());
    // Transparency reaches the host at once as a preview, while FormTrans is stored only on OK.
    d.Bar(scrlTrans)->SetPosition(30);
    EXPECT_EQ(host.transparency.back(), 30);
    emit d.List(cmbColor)->activated(1);
    EXPECT_EQ(host.mainSchemes.back().CSN, "Windows");
    // Adding a scheme proposes "MyScheme1". The name given becomes the current list item and is
    // stored as CSN2, after the two built-ins.
    d.ask = [](std::string_view title, std::string_view proposed) -> std::string {
        EXPECT_EQ(title, "Добавление цветовой схемы");
        EXPECT_EQ(proposed, "MyScheme1");
        return "Mine";
    };
    d.Button(chkEditColor(0))->click();
    EXPECT_FALSE(d.Button(chkEditColor(0))->isChecked());
    EXPECT_EQ(d.List(cmbColor)->currentText(), "Mine");
    // The OK button must not stay pressed after it closes the dialog as Accepted.
    d.Button(chkOkCancel(1))->click();
    EXPECT_FALSE(d.Button(chkOkCancel(1))->isChecked());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const std::pair<const char*, const char*> expected[] = {
        {"NumIP", "2"},      {"ARun", "True"},       {"TIShow", "1"},       {"TrayTrans", "0"},
        {"TICol0", "65280"}, {"TimeColor", "65280"}, {"ViewDiffTime", "0"}, {"FormTrans", "30"}};
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(store.ReadSetting("Settings", key, ""), text) << key;
    }
    EXPECT_EQ(store.ReadSetting("Color", "CSN2", ""), "Mine");
}

// A style box clicked under a built-in scheme shows the notice, not the chooser, which would fail
// the test. Cancel stores nothing, and the last host call refreshes the temperature.
TEST_F(OptionsDialogTest, BuiltInSchemeNoticeAndCancelReachTheModel) {
    TestOptions& d = Open();
    d.Box(picCStyle(0))->OnClick();
    EXPECT_EQ(d.notices, 1);
    d.Button(chkOkCancel(0))->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_EQ(host.calls.back(), "RefreshTemperature");
}

// Return and Esc close the dialog from a focused bar. Only Return stores, and NumIP's presence
// shows it. The keypad Enter from a focused list also accepts.
TEST_F(OptionsDialogTest, EnterConfirmsAndEscCancelsFromAnywhere) {
    for (const bool enter : {true, false}) {
        store = MemorySettingsStore();
        TestOptions& d = OpenShown();
        d.Bar(scrlMsgTOut)->setFocus();
        QTest::keyClick(d.Bar(scrlMsgTOut), enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), enter ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(store.Has("Settings", "NumIP"), enter);
    }
    TestOptions& d = OpenShown();
    d.List(cmbColor)->setFocus();
    QTest::keyClick(d.List(cmbColor), Qt::Key_Enter);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// While a list's pop-up is open, Esc, Return and Enter go to the pop-up. It closes, the dialog
// stays open, and nothing is stored.
TEST_F(OptionsDialogTest, AnOpenDropDownListTakesEnterAndEsc) {
    for (const auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        store = MemorySettingsStore();
        TestOptions& d = OpenShown();
        for (QComboBox* list : {d.List(cmbProv), d.List(cmbColor)}) {
            list->setFocus();
            list->showPopup();
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), key);  // the list in the pop-up
            EXPECT_TRUE(d.isVisible()) << "key " << key;
            EXPECT_TRUE(QTest::qWaitFor([] {
                return QApplication::activePopupWidget() == nullptr;
            })) << "the list closes, key "
                << key;
            EXPECT_TRUE(d.isVisible()) << "key " << key;
        }
        EXPECT_FALSE(store.Has("Settings", "NumIP"));
        // The dialog is closed before the next key's pass opens a new one.
        d.close();
    }
}

// A right-button drag is sent as press, move and release to the target. The cursor is also set to
// the press point. Frames and the background move the dialog by the 20, 10 delta, while labels
// leave it in place.
TEST_F(OptionsDialogTest, DragsByFramesAndBackgroundNotByControls) {
    TestOptions& d = OpenShown();
    const auto drag = [&](QWidget* target) {
        const QPoint before = d.pos();
        const QPoint start = target->mapToGlobal(QPoint(1, 1));
        QCursor::setPos(start);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(start), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(21, 11), QPointF(start + QPoint(20, 10)),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(21, 11),
                            QPointF(start + QPoint(20, 10)), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
        return d.pos() - before;
    };
    EXPECT_EQ(drag(d.Item(fram(2))), QPoint(20, 10));
    EXPECT_EQ(drag(&d), QPoint(20, 10));
    EXPECT_EQ(drag(d.Item(lblTimeOpros)), QPoint(0, 0));
    EXPECT_EQ(drag(d.Item(lbl(3))), QPoint(0, 0));
}

// The pixel in the gap between the first row's frames must be the scheme's CSF. A point 3 pixels
// inside the right edge of the poll label, placed through its frame's position, must be CSOWB. Set
// NORVELA_SCREENSHOT_DIR to save the images.
TEST_F(OptionsDialogTest, PaintsItselfInTheSchemeOfBothBuiltIns) {
    TestOptions& d = OpenShown();
    for (const int index : {0, 1}) {
        d.List(cmbColor)->setCurrentIndex(index);  // as the user picks it
        emit d.List(cmbColor)->activated(index);
        const ColorScheme& s = index == 0 ? DefaultScheme() : WindowsScheme();
        const QImage shot = d.grab().toImage();
        // Between the frames of the first row, the dialog's own background.
        const QPoint gap = d.Item(fram(1))->geometry().topLeft() - QPoint(1, -5);
        EXPECT_EQ(shot.pixelColor(gap), ToQColor(s.CSF)) << index;
        const QRect value = d.Item(lblTimeOpros)->geometry().translated(d.Item(fram(2))->pos());
        EXPECT_EQ(shot.pixelColor(value.center() + QPoint(value.width() / 2 - 3, 0)),
                  ToQColor(s.CSOWB));
        EXPECT_EQ(d.Box(picCStyle(4))->Value(), s.CST);
        if (const QByteArray dir = qgetenv("NORVELA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            shot.save(QString::fromLocal8Bit(dir) +
                      (index == 0 ? "/options-default.png" : "/options-windows.png"));
        }
    }
}

// Pixels of exactly `color` in the widget as drawn.
int Ink(QWidget* w, const QColor& color) {
    const QImage shot = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            n += shot.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return n;
}

// The enabled controls must draw some pixels in their foreground colour. Once disabled, none may
// remain in the Active foreground colour. The first count keeps the second from passing on a
// control that never drew that colour.
TEST_F(OptionsDialogTest, DisabledControlsLookDisabledInBothBuiltIns) {
    TestOptions& d = OpenShown();
    for (const int index : {0, 1}) {
        d.List(cmbColor)->setCurrentIndex(index);
        emit d.List(cmbColor)->activated(index);
        // Unticking the age notice and choosing the classic icon disable these.
        std::vector<QWidget*> controls;
        for (const ControlId id :
             {chkIfNotUpdate, lbl(16), lbl(17), lblMsgPeriod, chkTransparent, chkFontBold}) {
            controls.push_back(d.Item(id));
        }
        d.Button(chkDiffTime)->setChecked(true);
        d.Button(optIconTray(1))->click();
        std::vector<int> enabledInk;
        for (QWidget* w : controls) {
            ASSERT_TRUE(w->isEnabled());
            enabledInk.push_back(Ink(w, w->palette().color(w->foregroundRole())));
        }
        d.Button(chkDiffTime)->setChecked(false);
        d.Button(optIconTray(0))->click();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            QWidget* w = controls[i];
            ASSERT_FALSE(w->isEnabled());
            const QColor text = w->palette().color(QPalette::Active, w->foregroundRole());
            EXPECT_GT(enabledInk[i], 0) << index << ' ' << w->objectName().toStdString() << i;
            EXPECT_EQ(Ink(w, text), 0) << index << " control " << i << " still in its text colour";
        }
    }
}

// The chooser opens on the initial colour with the caller as its parent. 0x00336699 shows as red
// 0x99, green 0x66 and blue 0x33, so the low byte is red. Likewise, a chosen (0x12, 0x34, 0x56)
// comes back as 0x00563412.
TEST(SelectColor, ChooserPreselectsKeepsCustomColoursAndCancelGivesTheInitialBack) {
    const auto answer = [](bool accept, QColor choose) {
        // The single-shot timer fires inside the chooser's modal loop, where the chooser is the
        // active modal widget.
        QTimer::singleShot(0, [=] {
            auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            if (accept) {
                chooser->setCurrentColor(choose);
                chooser->accept();
            } else {
                chooser->reject();
            }
        });
    };
    QWidget owner;
    QColor preselected;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        preselected = chooser->currentColor();
        EXPECT_EQ(chooser->parentWidget(), &owner);
        chooser->reject();
    });
    EXPECT_EQ(SelectColor(0x00336699, &owner), 0x00336699u);
    EXPECT_EQ(preselected, QColor(0x99, 0x66, 0x33));
    // Custom colours start black. A custom colour set later in the process survives a cancelled
    // chooser.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::black)) << i;
    }
    QColorDialog::setCustomColor(5, Qt::red);

    answer(true, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(SelectColor(0, &owner), 0x00563412u);
    answer(false, {});
    EXPECT_EQ(SelectColor(kSysButtonFace, &owner), kSysButtonFace);
    EXPECT_EQ(QColorDialog::customColor(5), QColor(Qt::red));
}

// EXPECT_EXIT runs each block in its own process, like a client run. The first must leave no Qt
// settings file behind. The second, reading a file with a green first custom colour, must not pick
// that colour up.
TEST(SelectColor, CustomColoursAreNeitherSavedNorReadBack) {
    const QString qtSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/QtProject.conf");
    QFile::remove(qtSettings);
    // A process that sets a custom colour and ends, as a client does after using the chooser.
    EXPECT_EXIT(
        {
            KeepCustomColorsInProcess();
            QColorDialog::setCustomColor(3, Qt::red);
            delete new QColorDialog;  // the chooser used and closed
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFile::exists(qtSettings));
    // Nor are colours saved by an earlier run read back.
    QSettings earlier(qtSettings, QSettings::IniFormat);
    earlier.setValue("Qt/customColors", QVariantList{QColor(Qt::green).rgb()});
    earlier.sync();
    EXPECT_EXIT(
        {
            KeepCustomColorsInProcess();
            std::exit(QColorDialog::customColor(0) == QColor(Qt::green) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // The file written by this test is removed so later runs start without it.
    QFile::remove(qtSettings);
}

}  // namespace
}  // namespace norvela
