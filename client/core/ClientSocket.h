#pragma once
// The client's UDP socket as the client uses it. The two builds put different sockets
// behind this interface: our own socket component (Norvela) and Qt's UDP socket
// (NorvelaX). Calls and events run on the user-interface thread; an event may also be
// raised from inside a call (an Error during SendData or Bind).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvela {

// An error raised by a socket call: the socket's error number and its description.
class SocketFailure : public std::runtime_error {
public:
    SocketFailure(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

enum class SocketProtocol { Tcp = 0, Udp = 1 };

// One fetched datagram with the address and port it came from.
struct Datagram {
    std::string Data;
    std::string FromIP;  // dotted IPv4 text
    int FromPort = 0;
};

class ClientSocket {
public:
    virtual ~ClientSocket() = default;

    virtual void SetProtocol(SocketProtocol protocol) = 0;
    // Binds to any local address and a port chosen by the system. Throws SocketFailure.
    virtual void Bind() = 0;
    // The local IPv4 address as dotted text.
    virtual std::string LocalIP() = 0;
    virtual void SetRemoteHost(const std::string& host) = 0;
    virtual void SetRemotePort(int port) = 0;
    // Sends bytes as one datagram to RemoteHost:RemotePort, resolving a host name first.
    // Throws SocketFailure when the datagram was not handed on.
    virtual void SendData(std::string_view bytes) = 0;
    // The dotted IPv4 address the last successful SendData went to.
    virtual std::string RemoteHostIP() const = 0;
    // Fetches the waiting datagram (only from inside DataArrival).
    virtual Datagram GetData() = 0;
    virtual void CloseSck() = 0;

    // A datagram waits; bytesTotal is its length. A datagram the handler does not fetch
    // is discarded when the handler returns.
    std::function<void(std::int32_t bytesTotal)> DataArrival;
    // An asynchronous socket error; set cancelDisplay to keep the socket from showing it.
    std::function<void(int number, const std::string& description, bool& cancelDisplay)> Error;
};

}  // namespace norvela
