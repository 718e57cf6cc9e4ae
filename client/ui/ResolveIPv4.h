#pragma once
// The IPv4 address a host text names: a dotted address as is, a host name resolved now.

#include <QHostAddress>
#include <string>

namespace norvela {

// A null address when the text names no IPv4 address.
QHostAddress ResolveIPv4(const std::string& host);

}  // namespace norvela
