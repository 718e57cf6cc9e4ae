#pragma once
// The client socket of Norvela: our own socket component (Socket over CSocketMaster),
// driven by the Qt event pump.

#include <functional>
#include <memory>

#include "client/core/ClientSocket.h"
#include "client/socket/Socket.h"
#include "client/socket/qt/QtPump.h"
#include "client/ui/ResolveIPv4.h"

namespace norvela {

class SocketMasterAdapter final : public ClientSocket {
public:
    // How a host text becomes the address a datagram goes to (tests give their own).
    using Resolver = std::function<QHostAddress(const std::string&)>;

    explicit SocketMasterAdapter(Resolver resolve = ResolveIPv4);
    ~SocketMasterAdapter() override;

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    // The same source as the other build: the machine's interfaces, no name lookup.
    std::string LocalIP() override { return FirstLocalIPv4(); }
    void SetRemoteHost(const std::string& host) override { remoteHost_ = host; }
    void SetRemotePort(int port) override;
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return sentTo_; }
    Datagram GetData() override;
    void CloseSck() override;

private:
    Resolver resolve_;
    QtPump pump_;
    std::unique_ptr<Socket> ws_;
    std::string remoteHost_;
    std::string sentTo_;
};

}  // namespace norvela
