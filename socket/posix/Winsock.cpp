// The Windows Sockets calls over POSIX sockets. WSAAsyncSelect and WSAAsyncGetHostByName
// are emulated on the engine's event pump:
//
// - The pump watches a descriptor only for what is owed (see Winsock.h), so an idle
//   socket, or a handler that does not read, costs no wake-ups.
// - A socket accepted on a selected listening socket reports its events the same way
//   at once.
// - A name lookup runs on a worker thread; its result is posted to the pump's thread.
#include "socket/Winsock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "socket/EventPump.h"
#include "socket/modSocketMaster.h"

namespace norvela::wsa {

int FromErrno(int error);          // errno -> Windows Sockets number
int FromAddrInfoError(int error);  // getaddrinfo result -> 11001..11004 (or 10055)

namespace {

thread_local int lastError = 0;

int Fail(int number) {
    lastError = number;
    return kSocketError;
}
int FailErrno() {
    return Fail(FromErrno(errno));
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

EventPump* eventPump = nullptr;
DescriptorPump* pump = nullptr;  // the same pump, as the descriptor pump this layer needs
std::int32_t lastWindow = 0;

// The next datagram of a datagram socket, taken off the socket when FdRead is posted.
// Until the owner receives it, it counts as still waiting in the socket: FIONREAD,
// recv and recvfrom answer from here exactly as the socket would have, so a datagram
// costs the owner one platform call where counting it and then receiving it took two.
struct HeldDatagram {
    bool present = false;
    int error = 0;  // errno of a failed read: the next receive reports it
    std::size_t size = 0;
    sockaddr_in from{};
    std::vector<std::uint8_t> bytes;  // 64 KiB once used: room for any IPv4 datagram
};

// The emulated asynchronous selection of one socket: which notifications are owed.
struct Selection {
    std::int32_t hwnd = 0;
    std::int32_t message = 0;
    std::int32_t events = 0;
    bool stream = false;
    bool listening = false;
    bool connecting = false;
    bool connected = false;  // stream sockets: only a connected one has anything to read
    bool readOwed = true;
    bool writeOwed = false;
    bool acceptOwed = true;
    bool closeSent = false;
    bool endOfStream = false;  // a receive on the stream socket returned 0
    unsigned interest = DescriptorPump::None;
    HeldDatagram held;
};
// Indexed by descriptor; a pointer stays valid until the socket is closed.
std::vector<std::unique_ptr<Selection>> selections;

Selection* Find(Handle s) {
    return s >= 0 && static_cast<std::size_t>(s) < selections.size()
               ? selections[static_cast<std::size_t>(s)].get()
               : nullptr;
}

unsigned InterestOf(const Selection& s) {
    using modSocketMaster::FdAccept;
    using modSocketMaster::FdClose;
    using modSocketMaster::FdConnect;
    using modSocketMaster::FdRead;
    using modSocketMaster::FdWrite;
    if (s.listening) {
        return (s.acceptOwed && (s.events & FdAccept)) ? DescriptorPump::Readable
                                                       : DescriptorPump::None;
    }
    if (s.connecting) {
        return (s.events & FdConnect) ? DescriptorPump::Writable : DescriptorPump::None;
    }
    if (s.stream && !s.connected) {
        return DescriptorPump::None;  // poll reports an unconnected stream socket as hung up
    }
    unsigned interest = DescriptorPump::None;
    // A stream socket learns of the peer's close by reading; FdClose is sent once.
    if (s.readOwed && !s.closeSent && (s.events & (FdRead | FdClose))) {
        interest |= DescriptorPump::Readable;
    }
    if (s.writeOwed && (s.events & FdWrite)) {
        interest |= DescriptorPump::Writable;
    }
    return interest;
}

void Refresh(Handle s, Selection& sel) {
    unsigned interest = InterestOf(sel);
    if (interest != sel.interest && pump != nullptr) {
        sel.interest = interest;
        pump->SetInterest(s, interest);
    }
}

template <class Change>
void Update(Handle s, Change change) {
    if (Selection* sel = Find(s)) {
        change(*sel);
        Refresh(s, *sel);
    }
}

// The selection may be gone when this returns: the owner's handler may close s.
void Notify(Handle s, const Selection& sel, std::int32_t event, int error) {
    auto lParam = static_cast<std::int32_t>((static_cast<std::uint32_t>(error) << 16) |
                                            static_cast<std::uint32_t>(event));
    DeliverWindowMessage(sel.hwnd, sel.message, s, lParam);
}

// Takes the next datagram off s into sel.held, unless one is held already.
void ReadAhead(Handle s, Selection& sel) {
    HeldDatagram& held = sel.held;
    if (held.present) {
        return;
    }
    held.bytes.resize(65536);  // no IPv4 datagram is cut short here
    held.from = sockaddr_in{};
    socklen_t fromLength = sizeof held.from;
    ssize_t n = ::recvfrom(s, held.bytes.data(), held.bytes.size(), MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&held.from), &fromLength);
    if (n < 0) {
        int error = errno;
        if (error != EAGAIN && error != EWOULDBLOCK) {
            held.present = true;  // the failure belongs to the owner's next receive
            held.error = error;
            held.size = 0;
        }
        return;
    }
    held.present = true;
    held.error = 0;
    held.size = static_cast<std::size_t>(n);
}

void OnReady(Handle s, unsigned ready);

// A receive answered from the held datagram. Like a receive on the socket it makes
// FdRead owed again; after a peek the datagram is still waiting, so FdRead comes again
// for it even when nothing new arrives.
int ReceiveHeld(Handle s, Selection& sel, void* buffer, int length, bool peek, Address* from,
                bool reportTruncation) {
    HeldDatagram& held = sel.held;
    sel.readOwed = true;
    if (held.error != 0) {
        int error = held.error;
        held.present = false;
        held.error = 0;
        Refresh(s, sel);
        return Fail(FromErrno(error));
    }
    const auto room = static_cast<std::size_t>(std::max(length, 0));
    const std::size_t count = std::min(room, held.size);
    if (count != 0) {
        std::memcpy(buffer, held.bytes.data(), count);
    }
    Store(held.from, from);
    const bool truncated = held.size > room;
    held.present = peek;
    Refresh(s, sel);
    if (peek && pump != nullptr) {
        pump->Post([s] {
            Selection* again = Find(s);
            if (again != nullptr && again->held.present && again->readOwed) {
                OnReady(s, DescriptorPump::Readable);
            }
        });
    }
    if (truncated && reportTruncation) {
        return Fail(kMessageTooLong);
    }
    return static_cast<int>(count);
}

// The selection of s when a datagram is held for it.
Selection* HoldingSelection(Handle s) {
    Selection* sel = Find(s);
    return sel != nullptr && sel->held.present ? sel : nullptr;
}

void OnReady(Handle s, unsigned ready) {
    Selection* found = Find(s);
    if (found == nullptr) {
        return;
    }
    Selection& sel = *found;
    if (sel.listening) {
        sel.acceptOwed = false;
        Refresh(s, sel);
        Notify(s, sel, modSocketMaster::FdAccept, 0);
        return;
    }
    if (sel.connecting) {
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len);
        sel.connecting = false;
        sel.connected = soError == 0;
        Refresh(s, sel);
        Notify(s, sel, modSocketMaster::FdConnect, soError == 0 ? 0 : FromErrno(soError));
        return;
    }
    if ((ready & DescriptorPump::Readable) != 0) {
        if (!sel.readOwed || sel.closeSent) {
            // Nothing is owed (a wait nested in the owner's handler sees the socket
            // readable again): stop watching it for reading until something is owed.
            Refresh(s, sel);
        } else if (sel.stream && sel.endOfStream) {
            sel.closeSent = true;
            Refresh(s, sel);
            Notify(s, sel, modSocketMaster::FdClose, 0);
        } else {
            // Readable means data or the peer's close. FdRead goes first; the owner's
            // receive then tells which (recv marks the end of the stream), and the
            // socket, still readable, gives FdClose next. The interest stays as it is
            // while the owner handles FdRead: a receive makes FdRead owed again, the
            // usual case, and only a handler that leaves it owed turns it off.
            sel.readOwed = false;
            if (!sel.stream && (sel.events & modSocketMaster::FdRead) != 0) {
                ReadAhead(s, sel);
            }
            Notify(s, sel, modSocketMaster::FdRead, 0);
            if (Selection* after = Find(s)) {
                Refresh(s, *after);
            }
        }
    }
    if ((ready & DescriptorPump::Writable) == 0) {
        return;
    }
    // The read notification may have changed or removed the selection: look it up again.
    Selection* again = Find(s);
    if (again != nullptr && again->writeOwed) {
        again->writeOwed = false;
        Refresh(s, *again);
        Notify(s, *again, modSocketMaster::FdWrite, 0);
    }
}

void Watch(Handle s, const Selection& selection) {
    if (s < 0) {
        return;
    }
    if (static_cast<std::size_t>(s) >= selections.size()) {
        selections.resize(static_cast<std::size_t>(s) + 1);
    }
    auto made = std::make_unique<Selection>(selection);
    made->interest = InterestOf(*made);
    const unsigned interest = made->interest;
    selections[static_cast<std::size_t>(s)] = std::move(made);
    pump->Watch(s, interest, [s](unsigned ready) { OnReady(s, ready); });
}

// Asynchronous lookups: a worker thread resolves, the pump's thread delivers.
struct Lookup {
    std::mutex mutex;
    bool cancelled = false;
};
std::map<std::int32_t, std::shared_ptr<Lookup>> lookups;
std::int32_t nextTask = 0;

void CancelLookup(const std::shared_ptr<Lookup>& lookup) {
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->cancelled = true;
}

void SetNonBlocking(Handle s) {
    int flags = ::fcntl(s, F_GETFL, 0);
    ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

int WSAGetLastError() {
    return lastError;
}

int FromErrno(int error) {
    switch (error) {
        case EINTR:
            return 10004;
        case EACCES:
        case EPERM:
            return 10013;
        case EFAULT:
            return 10014;
        case EINVAL:
            return 10022;
        case EMFILE:
        case ENFILE:
            return 10024;
        case EAGAIN:
            return 10035;
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
            return 10035;
#endif
        case EINPROGRESS:
            return 10036;
        case EALREADY:
            return 10037;
        case EBADF:
        case ENOTSOCK:
            return 10038;
        case EDESTADDRREQ:
            return 10039;
        case EMSGSIZE:
            return 10040;
        case EPROTOTYPE:
            return 10041;
        case ENOPROTOOPT:
            return 10042;
        case EPROTONOSUPPORT:
            return 10043;
        case ESOCKTNOSUPPORT:
            return 10044;
        case EOPNOTSUPP:
            return 10045;
        case EPFNOSUPPORT:
            return 10046;
        case EAFNOSUPPORT:
            return 10047;
        case EADDRINUSE:
            return 10048;
        case EADDRNOTAVAIL:
            return 10049;
        case ENETDOWN:
            return 10050;
        case ENETUNREACH:
            return 10051;
        case ENETRESET:
            return 10052;
        case ECONNABORTED:
            return 10053;
        case ECONNRESET:
            return 10054;
        case ENOBUFS:
        case ENOMEM:
            return 10055;
        case EISCONN:
            return 10056;
        case ENOTCONN:
            return 10057;
        case ESHUTDOWN:
        case EPIPE:
            return 10058;
        case ETIMEDOUT:
            return 10060;
        case ECONNREFUSED:
            return 10061;
        case EHOSTUNREACH:
            return 10065;
        default:
            return kSystemCallFailure;
    }
}

int FromAddrInfoError(int error) {
    switch (error) {
        case 0:
            return 0;
        case EAI_NONAME:
            return 11001;
        case EAI_AGAIN:
            return 11002;
#ifdef EAI_NODATA
        case EAI_NODATA:
            return 11004;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
            return 11004;
#endif
        case EAI_MEMORY:
            return 10055;
        case EAI_SYSTEM:
            return FromErrno(errno);
        default:
            return 11003;
    }
}

int WSAStartup() {
    return 0;
}

int WSACleanup() {
    // Lookups still running reach nobody once the last socket object is gone.
    for (auto& [task, lookup] : lookups) {
        CancelLookup(lookup);
    }
    lookups.clear();
    return 0;
}

Handle socket(SocketKind kind) {
    const bool stream = kind == SocketKind::Stream;
    int fd = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC,
                      stream ? IPPROTO_TCP : IPPROTO_UDP);
    if (fd < 0) {
        FailErrno();
        return kInvalidSocket;
    }
    return fd;
}

int closesocket(Handle s) {
    if (Find(s) != nullptr) {
        selections[static_cast<std::size_t>(s)].reset();
        if (pump != nullptr) {
            pump->Unwatch(s);
        }
    }
    if (::close(s) != 0) {
        return FailErrno();
    }
    return 0;
}

int bind(Handle s, const Address& address) {
    const sockaddr_in native = Native(address);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&native), sizeof native) != 0) {
        return FailErrno();
    }
    return 0;
}

