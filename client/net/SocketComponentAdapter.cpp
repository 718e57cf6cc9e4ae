#include "client/net/SocketComponentAdapter.h"

#include "socket/SocketError.h"
#include "socket/modSocketMaster.h"

namespace norvela {

namespace {

// Runs a socket call, turning the component's error into the client's.
template <typename F>
void Call(F&& f) {
    try {
        f();
    } catch (const SocketError& error) {
        throw SocketFailure(error.Number(), error.Description());
    }
}

}  // namespace

SocketComponentAdapter::SocketComponentAdapter(std::unique_ptr<EventPump> pump, Resolver resolve,
                                               LocalAddress localAddress)
    : pump_(std::move(pump)), resolve_(std::move(resolve)), localAddress_(std::move(localAddress)) {
    modSocketMaster::SetEventPump(pump_.get());
    ws_ = std::make_unique<Socket>();
    ws_->Events.DataArrival = [this](std::int32_t bytesTotal) {
        if (DataArrival) {
            DataArrival(bytesTotal);
        }
    };
    ws_->Events.Error = [this](std::int16_t number, std::string& description, std::int32_t,
                               const std::string&, const std::string&, std::int32_t,
                               bool& cancelDisplay) {
        if (Error) {
            Error(number, description, cancelDisplay);
        }
    };
}

SocketComponentAdapter::~SocketComponentAdapter() {
    ws_.reset();
    modSocketMaster::SetEventPump(nullptr);
}

void SocketComponentAdapter::SetProtocol(SocketProtocol protocol) {
    Call([&] { ws_->Protocol(protocol == SocketProtocol::Udp ? sckUDPProtocol : sckTCPProtocol); });
}

void SocketComponentAdapter::Bind() {
    Call([&] { ws_->Bind(); });
}

void SocketComponentAdapter::SetRemotePort(int port) {
    Call([&] { ws_->RemotePort(port); });
}

void SocketComponentAdapter::SendData(std::string_view bytes) {
    // One lookup per send, here: the socket is handed the dotted address, so it looks up
    // nothing itself, and the address recorded for the reply check is the one the
    // datagram went to even when a name resolves differently from one lookup to the next.
    const std::optional<std::string> dotted = resolve_(remoteHost_);
    if (!dotted) {
        throw SocketFailure(11001, "Authoritative answer: Host not found");
    }
    Call([&] {
        ws_->RemoteHost(*dotted);
        ws_->SendData(Variant(std::string(bytes)));
    });
    sentTo_ = *dotted;
}

Datagram SocketComponentAdapter::GetData() {
    Variant data{std::string()};
    Call([&] { ws_->GetData(data); });
    return {data.Kind() == Variant::vbString ? data.AsString() : std::string(), ws_->RemoteHostIP(),
            ws_->RemotePort()};
}

void SocketComponentAdapter::CloseSck() {
    Call([&] { ws_->CloseSck(); });
}

}  // namespace norvela
