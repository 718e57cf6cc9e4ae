// temper-server: answers the thermometer client's UDP requests from a fixed value, a
// sensor file, an MQTT topic or a simulated daily curve. One UDP socket (Datagrams.h)
// on the event loop of the platform (ServerLoop.h), which also ends it when the system
// asks; metrics on a thread of their own (Metrics.h); systemd told (Supervision.h).

#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "server/Datagrams.h"
#include "server/Metrics.h"
#include "server/MqttSource.h"
#include "server/Options.h"
#include "server/ServerCore.h"
#include "server/ServerLoop.h"
#include "server/Sources.h"
#include "server/Supervision.h"
#include "server/TimeZone.h"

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

// One whole line at a time: the MQTT source logs from its own thread.
void LogLine(const std::string& line) {
    std::cerr << "temper-server: " + line + "\n" << std::flush;
}

// The source the options name; nothing, with the reason, when it cannot be started.
std::unique_ptr<TemperatureSource> MakeSource(const Options& options, std::string& error) {
    const NowFunction now = [] { return std::chrono::system_clock::now(); };
    const Calibration calibration{options.scale, options.offset};
    switch (options.source) {
        case SourceKind::Fixed:
            return std::make_unique<FixedSource>(options.fixedCelsius, now);
        case SourceKind::File:
            // The file name is UTF-8 on every platform.
            return std::make_unique<FileSource>(
                std::filesystem::path(std::u8string(options.file.begin(), options.file.end())), now,
                calibration);
        case SourceKind::Mqtt:
            return MakeMqttSource(options.mqtt, calibration, LogLine, error);
        case SourceKind::Simulated:
            break;
    }
    return std::make_unique<SimulatedSource>(now);
}

class Server {
public:
    static constexpr std::size_t kBatch = 64;  // requests taken at once

    Server(const Options& options, ServerLoop& loop, std::unique_ptr<TemperatureSource> source)
        : options_(options),
          loop_(loop),
          source_(std::move(source)),
          sourceLimiter_(std::chrono::seconds(60)),
          replyLimiter_(std::chrono::seconds(60)) {}

    ~Server() {
        if (socket_.IsOpen()) {
            loop_.Unwatch(socket_);
        }
    }

    // Binds the listening socket; false (with the reason on stderr) when it cannot.
    bool Listen() {
        if (const auto error = socket_.Open(options_.address, options_.port)) {
            std::cerr << "temper-server: cannot listen on " << options_.address << ":"
                      << options_.port << ": " << *error << std::endl;
            return false;
        }
        if (const auto error = loop_.Watch(socket_, [this] { OnReadable(); })) {
            std::cerr << "temper-server: " << *error << std::endl;
            return false;
        }
        return true;
    }

    // Serves /metrics when the options ask for it; false (with the reason on stderr)
    // when it cannot.
    bool ServeMetrics() {
        if (options_.metricsAddress.empty()) {
            return true;
        }
        std::string error;
        metrics_ = StartMetricsServer(
            options_.metricsAddress, options_.metricsPort, [this] { return Metrics(); }, error);
        if (!metrics_) {
            std::cerr << "temper-server: cannot serve metrics on " << options_.metricsAddress << ":"
                      << options_.metricsPort << ": " << error << std::endl;
            return false;
        }
        return true;
    }

    int Port() const { return socket_.Port(); }
    std::optional<int> MetricsPort() const {
        return metrics_ ? std::optional(metrics_->Port()) : std::nullopt;
    }
    const TemperatureSource& Source() const { return *source_; }
    bool Failed() const { return failed_; }
    std::uint64_t RepliesNotSent() const { return counters_.repliesDropped; }

private:
    // Serves what is waiting: up to a batch of requests taken at once and their replies
    // sent at once (the platform's batch calls where it has them), a bounded number of
    // batches at a time, so that a flood cannot keep the stop signals waiting.
    void OnReadable() {
        for (int i = 0; i < 8 && !failed_; ++i) {
            int error = 0;
            const auto requests = socket_.ReceiveMany(kMaxRequestBytes, kBatch, error);
            if (requests.empty()) {
                if (IsSocketFailure(error)) {
                    Fail("cannot receive: " + ErrorText(error));
                }
                return;
            }
            replies_.clear();
            kinds_.clear();
            for (const Request& request : requests) {
                Answer answer = Serve(request);
                if (answer.reply) {
                    replies_.push_back({&request, std::move(*answer.reply)});
                    kinds_.push_back(answer.kind);
                }
            }
            const auto results = socket_.ReplyMany(replies_);
            for (std::size_t r = 0; r < replies_.size() && !failed_; ++r) {
                Sent(*replies_[r].to, kinds_[r], replies_[r].reply, results[r]);
            }
            if (requests.size() < kBatch) {
                return;
            }
        }
    }