int connect(Handle s, const Address& address) {
    const sockaddr_in native = Native(address);
    int result = ::connect(s, reinterpret_cast<const sockaddr*>(&native), sizeof native);
    int error = result == 0 ? 0 : errno;
    if (result == 0 || error == EINPROGRESS) {
        // FdConnect comes once the connection is established (or refused).
        Update(s, [](Selection& sel) { sel.connecting = true; });
    }
    if (result == 0) {
        return 0;
    }
    // A non-blocking connect answers "would block" on the original platform.
    return Fail(error == EINPROGRESS ? kWouldBlock : FromErrno(error));
}

int listen(Handle s, int backlog) {
    if (::listen(s, backlog) != 0) {
        return FailErrno();
    }
    Update(s, [](Selection& sel) { sel.listening = true; });
    return 0;
}

Handle accept(Handle s, Address* address) {
    sockaddr_in native{};
    socklen_t len = sizeof native;
    int fd = ::accept4(s, reinterpret_cast<sockaddr*>(&native), &len, SOCK_CLOEXEC);
    int error = errno;
    Store(native, address);
    Update(s, [](Selection& sel) { sel.acceptOwed = true; });
    if (fd < 0) {
        lastError = FromErrno(error);
        return kInvalidSocket;
    }
    Selection* listener = Find(s);
    if (listener != nullptr && pump != nullptr) {
        SetNonBlocking(fd);
        Selection inherited;
        inherited.hwnd = listener->hwnd;
        inherited.message = listener->message;
        inherited.events = listener->events;
        inherited.stream = true;
        inherited.connected = true;
        Watch(fd, inherited);
    }
    return fd;
}

