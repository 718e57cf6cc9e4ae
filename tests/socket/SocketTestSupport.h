#pragma once
// Shared pieces of the socket tests: a fixture that installs the platform's pump
// (TestPump: the poll pump, or the message loop on Windows), plain peers on 127.0.0.1
// written with the platform's own socket calls (posix/ and win/SocketPeers.cpp), and a
// check for raised errors.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "TestPump.h"  // posix/ or win/, as CMake picks
#include "socket/SocketError.h"
#include "socket/modSocketMaster.h"

namespace norvela::testing {

// True when this process sees no network interface but loopback (a private network
// namespace): tests that make the system look names up, which may ask a name server,
// run only there.
bool OnlyLoopback();

#define REQUIRE_PRIVATE_NETWORK()            \
    if (!::norvela::testing::OnlyLoopback()) \
    GTEST_SKIP() << "looks names up; run inside a private network namespace"

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override { modSocketMaster::SetEventPump(&pump); }
    void TearDown() override {
        EXPECT_EQ(modSocketMaster::UserCount(), 0) << "a socket object outlived the test";
        modSocketMaster::SetEventPump(nullptr);
    }
    bool RunUntil(const std::function<bool()>& done, int limitMs = 3000) {
        return pump.RunUntil(done, std::chrono::milliseconds(limitMs));
    }
    // Runs whatever arrives within the given time.
    void RunFor(int ms) {
        pump.RunUntil([] { return false; }, std::chrono::milliseconds(ms));
    }

    TestPump pump;
};

// A plain UDP socket on 127.0.0.1 with a system-chosen port.
class UdpPeer {
public:
    UdpPeer();
    ~UdpPeer();
    int Port() const { return port_; }
    void SendTo(int port, const std::string& bytes) const;
    // The next datagram and its sender's port; "" when nothing came in time.
    std::string Receive(int* fromPort = nullptr, int timeoutMs = 2000) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

// A new, unconnected TCP socket that no object has registered.
int NewTcpSocket();
// Makes handle name something that is not a socket, as far as the socket calls can tell.
void PutNonSocketUnder(int handle);
// A blocking TCP connection to 127.0.0.1:port (-1 on failure).
int ConnectTcp(int port);
void SendAll(int fd, const std::string& bytes);
// One blocking receive of at most length bytes: the count, 0 at the end of the stream.
int ReceiveSome(int fd, char* buffer, int length);
void CloseFd(int fd);
// A port on 127.0.0.1 that nothing listens on.
int UnusedTcpPort();

// Runs f and returns the SocketError it raised; fails the test when it raised none.
SocketError RaisedBy(const std::function<void()>& f);

}  // namespace norvela::testing
