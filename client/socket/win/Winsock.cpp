// The Windows Sockets calls over ws2_32. The engine's message window is a real
// message-only window (it needs no desktop): WSAAsyncSelect and WSAAsyncGetHostByName
// post their notifications to it, and its procedure hands them to the engine.
//
// Where Windows differs from what the component expects, this layer follows Windows:
// - FIONREAD on a datagram socket counts every datagram waiting; the component wants the
//   next datagram's size, which a peek tells.
// - A datagram sent to a closed port makes the next receive fail with 10054 unless
//   SIO_UDP_CONNRESET is switched off, which every datagram socket does here.
// - A socket handle is pointer-sized; handles of sockets fit in 32 bits, as do window
//   and task handles (the system keeps them so for 32-bit programs).

// System headers: winsock2.h before windows.h.
#include <windows.h>
#include <winsock2.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "client/socket/EventPump.h"
#include "client/socket/Winsock.h"

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace norvela::wsa {
namespace {

EventPump* eventPump = nullptr;

int Fail(int number) {
    ::WSASetLastError(number);
    return kSocketError;
}

int Result(int result) {
    return result == SOCKET_ERROR ? kSocketError : result;
}

SOCKET Native(Handle s) {
    return s == kInvalidSocket ? INVALID_SOCKET
                               : static_cast<SOCKET>(static_cast<std::uint32_t>(s));
}

Handle Own(SOCKET s) {
    return s == INVALID_SOCKET ? kInvalidSocket : static_cast<Handle>(s);
}

HWND Window(std::int32_t hwnd) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(hwnd));
}

sockaddr_in Native(const Address& address) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(address.port);
    result.sin_addr.s_addr = address.ip;
    return result;
}

void Store(const sockaddr_in& native, Address* address) {
    if (address != nullptr) {
        address->ip = native.sin_addr.s_addr;
        address->port = ntohs(native.sin_port);
    }
}

// The engine's messages (WM_USER and up) go to the engine; everything else is the
// window's default.
LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && message < 0x8000) {
        try {
            DeliverWindowMessage(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(hwnd)),
                                 static_cast<std::int32_t>(message),
                                 static_cast<std::int32_t>(wParam),
                                 static_cast<std::int32_t>(lParam));
        } catch (...) {
            // Nothing may cross the system's dispatch; the engine reports its own errors.
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* MessageWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = MessageWindowProc;
        cls.hInstance = ::GetModuleHandleW(nullptr);
        cls.lpszClassName = L"NorvelaSocketWindow";
        return ::RegisterClassExW(&cls);
    }();
    return atom != 0 ? L"NorvelaSocketWindow" : nullptr;
}

}  // namespace

int WSAGetLastError() {
    return ::WSAGetLastError();
}

int WSAStartup() {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(1, 1), &data);
}

int WSACleanup() {
    return Result(::WSACleanup());
}

Handle socket(SocketKind kind) {
    const bool stream = kind == SocketKind::Stream;
    SOCKET s =
        ::socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (s != INVALID_SOCKET && !stream) {
        BOOL report = FALSE;
        DWORD returned = 0;
        ::WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr,
                   nullptr);
    }
    return Own(s);
}

int closesocket(Handle s) {
    return Result(::closesocket(Native(s)));
}

int bind(Handle s, const Address& address) {
    const sockaddr_in native = Native(address);
    return Result(::bind(Native(s), reinterpret_cast<const sockaddr*>(&native), sizeof native));
}

int connect(Handle s, const Address& address) {
    const sockaddr_in native = Native(address);
    return Result(::connect(Native(s), reinterpret_cast<const sockaddr*>(&native), sizeof native));
}

int listen(Handle s, int backlog) {
    return Result(::listen(Native(s), backlog));
}

Handle accept(Handle s, Address* address) {
    sockaddr_in native{};
    int length = sizeof native;
    SOCKET accepted = ::accept(Native(s), reinterpret_cast<sockaddr*>(&native), &length);
    Store(native, address);
    return Own(accepted);
}

int send(Handle s, const void* data, int length) {
    return Result(::send(Native(s), static_cast<const char*>(data), length, 0));
}

int sendto(Handle s, const void* data, int length, const Address& to) {
    const sockaddr_in native = Native(to);
    return Result(::sendto(Native(s), static_cast<const char*>(data), length, 0,
                           reinterpret_cast<const sockaddr*>(&native), sizeof native));
}

int recv(Handle s, void* buffer, int length, bool peek) {
    return Result(::recv(Native(s), static_cast<char*>(buffer), length, peek ? MSG_PEEK : 0));
}

int recvfrom(Handle s, void* buffer, int length, bool peek, Address* from) {
    sockaddr_in sender{};
    int senderLength = sizeof sender;
    int result = ::recvfrom(Native(s), static_cast<char*>(buffer), length, peek ? MSG_PEEK : 0,
                            reinterpret_cast<sockaddr*>(&sender), &senderLength);
    const int error = result == SOCKET_ERROR ? ::WSAGetLastError() : 0;
    Store(sender, from);
    return result == SOCKET_ERROR ? Fail(error) : result;
}

