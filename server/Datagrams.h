#pragma once
// The listening UDP socket of temper-server, in plain POSIX calls. Each request comes
// with the local address it reached, and its reply leaves from that address, so that
// a server listening on every address answers from the one the client asked (the
// client accepts replies only from there).

#include <netinet/in.h>

#include <optional>
#include <string>

namespace norvela::server {

struct Request {
    std::string data;      // at most the size asked for
    std::size_t size = 0;  // the whole datagram's size
    sockaddr_in peer{};
    in_addr local{};  // the address the request reached
};

class ListeningSocket {
public:
    ListeningSocket() = default;
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // Opens and binds a non-blocking socket to a dotted IPv4 address and a port (0: the
    // system's choice). The reason when it cannot.
    std::optional<std::string> Open(const std::string& address, int port);
    int Handle() const { return fd_; }
    int Port() const { return port_; }

    // The next waiting datagram (taken off the socket), its first maxBytes kept.
    // Nothing when none can be had; errno then tells why (EAGAIN: none waiting).
    std::optional<Request> Receive(std::size_t maxBytes);

    // Sends reply to the request's sender from the address the request reached.
    // 0 when sent, otherwise the errno value.
    int Reply(const Request& to, const std::string& reply);

private:
    int fd_ = -1;
    int port_ = 0;
};

// Whether an error of a receive or send is the socket's own (it cannot serve anyone
// any more) rather than one requester's (a port of 0, an unreachable or refusing peer,
// a full buffer).
bool IsSocketFailure(int error);

// "a.b.c.d:port" of an address.
std::string AddressText(const sockaddr_in& address);

}  // namespace norvela::server
