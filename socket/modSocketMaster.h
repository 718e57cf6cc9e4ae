#pragma once
// modSocketMaster: the process-wide engine under every CSocketMaster. It counts the
// objects, owns the "message window" (the engine's registration with the event pump),
// routes socket events (message 2049) and resolution results (message 2048) to the
// object that owns them through two route tables, keeps the registries of sockets and
// of accepted connections waiting for an owner, and turns error numbers into texts.
//
// Everything here runs on the event pump's thread. Install the pump before the first
// socket is opened; it must outlive every CSocketMaster.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvela {

class CSocketMaster;
class EventPump;

namespace modSocketMaster {

// Window messages.
inline constexpr std::int32_t ResolveMessage = 2048;
inline constexpr std::int32_t SocketMessage = 2049;

// Event codes in the low 16 bits of a SocketMessage's lParam (the platform's FD_READ,
// FD_WRITE, FD_ACCEPT, FD_CONNECT and FD_CLOSE).
inline constexpr std::int32_t FdRead = 1;
inline constexpr std::int32_t FdWrite = 2;
inline constexpr std::int32_t FdAccept = 8;
inline constexpr std::int32_t FdConnect = 16;
inline constexpr std::int32_t FdClose = 32;

// --- set-up by the application
// The pump that delivers socket events and resolution results. Without one, opening a
// socket fails with 7 "Out of memory" from "modSocketMaster.RegisterSocket" (the
// message window cannot be created).
void SetEventPump(EventPump* pump);
EventPump* GetEventPump();
// Where an Error event whose handler set CancelDisplay to false is shown: a modal notice
// with the text, an OK button and the title. Without one the notice goes to stderr.
using MessageBoxFunction = std::function<void(const std::string& text, const std::string& title)>;
void SetErrorMessageBox(MessageBoxFunction show);
void ShowErrorMessage(const std::string& text, const std::string& title);

// --- lifetime (each CSocketMaster calls these once)
std::int32_t InitiateProcesses();
std::int32_t FinalizeProcesses();

// --- registries and routes
bool RegisterSocket(std::int32_t handle, CSocketMaster* object, bool selectEvents);
void UnregisterSocket(std::int32_t handle);
bool IsSocketRegistered(std::int32_t handle);
void RegisterAccept(std::int32_t handle);
bool IsAcceptPending(std::int32_t handle);
std::shared_ptr<CSocketMaster> AcceptedObject(std::int32_t handle);
void UnregisterAccept(std::int32_t handle);
// Starts an asynchronous lookup of host; its result (the first IPv4 address in the
// first 4 bytes of area, network order) arrives later as ResolveMessage. Returns the
// task handle, 0 when the lookup could not start.
std::int32_t ResolveHostAsync(const std::string& host, std::uint8_t* area, CSocketMaster* object);
void UnregisterResolution(std::int32_t task);
void ReassignSocketRoute(std::int32_t handle, CSocketMaster* object);

// --- helpers
std::string WinsockErrorText(std::int32_t number);
std::int32_t HiWordOf(std::int32_t value);
std::int32_t LoWordOf(std::int32_t value);
std::int16_t PortToShort(std::int32_t port);
std::int32_t ShortToPort(std::int16_t value);
std::string TextFromPointer(const char* text);

// --- the message window and its router
// The window procedure of the message window while the router is installed: routes
// 2048 and 2049 through the tables (first matching slot; a message without a route is
// consumed), passes any other message to the previous procedure. An error thrown by
// the object's WndProc ends the handling of that message silently.
std::int32_t Router(std::int32_t hwnd, std::int32_t uMsg, std::int32_t wParam, std::int32_t lParam);

// --- inspection (for tests and diagnostics)
struct RouteSlot {
    std::int32_t key;  // -1 when free
    CSocketMaster* object;
};
bool WinsockStarted();
std::int32_t UserCount();
std::int32_t MessageWindow();  // 0 while there is none; each new window gets a new number
std::vector<RouteSlot> SocketRoutes();
std::vector<RouteSlot> ResolutionRoutes();
std::size_t AcceptPendingCount();

}  // namespace modSocketMaster
}  // namespace norvela
