#pragma once
// The client socket of Norvela on Windows: our own socket component, its events arriving
// as window messages through the message loop.

#include "client/win/WinsockSession.h"  // first: winsock2.h before windows.h

#include "client/net/SocketComponentAdapter.h"

namespace norvela {

// WinsockSession comes first: Windows Sockets are started before the component and its
// address look-ups, and cleaned up after the component is gone.
class SocketMasterAdapter final : private WinsockSession, public SocketComponentAdapter {
public:
    SocketMasterAdapter();
};

}  // namespace norvela
