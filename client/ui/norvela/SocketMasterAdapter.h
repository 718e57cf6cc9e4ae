#pragma once
// The client socket of Norvela: our own socket component (Socket over CSocketMaster),
// driven by the Qt event pump.

#include <memory>

#include "client/core/ClientSocket.h"
#include "client/socket/Socket.h"
#include "client/socket/qt/QtPump.h"

namespace norvela {

class SocketMasterAdapter final : public ClientSocket {
public:
    SocketMasterAdapter();
    ~SocketMasterAdapter() override;

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    std::string LocalIP() override { return ws_->LocalIP(); }
    void SetRemoteHost(const std::string& host) override;
    void SetRemotePort(int port) override;
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return sentTo_; }
    Datagram GetData() override;
    void CloseSck() override;

private:
    QtPump pump_;
    std::unique_ptr<Socket> ws_;
    std::string sentTo_;
};

}  // namespace norvela