    // The answer to one request, its source trouble logged.
    Answer Serve(const Request& request) {
        if (request.size > kMaxRequestBytes) {
            if (options_.verbose) {
                std::cerr << Timestamp() << " " << AddressText(request.peer)
                          << " oversized datagram of " << request.size << " bytes -> no reply"
                          << std::endl;
            }
            return {};
        }
        Answer answer = Respond(request.data, *source_, options_.latestVersion);
        if (!answer.error.empty()) {
            ++counters_.sourceErrors;
            counters_.impossible += answer.impossible ? 1 : 0;
            // Impossible readings of changing values are one trouble: one line a minute.
            const std::string kind = answer.impossible ? "impossible reading" : answer.error;
            if (const auto line =
                    sourceLimiter_.Filter(kind, answer.error, std::chrono::steady_clock::now())) {
                std::cerr << "temper-server: no reply: " << *line << std::endl;
            }
        }
        if (options_.verbose && !answer.reply) {
            Log(request, answer.kind, "no reply");
        }
        return answer;
    }

    // Counts and logs a reply that was sent, or that could not be (error).
    void Sent(const Request& request, RequestKind kind, const std::string& reply, int error) {
        if (error == 0) {
            ++(kind == RequestKind::Poll ? counters_.polls : counters_.versions);
            if (options_.verbose) {
                Log(request, kind, "\"" + Printable(reply) + "\"");
            }
            return;
        }
        if (IsSocketFailure(error)) {
            Fail("cannot send: " + ErrorText(error));
            return;
        }
        // That requester's trouble (a port of 0, a peer out of reach): its reply is
        // dropped and the socket serves everyone else on.
        ++counters_.repliesDropped;
        const std::string why =
            "reply to " + AddressText(request.peer) + " not sent: " + ErrorText(error);
        if (const auto line =
                replyLimiter_.Filter("reply not sent", why, std::chrono::steady_clock::now())) {
            std::cerr << "temper-server: " << *line << std::endl;
        }
        if (options_.verbose) {
            Log(request, kind, "\"" + Printable(reply) + "\" not sent");
        }
    }

    void Log(const Request& request, RequestKind kind, const std::string& outcome) const {
        std::cerr << Timestamp() << " " << AddressText(request.peer) << " " << KindName(kind)
                  << " \"" << Printable(request.data) << "\" -> " << outcome << std::endl;
    }

    // The figures, with the source read afresh (on the metrics thread).
    std::string Metrics() const {
        std::string error;
        auto current = source_->Read(error);
        if (current && !IsPossibleCelsius(current->celsius)) {
            current.reset();
        }
        return RenderMetrics(counters_, current, std::chrono::system_clock::now());
    }

    // The socket itself failed: serving ends. The port is never let go and taken
    // again while serving, where another program could take it in between.
    void Fail(const std::string& why) {
        std::cerr << "temper-server: " << why << std::endl;
        failed_ = true;
        loop_.Quit();
    }

    const Options& options_;
    ServerLoop& loop_;
    std::unique_ptr<TemperatureSource> source_;
    RateLimiter sourceLimiter_;
    RateLimiter replyLimiter_;
    ListeningSocket socket_;
    ServerCounters counters_;
    std::unique_ptr<MetricsServer> metrics_;  // stopped before the rest goes
    bool failed_ = false;
    // The replies to one batch and their kinds, kept between batches.
    std::vector<ListeningSocket::Outgoing> replies_;
    std::vector<RequestKind> kinds_;
};

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(ProgramArguments(argc, argv));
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

    if (!options.replyZone.empty()) {
        std::string error;
        auto zone = TimeZone::Load(options.replyZone, error);
        if (!zone) {
            std::cerr << "temper-server: --reply-zone: " << error << std::endl;
            return kExitUsage;
        }
        UseReplyZone(std::move(zone));
    }

    ServerLoop loop;
    if (const auto error = loop.CatchStopRequests()) {
        std::cerr << "temper-server: " << *error << std::endl;
        return kExitRuntime;
    }
    std::string error;
    auto source = MakeSource(options, error);
    if (!source) {
        std::cerr << "temper-server: " << error << std::endl;
        return kExitUsage;
    }
    Server server(options, loop, std::move(source));
    if (!server.Listen() || !server.ServeMetrics()) {
        return kExitNoListen;
    }
    const std::string listening = "listening on " + options.address + ":" +
                                  std::to_string(server.Port()) + " (" + server.Source().Name() +
                                  "; newest version " + options.latestVersion + ")";
    std::cout << "temper-server: " << listening << std::endl;
    if (const auto port = server.MetricsPort()) {
        std::cout << "temper-server: metrics on http://" << options.metricsAddress << ":" << *port
                  << "/metrics" << std::endl;
    }
    if (const auto interval = WatchdogPingInterval()) {
        if (const auto why = loop.Repeat(*interval, NotifyAlive)) {
            std::cerr << "temper-server: no watchdog pings: " << *why << std::endl;
        }
    }
    NotifyReady(listening);
    loop.Run();
    NotifyStopping();
    std::cout << "temper-server: stopped";
    if (server.RepliesNotSent() > 0) {
        std::cout << " (" << server.RepliesNotSent() << " replies could not be sent)";
    }
    std::cout << std::endl;
    return server.Failed() ? kExitRuntime : kExitOk;
}
