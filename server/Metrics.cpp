/*
 * Builds the Prometheus text exposition of the server's counters and current reading, and wraps it
 * in a complete HTTP/1.1 response. RenderMetrics writes each metric family as a HELP and TYPE
 * header through Family, followed by its samples through Sample. AnswerHttp reads only the request
 * line of a head, picks a status, and calls the render function only for GET or HEAD of /metrics.
 * Every response carries Content-Length and Connection: close, so the caller sends it once and
 * closes.
 */
#include "server/Metrics.h"

#include <chrono>

namespace norvela::server {
namespace {

// Both header lines of one family; its samples must follow before the next Family call, since the
// text format groups samples under their family.
void Family(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

void Sample(std::string& out, const std::string& name, const std::string& value) {
    out += name + ' ' + value + '\n';
}

std::string Response(std::string_view status, std::string_view type, const std::string& body,
                     bool withBody) {
    // Content-Length is the body's size even when withBody is false, so a HEAD reply announces the
    // length a GET would send.
    std::string out = "HTTP/1.1 ";
    out += status;
    out += "\r\nContent-Type: ";
    out += type;
    out += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody) {
        out += body;
    }
    return out;
}

}  // namespace

std::string RenderMetrics(const ServerCounters& counters, const std::optional<Measurement>& current,
                          SystemTime now) {
    const auto count = [](const std::atomic<std::uint64_t>& n) { return std::to_string(n.load()); };
    std::string out;
    Family(out, "temper_source_up", "gauge",
           "Whether the source has a reading that a poll would get (1) or not (0).");
    Sample(out, "temper_source_up", current ? "1" : "0");
    if (current) {
        Family(out, "temper_temperature_celsius", "gauge", "The current measurement.");
        Sample(out, "temper_temperature_celsius", NumberText(current->celsius));
        if (current->taken) {
            Family(out, "temper_measurement_age_seconds", "gauge",
                   "Seconds since the current measurement was taken.");
            // Fractional seconds: a measurement taken 2.5 s before now renders as 2.5.
            const auto age = std::chrono::duration<double>(now - *current->taken).count();
            Sample(out, "temper_measurement_age_seconds", NumberText(age));
        }
    }
    Family(out, "temper_requests_answered_total", "counter", "Requests answered, by kind.");
    Sample(out, "temper_requests_answered_total{kind=\"poll\"}", count(counters.polls));
    Sample(out, "temper_requests_answered_total{kind=\"version\"}", count(counters.versions));
    Family(out, "temper_replies_dropped_total", "counter", "Replies that could not be sent.");
    Sample(out, "temper_replies_dropped_total", count(counters.repliesDropped));
    Family(out, "temper_source_errors_total", "counter",
           "Polls left unanswered because the source had no reading, by reason.");
    Sample(out, "temper_source_errors_total{reason=\"impossible\"}", count(counters.impossible));
    // Unavailable is derived: sourceErrors counts every unanswered poll and impossible is the part
    // of those with impossible readings, so 10 and 3 render as 7.
    Sample(out, "temper_source_errors_total{reason=\"unavailable\"}",
           std::to_string(counters.sourceErrors.load() - counters.impossible.load()));
    return out;
}

std::string AnswerHttp(std::string_view head, const std::function<std::string()>& render) {
    // Only the request line is examined; without a CRLF the whole head counts as that line.
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const std::size_t space = line.find(' ');
    const std::size_t secondSpace =
        space == std::string_view::npos ? space : line.find(' ', space + 1);
    // Checks run 400, then 404, then 405, so "POST /other HTTP/1.1" gets 404; any "HTTP/1."
    // version passes.
    if (secondSpace == std::string_view::npos ||
        !line.substr(secondSpace + 1).starts_with("HTTP/1.")) {
        return Response("400 Bad Request", "text/plain", "bad request\n", true);
    }
    const std::string_view method = line.substr(0, space);
    std::string_view target = line.substr(space + 1, secondSpace - space - 1);
    // The query is dropped: "GET /metrics?x=1 HTTP/1.1" is served like /metrics.
    target = target.substr(0, target.find('?'));
    if (target != "/metrics") {
        return Response("404 Not Found", "text/plain", "only /metrics is here\n", true);
    }
    if (method != "GET" && method != "HEAD") {
        return Response("405 Method Not Allowed", "text/plain", "GET /metrics\n", true);
    }
    // render also runs for HEAD, because its size becomes the Content-Length.
    return Response("200 OK", "text/plain; version=0.0.4; charset=utf-8", render(),
                    method == "GET");
}

}  // namespace norvela::server
