#include "client/ui/norvela/SocketMasterAdapter.h"

#include "socket/qt/QtPump.h"

namespace norvela {

// The local address: the same source as the other build, the machine's interfaces with
// no name lookup.
SocketMasterAdapter::SocketMasterAdapter(Resolver resolve)
    : SocketComponentAdapter(
          std::make_unique<QtPump>(),
          [resolve = std::move(resolve)](const std::string& host) -> std::optional<std::string> {
              const QHostAddress address = resolve(host);
              if (address.isNull()) {
                  return std::nullopt;
              }
              return address.toString().toStdString();
          },
          FirstLocalIPv4) {}

}  // namespace norvela
