#pragma once
// The socket benchmark's plain counterparts, one implementation per platform
// (posix/ and win/SocketBenchPeers.cpp): what the component is measured against.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace norvela::bench {

using Clock = std::chrono::steady_clock;
inline constexpr double kRoundSeconds = 1.0;
inline constexpr int kRounds = 5;
inline constexpr std::size_t kPiece = 1 << 20;  // TCP bulk: bytes per SendData
inline const std::string kRequest = "\x01Vorn_A_1.8";

inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// What the platform needs before anything else (the Qt application, Windows Sockets).
void StartPlatform(int& argc, char** argv);

// The server's side of the UDP exchange: a plain thread that answers every datagram
// with a data reply.
class EchoServer {
public:
    EchoServer();
    ~EchoServer();
    int Port() const;

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

// Round trips per second of a plain poll/sendto/recvfrom loop against the echo server.
double PlainUdp(int serverPort);
// The same through QUdpSocket, where Qt is at hand.
std::optional<double> QtUdp(int serverPort);
// MiB/s of a plain non-blocking send/recv pair in one thread.
double PlainTcp(std::size_t volume);
// CPU time of this process so far.
double CpuSeconds();
// CPU time of the calling thread so far (system calls included).
double ThreadCpuSeconds();

}  // namespace norvela::bench
