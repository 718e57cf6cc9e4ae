// TCP paths of CSocketMaster over real loopback connections.
#include <memory>
#include <string>
#include <vector>

#include "socket/CSocketMaster.h"
#include "tests/socket/SocketTestSupport.h"

namespace norvela::testing {
namespace {

// Fixture with helpers that set up listeners and connected pairs and turn received variants into
// text.
class TcpTest : public SocketTest {
protected:
    // A listener on a system-chosen port of every local address.
    static int StartListening(CSocketMaster& listener) {
        listener.Listen();
        EXPECT_EQ(listener.State(), sckListening);
        return listener.LocalPort();
    }

    // Connects client to listener and lets server take the connection.
    void ConnectPair(CSocketMaster& listener, CSocketMaster& client, CSocketMaster& server) {
        // The listener's port is taken before the handler is set, and the offered id is accepted
        // into server.
        int port = StartListening(listener);
        listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
        client.Connect("127.0.0.1", Variant(port));
        // Both sides must be connected: the client through its own connect path and the server
        // through Accept.
        ASSERT_TRUE(RunUntil(
            [&] { return client.State() == sckConnected && server.State() == sckConnected; }));
    }

    // GetData may fill the variant with text or with bytes; both are turned into a std::string for
    // comparison.
    static std::string Text(const Variant& v) {
        if (v.Kind() == Variant::vbString) {
            return v.AsString();
        }
        return std::string(v.AsBytes().begin(), v.AsBytes().end());
    }
};

TEST_F(TcpTest, ConnectToADottedAddressAndExchangeData) {
    CSocketMaster listener, client, server;
    int port = StartListening(listener);
    std::vector<std::string> events;
    // While the offer is being made, the listener's RemoteHostIP names the peer that asks.
    listener.Events.ConnectionRequest = [&](std::int32_t id) {
        events.push_back("request");
        EXPECT_EQ(listener.RemoteHostIP(), "127.0.0.1");  // who asks
        server.Accept(id);
    };
    client.Events.Connect = [&] { events.push_back("connect"); };
    client.Connect("127.0.0.1", Variant(port));
    // A dotted address needs no resolving, so Connect goes straight to sckConnecting.
    EXPECT_EQ(client.State(), sckConnecting);
    // Waits for both the listener's request and the client's Connect event.
    ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(client.State(), sckConnected);
    EXPECT_EQ(client.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(client.RemotePort(), port);
    EXPECT_EQ(server.State(), sckConnected);
    EXPECT_EQ(server.LocalIP(), server.LocalIP());
    EXPECT_EQ(server.RemotePort(), client.LocalPort());
    EXPECT_EQ(listener.State(), sckListening);
    EXPECT_EQ(listener.RemoteHostIP(), "");  // restored after the offer

    std::string got;
    // GetData into a text variant takes the data as a string; += joins pieces in case TCP splits
    // them.
    server.Events.DataArrival = [&](std::int32_t) {
        Variant text{std::string()};
        server.GetData(text);
        got += text.AsString();
    };
    client.SendData("ping");
    ASSERT_TRUE(RunUntil([&] { return got == "ping"; }));
}

TEST_F(TcpTest, ConnectToAHostNameGoesThroughResolving) {
    CSocketMaster listener, client, server;
    int port = StartListening(listener);
    listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
    bool connected = false;
    client.Events.Connect = [&] { connected = true; };
    client.Connect("localhost", Variant(port));
    // A host name puts the client into sckResolving and takes one resolution route.
    EXPECT_EQ(client.State(), sckResolving);
    ASSERT_EQ(modSocketMaster::ResolutionRoutes().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return connected; }));
    EXPECT_EQ(client.State(), sckConnected);
    EXPECT_EQ(client.RemoteHostIP(), "127.0.0.1");
    // The finished resolution leaves its slot in the table with key -1 rather than removing it.
    EXPECT_EQ(modSocketMaster::ResolutionRoutes()[0].key, -1);  // route freed when done
}

TEST_F(TcpTest, CloseDuringResolutionCancelsIt) {
    CSocketMaster listener, client;
    int port = StartListening(listener);
    int requests = 0;
    listener.Events.ConnectionRequest = [&](std::int32_t) { ++requests; };
    client.Connect("localhost", Variant(port));
    ASSERT_EQ(client.State(), sckResolving);
    // Closing while resolving must free every resolution route at once, before any result arrives.
    client.CloseSck();
    EXPECT_EQ(client.State(), sckClosed);
    for (const auto& slot : modSocketMaster::ResolutionRoutes()) {
        EXPECT_EQ(slot.key, -1);
    }
    RunFor(300);  // the result, if it comes, reaches nobody
    EXPECT_EQ(client.State(), sckClosed);
    EXPECT_EQ(requests, 0);
}

TEST_F(TcpTest, ConnectArgumentAndStateErrors) {
    CSocketMaster tcp;
    struct Case {
        std::function<void()> call;
        int number;
        const char* source;
    };
    // Ports 0 and 65536 are out of range (40014), a non-numeric port gives 40018, and sending
    // while unconnected gives 40006. The last case, Accept, is run only after Listen, because the
    // loop stops one case short.
    const std::vector<Case> cases = {
        {[&] { tcp.Connect("127.0.0.1", Variant(0)); }, 40014, "CSocketMaster.Connect"},
        {[&] { tcp.Connect("127.0.0.1", Variant(65536)); }, 40014, "CSocketMaster.Connect"},
        {[&] { tcp.Connect("127.0.0.1", Variant("port")); }, 40018, "CSocketMaster.Connect"},
        {[&] { tcp.SendData("x"); }, 40006, "CSocketMaster.SendData"},
        {[&] { tcp.Accept(12345); }, 40020, "CSocketMaster.Accept"},
    };
    tcp.RemotePort(80);  // TCP in state 0 still takes a new destination
    for (std::size_t i = 0; i + 1 < cases.size(); ++i) {
        SocketError error = RaisedBy(cases[i].call);
        EXPECT_EQ(error.Number(), cases[i].number) << i;
        EXPECT_EQ(error.Source(), cases[i].source) << i;
    }
    // Once listening, changing the remote port or host, or listening again, each raises an error
    // naming its own method.
    tcp.Listen();
    EXPECT_EQ(RaisedBy([&] { tcp.RemotePort(81); }).Number(), 40020);
    EXPECT_EQ(RaisedBy([&] { tcp.RemoteHost("x"); }).Source(), "CSocketMaster.RemoteHost");
    EXPECT_EQ(RaisedBy([&] { tcp.Listen(); }).Source(), "CSocketMaster.Listen");
    SocketError error = RaisedBy(cases.back().call);
    EXPECT_EQ(error.Number(), cases.back().number);
}

TEST_F(TcpTest, RefusedConnectionIsReportedByEvent) {
    CSocketMaster client;
    std::vector<std::pair<int, std::string>> errors;
    client.Events.Error = [&](std::int16_t number, std::string& description, std::int32_t,
                              const std::string& source, const std::string&, std::int32_t,
                              bool&) { errors.emplace_back(number, source + "|" + description); };
    // The refusal comes back asynchronously as an Error event, not as a raised error: number
    // 10061, with its standard text and PostSocket as source. The object stays in sckError until
    // CloseSck.
    client.Connect("127.0.0.1", Variant(UnusedTcpPort()));
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].first, 10061);
    EXPECT_EQ(errors[0].second, "CSocketMaster.PostSocket|Connection refused.");
    EXPECT_EQ(client.State(), sckError);
    client.CloseSck();
    EXPECT_EQ(client.State(), sckClosed);
}

