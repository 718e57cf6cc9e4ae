// The metrics text and the HTTP answer (the text itself is checked with promtool in
// the end-to-end tests).
#include "server/Metrics.h"

#include <gtest/gtest.h>

namespace norvela::server {
namespace {

using namespace std::chrono_literals;

TEST(RenderMetrics, GivesTheReadingItsAgeAndTheCounters) {
    ServerCounters counters;
    counters.polls = 7;
    counters.versions = 2;
    counters.repliesDropped = 1;
    counters.sourceErrors = 5;
    counters.impossible = 3;
    const SystemTime now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 13};
    // The reading was taken 90 seconds before now, and its age must come out as exactly 90.
    const std::string text = RenderMetrics(counters, Measurement{{}, -3.25, now - 90s}, now);
    // The unavailable count is the source errors minus the impossible ones: 5 - 3 = 2.
    for (const char* line : {"temper_source_up 1\n", "temper_temperature_celsius -3.25\n",
                             "temper_measurement_age_seconds 90\n",
                             "temper_requests_answered_total{kind=\"poll\"} 7\n",
                             "temper_requests_answered_total{kind=\"version\"} 2\n",
                             "temper_replies_dropped_total 1\n",
                             "temper_source_errors_total{reason=\"impossible\"} 3\n",
                             "temper_source_errors_total{reason=\"unavailable\"} 2\n",
                             "# TYPE temper_requests_answered_total counter\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    // With no measurement, the source reports as down and no temperature line is written.
    const std::string none = RenderMetrics(counters, std::nullopt, now);
    EXPECT_NE(none.find("temper_source_up 0\n"), std::string::npos);
    EXPECT_EQ(none.find("temper_temperature_celsius"), std::string::npos);
}

TEST(AnswerHttp, ServesOnlyMetrics) {
    // The rendered body is "figures\n", 8 bytes long.
    const auto render = [] { return std::string("figures\n"); };
    const struct {
        const char* head;
        const char* starts;
        bool body;
    } cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK\r\n", true},
        {"GET /metrics?x=1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\n", true},
        {"HEAD /metrics HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\n", false},
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 404", false},
        {"POST /metrics HTTP/1.1\r\n\r\n", "HTTP/1.1 405", false},
        {"GET /metrics\r\n\r\n", "HTTP/1.1 400", false},
        {"\x16\x03\x01 junk\r\n\r\n", "HTTP/1.1 400", false},
    };
    // Each case is checked for its status line and for whether the body follows the blank line.
    // Every answer must also close the connection.
    for (const auto& c : cases) {
        const std::string reply = AnswerHttp(c.head, render);
        EXPECT_TRUE(reply.starts_with(c.starts)) << c.head << reply;
        EXPECT_EQ(reply.ends_with("\r\n\r\nfigures\n"), c.body) << c.head;
        EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos);
    }
    // A HEAD answer has no body, yet its Content-Length still gives the 8 bytes that a GET would
    // send.
    EXPECT_NE(AnswerHttp("HEAD /metrics HTTP/1.1\r\n\r\n", render).find("Content-Length: 8\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace norvela::server
