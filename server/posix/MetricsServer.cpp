// /metrics on a thread of its own over plain POSIX sockets. One connection at a time;
// each has two seconds to send its request head and take the reply, so a slow or silent
// scraper holds up only the next scrape, never the UDP side.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "server/Metrics.h"

namespace norvela::server {
namespace {

// Answer turns this into whole seconds with no microseconds, so 2000 gives a 2 s limit and 2500
// would also give 2 s; anything under 1000 gives a zero timeval, which for SO_RCVTIMEO and
// SO_SNDTIMEO means waiting without limit.
constexpr int kConnectionMilliseconds = 2000;

// Owns one descriptor and closes it on destruction when it is non-negative. Copying is deleted so
// the close happens once, whichever path Answer takes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class PosixMetricsServer final : public MetricsServer {
public:
    explicit PosixMetricsServer(std::function<std::string()> render) : render_(std::move(render)) {}

    // The byte on the stop pipe wakes the poll in Serve, which then returns. The join comes before
    // the closes so the thread never polls a closed descriptor. After a failed Start no thread
    // runs, and only the descriptors that were opened get closed.
    ~PosixMetricsServer() override {
        if (thread_.joinable()) {
            const char stop = 0;
            (void)!::write(stopPipe_[1], &stop, 1);
            thread_.join();
        }
        for (const int fd : {stopPipe_[0], stopPipe_[1], listener_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Port 0 lets the system pick; getsockname reads back the bound port for Port(). The thread
    // starts only after every step has succeeded. On failure, descriptors opened so far stay in
    // the members for the destructor to close.
    std::optional<std::string> Start(const std::string& address, int port) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
            return "not an IPv4 address";
        }
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        socklen_t size = sizeof local;
        if (listener_ < 0 ||
            ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
            ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
            return std::string(std::strerror(errno));
        }
        port_ = ntohs(local.sin_port);
        thread_ = std::thread([this] { Serve(); });
        return std::nullopt;
    }

    int Port() const override { return port_; }

private:
    void Serve() {
        while (true) {
            // Rebuilt on each pass because poll overwrites revents.
            pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // EINTR goes round the loop again; any other poll error ends serving for good.
            if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            // Checked before the listener, so a pending connection does not delay shutdown. Any
            // event on the read end, including a hang-up, stops the thread.
            if (waits[1].revents != 0) {
                return;
            }
            if (waits[0].revents & POLLIN) {
                // A failed accept is skipped, and the listener is polled again.
                const Descriptor connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
                if (connection.get() >= 0) {
                    Answer(connection.get());
                }
            }
        }
    }

    // Reads the request head (no more), answers and closes.
    void Answer(int fd) {
        const timeval limit{kConnectionMilliseconds / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::string head;
        char buffer[512];
        // Only the head up to the blank line is wanted; whatever follows in the same reads is
        // passed along unread.
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (head.size() >= kMaxHttpHeadBytes) {
                Send(fd,
                     "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
                     "Connection: close\r\n\r\n");
                return;
            }
            const ssize_t got =
                ::recv(fd, buffer, std::min(sizeof buffer, kMaxHttpHeadBytes - head.size()), 0);
            // Zero means the peer closed; -1 includes the two-second timeout. Either way the
            // connection closes with no reply.
            if (got <= 0) {
                return;  // gone, or too slow
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        Send(fd, AnswerHttp(head, render_));
        ::shutdown(fd, SHUT_WR);
    }

    static void Send(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // Loops over partial sends. MSG_NOSIGNAL stops a vanished peer from raising SIGPIPE;
            // an error or timeout just abandons the reply.
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    std::function<std::string()> render_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<MetricsServer> StartMetricsServer(const std::string& address, int port,
                                                  std::function<std::string()> render,
                                                  std::string& error) {
    // On failure the partly started server is destroyed here, which closes whatever Start opened.
    auto server = std::make_unique<PosixMetricsServer>(std::move(render));
    if (auto why = server->Start(address, port)) {
        error = *why;
        return nullptr;
    }
    return server;
}

}  // namespace norvela::server