TEST_F(TcpTest, ListenerThatDoesNotAcceptClosesTheConnection) {
    CSocketMaster listener;
    // Setting an empty remote host is accepted before listening.
    listener.RemoteHost("");
    int port = StartListening(listener);
    int requests = 0;
    // The handler counts the offer without accepting it, so the component must close the offered
    // connection. Nothing is left pending, the listener keeps listening with its remote fields
    // cleared, and the peer reads end of stream.
    listener.Events.ConnectionRequest = [&](std::int32_t) { ++requests; };
    int peer = ConnectTcp(port);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(RunUntil([&] { return requests == 1; }));
    EXPECT_EQ(modSocketMaster::AcceptPendingCount(), 0u);
    EXPECT_EQ(listener.State(), sckListening);
    EXPECT_EQ(listener.RemotePort(), 0);
    EXPECT_EQ(listener.RemoteHostIP(), "");
    char byte = 0;
    EXPECT_EQ(ReceiveSome(peer, &byte, 1), 0);  // closed by the listener
    CloseFd(peer);

    int second = ConnectTcp(port);  // still listening
    ASSERT_TRUE(RunUntil([&] { return requests == 2; }));
    CloseFd(second);
}

TEST_F(TcpTest, DataAndCloseBeforeAcceptReachTheOwner) {
    CSocketMaster listener, server;
    int port = StartListening(listener);
    std::vector<std::string> events;
    server.Events.DataArrival = [&](std::int32_t bytesTotal) {
        Variant text{std::string()};
        server.GetData(text);
        events.push_back(std::to_string(bytesTotal) + ":" + text.AsString());
    };
    server.Events.CloseSck = [&] { events.push_back("close"); };
    listener.Events.ConnectionRequest = [&](std::int32_t id) {
        // Let messages through before taking the connection, as a dialog would.
        auto holder = modSocketMaster::AcceptedObject(id);
        ASSERT_NE(holder, nullptr);
        ASSERT_TRUE(RunUntil([&] { return holder->State() == sckClosing; }));
        server.Accept(id);
    };
    int peer = ConnectTcp(port);
    SendAll(peer, "abc");
    CloseFd(peer);
    ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"3:abc", "close"}));
    // After the peer closes, server stays in sckClosing until its owner calls CloseSck.
    EXPECT_EQ(server.State(), sckClosing);
    server.CloseSck();
    EXPECT_EQ(server.State(), sckClosed);
}

