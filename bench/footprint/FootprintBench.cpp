// Footprint of the clients against the least a Qt tray client can be
// (norvela_minimal_tray, built next to this program): the time from start to the first
// datagram at the server and the resident memory after start, each program started
// afresh, in turns, with settings and history of its own. The benchmark is the server
// itself: temper-server's answering rules (a fixed -3.5 °C, measured now) on 127.0.0.1,
// so the clients run as they do against the real one.
//
// On a busy machine the wall-clock time follows the scheduler; the CPU time the program
// spent until its first datagram is printed beside it and is the steadier figure.
//
// Run it through bench/footprint.sh, which gives it a private network namespace and a
// virtual X server with a window manager (tray). Usage:
//   norvela_footprint_bench [RUNS]      (default 6; the figures are the medians)
// NORVELA_FOOTPRINT_IDLE=0 leaves out the idle wake-up count (10 s per program).
// NORVELA_FOOTPRINT_MAPS=1 also prints where the clients' resident memory lies beyond
// the minimal program's, by mapping (library, heap, stacks), from the last run.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "server/ServerCore.h"
#include "server/Sources.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kPort = 25002;
constexpr auto kSettle = std::chrono::seconds(3);  // after the first datagram, before RSS
constexpr auto kIdle = std::chrono::seconds(10);

struct Program {
    std::string name;
    fs::path path;
    std::vector<double> startMs;
    std::vector<double> startCpuMs;
    std::vector<double> rssMb;
    std::optional<double> wakeUpsPerMinute;
    std::map<std::string, long> residentKb;  // by mapping, from the last run
};

// The stand-in server: answers every datagram as temper-server would.
class StandIn {
public:
    StandIn() : source_(-3.5, [] { return std::chrono::system_clock::now(); }) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kPort);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            std::perror("footprint: bind 127.0.0.1:25002");
            std::exit(1);
        }
    }
    ~StandIn() { ::close(fd_); }

    // Serves until `until`; returns when the first datagram came (nothing if none).
    std::optional<Clock::time_point> Serve(Clock::time_point until) {
        std::optional<Clock::time_point> first;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return first;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) {
                continue;
            }
            char buffer[2048];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n =
                ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) {
                continue;
            }
            if (!first) {
                first = Clock::now();
            }
            std::string error;
            norvela::server::Answer answer = norvela::server::Respond(
                std::string_view(buffer, static_cast<std::size_t>(n)), source_, "1.08");
            if (answer.reply) {
                ::sendto(fd_, answer.reply->data(), answer.reply->size(), 0,
                         reinterpret_cast<sockaddr*>(&from), len);
            }
        }
    }
    // Serves until the first datagram or the limit.
    std::optional<Clock::time_point> ServeUntilFirst(Clock::time_point limit) {
        pollfd p{fd_, POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now());
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        Clock::time_point at = Clock::now();
        Serve(at);  // answers it
        return at;
    }

private:
    int fd_ = -1;
    norvela::server::FixedSource source_;
};

// A field of /proc/PID/status, in its unit (kB for memory).
long StatusField(const fs::path& status, const std::string& name) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::atol(line.c_str() + name.size() + 1);
        }
    }
    return 0;
}

// Resident kB by mapping: a file by its name, anonymous memory as the kernel names it
// ("[heap]", "[stack]") or "[anonymous]".
std::map<std::string, long> ResidentByMapping(pid_t pid) {
    std::map<std::string, long> resident;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, name = "[anonymous]";
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Rss:") {
            long kb = 0;
            fields >> kb;
            resident[name] += kb;
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            // "start-end perms offset device inode [name]"
            std::string perms, offset, device, inode, path;
            fields >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            name = path.empty() ? "[anonymous]" : fs::path(path).filename().string();
            if (path.rfind("[stack:", 0) == 0 || path.rfind("[anon:", 0) == 0) {
                name = path;
            }
        }
    }
    return resident;
}

// The mappings where a client holds most beyond the minimal program.
void PrintResidentDifferences(const Program& client, const Program& minimal) {
    std::vector<std::pair<long, std::string>> rows;
    std::map<std::string, long> names = client.residentKb;
    names.insert(minimal.residentKb.begin(), minimal.residentKb.end());
    for (const auto& [name, ignored] : names) {
        const auto own = client.residentKb.find(name);
        const auto base = minimal.residentKb.find(name);
        const long difference = (own == client.residentKb.end() ? 0 : own->second) -
                                (base == minimal.residentKb.end() ? 0 : base->second);
        if (difference != 0) {
            rows.emplace_back(difference, name);
        }
    }
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return std::abs(a.first) > std::abs(b.first); });
    std::printf("%s resident beyond the minimal program, by mapping (kB):", client.name.c_str());
    for (std::size_t i = 0; i < rows.size() && i < 14; ++i) {
        std::printf(" %s %+ld;", rows[i].second.c_str(), rows[i].first);
    }
    std::printf("\n");
}

// CPU time of every thread of the process so far, in milliseconds (the scheduler's own
// count, to the nanosecond).
double CpuMs(pid_t pid) {
    double total = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) {
            total += ns / 1e6;
        }
    }
    return total;
}

