// The socket component on the Qt pump: socket events through QSocketNotifier and the
// resolution result posted back to the GUI thread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest/QTest>

#include "client/socket/Socket.h"
#include "client/socket/qt/QtPump.h"
#include "tests/client/socket/SocketTestSupport.h"

namespace norvela::testing {
namespace {

// Each test installs its own QtPump as the socket component's event pump and clears it afterwards,
// so the pump never outlives the fixture that owns it.
class QtPumpTest : public ::testing::Test {
protected:
    void SetUp() override { modSocketMaster::SetEventPump(&pump); }
    void TearDown() override { modSocketMaster::SetEventPump(nullptr); }
    // Runs the Qt event loop until the predicate holds or 3000 ms pass, and returns false on
    // timeout. The socket callbacks only run inside this loop, which is why every ASSERT wraps a
    // Wait.
    static bool Wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }

    QtPump pump;
};

TEST_F(QtPumpTest, DatagramsArriveAndRepliesGoOut) {
    UdpPeer peer;
    Socket ws;
    ws.Protocol(sckUDPProtocol);
    ws.Bind();
    ws.RemoteHost("127.0.0.1");
    ws.RemotePort(peer.Port());
    std::vector<std::string> got;
    // Reads one datagram, records it and answers through the same socket to the host and port set
    // above. got is captured by reference, so the wait predicates see it grow.
    ws.Events.DataArrival = [&](std::int32_t) {
        Variant text{std::string()};
        ws.GetData(text);
        got.push_back(text.AsString());
        ws.SendData("ack " + text.AsString());
    };
    peer.SendTo(ws.LocalPort(), "one");
    ASSERT_TRUE(Wait([&] { return got.size() == 1; }));
    EXPECT_EQ(peer.Receive(), "ack one");
    peer.SendTo(ws.LocalPort(), "two");  // the next one gets its own event
    ASSERT_TRUE(Wait([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "two");
}

TEST_F(QtPumpTest, HostNameConnectCompletesOnTheGuiThread) {
    Socket listener, client, server;
    listener.Listen();
    listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
    bool connected = false;
    client.Events.Connect = [&] {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        connected = true;
    };
    // Connecting by host name leaves the socket in sckResolving right after the call. The Connect
    // event later checks that it runs on the application's thread.
    client.Connect("localhost", Variant(listener.LocalPort()));
    EXPECT_EQ(client.State(), sckResolving);
    // Both sides must finish: the client's Connect event, and the ConnectionRequest that passes
    // the id to server.Accept.
    ASSERT_TRUE(Wait([&] { return connected && server.State() == sckConnected; }));
}

}  // namespace
}  // namespace norvela::testing
