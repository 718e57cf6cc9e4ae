#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "client/core/ClientState.h"
#include "client/settings/core/Autorun.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/OptionsHost.h"
#include "client/settings/ui/SelectColor.h"
#include "client/settings/ui/frmOptions.h"
#include "common/ui/QtColors.h"
#include "tests/support/MemorySettingsStore.h"

namespace norvela {
namespace {

struct RecordingHost final : OptionsHost {
    int trayRefreshes = 0;
    std::vector<int> transparency;
    std::vector<ColorScheme> mainSchemes;
    int temperatureRefreshes = 0;
    int versionChecks = 0;
    int difTimerCorrections = 0;
    void RefreshTrayIcon() override { ++trayRefreshes; }
    void ApplyTransparency(int level) override { transparency.push_back(level); }
    void ApplySchemeToMain(const ColorScheme& s) override { mainSchemes.push_back(s); }
    void RefreshTemperature() override { ++temperatureRefreshes; }
    void CheckNewVer() override { ++versionChecks; }
    void CorrectDifTimer() override { ++difTimerCorrections; }
};

struct NullAutorun final : AutorunTarget {
    std::vector<bool> writes;
    bool WriteEntry(const std::string&) override {
        writes.push_back(true);
        return true;
    }
    bool RemoveEntry() override {
        writes.push_back(false);
        return true;
    }
};

class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest() {
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("localhost", "127.0.0.1");
    }
    frmOptions& Open() {
        dialog = std::make_unique<frmOptions>(state, store, host, autorun, "ENTRY");
        dialog->ChooseColor = [](Color) -> Color {
            ADD_FAILURE() << "unexpected chooser";
            return 0;
        };
        dialog->AskText = [](auto, auto, auto) -> std::string {
            ADD_FAILURE() << "unexpected input box";
            return "";
        };
        dialog->BuiltInNotice = [this] { ++notices; };
        return *dialog;
    }
    frmOptions& OpenShown() {
        Open().show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    ClientState state;
    MemorySettingsStore store;
    RecordingHost host;
    NullAutorun autorun;
    std::unique_ptr<frmOptions> dialog;
    int notices = 0;
};

TEST_F(OptionsDialogTest, LoadShowsTheStoredValues) {
    struct Case {
        int timeOut;
        const char* text;
    } const cases[] = {{60, "1"}, {1800, "30"}, {30, "0.5"}, {5, "5s"}, {45, "0.5"}};
    for (const Case& c : cases) {
        state.TimeOut = c.timeOut;
        EXPECT_EQ(Open().lblTimeOpros->text().toStdString(), c.text) << c.timeOut;
    }
    state.NumIP = 3;
    state.TCorrect = -1.5;
    state.NoticePeriodMs = 3000;
    state.NoticeDurationMs = 500;
    state.ViewDiffTime = 0;
    frmOptions& d = Open();
    EXPECT_EQ(d.cmbProv->currentIndex(), 3);
    EXPECT_EQ(d.cmbProv->count(), 5);
    EXPECT_EQ(d.lblTCor->text(), "-1.5");
    EXPECT_EQ(d.lblMsgPeriod->text(), "20");
    EXPECT_EQ(d.lblMsgTime->text(), "0.5");
    EXPECT_FALSE(d.scrlMsgPeriod->isEnabled());
    EXPECT_FALSE(d.chkIfNotUpdate->isEnabled());
    EXPECT_EQ(d.cmbColor->count(), 2);
    EXPECT_EQ(host.mainSchemes.back(), DefaultScheme());
    EXPECT_TRUE(host.transparency.empty());  // loading the bar previews nothing
}

TEST_F(OptionsDialogTest, CorrectionBarEndsAndOkStoresTheShownNumber) {
    frmOptions& d = Open();
    d.scrlT->triggerAction(QAbstractSlider::SliderToMinimum);  // the top
    EXPECT_EQ(d.lblTCor->text(), "10");
    d.scrlT->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(d.lblTCor->text(), "-10");
    d.scrlT->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
    EXPECT_EQ(d.lblTCor->text(), "-9.9");
    d.chkOkCancel[1]->click();
    EXPECT_EQ(store.ReadSetting("Settings", "TCorrect", ""), "-9.9");
    EXPECT_DOUBLE_EQ(state.TCorrect, -9.9);
}

TEST_F(OptionsDialogTest, PollBarGoesBelowHalfAMinuteOnlyWithAModifierHeld) {
    state.TimeOut = 30;
    frmOptions& d = Open();
    // The arrow keys step the bar as its arrows do; the key event carries the modifiers.
    const auto step = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(d.scrlTimeOpros, key, modifiers);
        return d.lblTimeOpros->text().toStdString();
    };
    EXPECT_EQ(step(Qt::Key_Down, Qt::NoModifier), "0.5");
    EXPECT_EQ(d.scrlTimeOpros->Position(), -60);
    EXPECT_EQ(step(Qt::Key_Down, Qt::ShiftModifier), "15s");
    EXPECT_EQ(step(Qt::Key_Down, Qt::ControlModifier), "10s");
    EXPECT_EQ(step(Qt::Key_Down, Qt::AltModifier), "5s");
    EXPECT_EQ(step(Qt::Key_Down, Qt::ShiftModifier), "5s");  // the bottom
    EXPECT_EQ(step(Qt::Key_Up, Qt::NoModifier), "0.5");      // 10 s needs a modifier too
    EXPECT_EQ(step(Qt::Key_Up, Qt::NoModifier), "1");
    EXPECT_EQ(step(Qt::Key_Down, Qt::NoModifier), "0.5");
    EXPECT_EQ(step(Qt::Key_Down, Qt::ShiftModifier), "15s");
    EXPECT_EQ(step(Qt::Key_Down, Qt::ShiftModifier), "10s");
    d.chkOkCancel[1]->click();
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "10");
}

