// The listening socket in plain POSIX calls: recvmsg and sendmsg with IP_PKTINFO.
#include "server/Datagrams.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

std::optional<Request> ListeningSocket::Receive(std::size_t maxBytes, int& error) {
    Request request;
    request.data.resize(maxBytes);
    iovec part{request.data.data(), request.data.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    sockaddr_in peer{};
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof peer;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC: the datagram's whole size, also when only its start is kept.
    const ssize_t got = ::recvmsg(static_cast<int>(handle_), &message, MSG_DONTWAIT | MSG_TRUNC);
    if (got < 0) {
        error = errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        return std::nullopt;
    }
    request.size = static_cast<std::size_t>(got);
    request.data.resize(std::min(request.size, maxBytes));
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
    return request;
}

int ListeningSocket::Reply(const Request& to, const std::string& reply) {
    iovec part{const_cast<char*>(reply.data()), reply.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(to.peer.address);
    peer.sin_port = htons(to.peer.port);
    msghdr message{};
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
    if (::sendmsg(static_cast<int>(handle_), &message, MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
        return errno;
    }
    return 0;
}

bool IsSocketFailure(int error) {
    return error == EBADF || error == ENOTSOCK || error == EFAULT;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

}  // namespace norvela::server
