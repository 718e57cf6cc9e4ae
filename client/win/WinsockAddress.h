#pragma once
// IPv4 addresses of the client's sockets on Windows: a host text resolved, and the
// machine's own. Windows Sockets must be started (WSAStartup) by the caller.

#include <optional>
#include <string>

namespace norvela {

// The dotted IPv4 address a host text names: a dotted address as is, a host name
// resolved now (its first IPv4 address); nullopt when the text names none.
std::optional<std::string> ResolveDottedIPv4(const std::string& host);

// The machine's first IPv4 address that is not loopback, as dotted text; "127.0.0.1"
// when there is none.
std::string FirstLocalIPv4();

}  // namespace norvela
