// Socket component figures, each against a plain loop measured in the same run:
//   udp   request/reply round trips per second over 127.0.0.1: CSocketMaster on the
//         platform's pump, a plain poll/sendto/recvfrom loop, and (Linux) QUdpSocket; the
//         echoing end is the same plain thread for all.
//   tcp   bulk transfer through SendData/DataArrival/GetData against plain send/recv,
//         both ends in one thread on one loop.
//   idle  wake-ups of the pump and CPU time with one bound UDP socket and nothing
//         arriving.
// The same program builds for Windows (the plain loops over Windows Sockets, the message
// loop as the pump); figures under wine are for information only.
// For stable figures pin the process to one CPU: taskset -c 0 norvela_socket_bench.
// Usage: norvela_socket_bench [udp|tcp|idle]... (default: all), NORVELA_BENCH_MIB
// sets the TCP volume (default 256).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchPump.h"  // posix/ or win/, as CMake picks
#include "bench/SocketBenchPeers.h"
#include "socket/CSocketMaster.h"
#include "socket/modSocketMaster.h"

using namespace norvela;
using namespace norvela::bench;

namespace {

double OwnSocketUdp(int serverPort) {
    BenchPump pump;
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

void RunUdp() {
    EchoServer server;
    std::vector<double> plain, own, qt;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(PlainUdp(server.Port()));
        own.push_back(OwnSocketUdp(server.Port()));
        if (std::optional<double> rate = QtUdp(server.Port())) {
            qt.push_back(*rate);
        }
    }
    auto best = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("UDP round trips/s (best of %d x %.1f s): plain %.0f, CSocketMaster %.0f\n",
                kRounds, kRoundSeconds, best(plain), best(own));
    std::printf("UDP ratio CSocketMaster/plain = %.2f\n", best(own) / best(plain));
    if (!qt.empty()) {
        std::printf("UDP round trips/s QUdpSocket %.0f, ratio CSocketMaster/QUdpSocket = %.2f\n",
                    best(qt), best(own) / best(qt));
    }
}

// ---- TCP bulk

std::size_t Volume() {
    const char* mib = std::getenv("NORVELA_BENCH_MIB");
    return static_cast<std::size_t>(mib ? std::atol(mib) : 256) << 20;
}

double OwnSocketTcp(std::size_t volume) {
    BenchPump pump;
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

void RunIdle() {
    BenchPump pump;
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
    StartPlatform(argc, argv);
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
