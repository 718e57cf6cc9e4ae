// Socket component figures, each against a plain loop measured in the same run:
//   udp   request/reply round trips per second over 127.0.0.1: CSocketMaster on the poll
//         pump, a plain poll()/sendto/recvfrom loop, and QUdpSocket; the echoing end is
//         the same plain thread for all three.
//   tcp   bulk transfer through SendData/DataArrival/GetData against plain send/recv,
//         both ends in one thread on one poll loop.
//   idle  wake-ups of the poll pump and CPU time with one bound UDP socket and nothing
//         arriving.
// For stable figures pin the process to one CPU: taskset -c 0 norvela_socket_bench.
// Usage: norvela_socket_bench [udp|tcp|idle]... (default: all), NORVELA_BENCH_MIB
// sets the TCP volume (default 256).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client/socket/CSocketMaster.h"
#include "client/socket/PollPump.h"
#include "client/socket/modSocketMaster.h"

using namespace norvela;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kRoundSeconds = 1.0;
constexpr int kRounds = 3;
const std::string kRequest = "\x01Vorn_A_1.8";

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int BoundUdp(int* port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// The server's side of the exchange: answers every datagram with a data reply.
class EchoServer {
public:
    EchoServer() : fd_(BoundUdp(&port_)), thread_([this] { Loop(); }) {}
    ~EchoServer() {
        stop_ = true;
        sockaddr_in a = Loopback(port_);
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::sendto(fd, "", 0, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(fd);
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }

private:
    void Loop() {
        const char reply[] = "12.12.2026;21:40;-3,5";
        char buffer[2048];
        while (!stop_) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n =
                ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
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

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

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
    double rate = static_cast<double>(trips) / Seconds(start);
    ::close(fd);
    return rate;
}

double OwnSocketUdp(int serverPort) {
    PollPump pump;
    modSocketMaster::SetEventPump(&pump);
    double rate = 0;
    {
        CSocketMaster ws;
        ws.Protocol(sckUDPProtocol);
        ws.Bind();
        ws.RemoteHost("127.0.0.1");
        ws.RemotePort(serverPort);
        long trips = 0;
        Variant reply{std::string()};
        Variant request{kRequest};
        ws.Events.DataArrival = [&](std::int32_t) {
            ws.GetData(reply);
            ++trips;
            ws.SendData(request);
        };
        auto start = Clock::now();
        ws.SendData(request);
        while (Seconds(start) < kRoundSeconds) {
            pump.RunOnce(1000);
        }
        rate = static_cast<double>(trips) / Seconds(start);
        ws.Events.DataArrival = nullptr;
    }
    modSocketMaster::SetEventPump(nullptr);
    return rate;
}

double QtUdp(int serverPort) {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    long trips = 0;
    const QByteArray request = QByteArray::fromStdString(kRequest);
    const QHostAddress server(QHostAddress::LocalHost);
    const auto port = static_cast<quint16>(serverPort);
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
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

void RunUdp() {
    EchoServer server;
    std::vector<double> plain, own, qt;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(PlainUdp(server.Port()));
        own.push_back(OwnSocketUdp(server.Port()));
        qt.push_back(QtUdp(server.Port()));
    }
    auto best = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf(
        "UDP round trips/s (best of %d x %.1f s): plain %.0f, CSocketMaster %.0f, QUdpSocket "
        "%.0f\n",
        kRounds, kRoundSeconds, best(plain), best(own), best(qt));
    std::printf("UDP ratio CSocketMaster/plain = %.2f, CSocketMaster/QUdpSocket = %.2f\n",
                best(own) / best(plain), best(own) / best(qt));
}

// ---- TCP bulk

std::size_t Volume() {
    const char* mib = std::getenv("NORVELA_BENCH_MIB");
    return static_cast<std::size_t>(mib ? std::atol(mib) : 256) << 20;
}

constexpr std::size_t kPiece = 1 << 20;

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
    std::size_t sent = 0, received = 0, offset = kPiece;
    auto start = Clock::now();
    while (received < volume) {
        pollfd p[2] = {{sender, static_cast<short>(sent < volume ? POLLOUT : 0), 0},
                       {receiver, POLLIN, 0}};
        ::poll(p, 2, 1000);
        if ((p[0].revents & POLLOUT) != 0) {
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
    double rate = static_cast<double>(volume) / Seconds(start) / (1 << 20);
    ::close(sender);
    ::close(receiver);
    ::close(listener);
    return rate;
}

double OwnSocketTcp(std::size_t volume) {
    PollPump pump;
    modSocketMaster::SetEventPump(&pump);
    double rate = 0;
    {
        CSocketMaster listener, client, server;
        listener.Listen();
        listener.Events.ConnectionRequest = [&](std::int32_t id) { server.Accept(id); };
        client.Connect("127.0.0.1", Variant(listener.LocalPort()));
        while (client.State() != sckConnected || server.State() != sckConnected) {
            pump.RunOnce(1000);
        }
        std::size_t received = 0, queued = 0;
        Variant piece{Bytes(kPiece, 'x')};
        Variant got{Bytes()};
        server.Events.DataArrival = [&](std::int32_t) {
            server.GetData(got);
            received += got.AsBytes().size();
        };
        client.Events.SendComplete = [&] {
            if (queued < volume) {
                queued += kPiece;
                client.SendData(piece);
            }
        };
        auto start = Clock::now();
        queued = kPiece;
        client.SendData(piece);
        while (received < volume) {
            pump.RunOnce(1000);
        }
        rate = static_cast<double>(volume) / Seconds(start) / (1 << 20);
        client.Events.SendComplete = nullptr;
    }
    modSocketMaster::SetEventPump(nullptr);
    return rate;
}

void RunTcp() {
    std::size_t volume = Volume();
    std::vector<double> plain, own;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(PlainTcp(volume));
        own.push_back(OwnSocketTcp(volume));
    }
    auto best = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("TCP bulk %zu MiB, MiB/s (best of %d): plain %.0f, CSocketMaster %.0f\n",
                volume >> 20, kRounds, best(plain), best(own));
    std::printf("TCP ratio CSocketMaster/plain = %.2f\n", best(own) / best(plain));
}

// ---- idle

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunIdle() {
    PollPump pump;
    modSocketMaster::SetEventPump(&pump);
    {
        CSocketMaster ws;
        ws.Protocol(sckUDPProtocol);
        ws.Bind();
        double cpu = CpuSeconds();
        std::uint64_t wakeUps = pump.WakeUps();
        pump.RunUntil([] { return false; }, std::chrono::seconds(2));
        std::printf("Idle bound UDP socket, 2 s: %llu wake-ups, %.3f s CPU\n",
                    static_cast<unsigned long long>(pump.WakeUps() - wakeUps), CpuSeconds() - cpu);
    }
    modSocketMaster::SetEventPump(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> which(argv + 1, argv + argc);
    auto wanted = [&](const char* name) {
        return which.empty() || std::find(which.begin(), which.end(), name) != which.end();
    };
    if (wanted("udp")) {
        RunUdp();
    }
    if (wanted("tcp")) {
        RunTcp();
    }
    if (wanted("idle")) {
        RunIdle();
    }
    return 0;
}
