// The plain loops the socket component is measured against, over Windows Sockets.
#include "bench/SocketBenchPeers.h"

// System headers: winsock2.h before windows.h.
#include <winsock2.h>
// (kept apart so that sorting leaves the order)
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

namespace norvela::bench {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binds to port 0 and reads back through getsockname the port the system chose, which goes out
// through port.
SOCKET BoundUdp(int* port) {
    SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a = Loopback(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}

// With FIONBIO on, send and recv return at once instead of waiting, which lets PlainTcp drive both
// ends from one thread.
void SetNonBlocking(SOCKET s) {
    u_long on = 1;
    ::ioctlsocket(s, FIONBIO, &on);
}

}  // namespace

struct EchoServer::Loop {
    // Members start in declaration order: port_ is zeroed, BoundUdp sets it, and thread_, declared
    // last, starts Run only once the socket and stop_ exist.
    Loop() : socket_(BoundUdp(&port_)), thread_([this] { Run(); }) {}
    ~Loop() {
        // recvfrom in Run blocks, so after stop_ is set an empty datagram to the echo port wakes
        // it to see the flag; the thread is joined before its socket is closed.
        stop_ = true;
        sockaddr_in a = Loopback(port_);
        SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        ::sendto(s, "", 0, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::closesocket(s);
        thread_.join();
        ::closesocket(socket_);
    }
    void Run() {
        const char reply[] = "12.12.2026;21:40;-3,5";
        char buffer[2048];
        while (!stop_) {
            sockaddr_in from{};
            int len = sizeof from;
            int n = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                               reinterpret_cast<sockaddr*>(&from), &len);
            // A zero-length datagram counts too (n is 0), so it gets the fixed reply as well.
            if (n >= 0) {
                ::sendto(socket_, reply, sizeof reply - 1, 0, reinterpret_cast<sockaddr*>(&from),
                         len);
            }
        }
    }
    int port_ = 0;
    SOCKET socket_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

EchoServer::EchoServer() : loop_(std::make_unique<Loop>()) {}
EchoServer::~EchoServer() = default;
int EchoServer::Port() const {
    // Set by BoundUdp in the Loop constructor, before the thread starts.
    return loop_->port_;
}

// Windows Sockets 2.2 must be started before any socket call; the arguments are unused here.
void StartPlatform(int&, char**) {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
}

double PlainUdp(int serverPort) {
    int port = 0;
    SOCKET s = BoundUdp(&port);
    sockaddr_in to = Loopback(serverPort);
    char buffer[2048];
    long trips = 0;
    auto start = Clock::now();
    // Each trip sends one request, waits up to 1000 ms for the socket to become readable and reads
    // one datagram; the rate is trips over elapsed seconds.
    while (Seconds(start) < kRoundSeconds) {
        ::sendto(s, kRequest.data(), static_cast<int>(kRequest.size()), 0,
                 reinterpret_cast<sockaddr*>(&to), sizeof to);
        WSAPOLLFD p{s, POLLRDNORM, 0};
        ::WSAPoll(&p, 1, 1000);
        sockaddr_in from{};
        int len = sizeof from;
        ::recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        ++trips;
    }
    double rate = static_cast<double>(trips) / Seconds(start);
    ::closesocket(s);
    return rate;
}

// With no Qt on this platform, the empty result makes RunUdp leave out the QUdpSocket figure.
std::optional<double> QtUdp(int) {
    return std::nullopt;
}

double PlainTcp(std::size_t volume) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    int len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    SOCKET sender = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ::connect(sender, reinterpret_cast<sockaddr*>(&a), sizeof a);
    SOCKET receiver = ::accept(listener, nullptr, nullptr);
    SetNonBlocking(sender);
    SetNonBlocking(receiver);
    std::vector<char> piece(kPiece, 'x');
    std::vector<char> buffer(128 << 10);
    // offset starts at kPiece so the first send wraps it to 0; the same piece goes out again and
    // again, each send taking up where a partial one stopped.
    std::size_t sent = 0, received = 0, offset = kPiece;
    auto start = Clock::now();
    while (received < volume) {
        // Write readiness is asked for only while bytes remain, so once all are sent the poll
        // waits on the receiver alone.
        WSAPOLLFD p[2] = {{sender, static_cast<short>(sent < volume ? POLLWRNORM : 0), 0},
                          {receiver, POLLRDNORM, 0}};
        ::WSAPoll(p, 2, 1000);
        if ((p[0].revents & POLLWRNORM) != 0) {
            while (sent < volume) {
                if (offset == kPiece) {
                    offset = 0;
                }
                int n = ::send(sender, piece.data() + offset, static_cast<int>(kPiece - offset), 0);
                // On a non-blocking socket a full send buffer makes send fail; the loop leaves and
                // waits for the next write readiness.
                if (n <= 0) {
                    break;
                }
                offset += static_cast<std::size_t>(n);
                sent += static_cast<std::size_t>(n);
            }
        }
        if ((p[1].revents & POLLRDNORM) != 0) {
            int n = ::recv(receiver, buffer.data(), static_cast<int>(buffer.size()), 0);
            if (n > 0) {
                received += static_cast<std::size_t>(n);
            }
        }
    }
    // MiB per second: 256 MiB in 2 s gives 128.
    double rate = static_cast<double>(volume) / Seconds(start) / (1 << 20);
    ::closesocket(sender);
    ::closesocket(receiver);
    ::closesocket(listener);
    return rate;
}

namespace {
// FILETIME holds 100-ns units; divided by 10 000 000 they are seconds.
double FileTimeSeconds(const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) /
           1e7;
}
}  // namespace

double CpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

// Only the calling thread's kernel and user time, unlike CpuSeconds, which sums the whole process.
double ThreadCpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

}  // namespace norvela::bench
