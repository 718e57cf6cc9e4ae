// The real clients in a Wayland session (weston, started by wayland-session.sh) against
// temper-server on loopback. With Xwayland they run as X11 clients, where a window stays
// on top and has a place; without it they run natively: the window shows, and the place
// stored before, which a Wayland window can neither learn nor apply, is kept.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/desktop/SessionSupport.h"

namespace norvela::testing {
namespace {

using namespace std::chrono_literals;
using e2e::WaitFor;

class WaylandSession : public ::testing::TestWithParam<ClientBuild> {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "run by wayland-session.sh";
        ASSERT_TRUE(server_.Started());
    }

    // Left 3000, Top 1500 twips: 200, 100 pixels at 96 DPI.
    const std::map<QString, QString> kPlace{{"Left", "3000"}, {"Top", "1500"}};
    const QString kAddress = QStringLiteral("127.0.0.32");
    SensorServer server_{kAddress, "-7.5"};
};

// The end of a run where the window's place could not be confirmed: the window state and
// the measurement are written, the place stored before is kept.
void ExpectOrderlyEndKeepingThePlace(ClientProcess& client) {
    EXPECT_EQ(client.Terminate(), 0) << client.Program().Stderr().toStdString();
    auto settings = client.Sandbox().ReadSettings();
    EXPECT_TRUE(settings["Date"] != "" && settings["Temper"] != "");
    EXPECT_EQ(settings["Left"], "3000");
    EXPECT_EQ(settings["Top"], "1500");
    EXPECT_EQ(settings["FormView"], "0");
}

// The client's log of the Wayland protocol (WAYLAND_DEBUG) shows a top-level window,
// configured by the compositor, with a picture attached.
bool NativeWindowShown(ClientProcess& client) {
    const QString log = client.Program().Stderr();
    return log.contains(
               QRegularExpression(R"re(xdg_toplevel@\d+\.set_title\("\(ver 1\.08\)"\))re")) &&
           log.contains(QRegularExpression(R"re(xdg_surface@\d+\.ack_configure\()re")) &&
           log.contains(QRegularExpression(R"re(wl_surface@\d+\.attach\(wl_buffer@)re"));
}

const QProcessEnvironment kWaylandLog = [] {
    QProcessEnvironment env;
    env.insert("WAYLAND_DEBUG", "client");
    return env;
}();

// Through Xwayland the window is an X11 window, which asks its window manager to keep it
// on top and at its place (checked on X11 with icewm: PlacementTest, TaskbarTest).
// Weston's own X11 window manager does neither: it places new windows itself and keeps
// no _NET_WM_STATE_ABOVE, so here the stored place must simply survive the run.
TEST_P(WaylandSession, WithXwaylandTheWindowIsAnX11Window) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "a session with Xwayland";
    ClientProcess client(GetParam(), kAddress, kPlace);
    ASSERT_TRUE(client.WaitForTemper("-7.5")) << client.Program().Stderr().toStdString();
    EXPECT_EQ(LoadedPlatform(client.Program().Pid()), "xcb");
    std::vector<X11Window> shown;
    EXPECT_TRUE(
        WaitFor([&] { return (shown = ShownX11Windows(client.Program().Pid())).size() == 1; }, 5s))
        << Describe(shown);
    EXPECT_EQ(shown.empty() ? QString() : shown[0].title, "(ver 1.08)");
    ExpectOrderlyEndKeepingThePlace(client);
}

TEST_P(WaylandSession, TheUsersOwnChoiceOfWaylandStands) {
    QProcessEnvironment env = kWaylandLog;
    env.insert("QT_QPA_PLATFORM", "wayland");
    ClientProcess client(GetParam(), kAddress, kPlace, env);
    ASSERT_TRUE(client.WaitForTemper("-7.5"))
        << client.Program().Stderr().right(2000).toStdString();
    EXPECT_EQ(LoadedPlatform(client.Program().Pid()), "wayland");
    EXPECT_TRUE(WaitFor([&] { return NativeWindowShown(client); }, 5s));
    EXPECT_TRUE(ShownX11Windows(client.Program().Pid()).empty());
    ExpectOrderlyEndKeepingThePlace(client);
}

TEST_P(WaylandSession, WithoutXwaylandTheWindowShowsNatively) {
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY")) << "a session without Xwayland";
    ClientProcess client(GetParam(), kAddress, kPlace, kWaylandLog);
    ASSERT_TRUE(client.WaitForTemper("-7.5"))
        << client.Program().Stderr().right(2000).toStdString();
    EXPECT_EQ(LoadedPlatform(client.Program().Pid()), "wayland");
    EXPECT_TRUE(WaitFor([&] { return NativeWindowShown(client); }, 5s));
    ExpectOrderlyEndKeepingThePlace(client);
}

INSTANTIATE_TEST_SUITE_P(Builds, WaylandSession, ::testing::ValuesIn(kClientBuilds),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace norvela::testing
