// The listening socket in plain POSIX calls: recvmsg and sendmsg with IP_PKTINFO, and
// their batch forms recvmmsg and sendmmsg for a burst.
#include "server/Datagrams.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>

namespace norvela::server {

std::optional<std::string> ListeningSocket::Open(const std::string& address, int port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        return "not an IPv4 address";
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    socklen_t size = sizeof local;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        std::string why = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return why;
    }
    handle_ = fd;
    port_ = ntohs(local.sin_port);
    address_ = ntohl(local.sin_addr.s_addr);
    return std::nullopt;
}

namespace {

// The request of one datagram taken with recvmsg/recvmmsg into request.data (got: its
// whole size, MSG_TRUNC): its sender and the local address it reached (IP_PKTINFO).
void Fill(Request& request, std::size_t got, const sockaddr_in& peer, msghdr& message) {
    request.size = got;
    request.data.resize(std::min(got, request.data.size()));
    request.peer = {ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port)};
    request.local = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            // The address to answer from: the request's destination, or for a
            // broadcast the address of the interface it came in on.
            request.local = ntohl(info.ipi_spec_dst.s_addr);
        }
    }
}

// The room of one datagram taken with recvmsg/recvmmsg: its data (in a request's
// data), its sender and the local address it reached. Prepare points message at it for
// the next receive into request.
struct Incoming {
    iovec part{};
    sockaddr_in peer{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];

    void Prepare(Request& request, std::size_t maxBytes, msghdr& message) {
        request.data.resize(maxBytes);
        part = {request.data.data(), request.data.size()};
        message = msghdr{};
        message.msg_name = &peer;
        message.msg_namelen = sizeof peer;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
};

// The room of one reply as sendmsg/sendmmsg sends it: to the sender, from the address
// its request reached. Set points message at it; a socket bound to that very address
// (bound: the socket's address, 0 for every address) sends from it anyway, so the reply
// then goes without the control message and the kernel's work on it.
struct OutgoingMessage {
    iovec part{};
    sockaddr_in peer{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};

    void Set(const Request& to, const std::string& reply, std::uint32_t bound, msghdr& message) {
        part = {const_cast<char*>(reply.data()), reply.size()};
        peer = sockaddr_in{};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = htonl(to.peer.address);
        peer.sin_port = htons(to.peer.port);
        message = msghdr{};
        message.msg_name = &peer;
        message.msg_namelen = sizeof peer;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (to.local != INADDR_ANY && to.local != bound) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = IPPROTO_IP;
            c->cmsg_type = IP_PKTINFO;
            c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            info.ipi_spec_dst.s_addr = htonl(to.local);
            std::memcpy(CMSG_DATA(c), &info, sizeof info);
        }
    }
};

int WouldBlockAsNone(int error) {
    return error == EAGAIN || error == EWOULDBLOCK ? 0 : error;
}

}  // namespace

// The room of the batch calls, kept between calls. The messages point into the slots,
// so slots never move (a deque keeps them in place as it grows); a slot the kernel did
// not fill last time is still ready, so a call prepares again only the slots the
// previous call used.
struct ListeningSocket::Batch {
    std::size_t maxBytes = 0;
    std::deque<Incoming> incoming;
    std::vector<Request> requests;  // as many as incoming, each slot's data in its own
    std::size_t used = 0;           // slots filled by the last call, to prepare again
    std::vector<mmsghdr> received;
    std::deque<OutgoingMessage> outgoing;
    std::vector<mmsghdr> sent;
    std::vector<int> results;
};

ListeningSocket::ListeningSocket() = default;

ListeningSocket::~ListeningSocket() {
    if (IsOpen()) {
        ::close(static_cast<int>(handle_));
    }
}

std::optional<Request> ListeningSocket::Receive(std::size_t maxBytes, int& error) {
    Request request;
    Incoming in;
    msghdr message{};
    in.Prepare(request, maxBytes, message);
    const ssize_t got = ::recvmsg(static_cast<int>(handle_), &message, MSG_DONTWAIT | MSG_TRUNC);
    if (got < 0) {
        error = WouldBlockAsNone(errno);
        return std::nullopt;
    }
    Fill(request, static_cast<std::size_t>(got), in.peer, message);
    return request;
}

int ListeningSocket::Reply(const Request& to, const std::string& reply) {
    OutgoingMessage out;
    msghdr message{};
    out.Set(to, reply, address_, message);
    if (::sendmsg(static_cast<int>(handle_), &message, MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
        return errno;
    }
    return 0;
}

std::span<Request> ListeningSocket::ReceiveMany(std::size_t maxBytes, std::size_t maxCount,
                                                int& error) {
    if (!batch_) {
        batch_ = std::make_unique<Batch>();
    }
    Batch& b = *batch_;
    if (b.maxBytes != maxBytes) {
        b.maxBytes = maxBytes;
        b.used = b.incoming.size();  // every slot again, at the new size
    }
    if (b.incoming.size() < maxCount) {
        // The requests' storage is set up here once: the slots point into it.
        b.incoming.resize(maxCount);
        b.requests.resize(maxCount);
        b.received.resize(maxCount);
        b.used = maxCount;
    }
    for (std::size_t i = 0; i < b.used; ++i) {
        b.incoming[i].Prepare(b.requests[i], maxBytes, b.received[i].msg_hdr);
    }
    b.used = 0;
    const int got = ::recvmmsg(static_cast<int>(handle_), b.received.data(),
                               static_cast<unsigned>(maxCount), MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (got < 0) {
        error = WouldBlockAsNone(errno);
        return {};
    }
    error = 0;
    b.used = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < b.used; ++i) {
        Fill(b.requests[i], b.received[i].msg_len, b.incoming[i].peer, b.received[i].msg_hdr);
    }
    return {b.requests.data(), b.used};
}

std::span<const int> ListeningSocket::ReplyMany(const std::vector<Outgoing>& replies) {
    if (!batch_) {
        batch_ = std::make_unique<Batch>();
    }
    Batch& b = *batch_;
    if (b.outgoing.size() < replies.size()) {
        b.outgoing.resize(replies.size());
        b.sent.resize(replies.size());
    }
    for (std::size_t i = 0; i < replies.size(); ++i) {
        b.outgoing[i].Set(*replies[i].to, replies[i].reply, address_, b.sent[i].msg_hdr);
    }
    b.results.assign(replies.size(), 0);
    std::size_t next = 0;
    while (next < replies.size()) {
        const int sent =
            ::sendmmsg(static_cast<int>(handle_), b.sent.data() + next,
                       static_cast<unsigned>(replies.size() - next), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            next += static_cast<std::size_t>(sent);
            continue;
        }
        // The first of the rest failed: that one is dropped with its error, and the
        // others go on.
        b.results[next] = sent < 0 ? errno : EIO;
        ++next;
    }
    return b.results;
}

bool IsSocketFailure(int error) {
    return error == EBADF || error == ENOTSOCK || error == EFAULT;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

}  // namespace norvela::server
