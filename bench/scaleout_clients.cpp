// A thousand simulated clients polling up to three temper-servers the way the client
// does: a poll goes to the first address of the client's list; when no reply comes in
// 2 s the same request goes to the next address; a reply ends the poll, and the next
// poll starts at the first address again. Each client's list is the site's three
// servers rotated by the client's number, so the first addresses are spread evenly.
//
// Usage: norvela_scaleout_clients SECONDS ADDRESS... (port 25002 each, up to three)
// Prints the answered fraction of the polls begun and the worst time from a poll's
// first request to its reply where the poll had to move on to another address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 1000;
constexpr int kPort = 25002;
constexpr auto kReplyTimeout = std::chrono::milliseconds(2000);
constexpr auto kPollPeriod = std::chrono::milliseconds(3000);

struct SimClient {
    int fd = -1;
    std::vector<sockaddr_in> servers;  // its list, in its order
    std::size_t current = 0;
    bool waiting = false;
    Clock::time_point pollStart;
    Clock::time_point sentAt;
    Clock::time_point nextPoll;
};

std::string PollRequest() {
    const std::string text = "Vorn_A_1.08";
    unsigned sum = 0;
    for (unsigned char c : text) {
        sum += c;
    }
    return "tx" + text + static_cast<char>(sum & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr,
                     "usage: norvela_scaleout_clients SECONDS ADDRESS [ADDRESS [ADDRESS]]\n");
        return 2;
    }
    const auto runFor = std::chrono::seconds(std::atoi(argv[1]));
    std::vector<sockaddr_in> site;
    for (int i = 2; i < argc; ++i) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kPort);
        if (::inet_pton(AF_INET, argv[i], &a.sin_addr) != 1) {
            std::fprintf(stderr, "norvela_scaleout_clients: not an address: %s\n", argv[i]);
            return 2;
        }
        site.push_back(a);
    }
    const std::string request = PollRequest();
    const auto start = Clock::now();
    std::vector<SimClient> clients(kClients);
    std::vector<pollfd> fds(kClients);
    for (int i = 0; i < kClients; ++i) {
        SimClient& c = clients[static_cast<std::size_t>(i)];
        c.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        if (c.fd < 0) {
            std::perror("norvela_scaleout_clients: socket");
            return 1;
        }
        for (std::size_t k = 0; k < site.size(); ++k) {
            c.servers.push_back(site[(k + static_cast<std::size_t>(i)) % site.size()]);
        }
        // The clients start spread over the first poll period.
        c.nextPoll = start + kPollPeriod * i / kClients;
        fds[static_cast<std::size_t>(i)] = {c.fd, POLLIN, 0};
    }
    const auto send = [&](SimClient& c, Clock::time_point now) {
        const sockaddr_in& to = c.servers[c.current];
        ::sendto(c.fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
        c.sentAt = now;
    };
    long begun = 0;
    long answered = 0;
    long failedOver = 0;
    Clock::duration worstFailover{};
    for (;;) {
        const auto now = Clock::now();
        const bool ending = now - start >= runFor;
        bool anyWaiting = false;
        for (SimClient& c : clients) {
            if (c.waiting && now - c.sentAt >= kReplyTimeout) {
                if (c.current + 1 < c.servers.size()) {
                    ++c.current;
                    send(c, now);
                } else {  // no address answered: the poll is lost
                    c.waiting = false;
                    c.current = 0;
                }
            }
            if (!c.waiting && !ending && now >= c.nextPoll) {
                c.waiting = true;
                c.current = 0;
                c.pollStart = now;
                c.nextPoll = now + kPollPeriod;
                ++begun;
                send(c, now);
            }
            anyWaiting = anyWaiting || c.waiting;
        }
        if (ending && !anyWaiting) {
            break;
        }
        if (::poll(fds.data(), fds.size(), 10) <= 0) {
            continue;
        }
        const auto arrived = Clock::now();
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0) {
                continue;
            }
            char buffer[64];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            SimClient& c = clients[i];
            while (::recvfrom(c.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                              &size) > 0) {
                // Only a reply from the address asked counts, as in the client.
                const sockaddr_in& asked = c.servers[c.current];
                if (c.waiting && from.sin_addr.s_addr == asked.sin_addr.s_addr &&
                    from.sin_port == asked.sin_port) {
                    c.waiting = false;
                    ++answered;
                    if (c.current != 0) {
                        ++failedOver;
                        worstFailover = std::max(worstFailover, arrived - c.pollStart);
                    }
                    c.current = 0;
                }
                size = sizeof from;
            }
        }
    }
    std::printf("polls %ld, answered %ld (%.4f), after a failover %ld, worst failover %.3f s\n",
                begun, answered,
                begun ? static_cast<double>(answered) / static_cast<double>(begun) : 0.0,
                failedOver, std::chrono::duration<double>(worstFailover).count());
    return answered == begun ? 0 : 1;
}
