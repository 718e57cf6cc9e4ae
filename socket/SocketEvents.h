#pragma once
// The events of CSocketMaster and Socket. Each event is a std::function member named
// after the event; an empty member means nobody listens. Handlers run synchronously on
// the socket's thread, from inside the router's delivery of a socket message or from
// inside a call the owner made (Error during SendData or Bind), and may call back into
// the socket: close it, bind it again, even destroy it.
//
// Error's Description and CancelDisplay are passed by reference: what a handler writes
// into them reaches the socket (CancelDisplay is preset true; set it false to have the
// error shown in a message box, see modSocketMaster::SetErrorMessageBox).

#include <cstdint>
#include <functional>
#include <string>

namespace norvela {

struct SocketEvents {
    // TCP: the peer closed a connected socket (state 7 to 8).
    std::function<void()> CloseSck;
    // TCP: a connection attempt succeeded.
    std::function<void()> Connect;
    // TCP: a listening socket accepted a connection; call Accept(requestID) on another
    // object in state 0 from inside the handler to take it.
    std::function<void(std::int32_t requestID)> ConnectionRequest;
    // Data are waiting: UDP the waiting byte count, TCP the whole receive queue length.
    std::function<void(std::int32_t bytesTotal)> DataArrival;
    std::function<void(std::int16_t Number, std::string& Description, std::int32_t sCode,
                       const std::string& Source, const std::string& HelpFile,
                       std::int32_t HelpContext, bool& CancelDisplay)>
        Error;
    // TCP: the send queue became empty.
    std::function<void()> SendComplete;
    // TCP: part of the send queue went out.
    std::function<void(std::int32_t bytesSent, std::int32_t bytesRemaining)> SendProgress;
};

}  // namespace norvela
