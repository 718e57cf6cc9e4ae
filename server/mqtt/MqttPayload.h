#pragma once
// What an MQTT message says: a plain number, or a field of a JSON object, with the
// message's own measurement time where it carries one. And the latest reading of a
// topic, which goes stale when the topic says nothing for too long. Plain rules, free of
// the broker library, checked with a fake clock.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServerCore.h"
#include "server/Sources.h"

namespace norvela::server {

struct PayloadReading {
    double value = 0;                 // as sent, before any calibration
    std::optional<SystemTime> taken;  // the message's own time field, if any
};

// jsonField empty: the payload is a plain number ("-3.4", "-3,4"). Otherwise the payload
// is a JSON object and jsonField names a number in it (or a text holding one); dots in
// the name reach into nested objects ("AM2301.Temperature"). timeField names the
// message's time in the same way: Unix seconds (or milliseconds), or ISO 8601 text
// ("2026-12-13T05:40:00Z", "+03:00", or without a zone for local time). Nothing, with
// the reason in why, for anything else.
std::optional<PayloadReading> ParsePayload(std::string_view payload, const std::string& jsonField,
                                           const std::string& timeField, std::string& why);

// "2026-12-13T05:40:00", "2026-12-13 05:40:00.123+03:00", "...Z".
std::optional<SystemTime> ParseIsoTime(std::string_view text);

// The latest reading of a topic, taken on the broker library's thread and read on the
// server's; safe on both.
class LatestReading {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    explicit LatestReading(std::chrono::seconds maxSilence) : maxSilence_(maxSilence) {}

    // A message that gave a reading, arrived at `arrived` (steady) / `now` (wall clock).
    void Take(const PayloadReading& reading, double celsius, SteadyTime arrived, SystemTime now);

    // The reading; nothing, with the reason, before the first message or once the topic
    // has said nothing for maxSilence.
    std::optional<Measurement> Current(SteadyTime now, std::string& error) const;

private:
    std::chrono::seconds maxSilence_;
    mutable std::mutex mutex_;
    std::optional<Measurement> latest_;
    SteadyTime arrived_{};
};

}  // namespace norvela::server
