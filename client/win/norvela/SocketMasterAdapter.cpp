#include "client/win/norvela/SocketMasterAdapter.h"

#include "client/socket/SocketError.h"
#include "client/socket/modSocketMaster.h"
#include "client/win/WinsockAddress.h"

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

SocketMasterAdapter::SocketMasterAdapter() {
    // The address look-ups below need Windows Sockets before the component starts them.
    WSADATA data{};
    WSAStartup(MAKEWORD(2, 2), &data);
    modSocketMaster::SetEventPump(&pump_);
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

SocketMasterAdapter::~SocketMasterAdapter() {
    ws_.reset();
    modSocketMaster::SetEventPump(nullptr);
    WSACleanup();
}

void SocketMasterAdapter::SetProtocol(SocketProtocol protocol) {
    Call([&] { ws_->Protocol(protocol == SocketProtocol::Udp ? sckUDPProtocol : sckTCPProtocol); });
}

void SocketMasterAdapter::Bind() {
    Call([&] { ws_->Bind(); });
}

std::string SocketMasterAdapter::LocalIP() {
    return FirstLocalIPv4();
}

void SocketMasterAdapter::SetRemotePort(int port) {
    Call([&] { ws_->RemotePort(port); });
}

void SocketMasterAdapter::SendData(std::string_view bytes) {
    // One lookup per send, here: the socket is handed the dotted address, and the address
    // recorded for the reply check is the one the datagram went to.
    const std::optional<std::string> dotted = ResolveDottedIPv4(remoteHost_);
    if (!dotted) {
        throw SocketFailure(11001, "Authoritative answer: Host not found");
    }
    Call([&] {
        ws_->RemoteHost(*dotted);
        ws_->SendData(Variant(std::string(bytes)));
    });
    sentTo_ = *dotted;
}

Datagram SocketMasterAdapter::GetData() {
    Variant data{std::string()};
    Call([&] { ws_->GetData(data); });
    return {data.Kind() == Variant::vbString ? data.AsString() : std::string(), ws_->RemoteHostIP(),
            ws_->RemotePort()};
}

void SocketMasterAdapter::CloseSck() {
    Call([&] { ws_->CloseSck(); });
}

}  // namespace norvela
