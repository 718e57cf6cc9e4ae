// The plain peers of the socket tests over POSIX sockets.
#include "tests/socket/SocketTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace norvela::testing {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads back the address the socket is bound to and returns its port in host order, which is how a
// bind to port 0 learns the port it got.
int PortOf(int fd) {
    sockaddr_in address{};
    socklen_t len = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len);
    return ntohs(address.sin_port);
}

}  // namespace

// Asks the system for its interfaces and answers true only when every name is "lo"; the answer is
// false when the list cannot be obtained.
bool OnlyLoopback() {
    struct if_nameindex* names = ::if_nameindex();
    if (names == nullptr) {
        return false;
    }
    bool onlyLoopback = true;
    // The list ends at the entry whose if_index is 0.
    for (struct if_nameindex* it = names; it->if_index != 0; ++it) {
        if (std::strcmp(it->if_name, "lo") != 0) {
            onlyLoopback = false;
        }
    }
    ::if_freenameindex(names);
    return onlyLoopback;
}

// The peer is bound to a port the system chooses on loopback, and port_ records that port.
UdpPeer::UdpPeer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    port_ = PortOf(fd_);
}

UdpPeer::~UdpPeer() {
    ::close(fd_);
}

void UdpPeer::SendTo(int port, const std::string& bytes) const {
    sockaddr_in to = Loopback(port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Waits up to timeoutMs for a datagram; both a timeout and a failed poll give an empty string, as
// does an empty datagram.
std::string UdpPeer::Receive(int* fromPort, int timeoutMs) const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return "";
    }
    // 70000 bytes is more than the largest UDP payload over IPv4 (65507), so a datagram is read
    // whole.
    char buffer[70000];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    // fromPort may be null when the caller does not want the sender's port.
    if (fromPort) {
        *fromPort = ntohs(from.sin_port);
    }
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// dup2 makes the descriptor number refer to /dev/null, a file that is not a socket.
void PutNonSocketUnder(int handle) {
    // The handle stays taken, so nothing else can come to use it meanwhile.
    int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, handle);
    ::close(devNull);
}

int NewTcpSocket() {
    return ::socket(AF_INET, SOCK_STREAM, 0);
}

// Connects in blocking mode to the given loopback port; on failure the socket is closed and -1 is
// returned.
int ConnectTcp(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A send may take fewer bytes than offered, so this loops from the first unsent byte; it stops
// without reporting on an error or a return of 0.
void SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer return -1 instead of raising SIGPIPE and
        // ending the test program.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Returns the recv result as it is: the byte count, 0 when the peer has closed, or -1 on an error.
int ReceiveSome(int fd, char* buffer, int length) {
    return static_cast<int>(::recv(fd, buffer, static_cast<std::size_t>(length), 0));
}

void CloseFd(int fd) {
    ::close(fd);
}

// Binds to port 0 so the system picks a port, reads that port and closes the socket; the port was
// free when it was picked.
int UnusedTcpPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int port = PortOf(fd);
    ::close(fd);
    return port;
}

}  // namespace norvela::testing
