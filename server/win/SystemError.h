#pragma once

#include <string>

namespace norvela::server {

// Windows' own words for an error number (GetLastError, WSAGetLastError), in English
// where the system has them (the console may not show other languages' letters), with
// the number.
std::string SystemErrorText(unsigned long error);

}  // namespace norvela::server
