// The plain loops the socket component is measured against, over POSIX sockets, and
// QUdpSocket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/SocketBenchPeers.h"

namespace norvela::bench {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Opens a UDP socket bound to loopback on a port the kernel chooses, then reads that port back
// with getsockname into `*port` and returns the descriptor.
int BoundUdp(int* port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

// Members are initialised in declaration order, which this relies on: `port_` exists before
// BoundUdp writes it, `fd_` is bound before `thread_` starts Run, so `thread_` must stay the last
// member.
struct EchoServer::Loop {
    Loop() : fd_(BoundUdp(&port_)), thread_([this] { Run(); }) {}
    // Run blocks in recvfrom, so setting `stop_` alone would not end it. An empty datagram to its
    // own port wakes it so it sees the flag; only then can the thread be joined and `fd_` closed.
    ~Loop() {
        stop_ = true;
        sockaddr_in a = Loopback(port_);
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::sendto(fd, "", 0, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(fd);
        thread_.join();
        ::close(fd_);
    }
    void Run() {
        // `sizeof reply - 1` below drops the terminating NUL, so the reply carries only the text.
        const char reply[] = "12.12.2026;21:40;-3,5";
        char buffer[2048];
        while (!stop_) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n =
                ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // Only datagrams with content get a reply, so the empty wake-up datagram from the
            // destructor is never answered.
            if (n > 0) {
                ::sendto(fd_, reply, sizeof reply - 1, 0, reinterpret_cast<sockaddr*>(&from), len);
            }
        }
    }
    int port_ = 0;
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

EchoServer::EchoServer() : loop_(std::make_unique<Loop>()) {}
EchoServer::~EchoServer() = default;
// Valid as soon as construction returns, since BoundUdp runs in Loop's initialiser before the
// thread starts.
int EchoServer::Port() const {
    return loop_->port_;
}

// Static, so the application is created on the first call and lives until exit; later calls change
// nothing.
void StartPlatform(int& argc, char** argv) {
    static QCoreApplication app(argc, argv);
}

// Ping-pong loop: send the request, wait up to 1 s for readiness, read one datagram, count a trip.
// For example, 40 000 trips over about 1.0 s gives 40 000 per second.
double PlainUdp(int serverPort) {
    int port = 0;
    int fd = BoundUdp(&port);
    sockaddr_in to = Loopback(serverPort);
    char buffer[2048];
    long trips = 0;
    auto start = Clock::now();
    while (Seconds(start) < kRoundSeconds) {
        ::sendto(fd, kRequest.data(), kRequest.size(), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 1000);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        ++trips;
    }
    // Divides by the measured time rather than kRoundSeconds, because the last trip ends a little
    // after the limit.
    double rate = static_cast<double>(trips) / Seconds(start);
    ::close(fd);
    return rate;
}

// The event loop drives the exchange: one request starts it, and each reply read sends the next.
// The single-shot timer quits exec after kRoundSeconds.
std::optional<double> QtUdp(int serverPort) {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    long trips = 0;
    const QByteArray request = QByteArray::fromStdString(kRequest);
    const QHostAddress server(QHostAddress::LocalHost);
    const auto port = static_cast<quint16>(serverPort);
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            // Reading into a null buffer of size 0 discards the datagram; only the count matters.
            socket.readDatagram(nullptr, 0);
            ++trips;
            socket.writeDatagram(request, server, port);
        }
    });
    auto start = Clock::now();
    QTimer::singleShot(static_cast<int>(kRoundSeconds * 1000), [] { QCoreApplication::quit(); });
    socket.writeDatagram(request, server, port);
    QCoreApplication::exec();
    return static_cast<double>(trips) / Seconds(start);
}

// Both ends of a loopback connection are non-blocking and served by one poll in this thread, so a
// full send buffer never stalls the reader.
double PlainTcp(std::size_t volume) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    int sender = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(sender, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int receiver = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
    std::vector<char> piece(kPiece, 'x');
    std::vector<char> buffer(128 << 10);
    // `offset` starts at kPiece so the first send wraps it to 0; every send reuses the same 1 MiB
    // piece.
    std::size_t sent = 0, received = 0, offset = kPiece;
    auto start = Clock::now();
    while (received < volume) {
        // Once everything is sent, the sender no longer asks for POLLOUT, so poll waits only for
        // the receiver.
        pollfd p[2] = {{sender, static_cast<short>(sent < volume ? POLLOUT : 0), 0},
                       {receiver, POLLIN, 0}};
        ::poll(p, 2, 1000);
        if ((p[0].revents & POLLOUT) != 0) {
            // Keeps writing until send refuses (buffer full) or the volume is out.
            while (sent < volume) {
                if (offset == kPiece) {
                    offset = 0;
                }
                ssize_t n = ::send(sender, piece.data() + offset, kPiece - offset, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                offset += static_cast<std::size_t>(n);
                sent += static_cast<std::size_t>(n);
            }
        }
        if ((p[1].revents & POLLIN) != 0) {
            ssize_t n = ::recv(receiver, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                received += static_cast<std::size_t>(n);
            }
        }
    }
    // Bytes per second over 2^20 gives MiB/s; for example, 1 GiB in 0.5 s gives 2048.
    double rate = static_cast<double>(volume) / Seconds(start) / (1 << 20);
    ::close(sender);
    ::close(receiver);
    ::close(listener);
    return rate;
}

// Adds user and system time of the whole process; the microsecond parts are summed before scaling.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CLOCK_THREAD_CPUTIME_ID counts only the calling thread, unlike CpuSeconds.
double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace norvela::bench