namespace {

// A full send buffer owes the socket an FdWrite once it drains.
int SendResult(Handle s, ssize_t n) {
    if (n < 0) {
        int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            Update(s, [](Selection& sel) { sel.writeOwed = true; });
        }
        return Fail(FromErrno(error));
    }
    return static_cast<int>(n);
}

}  // namespace

int send(Handle s, const void* data, int length) {
    return SendResult(s, ::send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

int sendto(Handle s, const void* data, int length, const Address& to) {
    const sockaddr_in native = Native(to);
    return SendResult(s, ::sendto(s, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&native), sizeof native));
}

int recv(Handle s, void* buffer, int length, bool peek) {
    if (Selection* sel = HoldingSelection(s)) {
        return ReceiveHeld(s, *sel, buffer, length, peek, nullptr, false);
    }
    ssize_t n = ::recv(s, buffer, static_cast<size_t>(length), peek ? MSG_PEEK : 0);
    int error = errno;
    Update(s, [n, length](Selection& sel) {
        sel.readOwed = true;
        sel.endOfStream = sel.endOfStream || (sel.stream && n == 0 && length > 0);
    });
    if (n < 0) {
        return Fail(FromErrno(error));
    }
    return static_cast<int>(n);
}

int recvfrom(Handle s, void* buffer, int length, bool peek, Address* from) {
    if (Selection* sel = HoldingSelection(s)) {
        return ReceiveHeld(s, *sel, buffer, length, peek, from, true);
    }
    // recvmsg tells a truncated datagram by MSG_TRUNC, where the original platform
    // fails the call with "message too long".
    iovec part{buffer, static_cast<size_t>(length)};
    sockaddr_in sender{};
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    ssize_t n = ::recvmsg(s, &message, peek ? MSG_PEEK : 0);
    int error = errno;
    Update(s, [](Selection& sel) { sel.readOwed = true; });
    Store(sender, from);
    if (n < 0) {
        return Fail(FromErrno(error));
    }
    if ((message.msg_flags & MSG_TRUNC) != 0) {
        return Fail(kMessageTooLong);
    }
    return static_cast<int>(n);
}

int ioctlsocket_FIONREAD(Handle s, std::uint32_t* count) {
    // A held failure is no datagram: the socket's own count stands.
    if (Selection* sel = HoldingSelection(s); sel != nullptr && sel->held.error == 0) {
        *count = static_cast<std::uint32_t>(sel->held.size);
        return 0;
    }
    int value = 0;
    if (::ioctl(s, FIONREAD, &value) != 0) {
        return FailErrno();
    }
    *count = static_cast<std::uint32_t>(value);
    return 0;
}

int getsockname(Handle s, Address* address) {
    sockaddr_in native{};
    socklen_t len = sizeof native;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&native), &len) != 0) {
        return FailErrno();
    }
    Store(native, address);
    return 0;
}