// Context switches into every thread of the process so far: its wake-ups.
long WakeUps(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        total += StatusField(task.path() / "status", "voluntary_ctxt_switches") +
                 StatusField(task.path() / "status", "nonvoluntary_ctxt_switches");
    }
    return total;
}

// A fresh settings and data folder for one run: provider 3 on loopback, and the
// history template when there is one.
fs::path PrepareHome(const fs::path& root, const std::string& name, int run,
                     const fs::path& history) {
    fs::path home = root / (name + "-" + std::to_string(run));
    fs::create_directories(home / "config" / "Temper");
    std::ofstream(home / "config" / "Temper" / "Temper.ini")
        << "[Settings]\nNumIP=3\nInetIP=127.0.0.1\n";
    fs::create_directories(home / "data" / "Norvela");
    if (fs::exists(history)) {
        fs::copy_file(history, home / "data" / "Norvela" / "history.sqlite");
    }
    return home;
}

pid_t Start(const Program& program, const fs::path& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string path = program.path.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::perror("footprint: posix_spawn");
        std::exit(1);
    }
    return pid;
}

void Stop(pid_t pid, StandIn& server) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        server.Serve(Clock::now() + std::chrono::milliseconds(100));
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    const bool idle = std::getenv("NORVELA_FOOTPRINT_IDLE") == nullptr ||
                      std::string(std::getenv("NORVELA_FOOTPRINT_IDLE")) != "0";
    const bool maps = std::getenv("NORVELA_FOOTPRINT_MAPS") != nullptr &&
                      std::string(std::getenv("NORVELA_FOOTPRINT_MAPS")) == "1";
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    std::vector<Program> programs(3);
    programs[0].name = "minimal Qt tray";
    programs[0].path = bin / "norvela_minimal_tray";
    programs[1].name = "Norvela";
    programs[1].path = bin / "Norvela";
    programs[2].name = "NorvelaX";
    programs[2].path = bin / "NorvelaX";
    char pattern[] = "/tmp/norvela-footprint-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    // A year of the simulated curve, as a client that has run a year has it.
    const fs::path history = root / "history.sqlite";
    const std::string seed =
        (bin / "temper-history-seed").string() + " " + history.string() + " 365 >/dev/null";
    if (std::system(seed.c_str()) != 0) {
        std::fprintf(stderr, "footprint: no history template (temper-history-seed failed)\n");
    }

    StandIn server;
    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            fs::path home = PrepareHome(root, program.name.substr(0, 8), run, history);
            const Clock::time_point start = Clock::now();
            pid_t pid = Start(program, home);
            std::optional<Clock::time_point> first =
                server.ServeUntilFirst(start + std::chrono::seconds(20));
            if (!first) {
                std::fprintf(stderr, "footprint: %s sent nothing within 20 s\n",
                             program.name.c_str());
                Stop(pid, server);
                return 1;
            }
            program.startCpuMs.push_back(CpuMs(pid));
            program.startMs.push_back(
                std::chrono::duration<double, std::milli>(*first - start).count());
            server.Serve(Clock::now() + kSettle);
            const fs::path status = "/proc/" + std::to_string(pid) + "/status";
            program.rssMb.push_back(static_cast<double>(StatusField(status, "VmRSS")) / 1024);
            if (maps) {
                program.residentKb = ResidentByMapping(pid);
            }
            if (idle && run == runs - 1) {
                long before = WakeUps(pid);
                server.Serve(Clock::now() + kIdle);
                program.wakeUpsPerMinute =
                    static_cast<double>(WakeUps(pid) - before) * 60.0 / kIdle.count();
            }
            Stop(pid, server);
        }
    }
    fs::remove_all(root);

    const double baseStart = Median(programs[0].startMs);
    const double baseRss = Median(programs[0].rssMb);
    std::printf(
        "Footprint, median of %d runs each (programs in turn), against the minimal Qt "
        "tray program:\n",
        runs);
    const double baseCpu = Median(programs[0].startCpuMs);
    std::printf("%-16s %15s %6s %13s %6s %11s %6s\n", "program", "start->datagram", "ratio",
                "CPU till then", "ratio", "resident", "ratio");
    for (const Program& p : programs) {
        const double ms = Median(p.startMs);
        const double cpu = Median(p.startCpuMs);
        const double mb = Median(p.rssMb);
        std::printf("%-16s %12.0f ms %6.2f %10.0f ms %6.2f %8.1f MB %6.2f\n", p.name.c_str(), ms,
                    ms / baseStart, cpu, cpu / baseCpu, mb, mb / baseRss);
    }
    std::printf(
        "(start->datagram: wall-clock time from the start to the first datagram at the "
        "server; CPU till then: the program's CPU time, all threads, when it came)\n");
    if (idle) {
        std::printf("Idle wake-ups (all threads, %lld s after start+%lld s, per minute):",
                    static_cast<long long>(kIdle.count()), static_cast<long long>(kSettle.count()));
        for (const Program& p : programs) {
            std::printf(" %s %.0f;", p.name.c_str(), p.wakeUpsPerMinute.value_or(0));
        }
        std::printf("\n");
    }
    if (maps) {
        PrintResidentDifferences(programs[1], programs[0]);
        PrintResidentDifferences(programs[2], programs[0]);
    }
    return 0;
}