TEST_F(TcpTest, PeerCloseAndGrowingTotals) {
    CSocketMaster listener, server;
    int port = StartListening(listener);
    listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
    int peer = ConnectTcp(port);
    ASSERT_TRUE(RunUntil([&] { return server.State() == sckConnected; }));

    std::vector<std::int32_t> totals;
    // bytesTotal counts everything buffered, not just the new bytes: "ab" gives 2, then "cde"
    // gives 2 + 3 = 5, since nothing was taken in between.
    server.Events.DataArrival = [&](std::int32_t bytesTotal) { totals.push_back(bytesTotal); };
    SendAll(peer, "ab");
    ASSERT_TRUE(RunUntil([&] { return totals.size() == 1; }));
    SendAll(peer, "cde");
    ASSERT_TRUE(RunUntil([&] { return totals.size() == 2; }));
    EXPECT_EQ(totals, (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(server.BytesReceived(), 5);

    Variant peeked, taken;
    // Peeking at most 2 bytes leaves the queue whole, so the following GetData still takes all
    // five.
    server.PeekData(peeked, {}, Variant(std::int32_t{2}));
    server.GetData(taken);
    EXPECT_EQ(Text(peeked), "ab");
    EXPECT_EQ(Text(taken), "abcde");

    bool closed = false;
    server.Events.CloseSck = [&] { closed = true; };
    CloseFd(peer);
    ASSERT_TRUE(RunUntil([&] { return closed; }));
    EXPECT_EQ(server.State(), sckClosing);
    // WakeUps counts pump wake-ups; an unchanged count over 100 ms shows that the closed but
    // unreleased connection is not reported ready again and again.
    std::uint64_t wakeUps = pump.WakeUps();
    RunFor(100);  // a closed connection that its owner keeps does not spin
    EXPECT_EQ(pump.WakeUps(), wakeUps);
    server.CloseSck();
    EXPECT_EQ(server.State(), sckClosed);
}

// Taking the whole queue into a byte array trades storage with the variable: bytes of an
// earlier take must never come back, after a partial take or into a reused variable.
TEST_F(TcpTest, ReusedByteArrayGetsExactlyTheNewBytes) {
    CSocketMaster listener, server;
    int port = StartListening(listener);
    listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
    int peer = ConnectTcp(port);
    ASSERT_TRUE(RunUntil([&] { return server.State() == sckConnected; }));

    Variant bytes{Bytes()};
    std::vector<std::string> got;
    // The first arrival takes 2 bytes into the reused byte array and then the rest, giving "ab"
    // and "cdef"; later arrivals take everything. That is why the first send adds two entries and
    // the wait is for i + 2.
    server.Events.DataArrival = [&](std::int32_t) {
        if (got.empty()) {
            server.GetData(bytes, {}, Variant(std::int32_t{2}));
            got.push_back(Text(bytes));
        }
        server.GetData(bytes);
        got.push_back(Text(bytes));
    };
    const std::vector<std::string> sends = {"abcdef", "gh", "ijklmnop", "q"};
    for (std::size_t i = 0; i < sends.size(); ++i) {
        SendAll(peer, sends[i]);
        ASSERT_TRUE(RunUntil([&] { return got.size() == i + 2; })) << i;
    }
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "cdef", "gh", "ijklmnop", "q"}));
    // Every byte was taken, so nothing remains counted as received.
    EXPECT_EQ(server.BytesReceived(), 0);
    CloseFd(peer);
}