int getpeername(Handle s, Address* address) {
    sockaddr_in native{};
    socklen_t len = sizeof native;
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&native), &len) != 0) {
        return FailErrno();
    }
    Store(native, address);
    return 0;
}

namespace {
bool NativeOption(int level, int option, int& nativeLevel, int& nativeOption) {
    if (level != SOL_SOCKET_LEVEL) {
        return false;
    }
    nativeLevel = SOL_SOCKET;
    switch (option) {
        case SO_BROADCAST_OPT:
            nativeOption = SO_BROADCAST;
            return true;
        case SO_SNDBUF_OPT:
            nativeOption = SO_SNDBUF;
            return true;
        case SO_RCVBUF_OPT:
            nativeOption = SO_RCVBUF;
            return true;
        default:
            return false;
    }
}
}  // namespace

int getsockopt(Handle s, int level, int option, std::int32_t* value) {
    if (level == SOL_SOCKET_LEVEL && option == SO_MAX_MSG_SIZE_OPT) {
        // The largest UDP payload over IPv4; POSIX has no such option. The descriptor is
        // still checked so a bad handle fails as it would there.
        int type = 0;
        socklen_t len = sizeof type;
        if (::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &len) != 0) {
            return FailErrno();
        }
        *value = type == SOCK_DGRAM ? 65507 : 0;
        return 0;
    }
    int nativeLevel = 0;
    int nativeOption = 0;
    if (!NativeOption(level, option, nativeLevel, nativeOption)) {
        return Fail(10042);
    }
    int native = 0;
    socklen_t len = sizeof native;
    if (::getsockopt(s, nativeLevel, nativeOption, &native, &len) != 0) {
        return FailErrno();
    }
    *value = native;
    return 0;
}

