// A stand-in for the temperature server in the installer test: waits on
// 127.0.0.1:25002 for one datagram, prints it and answers it with a measurement.
// Exit code 0 when a datagram came within the given number of seconds, 1 when none did,
// 2 when the port cannot be bound.
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>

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

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(probe, &readable);
    timeval timeout{seconds, 0};
    if (select(0, &readable, nullptr, nullptr, &timeout) != 1) {
        std::printf("poll-probe: nothing arrived in %ld s\n", seconds);
        return 1;
    }
    char buffer[512];
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int size = recvfrom(probe, buffer, sizeof buffer - 1, 0,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (size <= 0) {
        std::printf("poll-probe: receive failed (error %d)\n", WSAGetLastError());
        return 1;
    }
    buffer[size] = '\0';
    std::printf("poll-probe: received %d bytes: %s\n", size, buffer);
    const char reply[] = "13.12.2026 01:30 -3.5";
    sendto(probe, reply, sizeof reply - 1, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    closesocket(probe);
    WSACleanup();
    return 0;
}
