// UDP paths of CSocketMaster and Socket over real loopback sockets.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "socket/CSocketMaster.h"
#include "socket/Socket.h"
#include "tests/socket/SocketTestSupport.h"

namespace norvela::testing {
namespace {

class UdpTest : public SocketTest {
protected:
    // A UDP socket bound with no arguments, aimed at port on 127.0.0.1.
    static void Open(CSocketMaster& ws, int port) {
        ws.Protocol(sckUDPProtocol);
        ws.Bind();
        ws.RemoteHost("127.0.0.1");
        ws.RemotePort(port);
    }
};

TEST_F(UdpTest, BindWithoutArgumentsAndCloseAgain) {
    CSocketMaster ws;
    ws.Protocol(sckUDPProtocol);
    ws.Bind();
    EXPECT_EQ(ws.State(), sckOpen);
    EXPECT_EQ(ws.LocalIP(), "0.0.0.0");
    EXPECT_GT(ws.LocalPort(), 0);
    EXPECT_NE(modSocketMaster::MessageWindow(), 0);

    // The chosen port is really the socket's: a datagram sent there arrives.
    UdpPeer peer;
    int bytesTotal = 0;
    ws.Events.DataArrival = [&](std::int32_t n) { bytesTotal = n; };
    peer.SendTo(ws.LocalPort(), "abc");
    EXPECT_TRUE(RunUntil([&] { return bytesTotal == 3; }));

    ws.CloseSck();
    EXPECT_EQ(ws.State(), sckClosed);
    EXPECT_EQ(ws.LocalPort(), 0);  // the set LocalPort again
    EXPECT_EQ(ws.SocketHandle(), -1);
    EXPECT_EQ(modSocketMaster::MessageWindow(), 0);
    EXPECT_EQ(ws.Protocol(), sckUDPProtocol);
}

TEST_F(UdpTest, LocalIPReadsTheMachineAddressWhenNotBound) {
    REQUIRE_PRIVATE_NETWORK();
    CSocketMaster ws;
    ws.Protocol(sckUDPProtocol);
    std::string machine = ws.LocalIP();
    EXPECT_FALSE(machine.empty());
    ws.Bind();
    EXPECT_EQ(ws.LocalIP(), "0.0.0.0");
    ws.CloseSck();
    EXPECT_EQ(ws.LocalIP(), machine);
}

TEST_F(UdpTest, SettersAndMethodsRefuseTheWrongState) {
    CSocketMaster ws;
    ws.Protocol(sckUDPProtocol);
    ws.Bind();
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
        const char* source;
    };
    const std::vector<Case> cases = {
        {"second Bind", [&] { ws.Bind(); }, 40020, "CSocketMaster.Bind"},
        {"Protocol while bound", [&] { ws.Protocol(0); }, 40020, "CSocketMaster.Protocol"},
        {"LocalPort while bound", [&] { ws.LocalPort(5); }, 40020, "CSocketMaster.LocalPort"},
        {"RemotePort 65536", [&] { ws.RemotePort(65536); }, 40014, "CSocketMaster.RemotePort"},
        {"RemotePort -1", [&] { ws.RemotePort(-1); }, 40014, "CSocketMaster.RemotePort"},
        {"Connect while open", [&] { ws.Connect(); }, 40020, "CSocketMaster.Connect"},
    };
    for (const Case& c : cases) {
        SocketError error = RaisedBy(c.call);
        EXPECT_EQ(error.Number(), c.number) << c.what;
        EXPECT_EQ(error.Source(), c.source) << c.what;
    }
    EXPECT_EQ(RaisedBy([&] { ws.Bind(); }).Description(), "Invalid operation at current state");
    EXPECT_EQ(RaisedBy([&] { ws.RemotePort(65536); }).Description(),
              "The argument passed to a function was not in the correct format or in the "
              "specified range.");
    // UDP accepts a new destination in any state; RemotePort 0 is a valid value.
    ws.RemoteHost("127.0.0.1");
    ws.RemotePort(0);
    EXPECT_EQ(ws.State(), sckOpen);
    EXPECT_EQ(ws.RemotePort(), 0);

