#pragma once
// CSocketMaster: one socket endpoint, TCP or UDP, driven through properties, methods and
// events, with the Windows Sockets error numbers and texts on every platform.
//
// Properties are pairs of overloads: X() reads, X(value) writes. Failures that have a
// caller are thrown as SocketError; failures found while handling a socket message (or
// inside another operation) go to the Error event instead. Events are the
// std::function members of `Events` (SocketEvents.h).
//
// The object must live on the thread of the engine's event pump
// (modSocketMaster::SetEventPump); it may be destroyed from inside one of its own event
// handlers.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "socket/SocketEvents.h"
#include "socket/Variant.h"

namespace norvela {

namespace wsa {
struct Address;
}

// Protocol numbers (property Protocol).
inline constexpr std::int32_t sckTCPProtocol = 0;  // ProtocolTcp
inline constexpr std::int32_t sckUDPProtocol = 1;  // ProtocolUdp

// State numbers (property State).
inline constexpr std::int32_t sckClosed = 0;      // StateClosed
inline constexpr std::int32_t sckOpen = 1;        // StateOpen
inline constexpr std::int32_t sckListening = 2;   // StateListening
inline constexpr std::int32_t sckResolving = 4;   // StateResolving
inline constexpr std::int32_t sckResolved = 5;    // StateResolved
inline constexpr std::int32_t sckConnecting = 6;  // StateConnecting
inline constexpr std::int32_t sckConnected = 7;   // StateConnected
inline constexpr std::int32_t sckClosing = 8;     // StateClosing
inline constexpr std::int32_t sckError = 9;       // StateError

// A byte queue that takes from the front by moving an offset, so draining a large
// queue in chunks costs linear time.
class ByteQueue {
public:
    std::size_t size() const { return tail_ - head_; }
    bool empty() const { return size() == 0; }
    const std::uint8_t* data() const { return data_.data() + head_; }
    void Append(const std::uint8_t* bytes, std::size_t count);
    // Room for count more bytes at the end; Commit(n) keeps the first n of them.
    std::uint8_t* Reserve(std::size_t count);
    void Commit(std::size_t count);
    void Drop(std::size_t count);
    void Clear();
    // Moves every byte into out by trading storage with it: out's old storage becomes the
    // queue's, so taking all that arrived costs no copy and no allocation.
    void TakeAll(Bytes& out);

private:
    std::vector<std::uint8_t> data_;  // sized to its capacity; bytes live in [head_, tail_)
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

class CSocketMaster {
public:
    CSocketMaster();
    ~CSocketMaster();
    CSocketMaster(const CSocketMaster&) = delete;
    CSocketMaster& operator=(const CSocketMaster&) = delete;

    // The engine's one entry: delivers message 2048 (ResolveMessage) and 2049
    // (SocketMessage) with the message's four values. Only modSocketMaster calls it.
    void WndProc(std::int32_t hwnd, std::int32_t uMsg, std::int32_t wParam, std::int32_t lParam);

    // --- properties
    std::int32_t RemotePort() const { return remotePortNo; }
    void RemotePort(std::int32_t lngPort);
    const std::string& RemoteHost() const { return remoteHostText; }
    void RemoteHost(const std::string& strHost);
    const std::string& RemoteHostIP() const { return remoteIpText; }
    std::int32_t LocalPort() const { return boundPortNo != 0 ? boundPortNo : localPortNo; }
    void LocalPort(std::int32_t lngPort);
    std::string LocalHostName() const;
    std::int32_t State() const { return curState; }
    std::int32_t BytesReceived() const;
    std::string LocalIP() const;
    std::int32_t SocketHandle() const { return hSocket; }
    const std::string& Tag() const { return tagText; }
    void Tag(const std::string& strTag) { tagText = strTag; }
    std::int32_t Protocol() const { return protocolKind; }
    void Protocol(std::int32_t enmProtocol);

    // --- methods (an optional argument may be missing, which differs from empty or 0)
    void CloseSck();
    void Connect(std::optional<std::string> remoteHost = std::nullopt,
                 std::optional<Variant> remotePort = std::nullopt);
    void Bind(std::optional<Variant> localPort = std::nullopt,
              std::optional<std::string> localIP = std::nullopt);
    void SendData(const Variant& data);
    // data is written; varType gets the kind used when data already held a value; a
    // present maxLen that is not numeric gets the available byte count.
    void GetData(Variant& data, OptionalRef<std::int32_t> varType = {},
                 OptionalRef<Variant> maxLen = {});
    void PeekData(Variant& data, OptionalRef<std::int32_t> varType = {},
                  OptionalRef<Variant> maxLen = {});
    void Listen();
    void Accept(std::int32_t requestID);

