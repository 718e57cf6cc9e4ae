// The client's windows on a desktop with a window manager: the stored position is the
// window's own top-left corner and survives hiding, showing and view switches, run after
// run.
#include <gtest/gtest.h>

#include <QTest>

#include "client/settings/core/SettingsStore.h"
#include "client/ui/frmMain.h"
#include "client/ui/frmWinTemper.h"
#include "common/ui/LibTool.h"
#include "tests/desktop/X11Probe.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {
namespace {

// One run of the client over a settings store that lives across runs.
class ClientRun {
public:
    explicit ClientRun(MemorySettingsStore& store)
        : main_(frmMain::Platform{
              fake_.Services(kBuildTagNorvela, true, &store), [] { return true; }, {}, {}}) {
        EXPECT_TRUE(main_.Load());
    }
    frmMain& Main() { return main_; }
    QWidget& Current() {
        return main_.State().FormView == 0 ? static_cast<QWidget&>(main_) : main_.WinTemper();
    }
    // Waits until the current window is on screen in its frame.
    ::testing::AssertionResult Shown() {
        QWidget& window = Current();
        const bool frameless = window.windowFlags().testFlag(Qt::FramelessWindowHint);
        if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([&] {
                return frameless || IsFramed(window.windowHandle()->winId());
            })) {
            return ::testing::AssertionFailure()
                   << "not framed: " << window.objectName().toStdString();
        }
        Settle(400);
        return ::testing::AssertionSuccess();
    }

private:
    FakeClientPlatform fake_;
    frmMain main_;
};

QPoint StoredPlace(SettingsStore& store) {
    const double tpp = ScreenTwipsPerPixel();
    return {static_cast<int>(std::stod(store.ReadSetting("Settings", "Left", "0")) / tpp),
            static_cast<int>(std::stod(store.ReadSetting("Settings", "Top", "0")) / tpp)};
}

TEST(PlacementTest, WindowStartsWhereItWasAfterTenRunsWithHidingAndViewSwitches) {
    MemorySettingsStore store;
    const double tpp = ScreenTwipsPerPixel();
    const QPoint start(200, 200);
    store.WriteSetting("Settings", "NumIP", "3");
    store.WriteSetting("Settings", "InetIP", "127.0.0.1");
    store.WriteSetting("Settings", "Left", std::to_string(static_cast<int>(start.x() * tpp)));
    store.WriteSetting("Settings", "Top", std::to_string(static_cast<int>(start.y() * tpp)));
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The second half starts in the compact view.
        store.WriteSetting("Settings", "FormView", run < 5 ? "0" : "1");
        ClientRun client(store);
        ASSERT_TRUE(client.Shown());
        EXPECT_EQ(FrameTopLeft(client.Current().windowHandle()->winId()), start);
        const int view = client.Main().State().FormView;
        // Hide and show from the tray, switch views, hide and show again, switch back.
        for (int step = 0; step < 2; ++step) {
            client.Main().mnuPopUpShow_Click();
            Settle();
            client.Main().mnuPopUpShow_Click();
            ASSERT_TRUE(client.Shown());
            client.Main().SetViewMode(step == 0 ? 1 - view : view, false);
            ASSERT_TRUE(client.Shown());
        }
        EXPECT_EQ(FrameTopLeft(client.Current().windowHandle()->winId()), start);
        client.Main().Shutdown();
        EXPECT_EQ(StoredPlace(store), start);
    }
}

}  // namespace
}  // namespace norvela::testing