    CSocketMaster closed;
    closed.Protocol(sckUDPProtocol);
    Variant data;
    EXPECT_EQ(RaisedBy([&] { closed.GetData(data); }).Number(), 40006);
    EXPECT_EQ(RaisedBy([&] { closed.PeekData(data); }).Source(), "CSocketMaster.PeekData");
    closed.CloseSck();  // never had a socket: nothing changes
    EXPECT_EQ(closed.State(), sckClosed);
}

TEST_F(UdpTest, SendsAndReceivesTextsAndNamesTheSender) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::string request("\xB7Vorn_A_1", 9);  // any first byte goes out unchanged
    ws.SendData(request);
    int wsPort = 0;
    EXPECT_EQ(peer.Receive(&wsPort), request);
    EXPECT_EQ(wsPort, ws.LocalPort());

    std::vector<std::string> received;
    ws.Events.DataArrival = [&](std::int32_t bytesTotal) {
        Variant text{std::string()};
        ws.GetData(text);
        EXPECT_EQ(static_cast<std::int32_t>(text.AsString().size()), bytesTotal);
        received.push_back(text.AsString());
    };
    ws.RemoteHost("");  // GetData names the sender, not the destination
    ws.RemotePort(1);
    peer.SendTo(ws.LocalPort(), "12.12.2026;12:00;-3,5");
    ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0], "12.12.2026;12:00;-3,5");
    EXPECT_EQ(ws.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(ws.RemotePort(), peer.Port());
    EXPECT_EQ(ws.RemoteHost(), "");

    // Empty text sends nothing and raises nothing.
    ws.RemoteHost("127.0.0.1");
    ws.RemotePort(peer.Port());
    ws.SendData(std::string());
    ws.SendData("next");
    EXPECT_EQ(peer.Receive(), "next");
}

TEST_F(UdpTest, FixedSizeKindsTravelAsTheirBytes) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    ws.SendData(Variant(std::int32_t{0x01020304}));
    EXPECT_EQ(peer.Receive(), std::string("\x04\x03\x02\x01", 4));
    ws.SendData(Variant::Boolean(true));
    EXPECT_EQ(peer.Receive(), std::string("\xFF\xFF", 2));

    // Each kind comes back as the same value when read into a variable of that kind.
    const std::vector<Variant> values = {
        Variant(std::int16_t{-2}),
        Variant(std::int32_t{123456}),
        Variant(1.5f),
        Variant(-2.25),
        Variant::Currency(-12345678),
        Variant::Date(46000.5),
        Variant::Boolean(true),
        Variant(std::uint8_t{200}),
        Variant(Bytes{0, 1, 2}),
    };
    ws.RemotePort(ws.LocalPort());  // to itself
    for (const Variant& value : values) {
        Variant got = Variant::OfKind(value.Kind());
        bool arrived = false;
        ws.Events.DataArrival = [&](std::int32_t) {
            ws.GetData(got);
            arrived = true;
        };
        ws.SendData(value);
        ASSERT_TRUE(RunUntil([&] { return arrived; })) << value.Kind();
        EXPECT_EQ(got, value) << value.Kind();
    }
}

TEST_F(UdpTest, ShortDatagramLeavesAFixedSizeVariableAndIsDropped) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<std::int32_t> values;
    ws.Events.DataArrival = [&](std::int32_t) {
        Variant value(std::int32_t{7});
        ws.GetData(value);
        values.push_back(value.AsLong());
    };
    peer.SendTo(ws.LocalPort(), "abc");  // 3 bytes: too short for 32 bits
    ASSERT_TRUE(RunUntil([&] { return values.size() == 1; }));
    peer.SendTo(ws.LocalPort(), std::string("\x01\x00\x00\x00", 4));
    ASSERT_TRUE(RunUntil([&] { return values.size() == 2; }));
    EXPECT_EQ(values, (std::vector<std::int32_t>{7, 1}));
}

