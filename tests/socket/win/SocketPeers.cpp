// The plain peers of the socket tests over Windows Sockets.
#include "tests/socket/SocketTestSupport.h"

// System headers: winsock2.h before the others.
#include <winsock2.h>
// (kept apart so that sorting leaves the order)
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

namespace norvela::testing {
namespace {

// The peers work before and after any socket object: they keep Windows Sockets started
// for the whole test program.
void EnsureStarted() {
    // The static local is initialised once, on the first call, and WSAStartup asks for Windows
    // Sockets version 2.2; nothing here calls WSACleanup, so sockets stay usable to the end of the
    // program.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// Turns the int form that the shared test support passes around back into a SOCKET, going through
// unsigned so that widening adds no sign extension.
SOCKET Native(int fd) {
    return static_cast<SOCKET>(static_cast<unsigned>(fd));
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int PortOf(int fd) {
    sockaddr_in address{};
    int len = sizeof address;
    ::getsockname(Native(fd), reinterpret_cast<sockaddr*>(&address), &len);
    return ntohs(address.sin_port);
}

// Makes sure Windows Sockets is started before the first socket is created, then hands the handle
// back as an int.
int NewSocket(int type, int protocol) {
    EnsureStarted();
    return static_cast<int>(::socket(AF_INET, type, protocol));
}

}  // namespace

// Gives GetAdaptersAddresses a fixed 16384-byte area; if the call fails for any reason, including
// a list that does not fit, the answer is false.
bool OnlyLoopback() {
    ULONG size = 16384;
    std::vector<unsigned char> area(size);
    auto* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(area.data());
    if (::GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, adapters, &size) != NO_ERROR) {
        return false;
    }
    // Adapters form a linked list through Next, and every adapter must be a software loopback for
    // the answer to be true.
    for (auto* it = adapters; it != nullptr; it = it->Next) {
        if (it->IfType != IF_TYPE_SOFTWARE_LOOPBACK) {
            return false;
        }
    }
    return true;
}

// The peer is bound to a port the system chooses on loopback, and port_ records that port.
UdpPeer::UdpPeer() {
    fd_ = NewSocket(SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = Loopback(0);
    ::bind(Native(fd_), reinterpret_cast<sockaddr*>(&address), sizeof address);
    port_ = PortOf(fd_);
}

UdpPeer::~UdpPeer() {
    ::closesocket(Native(fd_));
}

void UdpPeer::SendTo(int port, const std::string& bytes) const {
    sockaddr_in to = Loopback(port);
    ::sendto(Native(fd_), bytes.data(), static_cast<int>(bytes.size()), 0,
             reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Waits up to timeoutMs for readable data; both a timeout and a WSAPoll failure give an empty
// string, as does an empty datagram.
std::string UdpPeer::Receive(int* fromPort, int timeoutMs) const {
    WSAPOLLFD p{Native(fd_), POLLRDNORM, 0};
    if (::WSAPoll(&p, 1, timeoutMs) <= 0) {
        return "";
    }
    // The 70000-byte buffer is placed on the heap and is larger than the largest UDP payload over
    // IPv4, so a datagram is read whole.
    std::vector<char> buffer(70000);
    sockaddr_in from{};
    int len = sizeof from;
    int n = ::recvfrom(Native(fd_), buffer.data(), static_cast<int>(buffer.size()), 0,
                       reinterpret_cast<sockaddr*>(&from), &len);
    // fromPort may be null when the caller does not want the sender's port.
    if (fromPort) {
        *fromPort = ntohs(from.sin_port);
    }
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

// Closing the socket leaves the handle value naming no socket at all.
void PutNonSocketUnder(int handle) {
    ::closesocket(Native(handle));
}

int NewTcpSocket() {
    return NewSocket(SOCK_STREAM, IPPROTO_TCP);
}

// Connects in blocking mode to the given loopback port; on failure the socket is closed and -1 is
// returned.
int ConnectTcp(int port) {
    int fd = NewTcpSocket();
    sockaddr_in address = Loopback(port);
    if (::connect(Native(fd), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::closesocket(Native(fd));
        return -1;
    }
    return fd;
}

// Loops because send may accept only part of the data: if 10 bytes are offered and 4 are taken,
// the next call sends 6 bytes from offset 4; an error or a return of 0 ends the loop without a
// report.
void SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        int n = ::send(Native(fd), bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Returns the recv result as it is: the byte count, 0 when the peer has closed, or SOCKET_ERROR.
int ReceiveSome(int fd, char* buffer, int length) {
    return ::recv(Native(fd), buffer, length, 0);
}

void CloseFd(int fd) {
    ::closesocket(Native(fd));
}

// Binds to port 0 so the system picks a port, reads that port and closes the socket; the port was
// free when it was picked.
int UnusedTcpPort() {
    int fd = NewTcpSocket();
    sockaddr_in address = Loopback(0);
    ::bind(Native(fd), reinterpret_cast<sockaddr*>(&address), sizeof address);
    int port = PortOf(fd);
    ::closesocket(Native(fd));
    return port;
}

}  // namespace norvela::testing