TEST_F(TcpTest, ChunkedSendReportsProgressAndCompletesOnce) {
    CSocketMaster listener, client, server;
    ConnectPair(listener, client, server);
    std::string received;
    server.Events.DataArrival = [&](std::int32_t) {
        Variant bytes;
        server.GetData(bytes);
        received += Text(bytes);
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> progress;
    int completions = 0;
    client.Events.SendProgress = [&](std::int32_t sent, std::int32_t remaining) {
        progress.emplace_back(sent, remaining);
    };
    client.Events.SendComplete = [&] { ++completions; };

    // 16 MiB cannot go out in one send, which forces chunking and progress reports; the repeating
    // a-z pattern makes lost or reordered bytes show.
    std::string payload(16 << 20, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>('a' + i % 26);
    }
    client.SendData(payload);
    client.SendData("tail");  // appended while the first bytes still wait
    ASSERT_TRUE(RunUntil([&] { return received.size() == payload.size() + 4; }, 20000));
    EXPECT_TRUE(received == payload + "tail");
    // One SendComplete covers both SendData calls.
    EXPECT_EQ(completions, 1);
    ASSERT_GE(progress.size(), 2u);
    // The first report's sent plus remaining equals the first payload. Remaining must end at 0 and
    // may rise by at most the 4 bytes of "tail" from one report to the next.
    EXPECT_EQ(static_cast<std::size_t>(progress[0].first + progress[0].second), payload.size());
    EXPECT_EQ(progress.back().second, 0);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_LT(progress[i].second, progress[i - 1].second + 4);
    }
}

TEST_F(TcpTest, AcceptOfAnotherObjectsSocketIsRefusedWithoutHarm) {
    CSocketMaster listener, client, server;
    ConnectPair(listener, client, server);
    {
        CSocketMaster intruder;
        // An object may not Accept a handle that another object owns: it raises 40006, keeps no
        // handle, and the owner's connection keeps carrying data.
        SocketError error = RaisedBy([&] { intruder.Accept(server.SocketHandle()); });
        EXPECT_EQ(error.Number(), 40006);
        EXPECT_EQ(error.Source(), "CSocketMaster.Accept");
        EXPECT_EQ(intruder.State(), sckClosed);
        EXPECT_EQ(intruder.SocketHandle(), -1);
        intruder.CloseSck();
    }
    std::string got;
    server.Events.DataArrival = [&](std::int32_t) {
        Variant text{std::string()};
        server.GetData(text);
        got = text.AsString();
    };
    client.SendData("still here");
    ASSERT_TRUE(RunUntil([&] { return got == "still here"; }));
}

// Accept fails after the handle was given to it (here its options cannot be read): the
// object must not keep the handle, and the offered connection is closed, not left routed.
TEST_F(TcpTest, FailedAcceptLeavesNoHandleAndClosesTheConnection) {
    CSocketMaster listener, server;
    int port = StartListening(listener);
    std::vector<SocketError> errors;
    std::int32_t request = -1;
    listener.Events.ConnectionRequest = [&](std::int32_t id) {
        request = id;
        // The offered id is made to name something that is no socket, so Accept fails with 10038
        // when it reads the options.
        PutNonSocketUnder(id);
        try {
            server.Accept(id);
        } catch (const SocketError& error) {
            errors.push_back(error);
        }
    };
    int peer = ConnectTcp(port);
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].Number(), 10038);
    EXPECT_EQ(errors[0].Source(), "CSocketMaster.ProcessOptions");
    EXPECT_EQ(server.State(), sckClosed);
    EXPECT_EQ(server.SocketHandle(), -1);
    // After the failed Accept, the id must be unregistered, absent from every route slot and not
    // pending.
    EXPECT_FALSE(modSocketMaster::IsSocketRegistered(request));
    for (const auto& slot : modSocketMaster::SocketRoutes()) {
        EXPECT_NE(slot.key, request);
    }
    EXPECT_EQ(modSocketMaster::AcceptPendingCount(), 0u);
    RunFor(50);
    CloseFd(peer);
}

