#include "client/win/norvela/SocketMasterAdapter.h"

#include "client/win/WinsockAddress.h"
#include "socket/win/MessagePump.h"

namespace norvela {

// The local address: the same source as the other build, the machine's own address.
SocketMasterAdapter::SocketMasterAdapter()
    : SocketComponentAdapter(std::make_unique<MessagePump>(), ResolveDottedIPv4, FirstLocalIPv4) {}

}  // namespace norvela
