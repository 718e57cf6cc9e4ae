#pragma once
// The client socket of Norvela on Windows: our own socket component (Socket over
// CSocketMaster), its events arriving as window messages through the message loop.

#include <winsock2.h>

#include <memory>

#include "client/core/ClientSocket.h"
#include "client/socket/Socket.h"
#include "client/socket/win/MessagePump.h"

namespace norvela {

class SocketMasterAdapter final : public ClientSocket {
public:
    SocketMasterAdapter();
    ~SocketMasterAdapter() override;
    SocketMasterAdapter(const SocketMasterAdapter&) = delete;
    SocketMasterAdapter& operator=(const SocketMasterAdapter&) = delete;

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    // The same source as the other build: the machine's own address.
    std::string LocalIP() override;
    void SetRemoteHost(const std::string& host) override { remoteHost_ = host; }
    void SetRemotePort(int port) override;
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return sentTo_; }
    Datagram GetData() override;
    void CloseSck() override;

private:
    MessagePump pump_;
    std::unique_ptr<Socket> ws_;
    std::string remoteHost_;
    std::string sentTo_;
};

}  // namespace norvela
