#pragma once
// The server's figures for a monitoring system: the current temperature and the age of
// the measurement, requests answered, replies dropped and source errors, in the
// Prometheus text format, served over HTTP at /metrics (--metrics ADDR:PORT, off by
// default). Linux builds serve them (posix/MetricsServer.cpp); a build without it
// refuses --metrics with the reason.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServerCore.h"
#include "server/Sources.h"

namespace norvela::server {

// Counted on the serving thread, read on the metrics thread.
struct ServerCounters {
    std::atomic<std::uint64_t> polls{0};           // data replies sent
    std::atomic<std::uint64_t> versions{0};        // version replies sent
    std::atomic<std::uint64_t> repliesDropped{0};  // replies that could not be sent
    std::atomic<std::uint64_t> sourceErrors{0};    // polls left unanswered: no reading
    std::atomic<std::uint64_t> impossible{0};      // of those, impossible readings
};

// The exposition text. current: the source's reading now, if it has one that can go
// out (an impossible reading counts as none).
std::string RenderMetrics(const ServerCounters& counters, const std::optional<Measurement>& current,
                          SystemTime now);

// The HTTP reply to a request head (up to and including the blank line): GET or HEAD of
// /metrics gets the figures (render), anything else its status. A complete response
// with "Connection: close".
std::string AnswerHttp(std::string_view head, const std::function<std::string()>& render);

// The largest request head read; a longer one gets 431 and the connection closes.
inline constexpr std::size_t kMaxHttpHeadBytes = 4096;

// Serves /metrics on a thread of its own, one connection at a time, each with a short
// time limit, so that nothing a scraper does can hold up the UDP side.
class MetricsServer {
public:
    virtual ~MetricsServer() = default;
    virtual int Port() const = 0;
};

// Binds address:port (port 0: the system's choice) and starts serving; nothing, with
// the reason, when it cannot.
std::unique_ptr<MetricsServer> StartMetricsServer(const std::string& address, int port,
                                                  std::function<std::string()> render,
                                                  std::string& error);

}  // namespace norvela::server
