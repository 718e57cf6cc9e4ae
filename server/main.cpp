// temper-server: answers the thermometer client's UDP requests from a fixed value, a
// sensor file or a simulated daily curve. One UDP socket (Datagrams.h) watched by the
// socket component's poll() pump; SIGINT and SIGTERM arrive through a signalfd on the
// same pump.

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/socket/PollPump.h"
#include "server/Datagrams.h"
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
            return std::make_unique<FileSource>(options.file, now);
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
          sourceLimiter_(std::chrono::seconds(60)),
          replyLimiter_(std::chrono::seconds(60)) {}

    ~Server() {
        if (socket_.Handle() >= 0) {
            pump_.Unwatch(socket_.Handle());
        }
    }

    // Binds the listening socket; false (with the reason on stderr) when it cannot.
    bool Listen() {
        if (const auto error = socket_.Open(options_.address, options_.port)) {
            std::cerr << "temper-server: cannot listen on " << options_.address << ":"
                      << options_.port << ": " << *error << std::endl;
            return false;
        }
        pump_.Watch(socket_.Handle(), EventPump::Readable, [this](unsigned) { OnReadable(); });
        return true;
    }

    int Port() const { return socket_.Port(); }
    bool Failed() const { return failed_; }
    std::uint64_t RepliesNotSent() const { return repliesNotSent_; }

private:
    // Serves what is waiting; a bounded number at a time, so that a flood cannot keep
    // the stop signals waiting.
    void OnReadable() {
        for (int i = 0; i < 64 && !failed_; ++i) {
            const auto request = socket_.Receive(kMaxRequestBytes);
            if (!request) {
                if (IsSocketFailure(errno)) {
                    Fail(std::string("cannot receive: ") + std::strerror(errno));
                }
                return;
            }
            Serve(*request);
        }
    }

    void Serve(const Request& request) {
        if (request.size > kMaxRequestBytes) {
            if (options_.verbose) {
                std::cerr << Timestamp() << " " << AddressText(request.peer)
                          << " oversized datagram of " << request.size << " bytes -> no reply"
                          << std::endl;
            }
            return;
        }
        const Answer answer = Respond(request.data, *source_, options_.latestVersion);
        const auto now = std::chrono::steady_clock::now();
        if (!answer.error.empty()) {
            if (const auto line = sourceLimiter_.Filter(answer.error, now)) {
                std::cerr << "temper-server: no reply: " << *line << std::endl;
            }
        }
        std::string outcome = "no reply";
        if (answer.reply) {
            outcome = "\"" + Printable(*answer.reply) + "\"";
            if (const int error = socket_.Reply(request, *answer.reply)) {
                if (IsSocketFailure(error)) {
                    Fail(std::string("cannot send: ") + std::strerror(error));
                    return;
                }
                // That requester's trouble (a port of 0, a peer out of reach): its
                // reply is dropped and the socket serves everyone else on.
                ++repliesNotSent_;
                outcome += " not sent";
                const std::string why =
                    "reply to " + AddressText(request.peer) + " not sent: " + std::strerror(error);
                if (const auto line = replyLimiter_.Filter("reply not sent", why, now)) {
                    std::cerr << "temper-server: " << *line << std::endl;
                }
            }
        }
        if (options_.verbose) {
            std::cerr << Timestamp() << " " << AddressText(request.peer) << " "
                      << KindName(answer.kind) << " \"" << Printable(request.data) << "\" -> "
                      << outcome << std::endl;
        }
    }

    // The socket itself failed: serving ends. The port is never let go and taken
    // again while serving, where another program could take it in between.
    void Fail(const std::string& why) {
        std::cerr << "temper-server: " << why << std::endl;
        failed_ = true;
        pump_.Quit();
    }

    const Options& options_;
    PollPump& pump_;
    std::unique_ptr<TemperatureSource> source_;
    RateLimiter sourceLimiter_;
    RateLimiter replyLimiter_;
    ListeningSocket socket_;
    std::uint64_t repliesNotSent_ = 0;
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
        std::cout << "temper-server " << VersionText(kClientMajor, kClientMinor) << std::endl;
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
            std::cout << "temper-server: stopped";
            if (server.RepliesNotSent() > 0) {
                std::cout << " (" << server.RepliesNotSent() << " replies could not be sent)";
            }
            std::cout << std::endl;
        }
    }
    close(signalFd);
    return exitCode;
}
