// A stand-in for the temperature server in the installer test, on 127.0.0.1:25002. It
// answers a poll request with a measurement and ends; given a version, it answers the
// version request "v" that follows with that version and ends then.
// Usage: poll_probe SECONDS [VERSION]. Exit code 0 when the awaited request came within
// SECONDS, 1 when it did not, 2 when the port cannot be bound.
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return 2;
    }
    SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(25002);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (probe == INVALID_SOCKET ||
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::printf("poll-probe: cannot bind 127.0.0.1:25002 (error %d)\n", WSAGetLastError());
        return 2;
    }
    std::printf("poll-probe: listening\n");
    std::fflush(stdout);

    const char* version = argc > 2 ? argv[2] : nullptr;
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (;;) {
        const long left = static_cast<long>(deadline - GetTickCount());
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(probe, &readable);
        timeval timeout{left > 0 ? left / 1000 : 0, left > 0 ? (left % 1000) * 1000 : 0};
        if (left <= 0 || select(0, &readable, nullptr, nullptr, &timeout) != 1) {
            std::printf("poll-probe: nothing awaited arrived in %ld s\n", seconds);
            return 1;
        }
        char buffer[512];
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int size = recvfrom(probe, buffer, sizeof buffer - 1, 0,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size <= 0) {
            continue;
        }
        buffer[size] = '\0';
        const bool versionRequest = size == 1 && buffer[0] == 'v';
        std::printf("poll-probe: received %d bytes: %s\n", size, buffer);
        std::fflush(stdout);
        const char* reply = versionRequest ? version : "13.12.2026 01:30 -3.5";
        if (reply != nullptr) {
            sendto(probe, reply, static_cast<int>(std::strlen(reply)), 0,
                   reinterpret_cast<sockaddr*>(&from), fromLength);
        }
        if (version == nullptr || versionRequest) {
            break;
        }
    }
    closesocket(probe);
    WSACleanup();
    return 0;
}