TEST_F(UdpTest, MaxLenRules) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<SocketError> errors;
    std::vector<Variant> data;
    std::function<void()> read;
    ws.Events.DataArrival = [&](std::int32_t) {
        try {
            read();
        } catch (const SocketError& error) {
            errors.push_back(error);
        }
    };
    auto deliver = [&](const std::string& datagram) {
        std::size_t before = data.size() + errors.size();
        peer.SendTo(ws.LocalPort(), datagram);
        return RunUntil([&] { return data.size() + errors.size() > before; });
    };

    // maxLen 0: data set empty, the datagram discarded, 10040 raised.
    read = [&] {
        Variant got(std::string("old"));
        try {
            ws.GetData(got, {}, Variant(std::int32_t{0}));
        } catch (...) {
            data.push_back(got);
            throw;
        }
    };
    ASSERT_TRUE(deliver("hello"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Number(), 10040);
    EXPECT_EQ(errors[0].Description(), "Message too long.");
    EXPECT_EQ(errors[0].Source(), "CSocketMaster.RecvData");
    EXPECT_EQ(data.back(), Variant(std::string()));
    EXPECT_EQ(ws.BytesReceived(), 0);

    // A maxLen shorter than the datagram gives its first bytes, then 10040.
    read = [&] {
        Variant got;
        try {
            ws.GetData(got, {}, Variant(std::int32_t{3}));
        } catch (...) {
            data.push_back(got);
            throw;
        }
    };
    ASSERT_TRUE(deliver("hello"));
    EXPECT_EQ(errors.back().Number(), 10040);
    EXPECT_EQ(data.back(), Variant(Bytes{'h', 'e', 'l'}));

    // A maxLen that is not a number receives the count; varType receives the kind of
    // a variable that already holds a value.
    Variant maxLen("all");
    std::int32_t varType = 0;
    read = [&] {
        Variant got(std::string("x"));
        ws.GetData(got, varType, maxLen);
        data.push_back(got);
    };
    ASSERT_TRUE(deliver("hello"));
    EXPECT_EQ(data.back(), Variant("hello"));
    EXPECT_EQ(maxLen, Variant(std::int32_t{5}));
    EXPECT_EQ(varType, Variant::vbString);

    // Negative maxLen and unknown kinds are refused.
    read = [&] {
        Variant got;
        std::int32_t kind = 20;
        std::size_t before = errors.size();
        try {
            ws.PeekData(got, {}, Variant(std::int32_t{-1}));
        } catch (const SocketError& error) {
            errors.push_back(error);
        }
        try {
            ws.GetData(got, kind);
        } catch (const SocketError& error) {
            errors.push_back(error);
        }
        EXPECT_EQ(errors.size(), before + 2);
        data.push_back(got);
    };
    ASSERT_TRUE(deliver("x"));
    EXPECT_EQ(errors[errors.size() - 2].Number(), 40014);
    EXPECT_EQ(errors[errors.size() - 2].Source(), "CSocketMaster.PeekData");
    EXPECT_EQ(errors.back().Number(), 40018);
    EXPECT_EQ(errors.back().Description(), "Unsupported variant type.");
}