TEST_F(OptionsDialogTest, EnterConfirmsAndEscCancelsFromAnywhere) {
    for (const bool enter : {true, false}) {
        store = MemorySettingsStore();
        frmOptions& d = OpenShown();
        d.scrlMsgTOut->setFocus();
        QTest::keyClick(d.scrlMsgTOut, enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), enter ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(store.Has("Settings", "NumIP"), enter);
    }
    frmOptions& d = OpenShown();
    d.cmbColor->setFocus();
    QTest::keyClick(d.cmbColor, Qt::Key_Enter);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(OptionsDialogTest, AnOpenDropDownListTakesEnterAndEsc) {
    for (const auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        store = MemorySettingsStore();
        frmOptions& d = OpenShown();
        for (QComboBox* list : {d.cmbProv, d.cmbColor}) {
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
        d.close();
    }
}

TEST_F(OptionsDialogTest, ButtonBoxesActAndUncheckThemselves) {
    frmOptions& d = Open();
    d.AskText = [](auto, auto title, auto proposed) -> std::string {
        EXPECT_EQ(title, "Добавление цветовой схемы");
        EXPECT_EQ(proposed, "MyScheme1");
        return "Mine";
    };
    d.chkEditColor[0]->click();
    EXPECT_FALSE(d.chkEditColor[0]->isChecked());
    EXPECT_EQ(d.cmbColor->count(), 3);
    EXPECT_EQ(d.cmbColor->currentText(), "Mine");

    d.chkOkCancel[0]->click();
    EXPECT_FALSE(d.chkOkCancel[0]->isChecked());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(state.Schemes.size(), 2u);
    EXPECT_EQ(host.temperatureRefreshes, 1);

    frmOptions& again = Open();
    again.chkOkCancel[1]->click();
    EXPECT_FALSE(again.chkOkCancel[1]->isChecked());
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(host.versionChecks, 1);
    EXPECT_EQ(host.temperatureRefreshes, 2);
    EXPECT_EQ(autorun.writes, (std::vector<bool>{false}));
}

TEST_F(OptionsDialogTest, BuiltInSchemesRefuseEditing) {
    frmOptions& d = Open();
    d.picCStyle[0]->OnClick();
    d.chkEditColor[1]->click();
    d.chkEditColor[2]->click();
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(d.cmbColor->count(), 2);
}

TEST_F(OptionsDialogTest, CancelUndoesSchemeTrayAndTransparencyPreviews) {
    state.FormTrans = 10;
    state.TrayStyle.IconKind = 0;
    const TrayIconStyle tray = state.TrayStyle;
    frmOptions& d = Open();
    EXPECT_FALSE(d.chkTransparent->isEnabled());
    EXPECT_FALSE(d.chkFontBold->isEnabled());

    emit d.cmbColor->activated(1);
    EXPECT_EQ(host.mainSchemes.back().CSN, "Windows");
    EXPECT_EQ(state.Schemes[0].CSN, "Windows");  // the current slot previews it
    d.optIconTray[1]->click();
    EXPECT_TRUE(d.chkTransparent->isEnabled());
    EXPECT_TRUE(d.chkFontBold->isEnabled());
    d.chkFontBold->click();
    EXPECT_EQ(state.TrayStyle.IconKind, 1);
    EXPECT_EQ(state.TrayStyle.Bold, 1);
    d.ChooseColor = [](Color) -> Color { return 0x00123456; };
    const int refreshes = host.trayRefreshes;
    d.picTIconColor[2]->OnClick();
    EXPECT_EQ(state.TrayStyle.Colors[2], 0x00123456u);
    EXPECT_EQ(host.trayRefreshes, refreshes + 1);
    d.scrlTrans->SetPosition(30);
    EXPECT_EQ(host.transparency.back(), 30);

    d.chkOkCancel[0]->click();
    EXPECT_EQ(host.mainSchemes.back(), DefaultScheme());
    EXPECT_EQ(state.Schemes[0], DefaultScheme());
    EXPECT_EQ(state.TrayStyle, tray);
    EXPECT_EQ(host.transparency.back(), 10);
    EXPECT_TRUE(store.Writes().empty());
}

TEST_F(OptionsDialogTest, OkStoresTheTrayAndAgeNoticeControls) {
    frmOptions& d = Open();
    d.optIconTray[1]->click();
    d.chkTransparent->click();
    d.ChooseColor = [](Color initial) -> Color { return initial == 255 ? 0x00FF00 : initial; };
    d.picTIconColor[0]->OnClick();
    d.picMsgColor->OnClick();
    d.chkDiffTime->click();
    EXPECT_FALSE(d.lblMsgTime->isEnabled());
    d.chkOkCancel[1]->click();
    const std::pair<const char*, const char*> expected[] = {
        {"TIShow", "1"},       {"TrayTrans", "0"},   {"TICol0", "65280"}, {"TimeColor", "65280"},
        {"ViewDiffTime", "0"}, {"TViewPeriod", "4"}, {"TOutTime", "3"}};
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(store.ReadSetting("Settings", key, ""), text) << key;
    }
}

TEST_F(OptionsDialogTest, FirstRunCancelStoresTheProvider) {
    state.FirstRun = true;
    state.NumIP = 3;
    Open().chkOkCancel[0]->click();
    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", ""), "3");
    EXPECT_FALSE(store.Has("Settings", "TIShow"));
    EXPECT_EQ(host.versionChecks, 0);
}

TEST_F(OptionsDialogTest, DragsByFramesAndBackgroundNotByControls) {
    frmOptions& d = OpenShown();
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
    EXPECT_EQ(drag(d.fram[2]), QPoint(20, 10));
    EXPECT_EQ(drag(&d), QPoint(20, 10));
    EXPECT_EQ(drag(d.lblTimeOpros), QPoint(0, 0));
    EXPECT_EQ(drag(d.lbl[3]), QPoint(0, 0));
}

TEST_F(OptionsDialogTest, PaintsItselfInTheSchemeOfBothBuiltIns) {
    frmOptions& d = OpenShown();
    for (const int index : {0, 1}) {
        d.cmbColor->setCurrentIndex(index);  // as the user picks it
        emit d.cmbColor->activated(index);
        const ColorScheme& s = index == 0 ? DefaultScheme() : WindowsScheme();
        const QImage shot = d.grab().toImage();
        // Between the frames of the first row, the dialog's own background.
        const QPoint gap = d.fram[1]->geometry().topLeft() - QPoint(1, -5);
        EXPECT_EQ(shot.pixelColor(gap), ToQColor(s.CSF)) << index;
        const QRect value = d.lblTimeOpros->geometry().translated(d.fram[2]->pos());
        EXPECT_EQ(shot.pixelColor(value.center() + QPoint(value.width() / 2 - 3, 0)),
                  ToQColor(s.CSOWB));
        EXPECT_EQ(d.picCStyle[4]->Value(), s.CST);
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

TEST_F(OptionsDialogTest, DisabledControlsLookDisabledInBothBuiltIns) {
    frmOptions& d = OpenShown();
    for (const int index : {0, 1}) {
        d.cmbColor->setCurrentIndex(index);
        emit d.cmbColor->activated(index);
        // Unticking the age notice and choosing the classic icon disable these.
        const std::vector<QWidget*> controls{d.chkIfNotUpdate, d.lbl[16],        d.lbl[17],
                                             d.lblMsgPeriod,   d.chkTransparent, d.chkFontBold};
        d.chkDiffTime->setChecked(true);
        d.optIconTray[1]->click();
        std::vector<int> enabledInk;
        for (QWidget* w : controls) {
            ASSERT_TRUE(w->isEnabled());
            enabledInk.push_back(Ink(w, w->palette().color(w->foregroundRole())));
        }
        d.chkDiffTime->setChecked(false);
        d.optIconTray[0]->click();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            QWidget* w = controls[i];
            ASSERT_FALSE(w->isEnabled());
            const QColor text = w->palette().color(QPalette::Active, w->foregroundRole());
            EXPECT_GT(enabledInk[i], 0) << index << ' ' << w->objectName().toStdString() << i;
            EXPECT_EQ(Ink(w, text), 0) << index << " control " << i << " still in its text colour";
        }
    }
}

TEST(SelectColor, ChooserPreselectsKeepsCustomColoursAndCancelGivesTheInitialBack) {
    const auto answer = [](bool accept, QColor choose) {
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
    QFile::remove(qtSettings);
}

}  // namespace
}  // namespace norvela
