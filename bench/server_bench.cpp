// CPU time per reply of temper-server against a plain blocking recvfrom/sendto echo
// loop, both measured in the same run on the same loopback exchanges: one poll request
// at a time, the next sent when the reply is in; and a burst of 10 000 requests from
// 1 000 ports (sent in waves of kWave, each from a port of its own, the replies
// gathered before the next wave), which temper-server takes and answers in batches. The program
// pins itself to CPU 0 before it starts either server (as taskset -c 0 would), so the servers and
// the client share one CPU and a round trip costs no cross-CPU wake-up. A server's CPU time is its
// on-CPU time from /proc/<pid>/schedstat (nanoseconds).
//
// Usage: norvela_server_bench [path of temper-server]  (default: next to this program)
// NORVELA_BENCH_REPLIES sets the replies per round (default 20000). Three rounds per
// server, alternating; the best round of each counts. Everything stops after 60 s.
// Loopback only: both servers are bound to 127.0.0.1 and answer only their sender.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr auto kTimeLimit = std::chrono::seconds(60);
constexpr int kReplyWaitMs = 200;
constexpr int kBurstPorts = 1000;
constexpr int kBurstRequests = 10000;
constexpr int kWave = 250;
const char kReply[] = "13.12.2026 03:10 -3.5";  // as long as temper-server's data reply

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int BoundUdp(int port) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(port);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("norvela_server_bench: bind");
        std::exit(1);
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

int FreePort() {
    int fd = BoundUdp(0);
    int port = PortOf(fd);
    ::close(fd);
    return port;
}

// The plain server: every datagram gets a reply of the same size as a data reply.
[[noreturn]] void PlainEchoLoop(int port) {
    int fd = BoundUdp(port);
    char buffer[2048];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n =
            ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n > 0) {
            ::sendto(fd, kReply, sizeof kReply - 1, 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
}

pid_t StartPlain(int port) {
    pid_t pid = ::fork();
    if (pid == 0) {
        PlainEchoLoop(port);
    }
    return pid;
}

pid_t StartServer(const std::string& path, int port) {
    pid_t pid = ::fork();
    if (pid == 0) {
        const std::string portText = std::to_string(port);
        std::freopen("/dev/null", "w", stdout);
        ::execl(path.c_str(), path.c_str(), "--address", "127.0.0.1", "--port", portText.c_str(),
                "--fixed", "-3.5", static_cast<char*>(nullptr));
        std::perror("norvela_server_bench: cannot start temper-server");
        std::_Exit(127);
    }
    return pid;
}

// On-CPU time of a process in nanoseconds.
long long CpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long running = -1;
    in >> running;
    return running;
}

// A poll request as the client builds it: "tx", the build tag and version, and the sum
// of those bytes modulo 256.
std::string PollRequest() {
    const std::string text = "Vorn_A_1.08";
    unsigned sum = 0;
    for (unsigned char c : text) {
        sum += c;
    }
    return "tx" + text + static_cast<char>(sum & 0xFF);
}

class Client {
public:
    Client() : fd_(BoundUdp(0)) {}
    ~Client() { ::close(fd_); }
    // One request and its reply; false when no reply came in time.
    bool Exchange(int port, const std::string& request) const {
        sockaddr_in to = Loopback(port);
        ::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, kReplyWaitMs) <= 0) {
            return false;
        }
        char buffer[2048];
        return ::recv(fd_, buffer, sizeof buffer, 0) > 0;
    }

private:
    int fd_;
};

// kBurstPorts sockets sending the burst.
class BurstClient {
public:
    BurstClient() {
        for (int i = 0; i < kBurstPorts; ++i) {
            fds_.push_back(BoundUdp(0));
        }
    }
    ~BurstClient() {
        for (const int fd : fds_) {
            ::close(fd);
        }
    }
    // The burst to a server; how many replies came.
    long Burst(int port, const std::string& request) {
        const sockaddr_in to = Loopback(port);
        long answered = 0;
        int next = 0;
        for (int sent = 0; sent < kBurstRequests; sent += kWave) {
            std::vector<pollfd> waiting;
            for (int i = 0; i < kWave; ++i) {
                const int fd = fds_[static_cast<std::size_t>(next)];
                next = (next + 1) % kBurstPorts;
                ::sendto(fd, request.data(), request.size(), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to);
                waiting.push_back({fd, POLLIN, 0});
            }
            long got = 0;
            while (got<kWave&& ::poll(waiting.data(), waiting.size(), kReplyWaitMs)> 0) {
                for (pollfd& p : waiting) {
                    char buffer[2048];
                    if ((p.revents & POLLIN) != 0 && ::recv(p.fd, buffer, sizeof buffer, 0) > 0) {
                        ++got;
                        p.fd = -1;  // one request each per wave
                    }
                    p.revents = 0;
                }
            }
            answered += got;
        }
        return answered;
    }

private:
    std::vector<int> fds_;
};

