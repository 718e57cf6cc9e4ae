#include "socket/CSocketMaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "socket/SocketError.h"
#include "socket/Winsock.h"
#include "socket/modSocketMaster.h"

namespace norvela {
namespace {

namespace engine = modSocketMaster;

const char* const kWrongState = "Invalid operation at current state";
const char* const kOutOfRange =
    "The argument passed to a function was not in the correct format or in the specified range.";
const char* const kInvalidArgument = "Invalid argument";
const char* const kUnsupportedKind = "Unsupported variant type.";
const char* const kWrongProtocolOrState =
    "Wrong protocol or connection state for the requested transaction or request";

// The value of a resolved address that stands for "still to come" (it is also the
// address 1.0.0.0, as held in memory).
constexpr std::uint32_t kAddressPending = 1;
constexpr std::size_t kResolveAreaSize = 1024;

[[noreturn]] void Raise(std::int32_t number, const char* source, const char* description) {
    throw SocketError(number, source, description);
}

[[noreturn]] void RaiseWinsock(std::int32_t number, const char* source) {
    throw SocketError(number, source, engine::WinsockErrorText(number));
}

// The whole number of a numeric argument when it lies within [low, high] (checked before
// rounding, which goes to even); nothing otherwise, a value that is no number included.
std::optional<std::int32_t> WholeNumberIn(double value, double low, double high) {
    if (!(value >= low && value <= high)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(std::nearbyint(value));
}

wsa::Address MakeAddress(std::int32_t port, std::uint32_t address) {
    return {address, static_cast<std::uint16_t>(engine::PortToShort(port))};
}

struct HostAddress {
    std::uint32_t address;
    std::string dotted;
    std::int32_t error;
};

// Blocks while the platform resolves a name; a dotted address costs no lookup.
HostAddress LookupHostAddress(const std::string& text) {
    if (text.empty()) {
        return {1, "", wsa::kAddressFamilyNotSupported};
    }
    std::uint32_t address = wsa::inet_addr(text);
    if (address != wsa::kNoAddress) {
        return {address, text, 0};
    }
    int error = wsa::GetHostByName(text, &address);
    if (error != 0) {
        return {1, "", error};
    }
    return {address, wsa::inet_ntoa(address), 0};
}

std::int32_t ToInt32(std::size_t value) {
    return static_cast<std::int32_t>(std::min<std::size_t>(value, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------- ByteQueue

void ByteQueue::Append(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t* area = Reserve(count);
    if (count != 0) {
        std::memcpy(area, bytes, count);
    }
    Commit(count);
}

std::uint8_t* ByteQueue::Reserve(std::size_t count) {
    if (data_.size() - tail_ < count) {
        if (head_ != 0) {
            std::memmove(data_.data(), data_.data() + head_, size());
            tail_ -= head_;
            head_ = 0;
        }
        if (data_.size() - tail_ < count) {
            // Grows by doubling while bytes are kept, to just what is asked when empty.
            const std::size_t needed = tail_ + count;
            data_.resize(tail_ == 0 ? needed : std::max(data_.size() * 2, needed));
        }
    }
    return data_.data() + tail_;
}

void ByteQueue::Commit(std::size_t count) {
    tail_ += count;
}

void ByteQueue::Drop(std::size_t count) {
    head_ += std::min(count, size());
    if (head_ == tail_) {
        head_ = tail_ = 0;
    }
}

void ByteQueue::Clear() {
    head_ = tail_ = 0;
}

void ByteQueue::TakeAll(Bytes& out) {
    if (head_ != 0) {
        std::memmove(data_.data(), data_.data() + head_, size());
        tail_ -= head_;
    }
    data_.resize(tail_);
    out.swap(data_);
    // The storage taken over keeps its length as capacity: Reserve grows it only when
    // a receive needs more.
    head_ = tail_ = 0;
}

// ---------------------------------------------------------------- lifetime

CSocketMaster::CSocketMaster() {
    engine::InitiateProcesses();
}

// Runs an event handler (which keeps itself alive while it runs: it may destroy this
// object); false when the object died meanwhile.
template <class Event, class... Args>
bool CSocketMaster::Fire(const Event& handler, Args&&... args) {
    if (!handler) {
        return true;
    }
    LifeWatch watch{false, lifeWatches_};
    lifeWatches_ = &watch;
    struct Unlink {
        CSocketMaster* self;
        LifeWatch& watch;
        ~Unlink() {
            if (!watch.died) {
                self->lifeWatches_ = watch.outer;
            }
        }
    } unlink{this, watch};
    handler(std::forward<Args>(args)...);
    return !watch.died;
}

CSocketMaster::~CSocketMaster() {
    for (LifeWatch* watch = lifeWatches_; watch != nullptr; watch = watch->outer) {
        watch->died = true;
    }
    CancelResolutions();
    // Whatever socket the object still holds is closed, so that no route to it is left
    // behind. A destructor has nobody to raise to: a socket that cannot be closed is at
    // least no longer routed here.
    try {
        DestroySocket();
    } catch (const SocketError&) {
        engine::UnregisterSocket(hSocket);  // never routed to a destroyed object
    }
    try {
        engine::FinalizeProcesses();
    } catch (const SocketError&) {
    }
}

bool CSocketMaster::RaiseCloseSck() {
    return Fire(Events.CloseSck);
}
bool CSocketMaster::RaiseConnect() {
    return Fire(Events.Connect);
}
bool CSocketMaster::RaiseConnectionRequest(std::int32_t requestID) {
    return Fire(Events.ConnectionRequest, requestID);
}
bool CSocketMaster::RaiseDataArrival(std::int32_t bytesTotal) {
    return Fire(Events.DataArrival, bytesTotal);
}
bool CSocketMaster::RaiseSendComplete() {
    return Fire(Events.SendComplete);
}
bool CSocketMaster::RaiseSendProgress(std::int32_t bytesSent, std::int32_t bytesRemaining) {
    return Fire(Events.SendProgress, bytesSent, bytesRemaining);
}

// Error reporting by event. The handlers may close, bind again or destroy this object,
// so nothing here touches a member after they ran, and callers return at once.
void CSocketMaster::ReportError(std::int32_t number, const std::string& source) {
    curState = sckError;
    bool cancelDisplay = true;
    std::string description = engine::WinsockErrorText(number);
    const std::string sourceText = source;
    Fire(Events.Error, static_cast<std::int16_t>(number), description, 0, sourceText, std::string(),
         0, cancelDisplay);
    if (!cancelDisplay) {
        engine::ShowErrorMessage(engine::WinsockErrorText(number), sourceText);
    }
}

// ---------------------------------------------------------------- properties

void CSocketMaster::RemotePort(std::int32_t lngPort) {
    if (protocolKind == sckTCPProtocol && curState != sckClosed) {
        Raise(40020, "CSocketMaster.RemotePort", kWrongState);
    }
    if (lngPort < 0 || lngPort > 65535) {
        Raise(40014, "CSocketMaster.RemotePort", kOutOfRange);
    }
    remotePortNo = lngPort;
}

void CSocketMaster::RemoteHost(const std::string& strHost) {
    if (protocolKind == sckTCPProtocol && curState != sckClosed) {
        Raise(40020, "CSocketMaster.RemoteHost", kWrongState);
    }
    remoteHostText = strHost;
}

void CSocketMaster::LocalPort(std::int32_t lngPort) {
    if (curState != sckClosed) {
        Raise(40020, "CSocketMaster.LocalPort", kWrongState);
    }
    if (lngPort < 0 || lngPort > 65535) {
        Raise(40014, "CSocketMaster.LocalPort", kOutOfRange);
    }
    localPortNo = lngPort;
}

void CSocketMaster::Protocol(std::int32_t enmProtocol) {
    if (curState != sckClosed) {
        Raise(40020, "CSocketMaster.Protocol", kWrongState);
    }
    protocolKind = enmProtocol;
}

std::string CSocketMaster::LocalHostName() const {
    std::string name;
    if (wsa::gethostname(name) != 0) {
        RaiseWinsock(wsa::WSAGetLastError(), "CSocketMaster.GetLocalHostName");
    }
    return name;
}

std::string CSocketMaster::GetLocalIP() const {
    std::uint32_t address = 0;
    int error = wsa::GetHostByName(LocalHostName(), &address);
    if (error != 0) {
        RaiseWinsock(error, "CSocketMaster.GetLocalIP");
    }
    return wsa::inet_ntoa(address);
}

std::string CSocketMaster::LocalIP() const {
    if (curState == sckOpen || curState == sckListening) {
        return localIpText;
    }
    return GetLocalIP();
}

std::int32_t CSocketMaster::BytesReceived() const {
    return protocolKind == sckTCPProtocol ? ToInt32(recvQueue.size()) : PendingBytes();
}

// ---------------------------------------------------------------- open, bind, close

void CSocketMaster::Bind(std::optional<Variant> localPort, std::optional<std::string> localIP) {
    if (curState != sckClosed) {
        Raise(40020, "CSocketMaster.Bind", kWrongState);
    }
    if (BindInternal(localPort, localIP)) {
        curState = sckOpen;
    }
}

bool CSocketMaster::BindInternal(const std::optional<Variant>& port,
                                 const std::optional<std::string>& address) {
    if (curState == sckOpen) {
        return true;
    }
    std::int32_t portNumber = localPortNo;
    if (port) {
        if (!port->IsNumeric()) {
            Raise(40018, "CSocketMaster.BindInternal", kUnsupportedKind);
        }
        const std::optional<std::int32_t> value = WholeNumberIn(port->NumericValue(), 0, 65535);
        if (!value) {
            Raise(40014, "CSocketMaster.BindInternal", kOutOfRange);
        }
        portNumber = *value;
    }
    std::string addressText = "0.0.0.0";
    if (address) {
        std::string machineAddress = GetLocalIP();
        addressText = address->empty() ? machineAddress : *address;
    }
    HostAddress found = LookupHostAddress(addressText);
    if (found.error != 0) {
        Raise(40014, "CSocketMaster.BindInternal", kInvalidArgument);
    }
    if (!SocketExists()) {
        return false;
    }
    if (wsa::bind(hSocket, MakeAddress(portNumber, found.address)) != 0) {
        RaiseWinsock(wsa::WSAGetLastError(), "CSocketMaster.BindInternal");
    }
    localIpText = found.dotted;
    if (portNumber != 0) {
        localPortNo = portNumber;
        return true;
    }
    std::int32_t assigned = QueryLocalPort();
    if (assigned == -1) {
        RaiseWinsock(wsa::WSAGetLastError(), "CSocketMaster.BindInternal");
    }
    boundPortNo = assigned;
    return true;
}

bool CSocketMaster::SocketExists() {
    if (hSocket != -1) {
        return true;
    }
    wsa::Handle s = wsa::socket(protocolKind == sckTCPProtocol ? wsa::SocketKind::Stream
                                                               : wsa::SocketKind::Datagram);
    if (s == wsa::kInvalidSocket) {
        ReportError(wsa::WSAGetLastError(), "CSocketMaster.SocketExists");
        return false;
    }
    hSocket = s;
    ProcessOptions();
    return engine::RegisterSocket(hSocket, this, true);
}

void CSocketMaster::ProcessOptions() {
    const char* source = "CSocketMaster.ProcessOptions";
    if (protocolKind == sckTCPProtocol) {
        std::int32_t receive = 0;
        if (wsa::getsockopt(hSocket, wsa::SOL_SOCKET_LEVEL, wsa::SO_RCVBUF_OPT, &receive) != 0) {
            RaiseWinsock(wsa::WSAGetLastError(), source);
        }
        recvChunkSize = receive;
        std::int32_t send = 0;
        if (wsa::getsockopt(hSocket, wsa::SOL_SOCKET_LEVEL, wsa::SO_SNDBUF_OPT, &send) != 0) {
            RaiseWinsock(wsa::WSAGetLastError(), source);
        }
        sendChunkSize = send;
        return;
    }
    wsa::setsockopt(hSocket, wsa::SOL_SOCKET_LEVEL, wsa::SO_BROADCAST_OPT, 1);
    std::int32_t maxMessage = 0;
    if (wsa::getsockopt(hSocket, wsa::SOL_SOCKET_LEVEL, wsa::SO_MAX_MSG_SIZE_OPT, &maxMessage) !=
        0) {
        RaiseWinsock(wsa::WSAGetLastError(), source);
    }
    sendChunkSize = recvChunkSize = maxMessage;
}

std::int32_t CSocketMaster::QueryLocalPort() {
    wsa::Address local{};
    if (wsa::getsockname(hSocket, &local) != 0) {
        return -1;
    }
    return local.port;
}

void CSocketMaster::CloseSck() {
    if (hSocket == -1) {
        return;
    }
    curState = sckClosing;
    CancelResolutions();
    DestroySocket();
    boundPortNo = 0;
    remoteIpText.clear();
    remoteIpAddress.reset();
    recvQueue.Clear();
    sendQueue.Clear();
    sendChunkSize = recvChunkSize = 0;
    curState = sckClosed;
}

void CSocketMaster::DestroySocket() {
    if (hSocket == -1) {
        return;
    }
    if (wsa::closesocket(hSocket) != 0) {
        curState = sckError;
        RaiseWinsock(wsa::WSAGetLastError(), "CSocketMaster.DestroySocket");
    }
    engine::UnregisterSocket(hSocket);
    hSocket = -1;
    holdsAccepted = false;  // the flag belongs to the handle that has gone
}

// ---------------------------------------------------------------- sending

void CSocketMaster::SendData(const Variant& data) {
    if (protocolKind != sckTCPProtocol) {
        if (!SocketExists() || !BindInternal(std::nullopt, std::nullopt)) {
            return;
        }
        curState = sckOpen;
    } else if (curState != sckConnected) {
        Raise(40006, "CSocketMaster.SendData", kWrongProtocolOrState);
    }
    // Texts and byte arrays go into the queue straight from the variable.
    const std::uint8_t* bytes = nullptr;
    std::size_t count = 0;
    std::optional<Bytes> converted;
    if (data.Kind() == Variant::vbString) {
        bytes = reinterpret_cast<const std::uint8_t*>(data.AsString().data());
        count = data.AsString().size();
    } else if (data.Kind() == Variant::vbByteArray) {
        bytes = data.AsBytes().data();
        count = data.AsBytes().size();
    } else {
        converted = data.ToBytes();
        if (!converted) {
            Raise(40018, "CSocketMaster.SendData", kUnsupportedKind);
        }
        bytes = converted->data();
        count = converted->size();
    }
    if (count == 0) {
        return;
    }
    if (!sendQueue.empty()) {
        sendQueue.Append(bytes, count);
        return;
    }
    if (protocolKind == sckTCPProtocol) {
        SendBufferedData({bytes, count});
    } else {
        SendBufferedDataUDP({bytes, count});
    }
}

void CSocketMaster::FlushSendBuffer() {
    if (protocolKind == sckTCPProtocol) {
        SendBufferedData();
    } else {
        SendBufferedDataUDP();
    }
}

std::uint32_t CSocketMaster::RemoteHostAddress(std::int32_t& error) {
    // RemoteHost is looked up on every send. A dotted address, the usual case, gives the
    // same answer every time, so it is parsed again only when the text has changed;
    // names still go to the resolver on every send.
    if (remoteHostText != parsedHostText) {
        parsedHostText = remoteHostText;
        parsedHostAddress = wsa::inet_addr(parsedHostText);
    }
    if (parsedHostAddress != wsa::kNoAddress) {
        error = 0;
        return parsedHostAddress;
    }
    HostAddress found = LookupHostAddress(remoteHostText);
    error = found.error;
    return found.address;
}

void CSocketMaster::SendBufferedDataUDP(std::span<const std::uint8_t> direct) {
    const char* source = "CSocketMaster.SendBufferedDataUDP";
    std::int32_t error = 0;
    std::uint32_t address = RemoteHostAddress(error);
    if (error != 0) {
        sendQueue.Clear();
        if (error == wsa::kAddressFamilyNotSupported) {
            RaiseWinsock(error, source);
        }
        Raise(40014, source, kInvalidArgument);
    }
    if (direct.empty()) {
        direct = {sendQueue.data(), sendQueue.size()};
    }
    int sent = wsa::sendto(hSocket, direct.data(), ToInt32(direct.size()),
                           MakeAddress(remotePortNo, address));
    sendQueue.Clear();
    if (sent == wsa::kSocketError) {
        ReportError(wsa::WSAGetLastError(), source);
    }
}

void CSocketMaster::SendBufferedData(std::span<const std::uint8_t> direct) {
    // Linux grows a connection's send buffer as it runs: the size read when the socket
    // was made (16 KiB) would cut every send to a fraction of what the socket takes. The
    // chunk size shows in no event: a send that takes less than it was offered lets the
    // loop go on, and progress is reported only when the socket would block or the queue
    // is empty, so a larger chunk changes only the number of calls.
    std::int32_t current = 0;
    if (wsa::getsockopt(hSocket, wsa::SOL_SOCKET_LEVEL, wsa::SO_SNDBUF_OPT, &current) == 0) {
        sendChunkSize = std::max(sendChunkSize, current);
    }
    std::int32_t sent = 0;
    while (!direct.empty() || !sendQueue.empty()) {
        // direct is only ever given with the queue empty: it stands for the whole queue.
        std::span<const std::uint8_t> pending =
            direct.empty() ? std::span<const std::uint8_t>(sendQueue.data(), sendQueue.size())
                           : direct;
        std::size_t chunk = pending.size();
        if (sendChunkSize > 0 && chunk > static_cast<std::size_t>(sendChunkSize)) {
            chunk = static_cast<std::size_t>(sendChunkSize);
        }
        int result = wsa::send(hSocket, pending.data(), ToInt32(chunk));
        if (result == wsa::kSocketError) {
            // What the socket did not take waits in the queue, before any handler runs.
            sendQueue.Append(direct.data(), direct.size());
            direct = {};
            int error = wsa::WSAGetLastError();
            if (error == wsa::kWouldBlock) {
                // The rest waits for FD_WRITE.
                if (sent > 0) {
                    RaiseSendProgress(sent, ToInt32(sendQueue.size()));
                }
                return;
            }
            ReportError(error, "CSocketMaster.SendBufferedData");
            return;
        }
        sent += result;
        const auto done = static_cast<std::size_t>(result);
        if (done < pending.size()) {
            if (!direct.empty()) {
                direct = direct.subspan(done);
            } else {
                sendQueue.Drop(done);
            }
            continue;
        }
        direct = {};
        sendQueue.Clear();
        if (!RaiseSendProgress(sent, 0) || !RaiseSendComplete()) {
            return;
        }
        sent = 0;
    }
}

// ---------------------------------------------------------------- receiving

std::int32_t CSocketMaster::PendingBytes() const {
    // On Linux FIONREAD counts only the next datagram of a datagram socket; the original
    // platform may count several. Both are "at least the next datagram".
    std::uint32_t count = 0;
    if (wsa::ioctlsocket_FIONREAD(hSocket, &count) != 0) {
        return 0;
    }
    return static_cast<std::int32_t>(std::min<std::uint32_t>(count, INT32_MAX));
}

void CSocketMaster::DatagramArrival() {
    const std::uint64_t takenBefore = datagramsTaken;
    std::int32_t waiting = PendingBytes();
    if (waiting > 0 && !RaiseDataArrival(waiting)) {
        return;
    }
    // Only a datagram the handlers left untaken is dropped: once they took theirs, the
    // next one waiting (a reply to a request sent from the handler, say) is new data and
    // gets its own DataArrival.
    if (datagramsTaken == takenBefore) {
        DropDatagram();
    }
}

void CSocketMaster::DropDatagram() {
    // Takes the whole next datagram on whatever socket hSocket names now (none after a
    // CloseSck in the handler: the receive then simply fails).
    std::uint8_t scratch = 0;
    if (wsa::recv(hSocket, &scratch, 1, false) != wsa::kSocketError) {
        ++datagramsTaken;
    }
}

void CSocketMaster::GetData(Variant& data, OptionalRef<std::int32_t> varType,
                            OptionalRef<Variant> maxLen) {
    ReceiveData(data, varType, maxLen, false, "CSocketMaster.GetData");
}

void CSocketMaster::PeekData(Variant& data, OptionalRef<std::int32_t> varType,
                             OptionalRef<Variant> maxLen) {
    ReceiveData(data, varType, maxLen, true, "CSocketMaster.PeekData");
}

void CSocketMaster::ReceiveData(Variant& data, const OptionalRef<std::int32_t>& varType,
                                const OptionalRef<Variant>& maxLen, bool peek, const char* source) {
    // The count is read once per call: nothing can take bytes off the socket in between.
    std::int32_t available = 0;
    if (protocolKind != sckTCPProtocol) {
        if (curState != sckOpen) {
            Raise(40006, source, kWrongProtocolOrState);
        }
        available = PendingBytes();
        if (available == 0) {
            return;
        }
    } else {
        if (curState != sckConnected && (peek || !holdsAccepted)) {
            Raise(40006, source, kWrongProtocolOrState);
        }
        available = ToInt32(recvQueue.size());
    }
    if (maxLen) {
        if (!maxLen->IsNumeric()) {
            *maxLen = Variant(available);
        } else if (!(maxLen->NumericValue() >= 0)) {
            Raise(40014, source, kOutOfRange);
        }
    }
    RecvData(data, peek, varType, maxLen, static_cast<std::size_t>(available));
}

std::int32_t CSocketMaster::RecvData(Variant& data, bool peek,
                                     const OptionalRef<std::int32_t>& varType,
                                     const OptionalRef<Variant>& maxLen, std::size_t available) {
    const char* source = "CSocketMaster.RecvData";
    std::int32_t kind = Variant::vbByteArray;
    if (!data.IsEmpty()) {
        kind = data.Kind();
        if (varType) {
            *varType = kind;
        }
    } else if (varType) {
        kind = *varType;
    }
    std::int32_t error = 0;
    std::size_t taken = 0;
    if (kind == Variant::vbString || kind == Variant::vbByteArray) {
        std::size_t size = available;
        bool nothing = available == 0;
        if (maxLen) {
            // Not below 0 (checked by the caller); anything from the count up takes all.
            const std::optional<std::int32_t> limit =
                WholeNumberIn(maxLen->NumericValue(), 0, static_cast<double>(available));
            const std::size_t wanted = limit ? static_cast<std::size_t>(*limit) : available;
            nothing = nothing || wanted == 0;
            size = std::min(available, wanted);
        }
        if (nothing) {
            // An empty array of bytes; only a variable that holds text becomes empty text.
            data = data.Kind() == Variant::vbString ? Variant(std::string()) : Variant(Bytes());
            if (maxLen && protocolKind == sckUDPProtocol) {
                DropDatagram();
                Raise(10040, source, "Message too long.");
            }
            return 0;
        }
        if (protocolKind == sckTCPProtocol && kind == Variant::vbByteArray && !peek &&
            size == recvQueue.size()) {
            recvQueue.TakeAll(data.MutableBytes());
        } else {
            // Received straight into the caller's variable.
            TakeBytes(data.ResizeBytes(kind, size), size, peek, error);
        }
        taken = size;
    } else {
        std::size_t size = Variant::FixedSize(kind);
        if (size == 0) {
            Raise(40018, source, kUnsupportedKind);
        }
        if (available < size) {
            return 0;
        }
        std::uint8_t area[8] = {};
        TakeBytes(area, size, peek, error);
        data = Variant::FromBytes(kind, area, size);
        taken = size;
    }
    if (error != 0) {
        RaiseWinsock(error, source);
    }
    return ToInt32(taken);
}

void CSocketMaster::TakeBytes(std::uint8_t* area, std::size_t size, bool peek,
                              std::int32_t& error) {
    if (protocolKind == sckTCPProtocol) {
        const std::size_t count = std::min(size, recvQueue.size());
        if (count != 0) {
            std::memcpy(area, recvQueue.data(), count);
        }
        std::fill(area + count, area + size, std::uint8_t{0});
        if (!peek) {
            recvQueue.Drop(count);
        }
        return;
    }
    wsa::Address sender{};
    int received = wsa::recvfrom(hSocket, area, ToInt32(size), peek, &sender);
    std::size_t filled = 0;
    if (received == wsa::kSocketError) {
        error = wsa::WSAGetLastError();
        // A datagram longer than the area fills all of it; any other failure, none.
        filled = error == wsa::kMessageTooLong ? size : 0;
    } else {
        filled = std::min(size, static_cast<std::size_t>(received));
    }
    std::fill(area + filled, area + size, std::uint8_t{0});
    if (!peek && (error == 0 || error == wsa::kMessageTooLong)) {
        ++datagramsTaken;
    }
    StorePeerAddress(sender);
}

void CSocketMaster::StorePeerAddress(const wsa::Address& address) {
    remotePortNo = address.port;
    // Every datagram stores its sender, nearly always the same one: the text is written
    // again only when the address changes.
    if (!remoteIpAddress || *remoteIpAddress != address.ip) {
        remoteIpText = wsa::inet_ntoa(address.ip);
        remoteIpAddress = address.ip;
    }
}

std::int32_t CSocketMaster::RecvDataToBuffer() {
    std::size_t chunk = recvChunkSize > 0 ? static_cast<std::size_t>(recvChunkSize) : 65536;
    std::uint8_t* area = recvQueue.Reserve(chunk);
    int received = wsa::recv(hSocket, area, ToInt32(chunk), false);
    if (received == wsa::kSocketError) {
        const int error = wsa::WSAGetLastError();
        if (error == wsa::kWouldBlock) {
            return 0;  // a read notification may find nothing: no failure, no close
        }
        curState = sckError;
        RaiseWinsock(error, "CSocketMaster.RecvDataToBuffer");
    }
    recvQueue.Commit(static_cast<std::size_t>(received));
    return received;
}

// ---------------------------------------------------------------- socket messages

void CSocketMaster::WndProc(std::int32_t /*hwnd*/, std::int32_t uMsg, std::int32_t wParam,
                            std::int32_t lParam) {
    if (uMsg == engine::ResolveMessage) {
        ResolutionDone(wParam, engine::HiWordOf(lParam));
    } else if (uMsg == engine::SocketMessage) {
        PostSocket(engine::LoWordOf(lParam), engine::HiWordOf(lParam));
    }
}

void CSocketMaster::PostSocket(std::int32_t event, std::int32_t error) {
    if (error != 0) {
        ReportError(error, "CSocketMaster.PostSocket");
        return;
    }
    switch (event) {
        case engine::FdRead:
            if (protocolKind != sckTCPProtocol && curState == sckOpen) {
                DatagramArrival();
            } else if (protocolKind == sckTCPProtocol && curState == sckConnected) {
                if (RecvDataToBuffer() > 0) {
                    RaiseDataArrival(ToInt32(recvQueue.size()));
                }
            }
            break;
        case engine::FdWrite:
            if (curState == sckConnected && !sendQueue.empty()) {
                FlushSendBuffer();
            }
            break;
        case engine::FdAccept:
            if (curState == sckListening) {
                AcceptConnection();
            }
            break;
        case engine::FdConnect:
            if (curState == sckConnecting) {
                wsa::Address peer{};
                if (wsa::getpeername(hSocket, &peer) == 0) {
                    StorePeerAddress(peer);
                }
                curState = sckConnected;
                RaiseConnect();
            }
            break;
        case engine::FdClose:
            if (curState == sckConnected) {
                curState = sckClosing;
                RaiseCloseSck();
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- connecting

void CSocketMaster::Connect(std::optional<std::string> remoteHost,
                            std::optional<Variant> remotePort) {
    const char* source = "CSocketMaster.Connect";
    if (curState != sckClosed) {
        Raise(40020, source, kWrongState);
    }
    if (remoteHost) {
        remoteHostText = *remoteHost;
    }
    if (remotePort) {
        if (!remotePort->IsNumeric()) {
            Raise(40018, source, kUnsupportedKind);
        }
        const std::optional<std::int32_t> value =
            WholeNumberIn(remotePort->NumericValue(), 1, 65535);
        if (!value) {
            Raise(40014, source, kOutOfRange);
        }
        remotePortNo = *value;
    }
    if (!SocketExists()) {
        return;
    }
    if (protocolKind == sckUDPProtocol) {
        if (BindInternal(std::nullopt, std::nullopt)) {
            curState = sckOpen;
        }
        return;
    }
    std::uint32_t address = ResolveIfHostname(remoteHostText, 0);
    if (address != kAddressPending) {
        ConnectToIP(address, 0);
    }
}

std::uint32_t CSocketMaster::ResolveIfHostname(const std::string& host, std::int32_t purpose) {
    std::uint32_t address = wsa::inet_addr(host);
    if (address != wsa::kNoAddress) {
        return address;
    }
    curState = sckResolving;
    if (!AllocResolveBuffer()) {
        curState = sckError;
        Raise(7, "CSocketMaster.ResolveIfHostname", "Out of memory");
    }
    std::int32_t task = engine::ResolveHostAsync(host, resolveBuffer.get(), this);
    if (task != 0) {
        pendingResolutions[task] = purpose;
        return kAddressPending;
    }
    int error = wsa::WSAGetLastError();
    FreeResolveBuffer();
    ReportError(error, "CSocketMaster.ResolveIfHostname");
    return kAddressPending;
}

void CSocketMaster::ResolutionDone(std::int32_t task, std::int32_t error) {
    engine::UnregisterResolution(task);
    std::int32_t purpose = 0;
    if (auto it = pendingResolutions.find(task); it != pendingResolutions.end()) {
        purpose = it->second;
        pendingResolutions.erase(it);
    }
    if (curState != sckResolving || !resolveBuffer) {
        return;
    }
    if (error != 0) {
        FreeResolveBuffer();
        if (purpose == 0) {
            ConnectToIP(kAddressPending, error);
        }
        return;
    }
    curState = sckResolved;
    const std::uint32_t address = wsa::ResolvedAddress(resolveBuffer.get());
    FreeResolveBuffer();
    if (purpose == 0) {
        ConnectToIP(address, 0);
    }
}

void CSocketMaster::ConnectToIP(std::uint32_t address, std::int32_t error) {
    const char* source = "CSocketMaster.ConnectToIP";
    if (error != 0) {
        ReportError(error, source);
        return;
    }
    if (!BindInternal(std::nullopt, std::nullopt)) {
        return;
    }
    curState = sckConnecting;
    if (wsa::connect(hSocket, MakeAddress(remotePortNo, address)) == 0) {
        return;
    }
    int failure = wsa::WSAGetLastError();
    if (failure == wsa::kWouldBlock) {
        return;
    }
    if (failure == wsa::kAddressNotAvailable) {
        RaiseWinsock(failure, source);
    }
    ReportError(failure, source);
}

bool CSocketMaster::AllocResolveBuffer() {
    resolveBuffer.reset(new (std::nothrow) std::uint8_t[kResolveAreaSize]());
    return resolveBuffer != nullptr;
}

void CSocketMaster::FreeResolveBuffer() {
    resolveBuffer.reset();
}

void CSocketMaster::CancelResolutions() {
    for (const auto& [task, purpose] : pendingResolutions) {
        wsa::WSACancelAsyncRequest(task);
        engine::UnregisterResolution(task);
    }
    pendingResolutions.clear();
    FreeResolveBuffer();
}

// ---------------------------------------------------------------- listening, accepting

void CSocketMaster::Listen() {
    if (curState != sckClosed && curState != sckOpen) {
        Raise(40020, "CSocketMaster.Listen", kWrongState);
    }
    if (!SocketExists() || !BindInternal(std::nullopt, std::nullopt)) {
        return;
    }
    if (wsa::listen(hSocket, 5) != 0) {
        RaiseWinsock(wsa::WSAGetLastError(), "CSocketMaster.Listen");
    }
    curState = sckListening;
}

namespace {
// Closes an accepted connection that nobody took: its holding object, released, closes
// the socket it holds.
void RefuseConnection(wsa::Handle s) {
    engine::UnregisterAccept(s);
}
}  // namespace

void CSocketMaster::AcceptConnection() {
    wsa::Address address{};
    wsa::Handle s = wsa::accept(hSocket, &address);
    if (s == wsa::kInvalidSocket) {
        RaiseWinsock(wsa::WSAGetLastError(), "CSocketMaster.PostSocket");
    }
    try {
        engine::RegisterAccept(s);
    } catch (const SocketError&) {
        // The holding object could not take the socket (and gave it up): nothing may stay
        // open or routed.
        wsa::closesocket(s);
        engine::UnregisterSocket(s);
        engine::UnregisterAccept(s);
        throw;
    }
    const std::int32_t savedPort = remotePortNo;
    const std::string savedHost = remoteHostText;
    const std::string savedIp = remoteIpText;
    const std::optional<std::uint32_t> savedIpAddress = remoteIpAddress;
    QueryPeer(s);
    if (!RaiseConnectionRequest(s)) {
        RefuseConnection(s);  // the listener went away inside its handler
        return;
    }
    if (curState == sckListening) {
        remotePortNo = savedPort;
        remoteHostText = savedHost;
        remoteIpText = savedIp;
        remoteIpAddress = savedIpAddress;
    }
    RefuseConnection(s);
}

void CSocketMaster::QueryPeer(std::int32_t socket) {
    wsa::Address peer{};
    if (wsa::getpeername(socket, &peer) == 0) {
        StorePeerAddress(peer);
    } else {
        remotePortNo = 0;
        remoteIpText.clear();
        remoteIpAddress.reset();
        remoteHostText.clear();
    }
}

void CSocketMaster::Accept(std::int32_t requestID) {
    const char* source = "CSocketMaster.Accept";
    if (curState != sckClosed) {
        Raise(40020, source, kWrongState);
    }
    const std::int32_t previousSocket = hSocket;
    hSocket = requestID;
    protocolKind = sckTCPProtocol;
    try {
        ProcessOptions();
    } catch (const SocketError&) {
        hSocket = previousSocket;  // the handle was never this object's
        throw;
    }
    if (!engine::IsAcceptPending(requestID)) {
        if (!engine::IsSocketRegistered(requestID)) {
            holdsAccepted = true;
            curState = sckConnected;
            try {
                engine::RegisterSocket(requestID, this, false);
            } catch (const SocketError&) {
                // Not taken: the handle stays the caller's.
                hSocket = previousSocket;
                holdsAccepted = false;
                curState = sckClosed;
                throw;
            }
            return;
        }
        // The handle belongs to another object: forget it, so that this object's CloseSck
        // or destruction cannot close the other's socket.
        hSocket = -1;
        Raise(40006, source, kWrongProtocolOrState);
    }
    std::shared_ptr<CSocketMaster> holder = engine::AcceptedObject(requestID);
    engine::UnregisterAccept(requestID);
    holder->hSocket = -1;  // the socket is this object's now: the holder must not close it
    wsa::Address local{};
    if (wsa::getsockname(hSocket, &local) != 0) {
        // The holding object has been released: close the connection rather than leave it
        // routed to nobody.
        int error = wsa::WSAGetLastError();
        wsa::closesocket(requestID);
        engine::UnregisterSocket(requestID);
        hSocket = -1;
        RaiseWinsock(error, source);
    }
    boundPortNo = local.port;
    localIpText = wsa::inet_ntoa(local.ip);
    QueryPeer(hSocket);
    curState = sckConnected;
    if (holder->BytesReceived() > 0) {
        Variant held{std::string()};
        holder->GetData(held);
        const std::string& text = held.AsString();
        recvQueue.Append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    engine::ReassignSocketRoute(requestID, this);
    if (!recvQueue.empty() && !RaiseDataArrival(ToInt32(recvQueue.size()))) {
        return;
    }
    if (holder->State() == sckClosing) {
        curState = sckClosing;
        RaiseCloseSck();
    }
}

}  // namespace norvela
