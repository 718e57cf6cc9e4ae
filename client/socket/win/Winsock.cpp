// The Windows Sockets calls over ws2_32. The engine's message window is a real
// message-only window (it needs no desktop): WSAAsyncSelect and WSAAsyncGetHostByName
// post their notifications to it, and its procedure hands them to the engine.
//
// Where Windows differs from what the component expects, this layer follows Windows:
// - FIONREAD on a datagram socket counts every datagram waiting; the component wants the
//   next datagram's size. So, as the POSIX layer does, the next datagram is taken off a
//   selected datagram socket when its FD_READ comes and held for the owner: FIONREAD,
//   recv and recvfrom answer from it as the socket would, and FD_READ reaches the owner
//   once per datagram, again only after the owner has received (a receive that only
//   peeks offers the same datagram again).
// - A datagram sent to a closed port makes the next receive fail with 10054 unless
//   SIO_UDP_CONNRESET is switched off, which every datagram socket does here.
// - Name lookups run on a worker thread of this layer over GetAddrInfoW (as on POSIX),
//   not through WSAAsyncGetHostByName: the platform's cancel does not say whether the
//   lookup may still write into its area, so the area would have to live until
//   Windows Sockets stops. Here the result travels in the task posted to the pump and
//   reaches the caller's area only when it is delivered; a cancelled lookup holds
//   nothing once its worker is done. Names are UTF-8, passed on as UTF-16.
// - A socket handle is pointer-sized; handles of sockets fit in 32 bits, as do window
//   and task handles (the system keeps them so for 32-bit programs).

// System headers: winsock2.h before windows.h.
#include <winsock2.h>
// (kept apart so that sorting leaves the order)
#include <windows.h>
// (kept apart so that sorting leaves the order)
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "client/socket/EventPump.h"
#include "client/socket/Winsock.h"
#include "common/win/WideText.h"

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

constexpr std::int32_t kFdRead = 1;  // FD_READ, as the engine selects it

// The next datagram of a selected datagram socket, taken off the socket at FD_READ.
struct HeldDatagram {
    bool present = false;
    int error = 0;  // a failed read: the owner's next receive reports it
    int size = 0;
    sockaddr_in from{};
    std::vector<char> bytes;  // room for any IPv4 datagram once used
};

struct Selection {
    std::int32_t message = 0;
    bool readOwed = true;  // the owner has received since its last FD_READ
    HeldDatagram held;
};
std::unordered_map<Handle, Selection> datagramSelections;
HWND selectedWindow = nullptr;  // the window datagram notifications go to

Selection* HoldingSelection(Handle s) {
    auto it = datagramSelections.find(s);
    return it != datagramSelections.end() && it->second.held.present ? &it->second : nullptr;
}

// Whether an FD_READ of a datagram socket goes on to the owner: only with a datagram held
// for it, and only once per receive of the owner.
bool TakeReadNotification(Handle s, Selection& sel) {
    HeldDatagram& held = sel.held;
    if (held.present) {
        if (!sel.readOwed) {
            return false;  // the owner has not received since; it hears again when it does
        }
        sel.readOwed = false;
        return true;
    }
    held.bytes.resize(65536);
    int length = sizeof held.from;
    held.from = sockaddr_in{};
    int n = ::recvfrom(Native(s), held.bytes.data(), static_cast<int>(held.bytes.size()), 0,
                       reinterpret_cast<sockaddr*>(&held.from), &length);
    held.error = 0;
    if (n == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            return false;  // nothing after all
        }
        held.error = error;
        n = 0;
    }
    held.present = true;
    held.size = n;
    sel.readOwed = false;
    return true;
}

// A receive answered from the held datagram; it makes FD_READ owed again. When the
// datagram was only peeked at, or is gone and more wait, an FD_READ follows.
int ReceiveHeld(Handle s, Selection& sel, char* buffer, int length, bool peek, Address* from,
                bool reportTruncation) {
    HeldDatagram& held = sel.held;
    sel.readOwed = true;
    if (held.error != 0) {
        const int error = held.error;
        held.present = false;
        held.error = 0;
        return Fail(error);
    }
    const int count = std::min(std::max(length, 0), held.size);
    if (count != 0) {
        std::memcpy(buffer, held.bytes.data(), static_cast<std::size_t>(count));
    }
    Store(held.from, from);
    const bool truncated = held.size > length;
    held.present = peek;
    u_long waiting = 0;
    if (peek || (::ioctlsocket(Native(s), FIONREAD, &waiting) == 0 && waiting != 0)) {
        ::PostMessageW(selectedWindow, static_cast<UINT>(sel.message),
                       static_cast<WPARAM>(Native(s)), kFdRead);
    }
    if (truncated && reportTruncation) {
        return Fail(WSAEMSGSIZE);
    }
    return count;
}

// One name lookup under way, shared by the layer and its worker thread.
struct Lookup {
    std::mutex mutex;
    bool cancelled = false;
};
std::unordered_map<std::int32_t, std::shared_ptr<Lookup>> lookups;
std::int32_t nextTask = 0;

