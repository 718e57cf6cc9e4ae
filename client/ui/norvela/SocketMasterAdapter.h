#pragma once
// The client socket of Norvela: our own socket component, driven by the Qt event pump.

#include <QHostAddress>
#include <functional>
#include <string>

#include "client/net/SocketComponentAdapter.h"
#include "client/ui/ResolveIPv4.h"

namespace norvela {

class SocketMasterAdapter final : public SocketComponentAdapter {
public:
    // How a host text becomes the address a datagram goes to (tests give their own).
    using Resolver = std::function<QHostAddress(const std::string&)>;

    explicit SocketMasterAdapter(Resolver resolve = ResolveIPv4);
};

}  // namespace norvela
