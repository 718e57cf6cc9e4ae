#pragma once
// The client socket of NorvelaX: Qt's QUdpSocket behind the client's socket members.

#include <QHostAddress>
#include <QUdpSocket>

#include "client/core/ClientSocket.h"

namespace norvela {

class UdpSocketAdapter final : public ClientSocket {
public:
    UdpSocketAdapter();

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    std::string LocalIP() override;
    void SetRemoteHost(const std::string& host) override { remoteHost_ = host; }
    void SetRemotePort(int port) override { remotePort_ = port; }
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return remoteIP_; }
    Datagram GetData() override;
    void CloseSck() override { socket_.close(); }

private:
    void OnReadyRead();
    void OnError();

    QUdpSocket socket_;
    std::string remoteHost_;
    int remotePort_ = 0;
    std::string remoteIP_;
    bool fetched_ = false;
};

}  // namespace norvela
