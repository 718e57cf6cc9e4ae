// The engine: lifetime, message window, route tables, router and helpers.
#include <memory>
#include <string>
#include <vector>

#include "socket/CSocketMaster.h"
#include "socket/Winsock.h"
#include "tests/socket/SocketTestSupport.h"

namespace norvela::testing {
namespace {

using namespace modSocketMaster;

// Fixture that inherits the pump from SocketTest and adds a maker for bound UDP objects.
class EngineTest : public SocketTest {
protected:
    // Binding a UDP object registers its socket, which needs the message window. The object is
    // returned by unique_ptr so a test can destroy it at a chosen point.
    static std::unique_ptr<CSocketMaster> BoundUdp() {
        auto ws = std::make_unique<CSocketMaster>();
        ws->Protocol(sckUDPProtocol);
        ws->Bind();
        return ws;
    }
};

// WinsockStarted stays true while any object lives, and UserCount counts those objects; creating
// objects alone makes no window.
TEST_F(EngineTest, StartsOnceAndCreatesTheWindowOnlyForSockets) {
    EXPECT_FALSE(WinsockStarted());
    {
        CSocketMaster a;
        EXPECT_TRUE(WinsockStarted());
        {
            CSocketMaster b;
            EXPECT_EQ(UserCount(), 2);
        }
        EXPECT_TRUE(WinsockStarted());
        EXPECT_EQ(MessageWindow(), 0);  // no socket, no window
    }
    EXPECT_FALSE(WinsockStarted());
    EXPECT_EQ(UserCount(), 0);
}

// Closing the only socket tears down the window and empties the route table. Binding again must
// make a new window with a new handle. The datagram proves that the new window really routes to
// the object.
TEST_F(EngineTest, WindowIsReplacedWhenTheOnlySocketClosesAndBindsAgain) {
    UdpPeer peer;
    auto ws = BoundUdp();
    std::int32_t first = MessageWindow();
    EXPECT_NE(first, 0);
    ws->CloseSck();
    EXPECT_EQ(MessageWindow(), 0);
    EXPECT_TRUE(SocketRoutes().empty());
    ws->Bind();
    EXPECT_NE(MessageWindow(), 0);
    EXPECT_NE(MessageWindow(), first);
    bool arrived = false;
    ws->Events.DataArrival = [&](std::int32_t) { arrived = true; };
    peer.SendTo(ws->LocalPort(), "x");
    EXPECT_TRUE(RunUntil([&] { return arrived; }));
}

// Closing b frees its slot in place (key -1, no object), so the table keeps three entries. The
// next bind reuses index 1 instead of appending a fourth.
TEST_F(EngineTest, FreedRouteSlotsAreReusedAndTheTableNeverShrinks) {
    auto a = BoundUdp();
    auto b = BoundUdp();
    auto c = BoundUdp();
    ASSERT_EQ(SocketRoutes().size(), 3u);
    b->CloseSck();
    std::vector<RouteSlot> routes = SocketRoutes();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[1].key, -1);
    EXPECT_EQ(routes[1].object, nullptr);
    auto d = BoundUdp();
    routes = SocketRoutes();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[1].key, d->SocketHandle());
    EXPECT_EQ(routes[1].object, d.get());
    EXPECT_TRUE(IsSocketRegistered(d->SocketHandle()));
}