void CancelLookup(const std::shared_ptr<Lookup>& lookup) {
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->cancelled = true;
}

// The engine's messages (WM_USER and up) go to the engine; everything else is the
// window's default.
LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && message < 0x8000) {
        const Handle s = Own(static_cast<SOCKET>(wParam));
        auto it = datagramSelections.find(s);
        if (it != datagramSelections.end() && static_cast<UINT>(it->second.message) == message &&
            WSAGETSELECTEVENT(lParam) == FD_READ && WSAGETSELECTERROR(lParam) == 0 &&
            !TakeReadNotification(s, it->second)) {
            return 0;
        }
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
    for (const auto& [task, lookup] : lookups) {
        CancelLookup(lookup);
    }
    lookups.clear();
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
    datagramSelections.erase(s);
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
    if (Selection* sel = HoldingSelection(s)) {
        return ReceiveHeld(s, *sel, static_cast<char*>(buffer), length, peek, nullptr, false);
    }
    return Result(::recv(Native(s), static_cast<char*>(buffer), length, peek ? MSG_PEEK : 0));
}

int recvfrom(Handle s, void* buffer, int length, bool peek, Address* from) {
    if (Selection* sel = HoldingSelection(s)) {
        return ReceiveHeld(s, *sel, static_cast<char*>(buffer), length, peek, from, true);
    }
    sockaddr_in sender{};
    int senderLength = sizeof sender;
    int result = ::recvfrom(Native(s), static_cast<char*>(buffer), length, peek ? MSG_PEEK : 0,
                            reinterpret_cast<sockaddr*>(&sender), &senderLength);
    const int error = result == SOCKET_ERROR ? ::WSAGetLastError() : 0;
    Store(sender, from);
    return result == SOCKET_ERROR ? Fail(error) : result;
}

int ioctlsocket_FIONREAD(Handle s, std::uint32_t* count) {
    // A held failure is no datagram: the socket's own count stands.
    if (Selection* sel = HoldingSelection(s); sel != nullptr && sel->held.error == 0) {
        *count = static_cast<std::uint32_t>(sel->held.size);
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
    wchar_t area[256] = {};
    if (::GetHostNameW(area, 255) == SOCKET_ERROR) {
        return kSocketError;
    }
    name = Narrow(area);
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
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    ADDRINFOW* found = nullptr;
    if (::GetAddrInfoW(Widen(name).c_str(), nullptr, &hints, &found) != 0) {
        return ::WSAGetLastError();
    }
    if (found == nullptr) {
        return WSANO_DATA;
    }
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::FreeAddrInfoW(found);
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
    int type = 0;
    int typeLength = sizeof type;
    if (::getsockopt(Native(s), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &typeLength) ==
        SOCKET_ERROR) {
        return kSocketError;
    }
    datagramSelections.erase(s);
    if (::WSAAsyncSelect(Native(s), Window(hwnd), static_cast<UINT>(message), events) ==
        SOCKET_ERROR) {
        return kSocketError;
    }
    if (type == SOCK_DGRAM && (events & kFdRead) != 0) {
        datagramSelections[s].message = message;
        selectedWindow = Window(hwnd);
    }
    return 0;
}

std::int32_t WSAAsyncGetHostByName(std::int32_t hwnd, std::int32_t message, const std::string& name,
                                   std::uint8_t* area) {
    EventPump* target = eventPump;
    if (target == nullptr || hwnd == 0) {
        Fail(WSANOTINITIALISED);
        return 0;
    }
    nextTask = nextTask == INT32_MAX ? 1 : nextTask + 1;
    const std::int32_t task = nextTask;
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, target, task, hwnd, message, name, area] {
            std::uint32_t address = 0;
            const int error = GetHostByName(name, &address);
            std::lock_guard<std::mutex> lock(lookup->mutex);
            if (lookup->cancelled) {
                return;
            }
            target->Post([lookup, task, hwnd, message, area, address, error] {
                // Cancelling happens on this thread too, so the flag is settled here.
                if (lookup->cancelled) {
                    return;
                }
                lookups.erase(task);
                if (error == 0) {
                    std::memcpy(area, &address, sizeof address);
                }
                try {
                    DeliverWindowMessage(hwnd, message, task,
                                         static_cast<std::int32_t>(WSAMAKEASYNCREPLY(0, error)));
                } catch (...) {
                    // As from the message window: nothing crosses the system's dispatch.
                }
            });
        }).detach();
    } catch (const std::system_error&) {
        Fail(WSAENOBUFS);
        return 0;
    }
    lookups[task] = lookup;
    return task;
}

std::uint32_t ResolvedAddress(const std::uint8_t* area) {
    std::uint32_t address = 0;
    std::memcpy(&address, area, sizeof address);
    return address;
}

int WSACancelAsyncRequest(std::int32_t task) {
    auto it = lookups.find(task);
    if (it == lookups.end()) {
        return Fail(WSAEINVAL);
    }
    CancelLookup(it->second);
    lookups.erase(it);
    return 0;
}

}  // namespace norvela::wsa
