// Windows platform pieces of the client: the command line of the notice program and the
// UDP adapter of NorvelaX on loopback (the timers: WinTimerContractTest.cpp).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include "client/socket/modSocketMaster.h"
#include "client/win/WinProgramLauncher.h"
#include "client/win/norvelax/WinsockUdpSocket.h"
#include "common/win/WideText.h"
#include "tests/client/win/WinTestSupport.h"

namespace norvela::testing {
namespace {

TEST(CommandLine, EveryArgumentReadsBackUnchanged) {
    // Covers the arguments where Windows quoting rules matter: an empty one, spaces, an inner
    // quote, a trailing backslash, backslashes before a quote, a tab, a path ending in a
    // backslash, and non-ASCII text.
    const std::vector<std::string> arguments{"/v1.09",     "",
                                             "two words",  "quote\"inside",
                                             "trailing\\", "back\\\\slashes\\\"quote",
                                             "tab\there",  "C:\\Program Files\\Norvela\\",
                                             "кириллица"};
    const std::string program = "C:\\Program Files\\Norvela\\Brisnel.dll";
    const std::string line = BuildCommandLine(program, arguments);
    int count = 0;
    // Parses the line back with the system's own splitter. Widen and Narrow carry the UTF-8 text
    // to UTF-16 and back.
    wchar_t** parsed = CommandLineToArgvW(Widen(line).c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    // One more than the arguments, because the program itself is entry 0.
    ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1) << line;
    EXPECT_EQ(Narrow(parsed[0]), program);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        EXPECT_EQ(Narrow(parsed[i + 1]), arguments[i]) << line;
    }
    // The array from CommandLineToArgvW is freed with LocalFree.
    LocalFree(parsed);
    // In the plain case the program is quoted and a simple argument stays bare.
    EXPECT_EQ(BuildCommandLine("C:\\N\\Brisnel.dll", {"/v1.09"}), "\"C:\\N\\Brisnel.dll\" /v1.09");
}

TEST(CommandLine, MissingProgramIsReportedNotStarted) {
    WinProgramLauncher launcher;
    // FileExists is false both for a missing path and for a folder.
    EXPECT_FALSE(launcher.FileExists("C:\\no such folder\\Brisnel.dll"));
    EXPECT_FALSE(launcher.FileExists("C:\\windows"));  // a folder is not a program
    // Starting a missing program throws instead of returning quietly.
    EXPECT_THROW(launcher.StartDetached("C:\\no such folder\\Brisnel.dll", {"/v1.09"}),
                 std::runtime_error);
}

// A peer on loopback that answers with raw Winsock calls.
class Peer {
public:
    // Starts Winsock and binds a UDP socket to loopback on port 0, so the system picks a free
    // port, which is then read back. The 5-second receive timeout makes a lost datagram fail the
    // test instead of hanging it.
    Peer() {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        int length = sizeof local;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length);
        port_ = ntohs(local.sin_port);
        DWORD timeout = 5000;
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout);
    }
    // WSACleanup balances the WSAStartup in the constructor.
    ~Peer() {
        closesocket(socket_);
        WSACleanup();
    }
    int Port() const { return port_; }
    // Receives one datagram and answers each reply to its sender.
    std::string ReceiveAndAnswer(const std::vector<std::string>& replies) {
        char buffer[2048];
        sockaddr_in from{};
        int length = sizeof from;
        // On a timeout or error got is negative, and an empty string is returned.
        const int got = recvfrom(socket_, buffer, sizeof buffer, 0,
                                 reinterpret_cast<sockaddr*>(&from), &length);
        for (const std::string& reply : replies) {
            // Each reply goes to the address the datagram came from, so it reaches the socket
            // under test.
            sendto(socket_, reply.data(), static_cast<int>(reply.size()), 0,
                   reinterpret_cast<sockaddr*>(&from), length);
        }
        return got < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(got));
    }

private:
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = 0;
};

TEST(WinsockUdpSocket, SendsOneDatagramAndAnnouncesEachReplyWithItsLength) {
    Peer peer;
    WinsockUdpSocket socket;
    socket.SetProtocol(SocketProtocol::Udp);
    socket.Bind();
    std::vector<Datagram> fetched;
    std::vector<std::int32_t> announced;
    socket.DataArrival = [&](std::int32_t bytes) {
        announced.push_back(bytes);
        // The handler fetches every reply except the 3-byte one, to show that an announced
        // datagram that is not fetched does not block the ones behind it.
        if (bytes != 3) {  // the 3-byte reply is left alone: discarded
            fetched.push_back(socket.GetData());
        }
    };
    socket.SetRemoteHost("127.0.0.1");
    socket.SetRemotePort(peer.Port());
    // Four bytes, including a NUL and 0xff, must reach the peer unchanged.
    socket.SendData(std::string("tx\0\xff", 4));
    EXPECT_EQ(socket.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(peer.ReceiveAndAnswer({"07.12.2012 09:24 -7.4", "abc", "1.09", ""}),
              std::string("tx\0\xff", 4));
    // Replies arrive through the thread's message queue, so messages are pumped until all four are
    // announced.
    ASSERT_TRUE(PumpUntil([&] { return announced.size() == 4; }));
    // Each announcement carries its datagram's length, and the empty datagram is announced with 0.
    EXPECT_EQ(announced, (std::vector<std::int32_t>{21, 3, 4, 0}));
    ASSERT_EQ(fetched.size(), 3u);
    EXPECT_EQ(fetched[0].Data, "07.12.2012 09:24 -7.4");
    EXPECT_EQ(fetched[0].FromIP, "127.0.0.1");
    EXPECT_EQ(fetched[0].FromPort, peer.Port());
    EXPECT_EQ(fetched[1].Data, "1.09");  // not the discarded "abc"
    EXPECT_EQ(fetched[2].Data, "");
}

// The numbers and the texts are those of the socket component, so that both builds of
// the client say the same (not the system's texts in the user's language).
TEST(WinsockUdpSocket, FailuresAreRaisedWithTheirWinsockNumbersAndTheComponentsTexts) {
    WinsockUdpSocket socket;
    socket.SetRemoteHost("127.0.0.1");
    socket.SetRemotePort(25002);
    try {
        // Sending before Bind raises WSAENOTSOCK, with the same text the socket component gives
        // for that number.
        socket.SendData("v");  // not bound
        ADD_FAILURE() << "no failure";
    } catch (const SocketFailure& failure) {
        EXPECT_EQ(failure.Number(), WSAENOTSOCK);
        EXPECT_EQ(failure.what(), modSocketMaster::WinsockErrorText(WSAENOTSOCK));
    }
    try {
        // Only UDP is accepted, and TCP raises a protocol error.
        socket.SetProtocol(SocketProtocol::Tcp);
        ADD_FAILURE() << "no failure";
    } catch (const SocketFailure& failure) {
        EXPECT_EQ(failure.Number(), WSAEPROTONOSUPPORT);
        EXPECT_EQ(std::string(failure.what()), "Protocol not supported.");
    }
    socket.Bind();
    socket.SetRemoteHost("no-such-host.invalid");
    try {
        socket.SendData("v");
        ADD_FAILURE() << "no failure";
    } catch (const SocketFailure& failure) {
        EXPECT_EQ(failure.Number(), WSAHOST_NOT_FOUND);
        EXPECT_EQ(std::string(failure.what()), "Host not found.");
    }
    // A failed lookup leaves no remote address behind.
    EXPECT_EQ(socket.RemoteHostIP(), "");
}

}  // namespace
}  // namespace norvela::testing