// Port and maxLen texts are numbers only when they read as decimal numbers: "inf",
// "nan" and hexadecimal forms are not, and a value that is no number at all is never in
// range.
TEST_F(UdpTest, PortAndMaxLenTextsMustBeDecimalNumbers) {
    struct Case {
        Variant port;
        int bindError;  // 0: binds
        int connectError;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {Variant("inf"), 40018, 40018},
        {Variant("-inf"), 40018, 40018},
        {Variant("nan"), 40018, 40018},
        {Variant("0x50"), 40018, 40018},
        {Variant("80abc"), 40018, 40018},
        {Variant("1,5"), 40018, 40018},
        {Variant(nan), 40014, 40014},
        {Variant(std::numeric_limits<double>::infinity()), 40014, 40014},
        {Variant("70000"), 40014, 40014},
        {Variant(" 0 "), 0, 40014},
    };
    for (const Case& c : cases) {
        const std::string what = c.port.Kind() == Variant::vbString ? c.port.AsString() : "double";
        CSocketMaster ws;
        ws.Protocol(sckUDPProtocol);
        if (c.bindError != 0) {
            SocketError error = RaisedBy([&] { ws.Bind(c.port); });
            EXPECT_EQ(error.Number(), c.bindError) << what;
            EXPECT_EQ(error.Source(), "CSocketMaster.BindInternal") << what;
        } else {
            ws.Bind(c.port);
            EXPECT_EQ(ws.State(), sckOpen) << what;
        }
        CSocketMaster tcp;
        SocketError error = RaisedBy([&] { tcp.Connect("127.0.0.1", c.port); });
        EXPECT_EQ(error.Number(), c.connectError) << what;
        EXPECT_EQ(error.Source(), "CSocketMaster.Connect") << what;
        EXPECT_EQ(tcp.State(), sckClosed) << what;
    }

    // A maxLen that is no decimal number receives the count and takes the datagram.
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<std::string> got;
    Variant maxLen("nan");
    ws.Events.DataArrival = [&](std::int32_t) {
        Variant text{std::string()};
        ws.GetData(text, {}, maxLen);
        got.push_back(text.AsString());
    };
    peer.SendTo(ws.LocalPort(), "hello");
    ASSERT_TRUE(RunUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], "hello");
    EXPECT_EQ(maxLen, Variant(std::int32_t{5}));
}

// maxLen 0 on UDP: a variable without a value becomes an empty array of bytes even when
// text was asked for.
TEST_F(UdpTest, MaxLenZeroGivesAnEmptyArrayOfBytes) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<Variant> got;
    ws.Events.DataArrival = [&](std::int32_t) {
        Variant data;
        std::int32_t varType = Variant::vbString;
        try {
            ws.GetData(data, varType, Variant(std::int32_t{0}));
        } catch (const SocketError& error) {
            EXPECT_EQ(error.Number(), 10040);
        }
        got.push_back(data);
    };
    peer.SendTo(ws.LocalPort(), "hello");
    ASSERT_TRUE(RunUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], Variant(Bytes()));
}

// Design-time properties are stored as decimal text and read back the same way; a stored
// text that is no whole number in range is refused, not read as some other number.
TEST_F(UdpTest, DesignTimePropertiesAreDecimalText) {
    const Socket::PropertyBag bag = {{"LocalPort", "8080"},
                                     {"Protocol", "1"},
                                     {"RemoteHost", "host"},
                                     {"RemotePort", "25002"},
                                     {"Tag", "a tag"}};
    {
        Socket ws;
        ws.ReadProperties(bag);
        EXPECT_EQ(ws.LocalPort(), 8080);
        EXPECT_EQ(ws.Protocol(), sckUDPProtocol);
        EXPECT_EQ(ws.RemotePort(), 25002);
        EXPECT_EQ(ws.WriteProperties(), bag);
    }
    for (const char* text : {"0x50", "80abc", "1.5", "99999999999", "", "inf"}) {
        Socket ws;
        SocketError error = RaisedBy([&] { ws.ReadProperties({{"RemotePort", text}}); });
        EXPECT_EQ(error.Number(), 40014) << text;
        EXPECT_EQ(error.Source(), "Socket.ReadProperties") << text;
        EXPECT_EQ(ws.RemotePort(), 0) << text;
    }
}

TEST_F(UdpTest, PeekLeavesTheDatagramForGetData) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<std::string> seen;
    ws.Events.DataArrival = [&](std::int32_t) {
        Variant peeked{std::string()}, taken{std::string()};
        ws.PeekData(peeked);
        ws.GetData(taken);
        seen = {peeked.AsString(), taken.AsString()};
    };
    peer.SendTo(ws.LocalPort(), "temp");
    ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"temp", "temp"}));
}

