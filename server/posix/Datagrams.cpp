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
#include <memory>

namespace norvela::server {

ListeningSocket::~ListeningSocket() {
    if (IsOpen()) {
        ::close(static_cast<int>(handle_));
    }
}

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
    return std::nullopt;
}

namespace {

// The room of one datagram taken with recvmsg/recvmmsg: its data, its sender and the
// local address it reached (IP_PKTINFO).
struct Incoming {
    Request request;
    iovec part{};
    sockaddr_in peer{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};

    explicit Incoming(std::size_t maxBytes) {
        request.data.resize(maxBytes);
        part = {request.data.data(), request.data.size()};
        message.msg_name = &peer;
        message.msg_namelen = sizeof peer;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    Incoming(const Incoming&) = delete;
    Incoming& operator=(const Incoming&) = delete;

    // The request, once got bytes (the datagram's whole size: MSG_TRUNC) are in.
    Request Take(std::size_t got) {
        request.size = got;
        request.data.resize(std::min(got, request.data.size()));
        request.peer = {ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port)};
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                // The address to answer from: the request's destination, or for a
                // broadcast the address of the interface it came in on.
                request.local = ntohl(info.ipi_spec_dst.s_addr);
            }
        }
        return std::move(request);
    }
};

// One reply as sendmsg/sendmmsg sends it: to the sender, from the address its request
// reached.
struct OutgoingMessage {
    iovec part{};
    sockaddr_in peer{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};

    OutgoingMessage(const Request& to, const std::string& reply) {
        part = {const_cast<char*>(reply.data()), reply.size()};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = htonl(to.peer.address);
        peer.sin_port = htons(to.peer.port);
        message.msg_name = &peer;
        message.msg_namelen = sizeof peer;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (to.local != INADDR_ANY) {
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
    OutgoingMessage(const OutgoingMessage&) = delete;
    OutgoingMessage& operator=(const OutgoingMessage&) = delete;
};

int WouldBlockAsNone(int error) {
    return error == EAGAIN || error == EWOULDBLOCK ? 0 : error;
}

}  // namespace

std::optional<Request> ListeningSocket::Receive(std::size_t maxBytes, int& error) {
    Incoming in(maxBytes);
    const ssize_t got = ::recvmsg(static_cast<int>(handle_), &in.message, MSG_DONTWAIT | MSG_TRUNC);
    if (got < 0) {
        error = WouldBlockAsNone(errno);
        return std::nullopt;
    }
    return in.Take(static_cast<std::size_t>(got));
}

int ListeningSocket::Reply(const Request& to, const std::string& reply) {
    OutgoingMessage out(to, reply);
    if (::sendmsg(static_cast<int>(handle_), &out.message, MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
        return errno;
    }
    return 0;
}

std::vector<Request> ListeningSocket::ReceiveMany(std::size_t maxBytes, std::size_t maxCount,
                                                  int& error) {
    std::vector<std::unique_ptr<Incoming>> slots;
    std::vector<mmsghdr> messages(maxCount);
    for (std::size_t i = 0; i < maxCount; ++i) {
        slots.push_back(std::make_unique<Incoming>(maxBytes));
        messages[i].msg_hdr = slots[i]->message;
    }
    std::vector<Request> requests;
    const int got = ::recvmmsg(static_cast<int>(handle_), messages.data(),
                               static_cast<unsigned>(maxCount), MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (got < 0) {
        error = WouldBlockAsNone(errno);
        return requests;
    }
    error = 0;
    requests.reserve(static_cast<std::size_t>(got));
    for (int i = 0; i < got; ++i) {
        // recvmmsg wrote the sizes of name and control into its own copy.
        slots[i]->message = messages[i].msg_hdr;
        requests.push_back(slots[i]->Take(messages[i].msg_len));
    }
    return requests;
}

std::vector<int> ListeningSocket::ReplyMany(const std::vector<ListeningSocket::Outgoing>& replies) {
    std::vector<std::unique_ptr<OutgoingMessage>> slots;
    std::vector<mmsghdr> messages(replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        slots.push_back(std::make_unique<OutgoingMessage>(*replies[i].to, replies[i].reply));
        messages[i].msg_hdr = slots[i]->message;
    }
    std::vector<int> results(replies.size(), 0);
    std::size_t next = 0;
    while (next < replies.size()) {
        const int sent =
            ::sendmmsg(static_cast<int>(handle_), messages.data() + next,
                       static_cast<unsigned>(replies.size() - next), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            next += static_cast<std::size_t>(sent);
            continue;
        }
        // The first of the rest failed: that one is dropped with its error, and the
        // others go on.
        results[next] = sent < 0 ? errno : EIO;
        ++next;
    }
    return results;
}

bool IsSocketFailure(int error) {
    return error == EBADF || error == ENOTSOCK || error == EFAULT;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

}  // namespace norvela::server
