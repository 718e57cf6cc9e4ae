// The client's tray icon on a desktop whose notification area starts after the client
// and is restarted later: the icon docks each time one appears. The notification area is
// a stand-in made here on a connection of its own, so the test sees every request to dock.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "client/settings/core/SettingsStore.h"
#include "client/ui/frmMain.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {
namespace {

// Plays the notification area on an xcb connection of its own to $DISPLAY, separate from Qt's.
// Messages sent to its owner window therefore arrive here and are read by DockRequested. Start
// must run before a dock request can be seen. Stop can be called more than once because it resets
// window_ to 0.
class StandInTray {
public:
    StandInTray() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        selection_ = Atom("_NET_SYSTEM_TRAY_S0");
        opcode_ = Atom("_NET_SYSTEM_TRAY_OPCODE");
    }
    ~StandInTray() {
        Stop();
        xcb_disconnect(connection_);
    }

    // Takes the notification-area selection and announces it, as a panel does at start.
    void Start() {
        // A 1x1 input-only window is enough: it only owns the selection and receives dock
        // messages.
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Owning _NET_SYSTEM_TRAY_S0 is what makes a tray present. The MANAGER message on the root
        // window carries the time, the selection atom and the owner window, and tells clients that
        // the selection has a new owner.
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen_->root;
        manager.type = Atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection_;
        manager.data.data32[2] = window_;
        xcb_send_event(connection_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(connection_);
    }
    // The panel goes away.
    void Stop() {
        if (window_ != 0) {
            // Destroying the owner window gives up the selection, as a panel that exits does.
            xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
            window_ = 0;
        }
    }
    // Waits for a request to dock an icon.
    bool DockRequested(int ms = 4000) {
        return QTest::qWaitFor(
            [this] {
                // Every queued event is drained on each poll, and events that are not dock
                // requests are dropped. Masking with 0x7f clears the bit that marks events sent by
                // another client, which is how a dock request arrives.
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                    const bool dock =
                        (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                        reinterpret_cast<xcb_client_message_event_t*>(event)->type == opcode_ &&
                        reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] ==
                            0;  // SYSTEM_TRAY_REQUEST_DOCK
                    // xcb allocates events with malloc, so they are released with std::free.
                    std::free(event);
                    if (dock) {
                        return true;
                    }
                }
                return false;
            },
            ms);
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        // A failed intern gives XCB_ATOM_NONE; freeing a null reply does nothing.
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    xcb_atom_t selection_;
    xcb_atom_t opcode_;
    xcb_window_t window_ = 0;
};

class TrayTest : public ::testing::Test {
protected:
    frmMain& Load() {
        main = std::make_unique<frmMain>(
            frmMain::Platform{fake.Services(kBuildTagNorvela, true),
                              [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                              {},
                              {}});
        EXPECT_TRUE(main->Load());
        return *main;
    }

    FakeClientPlatform fake;
    std::unique_ptr<frmMain> main;
    StandInTray tray;
};

TEST_F(TrayTest, IconDocksWhenTheNotificationAreaStartsLateAndAfterItsRestart) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "run on a desktop without a tray";
    frmMain& m = Load();
    tray.Start();
    EXPECT_TRUE(tray.DockRequested()) << "the notification area started after the client";
    EXPECT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    // With an icon docked, this click is expected to leave the window hidden.
    m.mnuPopUpShow_Click();  // the icon can bring the window back now
    EXPECT_FALSE(m.isVisible());

    tray.Stop();
    // Leaves time between the old owner going away and the new announcement.
    QTest::qWait(200);
    tray.Start();
    EXPECT_TRUE(tray.DockRequested()) << "the panel restarted";
    m.Shutdown();
}

TEST_F(TrayTest, RightButtonOpensTheMenuOnReleaseNotOnPress) {
    tray.Start();
    frmMain& m = Load();
    ASSERT_TRUE(tray.DockRequested());
    QWidget* icon = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looks for Qt's widget for the X11 tray icon; if there are several, the last match is
        // kept.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QSystemTrayIconSys")) {
                icon = w;
            }
        }
        return icon != nullptr;
    }));
    const char* openedOn = "never";
    const char* phase = "press";
    // Each check runs 300 ms after it is queued, inside the 400 ms wait after its mouse event. A
    // menu that opened on the press is therefore recorded as "press" before the release is sent.
    // Closing the menu means the release phase starts with no popup open.
    const auto watchForMenu = [&] {
        QTimer::singleShot(300, [&] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                openedOn = phase;
                menu->close();
            }
        });
    };
    watchForMenu();
    QTest::mousePress(icon, Qt::RightButton);
    QTest::qWait(400);
    phase = "release";
    watchForMenu();
    QTest::mouseRelease(icon, Qt::RightButton);
    QTest::qWait(400);
    EXPECT_STREQ(openedOn, "release");
    m.Shutdown();
}

}  // namespace
}  // namespace norvela::testing
