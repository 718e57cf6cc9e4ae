#pragma once
// The listening UDP socket of temper-server, on the platform's own socket calls
// (posix/, win/). Each request comes with the local address it reached, and its reply
// leaves from that address, so that a server listening on every address answers from
// the one the client asked (the client accepts replies only from there). A reply that
// cannot be sent is that requester's loss; the socket stays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvela::server {

// An IPv4 address and port, in host byte order.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

struct Request {
    std::string data;      // at most the size asked for
    std::size_t size = 0;  // the whole datagram's size
    Endpoint peer;
    std::uint32_t local = 0;  // the address the request reached (0: not known)
};

class ListeningSocket {
public:
    ListeningSocket();
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // Opens and binds a non-blocking socket to a dotted IPv4 address and a port (0: the
    // system's choice). The reason when it cannot.
    std::optional<std::string> Open(const std::string& address, int port);
    bool IsOpen() const { return handle_ != kClosed; }
    // The descriptor (POSIX) or SOCKET (Windows).
    std::intptr_t Handle() const { return handle_; }
    int Port() const { return port_; }

    // The next waiting datagram (taken off the socket), its first maxBytes kept.
    // Nothing when none can be had; error then tells why (0: none waiting).
    std::optional<Request> Receive(std::size_t maxBytes, int& error);

    // Sends reply to the request's sender from the address the request reached.
    // 0 when sent, otherwise the system's error number.
    int Reply(const Request& to, const std::string& reply);

    // Up to maxCount waiting datagrams at once, as Receive takes them (Linux: one
    // recvmmsg call for the lot; elsewhere one at a time). Empty when none can be had;
    // error then tells why (0: none waiting). The requests live in the socket until the
    // next call (a caller may move them out): the room for a batch is set up once and
    // kept, so a wake-up for one request costs no more than that request.
    std::span<Request> ReceiveMany(std::size_t maxBytes, std::size_t maxCount, int& error);

    struct Outgoing {
        const Request* to;
        std::string reply;
    };
    // Sends each reply as Reply does (Linux: sendmmsg); for each, 0 when sent,
    // otherwise the system's error number (valid until the next call).
    std::span<const int> ReplyMany(const std::vector<Outgoing>& replies);

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;
    int port_ = 0;
    std::uint32_t address_ = 0;  // the address bound, host byte order (0: every address)
    struct Batch;                // the room of ReceiveMany and ReplyMany, kept between calls
    std::unique_ptr<Batch> batch_;
};

// Whether an error of a receive or send is the socket's own (it cannot serve anyone
// any more) rather than one requester's (a port of 0, an unreachable or refusing peer,
// a full buffer).
bool IsSocketFailure(int error);

// The system's words for an error number of the calls above.
std::string ErrorText(int error);

// "a.b.c.d:port" of an endpoint.
std::string AddressText(const Endpoint& endpoint);

}  // namespace norvela::server