struct Figures {
    double best = 0;  // nanoseconds per reply, best round
    long lost = 0;
};

struct Target {
    const char* name;
    pid_t pid;
    int port;
    Figures single;
    Figures burst;
};

// One measured round: CPU nanoseconds of pid per reply of exchange(), kept if the best.
template <typename Exchange>
bool Measure(const Target& t, long requests, Figures& f, Exchange exchange) {
    const long long before = CpuNanoseconds(t.pid);
    const long answered = exchange();
    const long long used = CpuNanoseconds(t.pid) - before;
    f.lost += requests - answered;
    if (before < 0 || answered == 0) {
        std::fprintf(stderr, "norvela_server_bench: no figures for %s\n", t.name);
        return false;
    }
    const double perReply = static_cast<double>(used) / static_cast<double>(answered);
    f.best = f.best == 0 ? perReply : std::min(f.best, perReply);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = argc > 1 ? argv[1] : std::string();
    if (server.empty()) {
        std::string self = argv[0];
        server = self.substr(0, self.find_last_of('/') + 1) + "temper-server";
    }
    const char* count = std::getenv("NORVELA_BENCH_REPLIES");
    const long replies = count != nullptr ? std::max(100L, std::atol(count)) : 20000;

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) {
        std::perror("norvela_server_bench: cannot pin to CPU 0");
        return 1;
    }
    const auto deadline = Clock::now() + kTimeLimit;

    std::vector<Target> targets = {{"temper-server", 0, FreePort(), {}, {}},
                                   {"plain loop", 0, 0, {}, {}}};
    targets[1].port = FreePort();
    targets[0].pid = StartServer(server, targets[0].port);
    targets[1].pid = StartPlain(targets[1].port);
    const std::string request = PollRequest();
    Client client;
    int exitCode = 0;
    for (Target& t : targets) {  // both answering before anything is measured
        bool up = false;
        while (!up && Clock::now() < deadline && ::waitpid(t.pid, nullptr, WNOHANG) == 0) {
            up = client.Exchange(t.port, request);
        }
        if (!up) {
            std::fprintf(stderr, "norvela_server_bench: %s does not answer\n", t.name);
            exitCode = 1;
        }
    }
    BurstClient burst;
    for (int round = 0; exitCode == 0 && round < kRounds; ++round) {
        for (Target& t : targets) {
            for (int i = 0; i < 1000; ++i) {  // warm-up
                client.Exchange(t.port, request);
            }
            const bool ok =
                Measure(t, replies, t.single,
                        [&] {
                            long answered = 0;
                            for (long i = 0; i < replies && Clock::now() < deadline; ++i) {
                                answered += client.Exchange(t.port, request) ? 1 : 0;
                            }
                            return answered;
                        }) &&
                Measure(t, kBurstRequests, t.burst, [&] { return burst.Burst(t.port, request); });
            if (!ok) {
                exitCode = 1;
                break;
            }
        }
    }
    for (Target& t : targets) {
        ::kill(t.pid, SIGTERM);
        ::waitpid(t.pid, nullptr, 0);
    }
    if (exitCode != 0) {
        return exitCode;
    }
    const Target& ours = targets[0];
    const Target& plain = targets[1];
    std::printf(
        "CPU per reply, one at a time (best of %d x %ld): temper-server %.2f us, plain loop "
        "%.2f us\n",
        kRounds, replies, ours.single.best / 1000, plain.single.best / 1000);
    std::printf(
        "CPU per reply, burst of %d from %d ports (best of %d): temper-server %.2f us, "
        "plain loop %.2f us\n",
        kBurstRequests, kBurstPorts, kRounds, ours.burst.best / 1000, plain.burst.best / 1000);
    if (ours.single.lost + plain.single.lost + ours.burst.lost + plain.burst.lost != 0) {
        std::printf(
            "Replies lost (one at a time, burst): temper-server %ld, %ld; plain loop %ld, %ld\n",
            ours.single.lost, ours.burst.lost, plain.single.lost, plain.burst.lost);
    }
    std::printf("Single ratio temper-server/plain = %.2f (target <= 1.25)\n",
                ours.single.best / plain.single.best);
    std::printf("Burst ratio temper-server/plain = %.2f (target <= 0.8)\n",
                ours.burst.best / plain.burst.best);
    return 0;
}
