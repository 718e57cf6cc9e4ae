/*
 * Keeps the process-wide socket state that every CSocketMaster shares. A use count starts the
 * platform layer on the first InitiateProcesses and cleans it up when FinalizeProcesses brings the
 * count back to zero. A message window exists only while the socket registry has entries. The
 * platform layer hands messages to DeliverWindowMessage, which passes those for the current window
 * to windowProc. After RegisterSocket has made the window and installed Router, Router finds the
 * owning object in one of two route tables, keyed by socket handle or lookup task, and calls its
 * WndProc.
 */
#include "socket/modSocketMaster.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>

#include "socket/CSocketMaster.h"
#include "socket/SocketError.h"
#include "socket/Winsock.h"

namespace norvela::modSocketMaster {
namespace {

using WindowProcedure = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);

// The procedure in place while no router is installed, and the one Router falls back to for other
// messages: it consumes every message and returns 0.
std::int32_t DefaultWindowProc(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}

// One table of routes: slots numbered from 1 (index 0 here); a free slot holds -1.
struct RouteTable {
    // Slot positions stay fixed once made: Remove only frees a slot, so the other entries never
    // move.
    std::vector<RouteSlot> slots;

    // Fills the first free slot, or appends one when none is free. If the key turns up in an
    // earlier slot than any free one, the table is left unchanged and the first owner keeps the
    // route.
    void Add(std::int32_t key, CSocketMaster* object) {
        for (RouteSlot& slot : slots) {
            if (slot.key == -1) {
                slot = {key, object};
                return;
            }
            if (slot.key == key) {
                return;
            }
        }
        slots.push_back({key, object});
    }
    // Frees only the first slot holding key; a missing key is ignored.
    void Remove(std::int32_t key) {
        for (RouteSlot& slot : slots) {
            if (slot.key == key) {
                slot = {-1, nullptr};
                return;
            }
        }
    }
    // Changes the owner of an existing route only; an unknown key adds nothing.
    void Reassign(std::int32_t key, CSocketMaster* object) {
        for (RouteSlot& slot : slots) {
            if (slot.key == key) {
                slot.object = object;
                return;
            }
        }
    }
    // The first slot with key wins; nullptr means no route.
    CSocketMaster* Find(std::int32_t key) const {
        for (const RouteSlot& slot : slots) {
            if (slot.key == key) {
                return slot.object;
            }
        }
        return nullptr;
    }
};

// Set by the first InitiateProcesses and cleared once the last user finalizes; userCount counts
// every call, including those after the start.
bool winsockStarted = false;
std::int32_t userCount = 0;
// 0 while there is no window; DeliverWindowMessage drops any message whose hwnd differs from it.
std::int32_t messageWindow = 0;
// Empty optionals mean the registry is absent, which is not the same as empty: the first
// RegisterSocket that finds socketRegistry absent creates the window. The socket registry holds
// plain pointers it does not own; the accept registry owns its objects.
std::optional<std::map<std::int32_t, CSocketMaster*>> socketRegistry;
std::optional<std::map<std::int32_t, std::shared_ptr<CSocketMaster>>> acceptRegistry;
RouteTable socketRoutes;
RouteTable resolutionRoutes;
bool routerPrepared = false;
bool routerInstalled = false;
WindowProcedure windowProc = DefaultWindowProc;
WindowProcedure previousProc = DefaultWindowProc;
MessageBoxFunction messageBox;

// Only marks the router as installable; InitiateProcesses does this before the first socket can
// make a window.
void PrepareRouter() {
    routerPrepared = true;
}

// All three conditions are needed: prepared by InitiateProcesses, not already installed (so
// previousProc is never overwritten with Router itself), and a window to route for.
void InstallRouter() {
    if (routerPrepared && !routerInstalled && messageWindow != 0) {
        previousProc = windowProc;
        windowProc = Router;
        routerInstalled = true;
    }
}

// Both tables are cleared even when no router was installed, so routes from an earlier window
// never carry over to the next one.
void RemoveRouter() {
    if (routerInstalled) {
        windowProc = previousProc;
        routerInstalled = false;
    }
    socketRoutes.slots.clear();
    resolutionRoutes.slots.clear();
}

// After this, InstallRouter does nothing until InitiateProcesses prepares the router again.
void ReleaseRouter() {
    RemoveRouter();
    routerPrepared = false;
}

// The message window, made by the platform layer: it exists while at least one socket is
// registered, and messages reach its procedure only while it does.
std::int32_t CreateWinsockMessageWindow() {
    // Returns 0 when no window can be made (with no event pump, for example), reported here as 7.
    std::int32_t window = wsa::CreateMessageWindow();
    if (window == 0) {
        return 7;
    }
    messageWindow = window;
    // Resetting the procedure means InstallRouter saves the default, not a stale Router, as the
    // procedure it later falls back to.
    windowProc = DefaultWindowProc;
    return 0;
}

std::int32_t DestroyWinsockMessageWindow() {
    if (messageWindow == 0) {
        return 0;
    }
    if (!wsa::DestroyMessageWindow(messageWindow)) {
        // On failure messageWindow keeps its value, so the window still counts as existing.
        throw SocketError(7, "modSocketMaster.DestroyWinsockMessageWindow", "Out of memory");
    }
    messageWindow = 0;
    return 0;
}

[[noreturn]] void Raise(std::int32_t number, const char* source) {
    throw SocketError(number, source, WinsockErrorText(number));
}

}  // namespace

