// The listening socket on Windows Sockets: WSARecvMsg and WSASendMsg with IP_PKTINFO.
#include "server/Datagrams.h"

// System headers, winsock2.h first.
#include <winsock2.h>

#include <mswsock.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <cstring>

#include "server/win/SystemError.h"

namespace norvela::server {
namespace {

// WSARecvMsg is reached through the socket's extension table (it is not exported).
LPFN_WSARECVMSG recvMessage = nullptr;

SOCKET Socket(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

}  // namespace

std::optional<std::string> ListeningSocket::Open(const std::string& address, int port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<u_short>(port));
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        return "not an IPv4 address";
    }
    WSADATA data{};
    if (const int error = ::WSAStartup(MAKEWORD(2, 2), &data)) {
        return SystemErrorText(static_cast<unsigned long>(error));
    }
    const SOCKET s =
        ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    const BOOL on = TRUE;
    BOOL off = FALSE;
    u_long nonBlocking = 1;
    const char* option = reinterpret_cast<const char*>(&on);
    GUID recvMessageId = WSAID_WSARECVMSG;
    DWORD bytes = 0;
    int size = sizeof local;
    // No other program may bind the port beside this one, even with SO_REUSEADDR, and
    // take the requests. A reply to a closed port must not make the next receive fail
    // (WSAECONNRESET): that is the requester's trouble, not the socket's.
    if (s == INVALID_SOCKET ||
        ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, option, sizeof on) != 0 ||
        ::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::ioctlsocket(s, FIONBIO, &nonBlocking) != 0 ||
        ::setsockopt(s, IPPROTO_IP, IP_PKTINFO, option, sizeof on) != 0 ||
        ::WSAIoctl(s, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &bytes, nullptr, nullptr) !=
            0 ||
        ::WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &recvMessageId, sizeof recvMessageId,
                   &recvMessage, sizeof recvMessage, &bytes, nullptr, nullptr) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        const std::string why = SystemErrorText(static_cast<unsigned long>(::WSAGetLastError()));
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        ::WSACleanup();
        return why;
    }
    handle_ = static_cast<std::intptr_t>(s);
    port_ = ntohs(local.sin_port);
    address_ = ntohl(local.sin_addr.s_addr);
    return std::nullopt;
}

std::optional<Request> ListeningSocket::Receive(std::size_t maxBytes, int& error) {
    // Room for the largest datagram, so that its whole size is known (Windows has no
    // MSG_TRUNC that tells it).
    static char buffer[65536];
    WSABUF part{sizeof buffer, buffer};
    char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    sockaddr_in peer{};
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr*>(&peer);
    message.namelen = sizeof peer;
    message.lpBuffers = &part;
    message.dwBufferCount = 1;
    message.Control = {sizeof control, control};
    DWORD got = 0;
    if (recvMessage(Socket(handle_), &message, &got, nullptr, nullptr) != 0) {
        error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            error = 0;
        }
        return std::nullopt;
    }
    Request request;
    request.size = got;
    request.data.assign(buffer, std::min<std::size_t>(got, maxBytes));
    request.peer = {ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port)};
    for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&message); c != nullptr;
         c = WSA_CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            IN_PKTINFO info{};
            std::memcpy(&info, WSA_CMSG_DATA(c), sizeof info);
            request.local = ntohl(info.ipi_addr.s_addr);  // the request's destination
        }
    }
    return request;
}

int ListeningSocket::Reply(const Request& to, const std::string& reply) {
    WSABUF part{static_cast<ULONG>(reply.size()), const_cast<char*>(reply.data())};
    char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(to.peer.address);
    peer.sin_port = htons(to.peer.port);
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr*>(&peer);
    message.namelen = sizeof peer;
    message.lpBuffers = &part;
    message.dwBufferCount = 1;
    if (to.local != INADDR_ANY) {
        message.Control = {sizeof control, control};
        WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&message);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
        IN_PKTINFO info{};
        info.ipi_addr.s_addr = htonl(to.local);
        std::memcpy(WSA_CMSG_DATA(c), &info, sizeof info);
    }
    DWORD sent = 0;
    if (::WSASendMsg(Socket(handle_), &message, 0, &sent, nullptr, nullptr) != 0) {
        const int error = ::WSAGetLastError();
        if (message.Control.len == 0 || (error != WSAEADDRNOTAVAIL && error != WSAEINVAL)) {
            return error;
        }
        // A request that reached a broadcast address: no reply can leave from there,
        // the system picks the address.
        message.Control = {0, nullptr};
        if (::WSASendMsg(Socket(handle_), &message, 0, &sent, nullptr, nullptr) != 0) {
            return ::WSAGetLastError();
        }
    }
    return 0;
}

bool IsSocketFailure(int error) {
    return error == WSAENOTSOCK || error == WSAEFAULT || error == WSAENETDOWN ||
           error == WSANOTINITIALISED || error == WSAESHUTDOWN;
}

std::string ErrorText(int error) {
    return SystemErrorText(static_cast<unsigned long>(error));
}

// The room of ReceiveMany and ReplyMany, kept between calls.
struct ListeningSocket::Batch {
    std::vector<Request> requests;
    std::vector<int> results;
};

ListeningSocket::ListeningSocket() = default;

ListeningSocket::~ListeningSocket() {
    if (IsOpen()) {
        ::closesocket(Socket(handle_));
        ::WSACleanup();
    }
}

// Windows Sockets have no batch calls: one datagram at a time.
std::span<Request> ListeningSocket::ReceiveMany(std::size_t maxBytes, std::size_t maxCount,
                                                int& error) {
    if (!batch_) {
        batch_ = std::make_unique<Batch>();
    }
    std::vector<Request>& requests = batch_->requests;
    requests.clear();
    error = 0;
    while (requests.size() < maxCount) {
        auto request = Receive(maxBytes, error);
        if (!request) {
            break;
        }
        requests.push_back(std::move(*request));
    }
    if (!requests.empty()) {
        error = 0;
    }
    return requests;
}

std::span<const int> ListeningSocket::ReplyMany(const std::vector<Outgoing>& replies) {
    if (!batch_) {
        batch_ = std::make_unique<Batch>();
    }
    std::vector<int>& results = batch_->results;
    results.clear();
    for (const Outgoing& out : replies) {
        results.push_back(Reply(*out.to, out.reply));
    }
    return results;
}

}  // namespace norvela::server
