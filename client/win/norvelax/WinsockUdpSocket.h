#pragma once
// The client socket of NorvelaX: a thin UDP adapter directly over Windows Sockets,
// with arrivals announced by WSAAsyncSelect to a message-only window of its own.

#include "client/win/WinsockSession.h"  // first: winsock2.h before windows.h

#include <optional>

#include "client/core/ClientSocket.h"

namespace norvela {

class WinsockUdpSocket final : public ClientSocket {
public:
    WinsockUdpSocket();
    ~WinsockUdpSocket() override;
    WinsockUdpSocket(const WinsockUdpSocket&) = delete;
    WinsockUdpSocket& operator=(const WinsockUdpSocket&) = delete;

    void SetProtocol(SocketProtocol protocol) override;
    void Bind() override;
    std::string LocalIP() override;
    void SetRemoteHost(const std::string& host) override { remoteHost_ = host; }
    void SetRemotePort(int port) override { remotePort_ = port; }
    void SendData(std::string_view bytes) override;
    std::string RemoteHostIP() const override { return remoteIP_; }
    Datagram GetData() override;
    void CloseSck() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSocketMessage(LPARAM lParam);

    WinsockSession winsock_;  // first: started before the socket, cleaned up after it
    HWND window_ = nullptr;
    SOCKET socket_ = INVALID_SOCKET;
    std::string remoteHost_;
    int remotePort_ = 0;
    std::string remoteIP_;
    std::optional<Datagram> held_;  // the datagram being announced by DataArrival
};

}  // namespace norvela