void SetEventPump(EventPump* pump) {
    wsa::SetEventPump(pump);
}
EventPump* GetEventPump() {
    return wsa::GetEventPump();
}
void SetErrorMessageBox(MessageBoxFunction show) {
    messageBox = std::move(show);
}

void ShowErrorMessage(const std::string& text, const std::string& title) {
    if (messageBox) {
        messageBox(text, title);
    } else {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
}

// Every call is counted, but only the first one prepares the router and starts the platform layer.
// A start failure is thrown with the platform's error number and its text.
std::int32_t InitiateProcesses() {
    ++userCount;
    if (winsockStarted) {
        return 0;
    }
    PrepareRouter();
    winsockStarted = true;
    std::int32_t result = wsa::WSAStartup();
    if (result != 0) {
        throw SocketError(result, "modSocketMaster.InitiateProcesses", WinsockErrorText(result));
    }
    return 0;
}

// Does nothing until the count reaches zero. A cleanup failure is thrown before the router is
// released, leaving winsockStarted set.
std::int32_t FinalizeProcesses() {
    --userCount;
    if (!(winsockStarted && userCount == 0)) {
        return 0;
    }
    if (wsa::WSACleanup() != 0) {
        std::int32_t error = wsa::WSAGetLastError();
        throw SocketError(error, "modSocketMaster.FinalizeProcesses", WinsockErrorText(error));
    }
    ReleaseRouter();
    winsockStarted = false;
    return 0;
}

bool RegisterSocket(std::int32_t handle, CSocketMaster* object, bool selectEvents) {
    // The first socket creates the registry and then the window; the router can be installed only
    // after messageWindow is nonzero.
    if (!socketRegistry) {
        socketRegistry.emplace();
        if (CreateWinsockMessageWindow() != 0) {
            throw SocketError(7, "modSocketMaster.RegisterSocket", "Out of memory");
        }
        InstallRouter();
    }
    // The route is in place before events are selected, so the table already names the owner when
    // notifications start.
    socketRoutes.Add(handle, object);
    if (selectEvents) {
        // Adds up to 59, meaning all five notifications are asked for.
        constexpr std::int32_t kAllEvents = FdRead + FdWrite + FdAccept + FdConnect + FdClose;
        if (wsa::WSAAsyncSelect(handle, messageWindow, SocketMessage, kAllEvents) != 0) {
            Raise(wsa::WSAGetLastError(), "modSocketMaster.RegisterSocket");
        }
    }
    (*socketRegistry)[handle] = object;
    return true;
}

// When the last socket goes, both route tables are cleared and the window is destroyed. Any lookup
// or event still pending for it then reaches no procedure.
void UnregisterSocket(std::int32_t handle) {
    socketRoutes.Remove(handle);
    if (socketRegistry) {
        socketRegistry->erase(handle);
    }
    if (!socketRegistry || socketRegistry->empty()) {
        socketRegistry.reset();
        RemoveRouter();
        try {
            DestroyWinsockMessageWindow();
        } catch (const SocketError&) {
            // Ignored here, as every failure of the unregistration.
        }
    }
}

bool IsSocketRegistered(std::int32_t handle) {
    return socketRegistry && socketRegistry->count(handle) != 0;
}

// The new holder takes over handle through Accept and stays alive in the map until
// UnregisterAccept. A second accept on the same handle replaces the earlier holder.
void RegisterAccept(std::int32_t handle) {
    if (!acceptRegistry) {
        acceptRegistry.emplace();
    }
    auto holder = std::make_shared<CSocketMaster>();
    holder->Accept(handle);
    (*acceptRegistry)[handle] = std::move(holder);
}

bool IsAcceptPending(std::int32_t handle) {
    return acceptRegistry && acceptRegistry->count(handle) != 0;
}

// Shares ownership with the registry; nullptr when nothing is pending for handle.
std::shared_ptr<CSocketMaster> AcceptedObject(std::int32_t handle) {
    if (!acceptRegistry) {
        return nullptr;
    }
    auto it = acceptRegistry->find(handle);
    return it == acceptRegistry->end() ? nullptr : it->second;
}

void UnregisterAccept(std::int32_t handle) {
    if (!acceptRegistry) {
        return;
    }
    // Taken out of the map before it is released: the holder's destructor calls back
    // into the engine.
    auto it = acceptRegistry->find(handle);
    if (it == acceptRegistry->end()) {
        return;
    }
    std::shared_ptr<CSocketMaster> holder = std::move(it->second);
    acceptRegistry->erase(it);
    if (acceptRegistry->empty()) {
        // Dropping the empty map makes AcceptPendingCount report 0. The next RegisterAccept
        // creates the map again.
        acceptRegistry.reset();
    }
    // Released only after the map is settled, so calls the destructor makes into the engine see
    // the registry without this entry.
    holder.reset();
}

std::int32_t ResolveHostAsync(const std::string& host, std::uint8_t* area, CSocketMaster* object) {
    std::int32_t task = wsa::WSAAsyncGetHostByName(messageWindow, ResolveMessage, host, area);
    // Task 0 means the lookup did not start, so it gets no route.
    if (task != 0) {
        resolutionRoutes.Add(task, object);
    }
    return task;
}

void UnregisterResolution(std::int32_t task) {
    resolutionRoutes.Remove(task);
}

// Hands an existing route and registry entry to another object; it never adds a handle that is not
// registered.
void ReassignSocketRoute(std::int32_t handle, CSocketMaster* object) {
    socketRoutes.Reassign(handle, object);
    if (socketRegistry && socketRegistry->count(handle) != 0) {
        (*socketRegistry)[handle] = object;
    }
}

// Numbers the switch does not list, including 0, give "Unknown error.".
std::string WinsockErrorText(std::int32_t number) {
    switch (number) {
        case 10004:
            return "Interrupted function call.";
        case 10013:
            return "Permission denied.";
        case 10014:
            return "Bad address.";
        case 10022:
            return "Invalid argument.";
        case 10024:
            return "Too many open files.";
        case 10035:
            return "Resource temporarily unavailable.";
        case 10036:
            return "Operation now in progress.";
        case 10037:
            return "Operation already in progress.";
        case 10038:
            return "Socket operation on nonsocket.";
        case 10039:
            return "Destination address required.";
        case 10040:
            return "Message too long.";
        case 10041:
            return "Protocol wrong type for socket.";
        case 10042:
            return "Bad protocol option.";
        case 10043:
            return "Protocol not supported.";
        case 10044:
            return "Socket type not supported.";
        case 10045:
            return "Operation not supported.";
        case 10046:
            return "Protocol family not supported.";
        case 10047:
            return "Address family not supported by protocol family.";
        case 10048:
            return "Address already in use.";
        case 10049:
            return "Cannot assign requested address.";
        case 10050:
            return "Network is down.";
        case 10051:
            return "Network is unreachable.";
        case 10052:
            return "Network dropped connection on reset.";
        case 10053:
            return "Software caused connection abort.";
        case 10054:
            return "Connection reset by peer.";
        case 10055:
            return "No buffer space available.";
        case 10056:
            return "Socket is already connected.";
        case 10057:
            return "Socket is not connected.";
        case 10058:
            return "Cannot send after socket shutdown.";
        case 10060:
            return "Connection timed out.";
        case 10061:
            return "Connection refused.";
        case 10065:
            return "No route to host.";
        case 10067:
            return "Too many processes.";
        case 10091:
            return "Network subsystem is unavailable.";
        case 10092:
            return "Winsock.dll version out of range.";
        case 10093:
            return "Successful WSAStartup not yet performed.";
        case 11001:
            return "Host not found.";
        case 11002:
            return "Nonauthoritative host not found.";
        case 11003:
            return "This is a nonrecoverable error.";
        case 11004:
            return "Valid name, no data record of requested type.";
        default:
            return "Unknown error.";
    }
}

// The cast to unsigned keeps the shift from spreading the sign: an lParam of 0x27490001 gives
// 10057 here and FdRead (1) from LoWordOf.
std::int32_t HiWordOf(std::int32_t value) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFFu);
}

