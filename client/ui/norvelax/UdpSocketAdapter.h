#pragma once
// The client socket of NorvelaX: Qt's QUdpSocket behind the client's socket members.

#include <QHostAddress>
#include <QUdpSocket>

#include <functional>

#include "client/core/ClientSocket.h"
#include "client/ui/ResolveIPv4.h"

namespace norvela {

class UdpSocketAdapter final : public ClientSocket {
public:
    // How a host text becomes the address a datagram goes to (tests give their own).
    using Resolver = std::function<QHostAddress(const std::string&)>;

    explicit UdpSocketAdapter(Resolver resolve = ResolveIPv4);

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    std::string LocalIP() override { return FirstLocalIPv4(); }
    void SetRemoteHost(const std::string& host) override { remoteHost_ = host; }
    void SetRemotePort(int port) override { remotePort_ = port; }
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return remoteIP_; }
    Datagram GetData() override;
    void CloseSck() override { socket_.close(); }

private:
    void OnReadyRead();
    void OnError();

    Resolver resolve_;
    QUdpSocket socket_;
    std::string remoteHost_;
    int remotePort_ = 0;
    std::string remoteIP_;
    bool fetched_ = false;
};

}  // namespace norvela