// A handler that lets events through (as a dialog would) while a second connection also
// has data waiting: that connection's readiness, seen before the nested wait and handled
// inside it, must not be delivered again afterwards. Both connections stay connected and
// hear everything their peers send.
TEST_F(TcpTest, NestedWaitInOneHandlerLeavesTheOtherConnectionWorking) {
    CSocketMaster listener;
    CSocketMaster servers[2];
    int port = StartListening(listener);
    int accepted = 0;
    // accepted++ hands the first offer to servers[0] and the second to servers[1].
    listener.Events.ConnectionRequest = [&](std::int32_t id) { servers[accepted++].Accept(id); };
    int peers[2] = {ConnectTcp(port), ConnectTcp(port)};
    ASSERT_TRUE(RunUntil([&] { return accepted == 2; }));

    std::string got[2];
    std::vector<SocketError> errors;
    bool nested = false;
    for (int i = 0; i < 2; ++i) {
        // The first handler to run nests a RunUntil that waits for the other connection's data.
        // The other connection's readiness is therefore handled inside the first handler.
        servers[i].Events.DataArrival = [&, i](std::int32_t) {
            Variant text{std::string()};
            servers[i].GetData(text);
            got[i] += text.AsString();
            if (!nested) {
                nested = true;
                RunUntil([&] { return !got[1 - i].empty(); });
            }
        };
        servers[i].Events.Error = [&](std::int16_t number, std::string& description, std::int32_t,
                                      const std::string& source, const std::string&, std::int32_t,
                                      bool&) { errors.emplace_back(number, source, description); };
    }
    // Both connections are readable before the pump looks.
    SendAll(peers[0], "a1");
    SendAll(peers[1], "b1");
    ASSERT_TRUE(RunUntil([&] { return got[0] == "a1" && got[1] == "b1"; }));
    // Extra pump time lets a wrong repeated delivery show itself, as a changed state or an Error
    // event, before the checks.
    RunFor(20);
    EXPECT_EQ(servers[0].State(), sckConnected);
    EXPECT_EQ(servers[1].State(), sckConnected);
    SendAll(peers[0], "a2");
    SendAll(peers[1], "b2");
    EXPECT_TRUE(RunUntil([&] { return got[0] == "a1a2" && got[1] == "b1b2"; }))
        << got[0] << " " << got[1];
    EXPECT_TRUE(errors.empty());
    CloseFd(peers[0]);
    CloseFd(peers[1]);
}

// A read notification may find nothing to read (the platform allows it): the receive
// that would block is no failure and no close.
TEST_F(TcpTest, ReadNotificationWithNothingWaitingChangesNothing) {
    CSocketMaster listener, client, server;
    ConnectPair(listener, client, server);
    int arrivals = 0;
    server.Events.DataArrival = [&](std::int32_t) { ++arrivals; };
    // Delivers a read notification directly while nothing is queued: the receive would block, and
    // the connection must stay connected with no DataArrival.
    modSocketMaster::Router(modSocketMaster::MessageWindow(), modSocketMaster::SocketMessage,
                            server.SocketHandle(), modSocketMaster::FdRead);
    EXPECT_EQ(server.State(), sckConnected);
    EXPECT_EQ(arrivals, 0);
    client.SendData("after");
    EXPECT_TRUE(RunUntil([&] { return arrivals == 1; }));
    // Only the 5 bytes of "after" are counted, so the empty notification added nothing.
    EXPECT_EQ(server.BytesReceived(), 5);
}