std::int32_t LoWordOf(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

// Maps 0..65535 to the 16-bit signed range: 80 stays 80, 32768 becomes -32768 and 65535 becomes
// -1. ShortToPort reverses this, so -1 becomes 65535.
std::int16_t PortToShort(std::int32_t port) {
    return static_cast<std::int16_t>(port >= 32768 ? port - 65536 : port);
}

std::int32_t ShortToPort(std::int16_t value) {
    return value < 0 ? value + 65536 : value;
}

// A null pointer gives an empty string.
std::string TextFromPointer(const char* text) {
    return text ? std::string(text) : std::string();
}

std::int32_t Router(std::int32_t hwnd, std::int32_t uMsg, std::int32_t wParam,
                    std::int32_t lParam) {
    if (uMsg != ResolveMessage && uMsg != SocketMessage) {
        return previousProc(hwnd, uMsg, wParam, lParam);
    }
    // For a ResolveMessage, wParam is the lookup task; for a SocketMessage, it is the socket
    // handle.
    const RouteTable& table = uMsg == ResolveMessage ? resolutionRoutes : socketRoutes;
    CSocketMaster* object = table.Find(wParam);
    if (object == nullptr) {
        return 0;  // no route: the message is consumed
    }
    // Only std::exception and its subclasses are caught; anything else leaves Router.
    try {
        object->WndProc(hwnd, uMsg, wParam, lParam);
    } catch (const std::exception&) {
        // An error raised while handling a socket message has no caller to go to: it ends
        // the handling of this message and nothing more.
    }
    return 0;
}

bool WinsockStarted() {
    return winsockStarted;
}
std::int32_t UserCount() {
    return userCount;
}
std::int32_t MessageWindow() {
    return messageWindow;
}
std::vector<RouteSlot> SocketRoutes() {
    return socketRoutes.slots;
}
std::vector<RouteSlot> ResolutionRoutes() {
    return resolutionRoutes.slots;
}
std::size_t AcceptPendingCount() {
    return acceptRegistry ? acceptRegistry->size() : 0;
}

}  // namespace norvela::modSocketMaster

namespace norvela::wsa {

// Called by the platform layer on the pump's thread. While the router is installed, windowProc is
// Router; otherwise it is DefaultWindowProc, which drops the message.
void DeliverWindowMessage(std::int32_t hwnd, std::int32_t message, std::int32_t wParam,
                          std::int32_t lParam) {
    // A message for a window that no longer exists goes nowhere.
    if (hwnd == 0 || hwnd != modSocketMaster::MessageWindow()) {
        return;
    }
    modSocketMaster::windowProc(hwnd, message, wParam, lParam);
}

}  // namespace norvela::wsa