TEST_F(UdpTest, BadDestinationsRaiseAndDropTheDatagram) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    ws.RemoteHost("");
    SocketError error = RaisedBy([&] { ws.SendData("lost"); });
    EXPECT_EQ(error.Number(), 10047);
    EXPECT_EQ(error.Description(), "Address family not supported by protocol family.");
    EXPECT_EQ(error.Source(), "CSocketMaster.SendBufferedDataUDP");
    EXPECT_EQ(ws.State(), sckOpen);
    ws.RemoteHost("127.0.0.1");
    ws.SendData("kept");
    EXPECT_EQ(peer.Receive(), "kept");  // "lost" did not stay queued
    ws.RemoteHost("");                  // the address used last is not kept for it
    EXPECT_EQ(RaisedBy([&] { ws.SendData("lost"); }).Number(), 10047);
}

TEST_F(UdpTest, UnresolvableHostRaisesInvalidArgument) {
    REQUIRE_PRIVATE_NETWORK();
    CSocketMaster ws;
    ws.Protocol(sckUDPProtocol);
    ws.RemoteHost("no-such-host.invalid");
    ws.RemotePort(25002);
    SocketError error = RaisedBy([&] { ws.SendData("x"); });
    EXPECT_EQ(error.Number(), 40014);
    EXPECT_EQ(error.Description(), "Invalid argument");
    EXPECT_EQ(ws.State(), sckOpen);  // SendData bound the socket first
}

TEST_F(UdpTest, HandlerThatDoesNotReadLosesTheDatagramAndCausesNoBusyLoop) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<std::int32_t> totals;
    ws.Events.DataArrival = [&](std::int32_t bytesTotal) { totals.push_back(bytesTotal); };
    peer.SendTo(ws.LocalPort(), "one");
    ASSERT_TRUE(RunUntil([&] { return totals.size() == 1; }));
    peer.SendTo(ws.LocalPort(), "three");
    ASSERT_TRUE(RunUntil([&] { return totals.size() == 2; }));
    EXPECT_EQ(totals, (std::vector<std::int32_t>{3, 5}));

    std::uint64_t wakeUps = pump.WakeUps();
    RunFor(100);
    EXPECT_EQ(pump.WakeUps(), wakeUps) << "an idle socket woke the pump";
}

// A handler that only peeks and then lets events through (as a dialog would) hears of
// the same datagram again, since the socket still holds it; once taken, it is gone.
TEST_F(UdpTest, PeekedDatagramIsOfferedAgainToANestedWait) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<std::string> seen;
    bool waiting = false;
    ws.Events.DataArrival = [&](std::int32_t bytesTotal) {
        Variant text{std::string()};
        if (waiting || !seen.empty()) {
            ws.GetData(text);
            seen.push_back("get " + text.AsString() + " " + std::to_string(bytesTotal));
            return;
        }
        ws.PeekData(text);
        seen.push_back("peek " + text.AsString() + " " + std::to_string(bytesTotal));
        waiting = true;
        RunUntil([&] { return seen.size() == 2; });
        waiting = false;
    };
    peer.SendTo(ws.LocalPort(), "once");
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 2; }));
    peer.SendTo(ws.LocalPort(), "next");
    ASSERT_TRUE(RunUntil([&] { return seen.size() == 3; }));
    RunFor(50);
    EXPECT_EQ(seen, (std::vector<std::string>{"peek once 4", "get once 4", "get next 4"}));
}

// A datagram that comes in while the handler runs (the reply to a request it sent, say)
// is not the one the handler took: it must get its own DataArrival, not be dropped.
TEST_F(UdpTest, DatagramArrivingDuringTheHandlerIsKept) {
    UdpPeer peer;
    CSocketMaster ws;
    Open(ws, peer.Port());
    std::vector<std::string> got;
    ws.Events.DataArrival = [&](std::int32_t) {
        Variant text{std::string()};
        ws.GetData(text);
        got.push_back(text.AsString());
        if (got.size() == 1) {
            peer.SendTo(ws.LocalPort(), "reply");  // queued at once on loopback
        }
    };
    peer.SendTo(ws.LocalPort(), "data");
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"data", "reply"}));
}

