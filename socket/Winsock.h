#pragma once
// Internal: the Windows Sockets 1.1 calls the component uses, one implementation per
// platform (posix/Winsock.cpp over POSIX sockets and the event pump, win/Winsock.cpp
// over ws2_32). Results follow the Windows forms (kSocketError / kInvalidSocket and
// WSAGetLastError with the Windows Sockets error numbers) on every platform.
//
// Socket events reach the engine's message window as SocketMessage notifications and
// resolution results as ResolveMessage, one at a time on the thread of the event pump
// (DeliverWindowMessage). Notifications are edge-like: after FD_READ, the next one comes
// only after something reads; FD_WRITE only after a send would have blocked; FD_ACCEPT
// again after accept. A read notification may still find nothing to read.
//
// The names here are the component's own: <winsock2.h> defines the platform's as macros.

#include <cstdint>
#include <string>

namespace norvela {
class EventPump;
}

namespace norvela::wsa {

using Handle = std::int32_t;  // a socket handle; kInvalidSocket for none
inline constexpr Handle kInvalidSocket = -1;
inline constexpr int kSocketError = -1;
inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;  // inet_addr's "no address"

// Windows Sockets numbers used by name in the component.
inline constexpr int kWouldBlock = 10035;
inline constexpr int kMessageTooLong = 10040;
inline constexpr int kAddressFamilyNotSupported = 10047;
inline constexpr int kAddressNotAvailable = 10049;
inline constexpr int kNotInitialised = 10093;
inline constexpr int kSystemCallFailure = 10107;  // a failure with no Windows Sockets number

// An IPv4 socket address: the address as held in memory (network order), the port in
// host order.
struct Address {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
};

enum class SocketKind { Stream, Datagram };

int WSAGetLastError();
int WSAStartup();  // version 1.1; 0 or the error number
int WSACleanup();

Handle socket(SocketKind kind);  // AF_INET, TCP or UDP
int closesocket(Handle s);
int bind(Handle s, const Address& address);
int connect(Handle s, const Address& address);
int listen(Handle s, int backlog);
Handle accept(Handle s, Address* address);
int send(Handle s, const void* data, int length);
int sendto(Handle s, const void* data, int length, const Address& to);
int recv(Handle s, void* buffer, int length, bool peek);
// A datagram longer than length fails with kMessageTooLong after filling the buffer.
int recvfrom(Handle s, void* buffer, int length, bool peek, Address* from);
// The bytes waiting. A datagram socket counts its next datagram only (the Windows call
// may count every datagram waiting; the component wants the next one's size).
int ioctlsocket_FIONREAD(Handle s, std::uint32_t* count);
int getsockname(Handle s, Address* address);
int getpeername(Handle s, Address* address);
int getsockopt(Handle s, int level, int option, std::int32_t* value);
int setsockopt(Handle s, int level, int option, std::int32_t value);
// Option numbers of Windows Sockets.
inline constexpr int SOL_SOCKET_LEVEL = 0xFFFF;
inline constexpr int SO_BROADCAST_OPT = 0x0020;
inline constexpr int SO_SNDBUF_OPT = 0x1001;
inline constexpr int SO_RCVBUF_OPT = 0x1002;
inline constexpr int SO_MAX_MSG_SIZE_OPT = 0x2003;

int gethostname(std::string& name);
std::uint32_t inet_addr(const std::string& text);  // network order; kNoAddress for none
std::string inet_ntoa(std::uint32_t address);
// Blocking lookup of the first IPv4 address (network order); 0 or a Windows Sockets
// number such as 11001.
int GetHostByName(const std::string& name, std::uint32_t* address);

// The pump that delivers events on its thread (modSocketMaster::SetEventPump).
void SetEventPump(EventPump* pump);
EventPump* GetEventPump();
// The engine's message window: a new handle (never 0), or 0 when none can be made (no
// event pump). Messages for it go to DeliverWindowMessage while it exists.
std::int32_t CreateMessageWindow();
bool DestroyMessageWindow(std::int32_t hwnd);
int WSAAsyncSelect(Handle s, std::int32_t hwnd, std::int32_t message, std::int32_t events);
// The area is the 1024-byte result area of the lookup: the platform writes its result
// there, ResolvedAddress reads the first address (network order) from it. The message
// comes with wParam = task and the error in the high 16 bits of lParam.
std::int32_t WSAAsyncGetHostByName(std::int32_t hwnd, std::int32_t message, const std::string& name,
                                   std::uint8_t* area);
std::uint32_t ResolvedAddress(const std::uint8_t* area);
int WSACancelAsyncRequest(std::int32_t task);

// Implemented by the engine: hands a message to the window procedure of hwnd.
void DeliverWindowMessage(std::int32_t hwnd, std::int32_t message, std::int32_t wParam,
                          std::int32_t lParam);

}  // namespace norvela::wsa
