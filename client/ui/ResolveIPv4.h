#pragma once
// IPv4 addresses of the client's sockets: a host text resolved, and the machine's own.

#include <QHostAddress>
#include <string>

namespace norvela {

// The IPv4 address a host text names: a dotted address as is, a host name resolved now
// (its first IPv4 address). A null address when the text names no IPv4 address.
QHostAddress ResolveIPv4(const std::string& host);

// The machine's address as dotted text: the first IPv4 address of an interface that is
// up and not loopback; "127.0.0.1" when there is none. Asks no name service, so a host
// name that does not resolve changes nothing.
std::string FirstLocalIPv4();

}  // namespace norvela
