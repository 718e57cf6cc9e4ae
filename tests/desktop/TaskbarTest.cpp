// No window of the client or of the notice gets a task-bar button: the window manager
// records _NET_WM_STATE_SKIP_TASKBAR on each of them whenever it is on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/ui/frmOptions.h"
#include "client/ui/frmMain.h"
#include "client/ui/frmWinTemper.h"
#include "common/ui/SkipTaskbar.h"
#include "notice/ui/frmBrisnel.h"
#include "tests/desktop/X11Probe.h"
#include "tests/support/FakeAutorunTarget.h"
#include "tests/support/FakeClient.h"
#include "tests/support/FakeOptionsHost.h"
#include "tests/support/MemorySettingsStore.h"

namespace norvela::testing {
namespace {

const QString kSkip = QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR");

::testing::AssertionResult OutOfTaskbar(QWidget* window) {
    // A window that is never exposed fails here, before any window-manager state is read.
    if (!QTest::qWaitForWindowExposed(window)) {
        return ::testing::AssertionFailure() << "never shown";
    }
    const WId id = window->windowHandle()->winId();
    // The window manager records the state some time after the window is mapped, so this polls for
    // up to 3000 ms instead of reading once; on timeout the message lists the states the window
    // has at that moment.
    if (QTest::qWaitFor([&] { return NetWmState(id).contains(kSkip); }, 3000)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << window->metaObject()->className() << " has _NET_WM_STATE "
           << NetWmState(id).join(' ').toStdString();
}

// Opens a modal box with `open`, checks it while it is open, then closes it.
::testing::AssertionResult ModalOutOfTaskbar(const std::function<void()>& open) {
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no modal window";
    // Opening a modal box runs its own event loop and returns only once the box is closed, so the
    // check is queued beforehand and runs inside that loop. The close is queued as well so that
    // open() can return. If no modal widget appears within qWaitFor's default time, result keeps
    // "no modal window".
    QTimer::singleShot(0, [&result] {
        if (QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; })) {
            QWidget* box = QApplication::activeModalWidget();
            result = OutOfTaskbar(box);
            QTimer::singleShot(0, box, [box] { box->close(); });
        }
    });
    open();
    return result;
}

class TaskbarTest : public ::testing::Test {
protected:
    // Runs in the constructor, so it comes before each test creates any window.
    TaskbarTest() { KeepWindowsOutOfTaskbar(); }
};

// Views 1, 0, 1 switch away from view 1 and back. View 0 checks the main form and view 1 the
// WinTemper window. Each window is hidden and shown again, and the state must be present again
// after it is re-mapped.
TEST_F(TaskbarTest, TemperatureWindowsAfterHidingAndViewSwitches) {
    FakeClientPlatform fake;
    frmMain main(
        frmMain::Platform{fake.Services(kBuildTagNorvela, true), [] { return true; }, {}, {}});
    ASSERT_TRUE(main.Load());
    EXPECT_TRUE(OutOfTaskbar(&main));
    for (int view : {1, 0, 1}) {
        SCOPED_TRACE("view " + std::to_string(view));
        main.SetViewMode(view, false);
        QWidget* window = view == 0 ? static_cast<QWidget*>(&main) : &main.WinTemper();
        EXPECT_TRUE(OutOfTaskbar(window));
        main.mnuPopUpShow_Click();  // hide
        // Lets the hide take effect before the second click shows the window again.
        Settle();
        main.mnuPopUpShow_Click();  // show
        EXPECT_TRUE(OutOfTaskbar(window));
    }
    main.Shutdown();
}

// Each ModalOutOfTaskbar call opens one box from the dialog and checks it while it is open.
TEST_F(TaskbarTest, OptionsDialogAndTheBoxesItOpens) {
    ClientState state;
    InitBuiltInSchemes(state);
    state.Providers = BuildProviderTable("localhost", "127.0.0.1");
    MemorySettingsStore store;
    FakeOptionsHost host;
    FakeAutorunTarget autorun;
    frmOptions dialog(state, store, host, autorun, "Norvela");
    dialog.show();
    EXPECT_TRUE(OutOfTaskbar(&dialog));
    EXPECT_TRUE(ModalOutOfTaskbar([&] { dialog.Item<ColorBox>(ctl::picMsgColor)->OnClick(); }))
        << "colour chooser";
    EXPECT_TRUE(ModalOutOfTaskbar([&] { dialog.Item<QPushButton>(ctl::chkEditColor(0))->click(); }))
        << "input box";
    EXPECT_TRUE(ModalOutOfTaskbar([&] { dialog.Item<QPushButton>(ctl::chkEditColor(1))->click(); }))
        << "message box";
    dialog.close();
}

TEST_F(TaskbarTest, Notice) {
    frmBrisnel notice({1, 0, 9});
    notice.show();
    EXPECT_TRUE(OutOfTaskbar(&notice));
}

}  // namespace
}  // namespace norvela::testing