int ioctlsocket_FIONREAD(Handle s, std::uint32_t* count) {
    int type = 0;
    int typeLength = sizeof type;
    if (::getsockopt(Native(s), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &typeLength) ==
        SOCKET_ERROR) {
        return kSocketError;
    }
    if (type == SOCK_DGRAM) {
        // The next datagram's size: a peek into room for any IPv4 datagram.
        static thread_local std::vector<char> area(65536);
        int result = ::recv(Native(s), area.data(), static_cast<int>(area.size()), MSG_PEEK);
        if (result == SOCKET_ERROR) {
            if (::WSAGetLastError() != WSAEWOULDBLOCK) {
                return kSocketError;
            }
            result = 0;
        }
        *count = static_cast<std::uint32_t>(result);
        return 0;
    }
    u_long waiting = 0;
    if (::ioctlsocket(Native(s), FIONREAD, &waiting) == SOCKET_ERROR) {
        return kSocketError;
    }
    *count = static_cast<std::uint32_t>(waiting);
    return 0;
}

int getsockname(Handle s, Address* address) {
    sockaddr_in native{};
    int length = sizeof native;
    if (::getsockname(Native(s), reinterpret_cast<sockaddr*>(&native), &length) == SOCKET_ERROR) {
        return kSocketError;
    }
    Store(native, address);
    return 0;
}

int getpeername(Handle s, Address* address) {
    sockaddr_in native{};
    int length = sizeof native;
    if (::getpeername(Native(s), reinterpret_cast<sockaddr*>(&native), &length) == SOCKET_ERROR) {
        return kSocketError;
    }
    Store(native, address);
    return 0;
}

int getsockopt(Handle s, int level, int option, std::int32_t* value) {
    int length = sizeof *value;
    return Result(::getsockopt(Native(s), level, option, reinterpret_cast<char*>(value), &length));
}

int setsockopt(Handle s, int level, int option, std::int32_t value) {
    return Result(::setsockopt(Native(s), level, option, reinterpret_cast<const char*>(&value),
                               sizeof value));
}

int gethostname(std::string& name) {
    char area[256] = {};
    if (::gethostname(area, sizeof area - 1) == SOCKET_ERROR) {
        return kSocketError;
    }
    name = area;
    return 0;
}

std::uint32_t inet_addr(const std::string& text) {
    return ::inet_addr(text.c_str());
}

std::string inet_ntoa(std::uint32_t address) {
    in_addr native{};
    native.s_addr = address;
    const char* text = ::inet_ntoa(native);
    return text != nullptr ? std::string(text) : std::string();
}

int GetHostByName(const std::string& name, std::uint32_t* address) {
    const hostent* found = ::gethostbyname(name.c_str());
    if (found == nullptr) {
        return ::WSAGetLastError();
    }
    if (found->h_addrtype != AF_INET || found->h_addr_list == nullptr ||
        found->h_addr_list[0] == nullptr) {
        return WSANO_DATA;
    }
    std::memcpy(address, found->h_addr_list[0], sizeof *address);
    return 0;
}

void SetEventPump(EventPump* pump) {
    eventPump = pump;
}

EventPump* GetEventPump() {
    return eventPump;
}

std::int32_t CreateMessageWindow() {
    // Messages reach the window only while the application runs a message loop: without
    // a pump there is none.
    const wchar_t* cls = MessageWindowClass();
    if (eventPump == nullptr || cls == nullptr) {
        return 0;
    }
    HWND window = ::CreateWindowExW(0, cls, L"SOCKET_WINDOW", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(window));
}

bool DestroyMessageWindow(std::int32_t hwnd) {
    return ::DestroyWindow(Window(hwnd)) != 0;
}

int WSAAsyncSelect(Handle s, std::int32_t hwnd, std::int32_t message, std::int32_t events) {
    return Result(::WSAAsyncSelect(Native(s), Window(hwnd), static_cast<UINT>(message), events));
}

std::int32_t WSAAsyncGetHostByName(std::int32_t hwnd, std::int32_t message, const std::string& name,
                                   std::uint8_t* area) {
    HANDLE task = ::WSAAsyncGetHostByName(Window(hwnd), static_cast<UINT>(message), name.c_str(),
                                          reinterpret_cast<char*>(area), MAXGETHOSTSTRUCT);
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(task));
}

std::uint32_t ResolvedAddress(const std::uint8_t* area) {
    // The platform writes a host entry whose lists point into the same area.
    const auto* entry = reinterpret_cast<const hostent*>(area);
    std::uint32_t address = kNoAddress;
    if (entry->h_addr_list != nullptr && entry->h_addr_list[0] != nullptr) {
        std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    }
    return address;
}

int WSACancelAsyncRequest(std::int32_t task) {
    return Result(
        ::WSACancelAsyncRequest(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(task))));
}

}  // namespace norvela::wsa