    SocketEvents Events;

private:
    // Raising events: each returns false when a handler destroyed this object, in which
    // case the caller must return at once without touching any member.
    template <class Event, class... Args>
    bool Fire(const Event& handler, Args&&... args);
    bool RaiseCloseSck();
    bool RaiseConnect();
    bool RaiseConnectionRequest(std::int32_t requestID);
    bool RaiseDataArrival(std::int32_t bytesTotal);
    bool RaiseSendComplete();
    bool RaiseSendProgress(std::int32_t bytesSent, std::int32_t bytesRemaining);
    void ReportError(std::int32_t number, const std::string& source);

    bool BindInternal(const std::optional<Variant>& port,
                      const std::optional<std::string>& address);
    bool SocketExists();
    void ProcessOptions();
    std::int32_t QueryLocalPort();
    std::string GetLocalIP() const;
    void PostSocket(std::int32_t event, std::int32_t error);
    void DatagramArrival();
    void DropDatagram();
    std::int32_t PendingBytes() const;
    void ReceiveData(Variant& data, const OptionalRef<std::int32_t>& varType,
                     const OptionalRef<Variant>& maxLen, bool peek, const char* source);
    std::int32_t RecvData(Variant& data, bool peek, const OptionalRef<std::int32_t>& varType,
                          const OptionalRef<Variant>& maxLen, std::size_t available);
    // Fills area with the next size bytes (UDP: of the next datagram, zero after its
    // end).
    void TakeBytes(std::uint8_t* area, std::size_t size, bool peek, std::int32_t& error);
    void StorePeerAddress(const wsa::Address& address);
    void FlushSendBuffer();
    // direct: bytes that SendData was given while sendQueue was empty. They are sent
    // from where they lie, as if they had been queued; only what the socket does not
    // take is copied into sendQueue.
    void SendBufferedDataUDP(std::span<const std::uint8_t> direct = {});
    void SendBufferedData(std::span<const std::uint8_t> direct = {});
    std::uint32_t RemoteHostAddress(std::int32_t& error);
    std::int32_t RecvDataToBuffer();
    void QueryPeer(std::int32_t socket);
    void DestroySocket();
    std::uint32_t ResolveIfHostname(const std::string& host, std::int32_t purpose);
    void ResolutionDone(std::int32_t task, std::int32_t error);
    void ConnectToIP(std::uint32_t address, std::int32_t error);
    bool AllocResolveBuffer();
    void FreeResolveBuffer();
    void CancelResolutions();
    void AcceptConnection();

    std::int32_t hSocket = -1;
    std::int32_t curState = sckClosed;
    std::string tagText;
    std::string remoteHostText;
    std::int32_t remotePortNo = 0;
    std::string remoteIpText;
    std::optional<std::uint32_t> remoteIpAddress;  // what remoteIpText was made from
    std::int32_t localPortNo = 0;
    std::int32_t boundPortNo = 0;
    std::string localIpText;
    std::int32_t protocolKind = sckTCPProtocol;
    std::unique_ptr<std::uint8_t[]> resolveBuffer;  // 1024 bytes while a resolution runs
    std::int32_t sendChunkSize = 0;
    std::int32_t recvChunkSize = 0;
    ByteQueue sendQueue;
    ByteQueue recvQueue;
    bool holdsAccepted = false;
    // UDP: datagrams taken off the socket so far; DropDatagram runs only when the
    // DataArrival handlers took none.
    std::uint64_t datagramsTaken = 0;
    // UDP: RemoteHost as last parsed for a send, and its address (INADDR_NONE when it is
    // no dotted address and so goes to the name lookup on every send).
    std::string parsedHostText;
    std::uint32_t parsedHostAddress = 0xFFFFFFFFu;
    std::map<std::int32_t, std::int32_t> pendingResolutions;  // task handle -> purpose

    // The event raisers running for this object, innermost first: the destructor marks
    // each, so that a raiser finds out that a handler destroyed the object.
    struct LifeWatch {
        bool died = false;
        LifeWatch* outer = nullptr;
    };
    LifeWatch* lifeWatches_ = nullptr;
};

}  // namespace norvela
