// temper-server: answers the thermometer client's UDP requests from a fixed value, a
// sensor file or a simulated daily curve. Runs on the socket component's poll() pump;
// SIGINT and SIGTERM arrive through a signalfd watched by the same pump.

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/socket/CSocketMaster.h"
#include "client/socket/PollPump.h"
#include "client/socket/SocketError.h"
#include "client/socket/modSocketMaster.h"
#include "server/Options.h"
#include "server/ServerCore.h"
#include "server/Sources.h"

namespace {

using namespace norvela;
using namespace norvela::server;

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &fields);
    return text;
}

const char* KindName(RequestKind kind) {
    switch (kind) {
        case RequestKind::Poll:
            return "poll";
        case RequestKind::Version:
            return "version";
        case RequestKind::Invalid:
            break;
    }
    return "ignored";
}

std::unique_ptr<TemperatureSource> MakeSource(const Options& options) {
    const NowFunction now = [] { return std::chrono::system_clock::now(); };
    switch (options.source) {
        case SourceKind::Fixed:
            return std::make_unique<FixedSource>(options.fixedCelsius, now);
        case SourceKind::File:
            return std::make_unique<FileSource>(options.file);
        case SourceKind::Simulated:
            break;
    }
    return std::make_unique<SimulatedSource>(now);
}

std::string SourceName(const Options& options) {
    switch (options.source) {
        case SourceKind::Fixed:
            return "fixed value";
        case SourceKind::File:
            return "file " + options.file;
        case SourceKind::Simulated:
            break;
    }
    return "simulated curve";
}

class Server {
public:
    Server(const Options& options, PollPump& pump)
        : options_(options),
          pump_(pump),
          source_(MakeSource(options)),
          limiter_(std::chrono::seconds(60)) {
        socket_.Events.DataArrival = [this](std::int32_t bytesTotal) { OnDataArrival(bytesTotal); };
        socket_.Events.Error = [this](std::int16_t number, std::string& description, std::int32_t,
                                      const std::string& source, const std::string&, std::int32_t,
                                      bool& cancelDisplay) {
            cancelDisplay = true;
            OnError(number, description, source);
        };
    }

    // Binds the listening socket; false (with the reason on stderr) when it cannot.
    bool Listen() {
        try {
            socket_.Protocol(sckUDPProtocol);
            socket_.Bind(Variant(std::int32_t{options_.port}), options_.address);
        } catch (const SocketError& e) {
            lastError_ = e.Description() + " (" + std::to_string(e.Number()) + ")";
        }
        if (socket_.State() != sckOpen) {
            std::cerr << "temper-server: cannot listen on " << options_.address << ":"
                      << options_.port << ": " << lastError_ << std::endl;
            return false;
        }
        boundPort_ = socket_.LocalPort();
        return true;
    }

    std::int32_t Port() const { return boundPort_; }
    bool Failed() const { return failed_; }

private:
    void OnDataArrival(std::int32_t bytesTotal) {
        if (bytesTotal > static_cast<std::int32_t>(kMaxRequestBytes)) {
            // Left unread: the socket drops the datagram after this handler.
            if (options_.verbose) {
                std::cerr << Timestamp() << " oversized datagram of " << bytesTotal
                          << " bytes -> no reply" << std::endl;
            }
            return;
        }
        try {
            // Peeking leaves the datagram for the socket to drop after this handler, so
            // each datagram is handled exactly once, however many are waiting.
            Variant data{std::string()};
            socket_.PeekData(data);
            const std::string datagram = data.AsString();
            const std::string peerIp = socket_.RemoteHostIP();
            const std::int32_t peerPort = socket_.RemotePort();

            const Answer answer = Respond(datagram, *source_, options_.latestVersion);
            if (!answer.error.empty()) {
                if (const auto line =
                        limiter_.Filter(answer.error, std::chrono::steady_clock::now())) {
                    std::cerr << "temper-server: no reply: " << *line << std::endl;
                }
            }
            if (answer.reply) {
                socket_.RemoteHost(peerIp);
                socket_.RemotePort(peerPort);
                socket_.SendData(Variant(*answer.reply));
            }
            if (options_.verbose) {
                std::cerr << Timestamp() << " " << peerIp << ":" << peerPort << " "
                          << KindName(answer.kind) << " \"" << Printable(datagram) << "\" -> "
                          << (answer.reply ? "\"" + Printable(*answer.reply) + "\"" : "no reply")
                          << std::endl;
            }
        } catch (const std::exception& e) {
            // One datagram's trouble; the socket drops it and the server goes on.
            std::cerr << "temper-server: " << e.what() << std::endl;
        }
    }

    // A failed send or receive leaves the socket in the error state: open it afresh on
    // the same address and port once the current event is over, or stop when that is
    // impossible.
    void OnError(std::int16_t number, const std::string& description, const std::string& source) {
        std::cerr << "temper-server: socket error " << number << " in " << source << ": "
                  << description << std::endl;
        lastError_ = description + " (" + std::to_string(number) + ")";
        if (rebindPending_) {
            return;
        }
        rebindPending_ = true;
        pump_.Post([this] {
            try {
                socket_.CloseSck();
                socket_.Bind(Variant(boundPort_), options_.address);
            } catch (const SocketError& e) {
                lastError_ = e.Description() + " (" + std::to_string(e.Number()) + ")";
            }
            rebindPending_ = false;
            if (socket_.State() != sckOpen) {
                std::cerr << "temper-server: cannot listen again: " << lastError_ << std::endl;
                failed_ = true;
                pump_.Quit();
            }
        });
    }

    const Options& options_;
    PollPump& pump_;
    std::unique_ptr<TemperatureSource> source_;
    RateLimiter limiter_;
    CSocketMaster socket_;
    std::string lastError_ = "unknown error";
    std::int32_t boundPort_ = 0;  // the port in use, also when the system chose it
    bool rebindPending_ = false;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "temper-server: " << parsed.error << std::endl;
        return kExitUsage;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::cout << HelpText();
        return kExitOk;
    }
    if (options.version) {
        std::cout << "temper-server " << NORVELA_VERSION_TEXT << std::endl;
        return kExitOk;
    }

    // SIGINT and SIGTERM become readable events of a signalfd; blocked before any
    // thread starts so that no thread takes them the default way.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0) {
        std::perror("temper-server: signalfd");
        return kExitRuntime;
    }

    PollPump pump;
    modSocketMaster::SetEventPump(&pump);
    int exitCode = kExitOk;
    {
        Server server(options, pump);
        if (!server.Listen()) {
            exitCode = kExitNoListen;
        } else {
            pump.Watch(signalFd, EventPump::Readable, [&pump, signalFd](unsigned) {
                signalfd_siginfo info{};
                while (read(signalFd, &info, sizeof info) == sizeof info) {
                }
                pump.Quit();
            });
            std::cout << "temper-server: listening on " << options.address << ":" << server.Port()
                      << " (" << SourceName(options) << "; newest version " << options.latestVersion
                      << ")" << std::endl;
            pump.Run();
            pump.Unwatch(signalFd);
            exitCode = server.Failed() ? kExitRuntime : kExitOk;
            std::cout << "temper-server: stopped" << std::endl;
        }
    }
    modSocketMaster::SetEventPump(nullptr);
    close(signalFd);
    return exitCode;
}
