#pragma once
// Windows Sockets started for as long as the owner lives (WSAStartup / WSACleanup).

#include <winsock2.h>

namespace norvela {

class WinsockSession {
public:
    WinsockSession() {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockSession() { WSACleanup(); }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
};

}  // namespace norvela
