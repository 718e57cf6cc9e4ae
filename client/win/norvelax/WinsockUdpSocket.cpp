/*
 * Implements ClientSocket with one UDP socket and a message-only window. Bind makes and binds the
 * socket and asks Winsock to post FD_READ notices to that window. Each notice reads one datagram
 * and holds it while DataArrival runs, so GetData can take it; then it is dropped. SendData
 * resolves the stored host and port on every call and records the address it sent to. Failures
 * throw SocketFailure with the Winsock number and its text, while asynchronous errors go to the
 * Error callback. Bind must precede SendData.
 */
#include "client/win/norvelax/WinsockUdpSocket.h"

#include <mswsock.h>
#include <ws2tcpip.h>

#include <vector>

#include "client/socket/modSocketMaster.h"
#include "client/win/WinsockAddress.h"

namespace norvela {

namespace {

constexpr wchar_t kClassName[] = L"Norvela.UdpSocket";
// The WM_APP range keeps the notice apart from system messages.
constexpr UINT kSocketMessage = WM_APP + 1;
// Covers any UDP payload, which is at most 65507 bytes over IPv4.
constexpr int kMaxDatagram = 65536;

[[noreturn]] void Fail(int number) {
    throw SocketFailure(number, modSocketMaster::WinsockErrorText(number));
}

std::string DottedText(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// The address a host text names (a host name is resolved synchronously, as the client
// expects). Throws SocketFailure.
in_addr Resolve(const std::string& host) {
    // A host with no IPv4 address is reported as WSAHOST_NOT_FOUND.
    const std::optional<std::string> dotted = ResolveDottedIPv4(host);
    if (!dotted) {
        Fail(WSAHOST_NOT_FOUND);
    }
    in_addr address{};
    inet_pton(AF_INET, dotted->c_str(), &address);
    return address;
}

}  // namespace

// A repeated registration fails harmlessly. HWND_MESSAGE makes the window message-only. The object
// pointer is stored after creation, and until then WindowProc finds none.
WinsockUdpSocket::WinsockUdpSocket() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WinsockUdpSocket::~WinsockUdpSocket() {
    // The socket closes before the window goes, so no notice is posted to a destroyed window.
    CloseSck();
    DestroyWindow(window_);
}

void WinsockUdpSocket::SetProtocol(SocketProtocol protocol) {
    if (protocol != SocketProtocol::Udp) {
        Fail(WSAEPROTONOSUPPORT);
    }
}

void WinsockUdpSocket::Bind() {
    // A repeated Bind replaces the old socket. Port 0 lets the system pick a fresh local port.
    CloseSck();
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket_ == INVALID_SOCKET) {
        Fail(WSAGetLastError());
    }
    // A datagram sent to a closed port must not make the next receive fail with
    // WSAECONNRESET: the client keeps polling whatever the network says.
    BOOL report = FALSE;
    DWORD returned = 0;
    // The result is ignored; on failure, resets stay reported.
    WSAIoctl(socket_, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr,
             nullptr);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        WSAAsyncSelect(socket_, window_, kSocketMessage, FD_READ) == SOCKET_ERROR) {
        // The error is read before CloseSck, whose closesocket call could overwrite it.
        const int error = WSAGetLastError();
        CloseSck();
        Fail(error);
    }
}

std::string WinsockUdpSocket::LocalIP() {
    return FirstLocalIPv4();
}

void WinsockUdpSocket::SendData(std::string_view bytes) {
    if (socket_ == INVALID_SOCKET) {
        Fail(WSAENOTSOCK);
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    // Resolving on each send picks up host changes made after Bind.
    remote.sin_addr = Resolve(remoteHost_);
    remote.sin_port = htons(static_cast<u_short>(remotePort_));
    if (sendto(socket_, bytes.data(), static_cast<int>(bytes.size()), 0,
               reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == SOCKET_ERROR) {
        Fail(WSAGetLastError());
    }
    // The sent-to address is recorded only after a successful send.
    remoteIP_ = DottedText(remote.sin_addr);
}

Datagram WinsockUdpSocket::GetData() {
    // Outside a DataArrival handler, or on a second call within one, the result is an empty
    // Datagram.
    if (!held_) {
        return {};
    }
    Datagram datagram = std::move(*held_);
    held_.reset();
    return datagram;
}

void WinsockUdpSocket::CloseSck() {
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
}

void WinsockUdpSocket::OnSocketMessage(LPARAM lParam) {
    // Notices still queued after CloseSck are ignored.
    if (socket_ == INVALID_SOCKET) {
        return;
    }
    if (WSAGETSELECTERROR(lParam) != 0) {
        bool cancelDisplay = false;
        if (Error) {
            const int number = WSAGETSELECTERROR(lParam);
            Error(number, modSocketMaster::WinsockErrorText(number), cancelDisplay);
        }
        return;
    }
    // One datagram per announcement; Windows announces again while more wait. The
    // datagram is taken now, so its length is exact whatever else is queued.
    std::vector<char> buffer(kMaxDatagram);
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int got = recvfrom(socket_, buffer.data(), kMaxDatagram, 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got == SOCKET_ERROR) {
        return;  // nothing waiting after all, or a reset report: no datagram to announce
    }
    held_ = Datagram{std::string(buffer.data(), static_cast<std::size_t>(got)),
                     DottedText(from.sin_addr), ntohs(from.sin_port)};
    if (DataArrival) {
        DataArrival(got);
    }
    held_.reset();  // not fetched by the handler: discarded
}

LRESULT CALLBACK WinsockUdpSocket::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == kSocketMessage) {
        auto* self = reinterpret_cast<WinsockUdpSocket*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Comparing the socket in wParam drops notices left over from a socket that a later Bind
        // replaced.
        if (self != nullptr && static_cast<SOCKET>(wParam) == self->socket_) {
            self->OnSocketMessage(lParam);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace norvela