int setsockopt(Handle s, int level, int option, std::int32_t value) {
    int nativeLevel = 0;
    int nativeOption = 0;
    if (!NativeOption(level, option, nativeLevel, nativeOption)) {
        return Fail(10042);
    }
    int native = value;
    if (::setsockopt(s, nativeLevel, nativeOption, &native, sizeof native) != 0) {
        return FailErrno();
    }
    return 0;
}

int gethostname(std::string& name) {
    char area[256] = {};
    if (::gethostname(area, sizeof area - 1) != 0) {
        return FailErrno();
    }
    name = area;
    return 0;
}

std::uint32_t inet_addr(const std::string& text) {
    return ::inet_addr(text.c_str());
}

std::string inet_ntoa(std::uint32_t address) {
    // Written out by hand: every received datagram stores its sender's text, and the
    // library's formatting costs more than the rest of the receive path together.
    char text[16];
    char* end = text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&address);
    for (int i = 0; i < 4; ++i) {
        unsigned value = bytes[i];
        if (value >= 100) {
            *end++ = static_cast<char>('0' + value / 100);
        }
        if (value >= 10) {
            *end++ = static_cast<char>('0' + value / 10 % 10);
        }
        *end++ = static_cast<char>('0' + value % 10);
        if (i != 3) {
            *end++ = '.';
        }
    }
    return std::string(text, end);
}