// The client's recovery: its Error handler closes and binds again from inside SendData.
TEST_F(UdpTest, ErrorHandlerClosesAndBindsAgainInsideSendData) {
    UdpPeer peer;
    Socket ws;
    ws.Protocol(sckUDPProtocol);
    ws.Bind();
    ws.RemoteHost("127.0.0.1");
    ws.RemotePort(peer.Port());
    int oldPort = ws.LocalPort();
    struct Seen {
        int number;
        std::string description;
        int sCode;
        std::string source;
        std::string helpFile;
        int helpContext;
        bool cancelDisplay;
    };
    std::vector<Seen> seen;
    ws.Events.Error = [&](std::int16_t number, std::string& description, std::int32_t sCode,
                          const std::string& source, const std::string& helpFile,
                          std::int32_t helpContext, bool& cancelDisplay) {
        seen.push_back({number, description, sCode, source, helpFile, helpContext, cancelDisplay});
        EXPECT_EQ(ws.State(), sckError);
        ws.CloseSck();
        ws.Bind();
    };
    std::vector<std::string> shown;
    modSocketMaster::SetErrorMessageBox([&](const std::string& text, const std::string& title) {
        shown.push_back(title + "|" + text);
    });

    ws.SendData(std::string(70000, 'x'));  // too long for one datagram: sendto fails
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].number, 10040);
    EXPECT_EQ(seen[0].description, "Message too long.");
    EXPECT_EQ(seen[0].sCode, 0);
    EXPECT_EQ(seen[0].source, "CSocketMaster.SendBufferedDataUDP");
    EXPECT_EQ(seen[0].helpFile, "");
    EXPECT_EQ(seen[0].helpContext, 0);
    EXPECT_TRUE(seen[0].cancelDisplay);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ws.State(), sckOpen);
    EXPECT_NE(ws.LocalPort(), oldPort);
    ws.SendData("after");
    EXPECT_EQ(peer.Receive(), "after");

    // A handler that clears CancelDisplay gets the message box, with the table's text
    // even when it changed Description.
    ws.Events.Error = [&](std::int16_t, std::string& description, std::int32_t, const std::string&,
                          const std::string&, std::int32_t, bool& cancelDisplay) {
        description = "changed";
        cancelDisplay = false;
    };
    ws.SendData(std::string(70000, 'x'));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"CSocketMaster.SendBufferedDataUDP|Message too long."}));
    EXPECT_EQ(ws.State(), sckError);
    modSocketMaster::SetErrorMessageBox(nullptr);
}

TEST_F(UdpTest, HandlersMayCloseOrDestroyTheSocket) {
    UdpPeer peer;
    auto ws = std::make_unique<Socket>();
    ws->Protocol(sckUDPProtocol);
    ws->Bind();
    int port = ws->LocalPort();

    int arrivals = 0;
    ws->Events.DataArrival = [&](std::int32_t) {
        ++arrivals;
        ws->CloseSck();  // DropDatagram then runs on no socket
    };
    peer.SendTo(port, "a");
    ASSERT_TRUE(RunUntil([&] { return arrivals == 1; }));
    EXPECT_EQ(ws->State(), sckClosed);

    ws->Bind();
    port = ws->LocalPort();
    ws->Events.DataArrival = [&](std::int32_t) {
        ++arrivals;
        ws.reset();
    };
    peer.SendTo(port, "b");
    ASSERT_TRUE(RunUntil([&] { return arrivals == 2; }));
    EXPECT_EQ(ws, nullptr);
    EXPECT_EQ(modSocketMaster::MessageWindow(), 0);

    // Destroyed from inside the Error event raised in SendData.
    ws = std::make_unique<Socket>();
    ws->Protocol(sckUDPProtocol);
    ws->RemoteHost("127.0.0.1");
    ws->RemotePort(peer.Port());
    ws->Events.Error = [&](std::int16_t, std::string&, std::int32_t, const std::string&,
                           const std::string&, std::int32_t, bool&) { ws.reset(); };
    ws->SendData(std::string(70000, 'x'));
    EXPECT_EQ(ws, nullptr);
}

}  // namespace
}  // namespace norvela::testing
