#include "client/win/WinsockAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace norvela {

namespace {

std::string DottedText(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

}  // namespace

std::optional<std::string> ResolveDottedIPv4(const std::string& host) {
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
        return DottedText(address);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    const std::string dotted = DottedText(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    freeaddrinfo(found);
    return dotted;
}

std::string FirstLocalIPv4() {
    char name[256] = {};
    if (gethostname(name, sizeof name) != 0) {
        return "127.0.0.1";
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) {
        return "127.0.0.1";
    }
    std::string result = "127.0.0.1";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const in_addr address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) != 127) {
            result = DottedText(address);
            break;
        }
    }
    freeaddrinfo(found);
    return result;
}

}  // namespace norvela