TEST_F(EngineTest, RouterDropsUnroutedMessagesAndSwallowsHandlerErrors) {
    UdpPeer peer;
    auto ws = BoundUdp();
    int arrivals = 0;
    ws->Events.DataArrival = [&](std::int32_t) {
        ++arrivals;
        // The router must catch this error; if it escaped, the pump would never reach arrivals ==
        // 1.
        throw SocketError(40006, "test", "raised inside a handler");
    };
    peer.SendTo(ws->LocalPort(), "x");
    ASSERT_TRUE(RunUntil([&] { return arrivals == 1; }));  // the error went nowhere

    // A message for a handle without a route reaches nobody; the routed one does.
    peer.SendTo(ws->LocalPort(), "y");
    RunFor(50);  // not read yet: the next notification waits for a read
    std::int32_t window = MessageWindow();
    // A handle 1000 above the real one has no route, so Router returns 0 and no event fires; the
    // same holds for a resolution message with the unknown key 4242.
    EXPECT_EQ(Router(window, SocketMessage, ws->SocketHandle() + 1000, FdRead), 0);
    EXPECT_EQ(Router(window, ResolveMessage, 4242, 0), 0);
    EXPECT_EQ(arrivals, 1);
    // The real handle delivers the "y" that has waited unread, which raises arrivals to 2.
    Router(window, SocketMessage, ws->SocketHandle(), FdRead);
    EXPECT_EQ(arrivals, 2);
}

TEST_F(EngineTest, OpeningASocketWithoutAPumpFails) {
    // With no pump, registering the socket fails during Bind with number 7, raised from
    // RegisterSocket. The pump is put back after the object is gone.
    SetEventPump(nullptr);
    {
        CSocketMaster ws;
        ws.Protocol(sckUDPProtocol);
        SocketError error = RaisedBy([&] { ws.Bind(); });
        EXPECT_EQ(error.Number(), 7);
        EXPECT_EQ(error.Source(), "modSocketMaster.RegisterSocket");
        EXPECT_EQ(error.Description(), "Out of memory");
    }
    SetEventPump(&pump);
}

TEST(EngineHelpers, ErrorTexts) {
    // Known Winsock numbers map to their texts; any number not in the table, such as 10059, 0 or
    // 40014, gives "Unknown error.".
    const std::vector<std::pair<int, const char*>> table = {
        {10004, "Interrupted function call."},
        {10022, "Invalid argument."},
        {10035, "Resource temporarily unavailable."},
        {10040, "Message too long."},
        {10047, "Address family not supported by protocol family."},
        {10048, "Address already in use."},
        {10061, "Connection refused."},
        {10093, "Successful WSAStartup not yet performed."},
        {11001, "Host not found."},
        {11004, "Valid name, no data record of requested type."},
        {10059, "Unknown error."},
        {0, "Unknown error."},
        {40014, "Unknown error."},
    };
    for (const auto& [number, text] : table) {
        EXPECT_EQ(WinsockErrorText(number), text) << number;
    }
}

TEST(EngineHelpers, DottedAddressTexts) {
    for (const char* text :
         {"0.0.0.0", "127.0.0.1", "10.0.100.9", "192.168.0.5", "255.255.255.255"}) {
        // Parsing and then formatting must give back the same dotted text, including the all-zero
        // and all-ones addresses.
        EXPECT_EQ(wsa::inet_ntoa(wsa::inet_addr(text)), text);
    }
}

TEST(EngineHelpers, WordsAndPorts) {
    // HiWordOf takes the upper 16 bits and LoWordOf the lower: 0xFFFF0001 splits into 65535 and 1,
    // and 10061 << 16 | 16 splits back into 10061 and 16.
    EXPECT_EQ(HiWordOf(static_cast<std::int32_t>(0xFFFF0001u)), 65535);
    EXPECT_EQ(LoWordOf(static_cast<std::int32_t>(0xFFFF0001u)), 1);
    EXPECT_EQ(HiWordOf(10061 << 16 | 16), 10061);
    EXPECT_EQ(LoWordOf(10061 << 16 | 16), 16);
    const std::vector<std::pair<int, int>> ports = {
        {0, 0}, {25002, 25002}, {32767, 32767}, {32768, -32768}, {65535, -1}};
    for (const auto& [port, value] : ports) {
        EXPECT_EQ(PortToShort(port), value) << port;
        EXPECT_EQ(ShortToPort(static_cast<std::int16_t>(value)), port) << port;
    }
}

}  // namespace
}  // namespace norvela::testing
