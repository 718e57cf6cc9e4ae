#pragma once
// The client socket over our own socket component (Socket over CSocketMaster), for both
// builds of Norvela. What differs between them is handed in: the event pump that
// carries the component's events, how a host text becomes a dotted IPv4 address, and
// where the machine's own address comes from.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/core/ClientSocket.h"
#include "socket/EventPump.h"
#include "socket/Socket.h"

namespace norvela {

class SocketComponentAdapter : public ClientSocket {
public:
    // The dotted IPv4 address a host text names; nothing when it names none.
    using Resolver = std::function<std::optional<std::string>(const std::string&)>;
    // The machine's own address as dotted text.
    using LocalAddress = std::function<std::string()>;

    SocketComponentAdapter(std::unique_ptr<EventPump> pump, Resolver resolve,
                           LocalAddress localAddress);
    ~SocketComponentAdapter() override;
    SocketComponentAdapter(const SocketComponentAdapter&) = delete;
    SocketComponentAdapter& operator=(const SocketComponentAdapter&) = delete;

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    std::string LocalIP() override { return localAddress_(); }
    void SetRemoteHost(const std::string& host) override { remoteHost_ = host; }
    void SetRemotePort(int port) override;
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return sentTo_; }
    Datagram GetData() override;
    void CloseSck() override;

private:
    std::unique_ptr<EventPump> pump_;
    Resolver resolve_;
    LocalAddress localAddress_;
    std::unique_ptr<Socket> ws_;
    std::string remoteHost_;
    std::string sentTo_;
};

}  // namespace norvela
