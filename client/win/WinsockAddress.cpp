#include "client/win/WinsockAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "common/win/WideText.h"

namespace norvela {

namespace {

std::string DottedText(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// The IPv4 addresses of a name, through the wide function: the ANSI ones take the name
// in the ANSI code page, which cannot hold every letter a computer's name may have.
ADDRINFOW* LookUp(const std::wstring& name) {
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    ADDRINFOW* found = nullptr;
    return GetAddrInfoW(name.c_str(), nullptr, &hints, &found) == 0 ? found : nullptr;
}

}  // namespace

std::optional<std::string> ResolveDottedIPv4(const std::string& host) {
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
        return DottedText(address);
    }
    ADDRINFOW* found = LookUp(Widen(host));
    if (found == nullptr) {
        return std::nullopt;
    }
    const std::string dotted = DottedText(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    FreeAddrInfoW(found);
    return dotted;
}

std::string FirstLocalIPv4() {
    wchar_t name[256] = {};
    if (GetHostNameW(name, 255) != 0) {
        return "127.0.0.1";
    }
    ADDRINFOW* found = LookUp(name);
    std::string result = "127.0.0.1";
    for (ADDRINFOW* a = found; a != nullptr; a = a->ai_next) {
        const in_addr address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) != 127) {
            result = DottedText(address);
            break;
        }
    }
    if (found != nullptr) {
        FreeAddrInfoW(found);
    }
    return result;
}

}  // namespace norvela