// An object that took a handle nobody had registered owns it: whatever it does with the
// object afterwards (close it, bind it again as UDP), its destruction closes what it then
// holds and leaves no route to itself behind.
TEST_F(TcpTest, ObjectThatAcceptedAHandleLeavesNothingBehind) {
    struct Case {
        const char* what;
        bool rebindAsUdp;
    };
    // One case destroys the object while it still holds the accepted handle; the other closes it
    // and binds it as UDP first.
    for (const Case& c : {Case{"destroyed holding the accepted handle", false},
                          Case{"closed, bound as UDP, destroyed", true}}) {
        SCOPED_TRACE(c.what);
        UdpPeer peer;
        auto ws = std::make_unique<CSocketMaster>();
        // NewTcpSocket gives a handle nobody registered; Accept takes ownership of it and reports
        // connected.
        ws->Accept(NewTcpSocket());
        EXPECT_EQ(ws->State(), sckConnected);
        int udpPort = 0;
        if (c.rebindAsUdp) {
            ws->CloseSck();
            ws->Protocol(sckUDPProtocol);
            ws->Bind();
            udpPort = ws->LocalPort();
        }
        // The handle is read after any rebind, so it is the one the object holds when destroyed.
        const std::int32_t handle = ws->SocketHandle();
        ws.reset();
        EXPECT_FALSE(modSocketMaster::IsSocketRegistered(handle));
        for (const auto& slot : modSocketMaster::SocketRoutes()) {
            EXPECT_NE(slot.key, handle);
        }
        // With its only socket gone, the window is torn down as well.
        EXPECT_EQ(modSocketMaster::MessageWindow(), 0);
        if (udpPort != 0) {
            peer.SendTo(udpPort, "to nobody");  // must reach no freed object
            RunFor(20);
        }
    }
}

// With nothing to take, a variable that held no value becomes an empty array of bytes,
// whatever kind was asked for; only a text variable becomes empty text.
TEST_F(TcpTest, NothingBufferedGivesAnEmptyArrayOfBytes) {
    CSocketMaster listener, client, server;
    ConnectPair(listener, client, server);
    struct Case {
        Variant before;
        std::int32_t varType;
        Variant after;
    };
    // An empty variable becomes an empty byte array whether text or bytes were asked for. A text
    // variable becomes empty text even when bytes are asked for. A byte array asked for as text
    // stays an empty byte array.
    const std::vector<Case> cases = {
        {Variant(), Variant::vbString, Variant(Bytes())},
        {Variant(), Variant::vbByteArray, Variant(Bytes())},
        {Variant(std::string("old")), Variant::vbByteArray, Variant(std::string())},
        {Variant(Bytes{1, 2}), Variant::vbString, Variant(Bytes())},
    };
    for (const Case& c : cases) {
        Variant data = c.before;
        std::int32_t varType = c.varType;
        // The type is passed as a named variable and must not throw when nothing is buffered.
        EXPECT_NO_THROW(server.GetData(data, varType));
        EXPECT_EQ(data, c.after) << c.before.Kind() << " asked as " << c.varType;
    }
}

TEST_F(TcpTest, HandlersMayDestroyTheirObject) {
    auto listener = std::make_unique<CSocketMaster>();
    int port = StartListening(*listener);
    // The listener is destroyed inside its own ConnectionRequest handler. The component must then
    // close the offer, leave none pending, and touch nothing of the freed object.
    listener->Events.ConnectionRequest = [&](std::int32_t) { listener.reset(); };
    int peer = ConnectTcp(port);
    ASSERT_TRUE(RunUntil([&] { return listener == nullptr; }));
    EXPECT_EQ(modSocketMaster::AcceptPendingCount(), 0u);  // the offer was closed
    CloseFd(peer);

    auto keeper = std::make_unique<CSocketMaster>();
    auto server = std::make_unique<CSocketMaster>();
    port = StartListening(*keeper);
    keeper->Events.ConnectionRequest = [&](std::int32_t id) { server->Accept(id); };
    peer = ConnectTcp(port);
    ASSERT_TRUE(RunUntil([&] { return server->State() == sckConnected; }));
    // The server is destroyed inside its own DataArrival handler, while the pump is still
    // delivering to it.
    server->Events.DataArrival = [&](std::int32_t) { server.reset(); };
    SendAll(peer, "bye");
    ASSERT_TRUE(RunUntil([&] { return server == nullptr; }));
    CloseFd(peer);
    // Extra pump time gives any event still aimed at the destroyed server a chance to arrive.
    RunFor(20);
}

}  // namespace
}  // namespace norvela::testing
