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
// Each figure is given twice: as the rate (best of the rounds) and as the CPU time the
// running thread spent per round trip or MiB, system calls included (the median of the
// rounds' ratios), which a busy machine disturbs far less.
// Usage: norvela_socket_bench [udp|tcp|idle]... (default: all), NORVELA_BENCH_MIB
// sets the TCP volume (default 256); norvela_socket_bench udp-plain|udp-own runs that
// loop alone for a round, to count its system calls (strace -c -f).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchPump.h"  // posix/ or win/, as CMake picks
#include "bench/SocketBenchPeers.h"
#include "client/socket/CSocketMaster.h"
#include "client/socket/modSocketMaster.h"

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

// What one round gave: units (round trips, MiB) per second of wall time, and CPU time
// of the running thread (system calls included) per unit. On a busy machine the wall
// rate follows the scheduler; the CPU time per unit is what the loop itself costs.
struct Measured {
    double rate = 0;
    double cpuPerUnit = 0;
};

template <class Run>
Measured Measure(Run run) {
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    const double rate = run();
    const double units = rate * Seconds(start);
    return {rate, units > 0 ? (ThreadCpuSeconds() - cpu) / units : 0};
}

double Best(const std::vector<Measured>& v) {
    double best = 0;
    for (const Measured& m : v) {
        best = std::max(best, m.rate);
    }
    return best;
}

// The median over the rounds of plain CPU time per unit over own: 1.00 means the
// component costs nothing over the plain loop.
double CpuRatio(const std::vector<Measured>& plain, const std::vector<Measured>& own) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < plain.size() && i < own.size(); ++i) {
        ratios.push_back(plain[i].cpuPerUnit / own[i].cpuPerUnit);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

double MedianCpu(std::vector<Measured> v) {
    std::sort(v.begin(), v.end(),
              [](const Measured& a, const Measured& b) { return a.cpuPerUnit < b.cpuPerUnit; });
    return v.empty() ? 0 : v[v.size() / 2].cpuPerUnit;
}

void RunUdp() {
    EchoServer server;
    std::vector<Measured> plain, own;
    std::vector<double> qt;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(Measure([&] { return PlainUdp(server.Port()); }));
        own.push_back(Measure([&] { return OwnSocketUdp(server.Port()); }));
        if (std::optional<double> rate = QtUdp(server.Port())) {
            qt.push_back(*rate);
        }
    }
    std::printf("UDP round trips/s (best of %d x %.1f s): plain %.0f, CSocketMaster %.0f\n",
                kRounds, kRoundSeconds, Best(plain), Best(own));
    std::printf("UDP CPU time per round trip (median): plain %.2f us, CSocketMaster %.2f us\n",
                MedianCpu(plain) * 1e6, MedianCpu(own) * 1e6);
    std::printf("UDP ratio CSocketMaster/plain = %.2f (round trips per second)\n",
                Best(own) / Best(plain));
    std::printf("UDP ratio CSocketMaster/plain = %.2f (CPU time per round trip)\n",
                CpuRatio(plain, own));
    if (!qt.empty()) {
        const double bestQt = *std::max_element(qt.begin(), qt.end());
        std::printf("UDP round trips/s QUdpSocket %.0f, ratio CSocketMaster/QUdpSocket = %.2f\n",
                    bestQt, Best(own) / bestQt);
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
    std::vector<Measured> plain, own;
    for (int round = 0; round < kRounds; ++round) {
        plain.push_back(Measure([&] { return PlainTcp(volume); }));
        own.push_back(Measure([&] { return OwnSocketTcp(volume); }));
    }
    std::printf("TCP bulk %zu MiB, MiB/s (best of %d): plain %.0f, CSocketMaster %.0f\n",
                volume >> 20, kRounds, Best(plain), Best(own));
    std::printf("TCP CPU time per MiB (median): plain %.0f us, CSocketMaster %.0f us\n",
                MedianCpu(plain) * 1e6, MedianCpu(own) * 1e6);
    std::printf("TCP ratio CSocketMaster/plain = %.2f (MiB per second)\n", Best(own) / Best(plain));
    std::printf("TCP ratio CSocketMaster/plain = %.2f (CPU time per MiB)\n", CpuRatio(plain, own));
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
    // One loop alone, for counting its system calls (strace -c -f).
    if (which.size() == 1 && (which[0] == "udp-plain" || which[0] == "udp-own")) {
        EchoServer server;
        const double rate =
            which[0] == "udp-plain" ? PlainUdp(server.Port()) : OwnSocketUdp(server.Port());
        std::printf("%s: %.0f round trips in %.1f s\n", which[0].c_str(), rate * kRoundSeconds,
                    kRoundSeconds);
    }
    return 0;
}
