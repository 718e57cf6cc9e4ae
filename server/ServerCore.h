#pragma once
// The request/reply rules of temper-server, free of sockets and files so that every
// rule can be checked on plain values.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvela::server {

// Largest datagram the server looks at; anything longer is dropped unread.
inline constexpr std::size_t kMaxRequestBytes = 64;

// A local wall-clock time to the minute, as the data reply carries it.
struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;

    bool operator==(const LocalTime&) const = default;
};

struct Measurement {
    LocalTime at;
    double celsius = 0;
    // The same moment as `at`, where the source knows it to the second (for the age of
    // the measurement in the metrics).
    std::optional<std::chrono::system_clock::time_point> taken = std::nullopt;
};

// What a thermometer can report and the client can store: a reading outside
// kLowestCelsius...kHighestCelsius, or one whose one-decimal reply would be (-273.15
// goes out as -273.2), or not a number, is a failed reading.
inline constexpr double kLowestCelsius = -273.15;
inline constexpr double kHighestCelsius = 999.9;
bool IsPossibleCelsius(double celsius);

// A temperature for log lines and metrics: the shortest text that reads back as the
// same number, with "." whatever the locale ("12345678", "-3.5", "1e+300", "nan").
std::string NumberText(double value);

enum class RequestKind {
    Poll,     // "tx" + text + checksum byte of the text
    Version,  // "v"
    Invalid,  // anything else
};

// A poll request is "tx", at least one printable ASCII byte (build tag and version
// text), and one byte equal to the sum of those bytes modulo 256.
RequestKind ClassifyRequest(std::string_view datagram);

// "dd.mm.yyyy hh:mm t", t with "." and one decimal ("-0.0" is written "0.0").
// Nothing when the year has not four digits or the text would exceed 30 bytes.
std::optional<std::string> FormatDataReply(const Measurement& m);

// A newest-version text the client can read: 1 to 5 bytes, a whole number or a number
// with one "." or "," ("1.08", "2", "1,10").
bool IsValidVersionText(std::string_view text);

// A plain decimal number with an optional sign and "." or "," as the decimal point.
std::optional<double> ParseCelsius(std::string_view text);

// How much of a sensor file is looked at: a sensor file is a line or two.
inline constexpr std::size_t kMaxSensorFileBytes = 4096;

// The temperature in a sensor file: the 1-wire thermometer format (a line ending in
// "YES" and a line with "t=<millidegrees>") or a plain decimal number ("." or ",").
// Fills error and gives nothing when the text holds no usable reading. `cut` says the
// file goes on after text (its first kMaxSensorFileBytes): the word the cut runs
// through may be a number cut short, so it is not read.
std::optional<double> ParseSensorText(std::string_view text, std::string& error, bool cut = false);

// A kernel sensor file that reports a whole number of millidegrees ("45000\n" is
// 45 °C). Fills error and gives nothing when the text is not such a number.
std::optional<double> ParseMillidegrees(std::string_view text, std::string& error);

// The simulated outdoor temperature at a local time: a seasonal mean (coldest in
// mid-January) with a daily swing (coldest at 03:00, warmest at 15:00).
double SimulatedCelsius(const LocalTime& at);

// Where the measurements come from.
class TemperatureSource {
public:
    virtual ~TemperatureSource() = default;
    // The latest measurement; nothing, with a message in error, when it cannot be had.
    // The metrics thread reads the source too: Read must be safe on two threads.
    virtual std::optional<Measurement> Read(std::string& error) = 0;
    // The source in log lines: "file /sys/...", "MQTT topic t on host:1883".
    virtual std::string Name() const = 0;
};

struct Answer {
    RequestKind kind = RequestKind::Invalid;
    std::optional<std::string> reply;  // the datagram to send back, if any
    std::string error;                 // why a poll got no reply
    // The source's reading was impossible (error names the value and the source).
    bool impossible = false;
};

// The whole server rule for one datagram: a poll gets the source's measurement, "v"
// gets latestVersion, anything else (or a source failure, or an impossible reading)
// gets nothing.
Answer Respond(std::string_view datagram, TemperatureSource& source,
               std::string_view latestVersion);

// The datagram as printable text for log lines: other bytes become \xNN.
std::string Printable(std::string_view datagram);

// Lets one message through, then stays quiet about repeats of it for `interval`;
// a different message always passes. Counts what it held back.
class RateLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit RateLimiter(std::chrono::seconds interval) : interval_(interval) {}

    // The line to print now (with a note of held-back repeats), or nothing.
    std::optional<std::string> Filter(const std::string& message, TimePoint now) {
        return Filter(message, message, now);
    }
    // The same, with messages of one kind counted as repeats of each other whatever
    // their text (failed replies to many requesters, say).
    std::optional<std::string> Filter(const std::string& kind, const std::string& message,
                                      TimePoint now);

private:
    std::chrono::seconds interval_;
    std::string last_;
    std::optional<TimePoint> lastShown_;
    int suppressed_ = 0;
};

}  // namespace norvela::server