int GetHostByName(const std::string& name, std::uint32_t* address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    int result = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (result != 0) {
        return FromAddrInfoError(result);
    }
    if (found == nullptr) {
        return 11004;
    }
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return 0;
}

void SetEventPump(EventPump* newPump) {
    eventPump = newPump;
    pump = dynamic_cast<DescriptorPump*>(newPump);
}
EventPump* GetEventPump() {
    return eventPump;
}

std::int32_t CreateMessageWindow() {
    // The window is the engine's registration with the pump: a number of its own.
    if (pump == nullptr) {
        return 0;
    }
    lastWindow = lastWindow == INT32_MAX ? 1 : lastWindow + 1;
    return lastWindow;
}

bool DestroyMessageWindow(std::int32_t /*hwnd*/) {
    return true;
}

std::uint32_t ResolvedAddress(const std::uint8_t* area) {
    std::uint32_t address = 0;
    std::memcpy(&address, area, sizeof address);
    return address;
}

int WSAAsyncSelect(Handle s, std::int32_t hwnd, std::int32_t message, std::int32_t events) {
    if (pump == nullptr) {
        return Fail(kNotInitialised);
    }
    int type = 0;
    socklen_t len = sizeof type;
    if (::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &len) != 0) {
        return FailErrno();
    }
    SetNonBlocking(s);
    if (Find(s) != nullptr) {
        pump->Unwatch(s);
    }
    Selection selection;
    selection.hwnd = hwnd;
    selection.message = message;
    selection.events = events;
    selection.stream = type == SOCK_STREAM;
    Watch(s, selection);
    return 0;
}

std::int32_t WSAAsyncGetHostByName(std::int32_t hwnd, std::int32_t message, const std::string& name,
                                   std::uint8_t* area) {
    EventPump* target = pump;
    if (target == nullptr || hwnd == 0) {
        Fail(kNotInitialised);
        return 0;
    }
    nextTask = nextTask == INT32_MAX ? 1 : nextTask + 1;
    std::int32_t task = nextTask;
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, target, task, hwnd, message, name, area] {
            std::uint32_t address = 0;
            int error = GetHostByName(name, &address);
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
                DeliverWindowMessage(
                    hwnd, message, task,
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(error) << 16));
            });
        }).detach();
    } catch (const std::system_error&) {
        Fail(10055);
        return 0;
    }
    lookups[task] = lookup;
    return task;
}

int WSACancelAsyncRequest(std::int32_t task) {
    auto it = lookups.find(task);
    if (it == lookups.end()) {
        return Fail(10022);
    }
    CancelLookup(it->second);
    lookups.erase(it);
    return 0;
}

}  // namespace norvela::wsa
