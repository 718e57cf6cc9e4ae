// The socket component on the Qt pump: socket events through QSocketNotifier and the
// resolution result posted back to the GUI thread.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest/QTest>

#include "socket/Socket.h"
#include "socket/qt/QtPump.h"
#include "tests/socket/SocketTestSupport.h"

namespace norvela::testing {
namespace {

// Installs a QtPump as the socket component's pump; unlike SocketTest, it does not check the
// object count on teardown.
class QtPumpTest : public ::testing::Test {
protected:
    void SetUp() override { modSocketMaster::SetEventPump(&pump); }
    void TearDown() override { modSocketMaster::SetEventPump(nullptr); }
    // Processes Qt events until done is true or 3000 ms pass, and returns whether done became
    // true.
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
    // Each datagram is read as text, recorded, and answered at the RemoteHost and RemotePort set
    // to the peer.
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

// Two descriptors ready together; the first one's callback lets events through (as a
// dialog would), where the second is handled. Its readiness must not come again.
TEST_F(QtPumpTest, ReadinessHandledInANestedWaitIsNotDeliveredAgain) {
    // Two non-blocking pipes; only their read ends are watched.
    int pipes[2][2];
    ASSERT_EQ(::pipe2(pipes[0], O_NONBLOCK), 0);
    ASSERT_EQ(::pipe2(pipes[1], O_NONBLOCK), 0);
    int calls[2] = {0, 0};
    bool nested = false;
    for (int i = 0; i < 2; ++i) {
        // Each callback reads exactly one byte. A repeated delivery would find the pipe empty, and
        // the non-blocking read would fail the EXPECT. The first callback to run waits inside
        // itself until the other one has run.
        pump.Watch(pipes[i][0], EventPump::Readable, [&, i](unsigned) {
            ++calls[i];
            char byte = 0;
            EXPECT_EQ(::read(pipes[i][0], &byte, 1), 1) << "called with nothing to read";
            if (!nested) {
                nested = true;
                Wait([&] { return calls[1 - i] == 1; });
            }
        });
    }
    char byte = 1;
    ASSERT_EQ(::write(pipes[0][1], &byte, 1), 1);
    ASSERT_EQ(::write(pipes[1][1], &byte, 1), 1);
    ASSERT_TRUE(Wait([&] { return calls[0] + calls[1] >= 2; }));
    // Gives a wrong repeated delivery 20 ms more to show up before the counts are checked.
    QTest::qWait(20);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    // Each watch is removed before its descriptors are closed, so the pump never watches a closed
    // descriptor.
    for (auto& p : pipes) {
        pump.Unwatch(p[0]);
        ::close(p[0]);
        ::close(p[1]);
    }
}

// A host name makes the client resolve first; the Connect event must run on the application's main
// thread, even though the result of the resolution comes back from elsewhere.
TEST_F(QtPumpTest, HostNameConnectCompletesOnTheGuiThread) {
    Socket listener, client, server;
    listener.Listen();
    listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
    bool connected = false;
    client.Events.Connect = [&] {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        connected = true;
    };
    client.Connect("localhost", Variant(listener.LocalPort()));
    EXPECT_EQ(client.State(), sckResolving);
    ASSERT_TRUE(Wait([&] { return connected && server.State() == sckConnected; }));
}

}  // namespace
}  // namespace norvela::testing
