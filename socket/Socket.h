#pragma once
// Socket: the control that holds exactly one CSocketMaster (cmSocket), forwards every
// property and method to it and raises every event of it again, unchanged, through its
// own Events; Error's Description and CancelDisplay stay by reference, so what the
// owner's handler writes into them reaches cmSocket. The owner may destroy the Socket
// from inside any of its event handlers.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "socket/CSocketMaster.h"

namespace norvela {

class Socket {
public:
    Socket();
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    std::int32_t RemotePort() const { return cmSocket->RemotePort(); }
    void RemotePort(std::int32_t lngPort) { cmSocket->RemotePort(lngPort); }
    const std::string& RemoteHost() const { return cmSocket->RemoteHost(); }
    void RemoteHost(const std::string& strHost) { cmSocket->RemoteHost(strHost); }
    const std::string& RemoteHostIP() const { return cmSocket->RemoteHostIP(); }
    std::int32_t LocalPort() const { return cmSocket->LocalPort(); }
    void LocalPort(std::int32_t lngPort) { cmSocket->LocalPort(lngPort); }
    std::string LocalHostName() const { return cmSocket->LocalHostName(); }
    std::int32_t State() const { return cmSocket->State(); }
    std::int32_t BytesReceived() const { return cmSocket->BytesReceived(); }
    std::string LocalIP() const { return cmSocket->LocalIP(); }
    std::int32_t SocketHandle() const { return cmSocket->SocketHandle(); }
    const std::string& Tag() const { return cmSocket->Tag(); }
    void Tag(const std::string& strTag) { cmSocket->Tag(strTag); }
    std::int32_t Protocol() const { return cmSocket->Protocol(); }
    void Protocol(std::int32_t enmProtocol) { cmSocket->Protocol(enmProtocol); }

    void CloseSck() { cmSocket->CloseSck(); }
    void Connect(std::optional<std::string> remoteHost = std::nullopt,
                 std::optional<Variant> remotePort = std::nullopt) {
        cmSocket->Connect(std::move(remoteHost), std::move(remotePort));
    }
    void Bind(std::optional<Variant> localPort = std::nullopt,
              std::optional<std::string> localIP = std::nullopt) {
        cmSocket->Bind(std::move(localPort), std::move(localIP));
    }
    void SendData(const Variant& data) { cmSocket->SendData(data); }
    void GetData(Variant& data, OptionalRef<std::int32_t> varType = {},
                 OptionalRef<Variant> maxLen = {}) {
        cmSocket->GetData(data, varType, maxLen);
    }
    void PeekData(Variant& data, OptionalRef<std::int32_t> varType = {},
                  OptionalRef<Variant> maxLen = {}) {
        cmSocket->PeekData(data, varType, maxLen);
    }
    void Listen() { cmSocket->Listen(); }
    void Accept(std::int32_t requestID) { cmSocket->Accept(requestID); }

    SocketEvents Events;

    // Design-time properties as stored with a form: names "LocalPort", "Protocol",
    // "RemoteHost", "RemotePort", "Tag", values as text. ReadProperties applies them
    // through the setters in that order, each with its default when absent (0, 0,
    // empty, 0, empty); WriteProperties gives the ones that differ from their default.
    // Numbers are whole decimal numbers; a stored number that is not one raises 40014
    // from "Socket.ReadProperties".
    using PropertyBag = std::map<std::string, std::string>;
    void ReadProperties(const PropertyBag& bag);
    PropertyBag WriteProperties() const;

    // The control keeps its own width and height at this size on every resize.
    static constexpr int kSizeTwips = 420;
    // The description an object browser shows for a member ("" for members without one).
    static std::string_view MemberDescription(std::string_view member);

private:
    std::unique_ptr<CSocketMaster> cmSocket;
};

}  // namespace norvela
