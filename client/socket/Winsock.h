#pragma once
// Internal: the Windows Sockets 1.1 calls the component uses, over POSIX sockets.
// Results follow the Windows forms (SOCKET_ERROR / INVALID_SOCKET and WSAGetLastError
// with the Windows Sockets error numbers), and WSAAsyncSelect and
// WSAAsyncGetHostByName are emulated on the engine's event pump:
//
// - Notifications are edge-like, as on the original platform: after FD_READ is posted,
//   the next one comes only after something reads (recv, recvfrom); FD_WRITE only after
//   a send would have blocked; FD_ACCEPT again after accept. The pump watches a
//   descriptor only for what is owed, so an idle socket, or a handler that does not
//   read, costs no wake-ups.
// - A socket accepted on a selected listening socket reports its events the same way
//   at once.
// - A notification is handed to the engine's message window as a SocketMessage
//   (DeliverWindowMessage), one at a time on the pump's thread.

#include <cstdint>
#include <string>

struct sockaddr_in;

namespace norvela {
class EventPump;
}

namespace norvela::wsa {

using SOCKET = std::int32_t;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;
inline constexpr std::uint32_t INADDR_NONE_VALUE = 0xFFFFFFFFu;

// Windows Sockets numbers used by name in the component.
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSASYSCALLFAILURE = 10107;  // an errno with no Windows Sockets number

int WSAGetLastError();
int FromErrno(int error);          // errno -> Windows Sockets number
int FromAddrInfoError(int error);  // getaddrinfo result -> 11001..11004 (or 10055)

int WSAStartup();
int WSACleanup();

SOCKET socket(int type);  // AF_INET; SOCK_STREAM or SOCK_DGRAM
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr_in& address);
int connect(SOCKET s, const sockaddr_in& address);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr_in* address);
int send(SOCKET s, const void* data, int length);
int sendto(SOCKET s, const void* data, int length, const sockaddr_in& to);
int recv(SOCKET s, void* buffer, int length, bool peek);
// A datagram longer than length fails with WSAEMSGSIZE after filling the buffer.
int recvfrom(SOCKET s, void* buffer, int length, bool peek, sockaddr_in* from);
int ioctlsocket_FIONREAD(SOCKET s, std::uint32_t* count);
int getsockname(SOCKET s, sockaddr_in* address);
int getpeername(SOCKET s, sockaddr_in* address);
int getsockopt(SOCKET s, int level, int option, std::int32_t* value);
int setsockopt(SOCKET s, int level, int option, std::int32_t value);
// Option numbers of the original platform.
inline constexpr int SOL_SOCKET_LEVEL = 0xFFFF;
inline constexpr int SO_BROADCAST_OPT = 0x0020;
inline constexpr int SO_SNDBUF_OPT = 0x1001;
inline constexpr int SO_RCVBUF_OPT = 0x1002;
inline constexpr int SO_MAX_MSG_SIZE_OPT = 0x2003;

int gethostname(std::string& name);
std::uint32_t inet_addr(const std::string& text);  // network order; INADDR_NONE_VALUE for none
std::string inet_ntoa(std::uint32_t address);
// Blocking lookup of the first IPv4 address (network order); 0 or a Windows Sockets
// number such as 11001.
int GetHostByName(const std::string& name, std::uint32_t* address);

void SetEventPump(EventPump* pump);
EventPump* GetEventPump();
int WSAAsyncSelect(SOCKET s, std::int32_t hwnd, std::int32_t message, std::int32_t events);
// Writes the address (network order) into the first 4 bytes of area when found, then
// delivers message with wParam = task and the error in the high 16 bits of lParam.
std::int32_t WSAAsyncGetHostByName(std::int32_t hwnd, std::int32_t message, const std::string& name,
                                   std::uint8_t* area);
int WSACancelAsyncRequest(std::int32_t task);

// Implemented by the engine: hands a message to the window procedure of hwnd.
void DeliverWindowMessage(std::int32_t hwnd, std::int32_t message, std::int32_t wParam,
                          std::int32_t lParam);

}  // namespace norvela::wsa
