/*
 * Turns temper-server's arguments into an Options value, or into an error message that ends with a
 * pointer to --help. ParseOptions walks the arguments once, splitting "--name=value" and otherwise
 * taking a value from the next argument, and validates each value as it comes with the helpers
 * above and the parsers of ServerCore. It then checks the combinations: a single source, the MQTT
 * options only with --mqtt and in their pairs, and calibration only with a file or MQTT source.
 * HelpText is the fixed usage text printed for --help.
 */
#include "server/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "server/ServerCore.h"

namespace norvela::server {
namespace {

// The whole text must be the number: "80x" and "" fail, and so does "+80", since from_chars takes
// no plus sign. A number outside low..high also fails.
bool ParseInt(std::string_view text, int low, int high, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// Four decimal numbers 0..255 joined by ".", none with a leading zero: the system's
// address parser reads "010" as octal 8, so such a text would bind another address
// than the one written.
bool IsDottedIPv4(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        // The last part runs to the end of what is left, so a fifth part or a trailing dot makes
        // that part fail to parse.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || dot == 0 || dot > 3 || (dot > 1 && text[0] == '0')) {
            return false;
        }
        int value = 0;
        if (!ParseInt(text.substr(0, dot), 0, 255, value)) {
            return false;
        }
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return text.empty();
}

// "host" or "host:port" (port lowestPort..65535); port keeps its value without one.
bool ParseHostPort(std::string_view text, std::string& host, int& port, int lowestPort = 1) {
    // The last colon splits host from port, and a colon left in the host fails below, so IPv6
    // literals are refused. "broker:1883" gives host "broker" and port 1883, while "broker:" fails
    // because the port text is empty.
    const std::size_t colon = text.rfind(':');
    host = std::string(text.substr(0, colon));
    if (host.empty() || host.find_first_of(" \t/:") != std::string::npos) {
        return false;
    }
    return colon == std::string_view::npos ||
           ParseInt(text.substr(colon + 1), lowestPort, 65535, port);
}

// The MQTT source's options that take any text.
const std::map<std::string, std::string MqttOptions::*, std::less<>> kMqttTextOptions = {
    {"--topic", &MqttOptions::topic},
    {"--json-field", &MqttOptions::jsonField},
    {"--time-field", &MqttOptions::timeField},
    {"--mqtt-user", &MqttOptions::user},
    {"--mqtt-password-file", &MqttOptions::passwordFile},
    {"--mqtt-cafile", &MqttOptions::caFile},
    {"--mqtt-cert", &MqttOptions::certFile},
    {"--mqtt-key", &MqttOptions::keyFile},
};

// Every parse error goes through here, so each message gets the same last line.
ParsedOptions Fail(std::string message) {
    return {std::nullopt, std::move(message) + "\nTry 'temper-server --help'."};
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Options options;
    int sources = 0;
    bool calibrated = false;
    bool mqttPortGiven = false;
    std::string mqttOnly;  // an option of the MQTT source that was given
    // A later option overwrites an earlier one of the same name, except for the sources, which are
    // counted below.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only "--" options split at '='. "-p=80" stays whole and fails as an unknown option, and
        // "--port=" gives an empty value, which the port check then refuses.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Takes the next argument whatever it looks like: "--port --verbose" reads "--verbose" as
        // the port and fails as a bad port. Only a value-taking option at the very end has no
        // value.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 < args.size()) {
                return args[++i];
            }
            return std::nullopt;
        };
        // The options that need a value; every name in it has a branch below, and the last branch,
        // the one with no test, is --latest-version.
        static const std::set<std::string, std::less<>> kTakesValue = {
            "-a",          "--address", "-p",     "--port",    "--fixed",       "--file",
            "--scale",     "--offset",  "--mqtt", "--metrics", "--max-silence", "--latest-version",
            "--reply-zone"};
        const auto mqttText = kMqttTextOptions.find(name);
        const bool takesValue = kTakesValue.contains(name) || mqttText != kMqttTextOptions.end();
        // "--verbose=1" fails here instead of being taken as --verbose.
        if (!takesValue && inlineValue) {
            return Fail("option " + name + " takes no value");
        }
        // --help and --version only set flags; parsing goes on, so a bad option later on the line
        // still fails.
        if (name == "-h" || name == "--help") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "-v" || name == "--verbose") {
            options.verbose = true;
        } else if (name == "--mqtt-tls") {
            options.mqtt.tls = true;
        } else if (name == "--simulate") {
            options.source = SourceKind::Simulated;
            // Every source option counts, even a repeat of the same one: "--file a --file b" is
            // refused below.
            ++sources;
        } else if (takesValue) {
            const auto text = value();
            if (!text) {
                return Fail("option " + name + " needs a value");
            }
            if (name == "-a" || name == "--address") {
                if (!IsDottedIPv4(*text)) {
                    return Fail(
                        "bad address \"" + Printable(*text) +
                        "\": give a dotted IPv4 address such as 127.0.0.1 (no leading zeros)");
                }
                options.address = *text;
            } else if (name == "-p" || name == "--port") {
                if (!ParseInt(*text, 0, 65535, options.port)) {
                    return Fail("bad port \"" + Printable(*text) + "\": give a number 0..65535");
                }
            } else if (name == "--fixed") {
                const auto celsius = ParseCelsius(*text);
                // The value must parse, lie in the possible range, and be accepted by
                // FormatDataReply, so a fixed source never yields a reading the server cannot
                // send.
                if (!celsius || !IsPossibleCelsius(*celsius) ||
                    !FormatDataReply({LocalTime{}, *celsius})) {
                    return Fail("bad temperature \"" + Printable(*text) +
                                "\": give a number of degrees Celsius such as -3.5");
                }
                options.source = SourceKind::Fixed;
                options.fixedCelsius = *celsius;
                ++sources;
            } else if (name == "--file") {
                if (text->empty()) {
                    return Fail("option --file needs a file name");
                }
                options.source = SourceKind::File;
                options.file = *text;
                ++sources;
            } else if (name == "--reply-zone") {
                if (text->empty()) {
                    return Fail("option --reply-zone needs a time zone name such as Europe/Moscow");
                }
                options.replyZone = *text;
            } else if (name == "--scale" || name == "--offset") {
                const auto number = ParseCelsius(*text);
                // ParseCelsius accepts "0,5" as well as "0.5". A scale of 0 is refused, whether
                // written "0" or "0.0".
                if (!number || !std::isfinite(*number) || (name == "--scale" && *number == 0)) {
                    return Fail("bad " + name.substr(2) + " \"" + Printable(*text) +
                                "\": give a decimal number such as 0.5 or -17.8" +
                                (name == "--scale" ? " (not 0)" : ""));
                }
                (name == "--scale" ? options.scale : options.offset) = *number;
                calibrated = true;
            } else if (name == "--mqtt") {
                if (!ParseHostPort(*text, options.mqtt.host, options.mqtt.port)) {
                    return Fail("bad broker \"" + Printable(*text) +
                                "\": give HOST or HOST:PORT, such as 127.0.0.1:1883");
                }
                // Remembers whether the last --mqtt named a port, so that TLS changes the port
                // below only when none was given.
                mqttPortGiven = text->find(':') != std::string::npos;
                options.source = SourceKind::Mqtt;
                ++sources;
            } else if (name == "--metrics") {
                // Unlike --mqtt, the port is required, 0 is allowed so the system picks one, and
                // the host must be a dotted IPv4 address.
                if (!ParseHostPort(*text, options.metricsAddress, options.metricsPort, 0) ||
                    text->find(':') == std::string::npos || !IsDottedIPv4(options.metricsAddress)) {
                    return Fail("bad metrics address \"" + Printable(*text) +
                                "\": give a dotted IPv4 address and a port, such as "
                                "127.0.0.1:9725");
                }
            } else if (name == "--max-silence") {
                if (!ParseInt(*text, 1, 7 * 24 * 3600, options.mqtt.maxSilenceSeconds)) {
                    return Fail("bad silence \"" + Printable(*text) +
                                "\": give seconds, 1 to 604800");
                }
                // mqttOnly keeps the last MQTT-only option given, so that the check after the loop
                // can name it when there is no --mqtt.
                mqttOnly = name;
            } else if (mqttText != kMqttTextOptions.end()) {
                if (text->empty()) {
                    return Fail("option " + name + " needs a value");
                }
                mqttOnly = name;
                options.mqtt.*(mqttText->second) = *text;
            } else {
                if (!IsValidVersionText(*text)) {
                    return Fail("bad version \"" + Printable(*text) +
                                "\": give 1 to 5 characters such as 1.09, 1,10 or 2");
                }
                options.latestVersion = *text;
            }
        } else {
            return Fail("unknown option \"" + Printable(name) + "\"");
        }
    }
    // The source checks wait until every argument has been read, because the options may come in
    // any order.
    if (sources > 1) {
        return Fail("give only one of --simulate, --fixed, --file and --mqtt");
    }
    MqttOptions& mqtt = options.mqtt;
    if (options.source == SourceKind::Mqtt) {
        if (mqtt.topic.empty()) {
            return Fail("--mqtt needs --topic");
        }
        // The two members go together: empty user and empty password file, or both given. A user
        // alone, or a password file alone, fails.
        if (mqtt.user.empty() != mqtt.passwordFile.empty()) {
            return Fail("give --mqtt-user and --mqtt-password-file together");
        }
        if (mqtt.certFile.empty() != mqtt.keyFile.empty()) {
            return Fail("give --mqtt-cert and --mqtt-key together");
        }
        // A CA file or a client certificate implies TLS. "--mqtt host --mqtt-cafile ca.pem" then
        // connects to port 8883, while "--mqtt host:1883" with TLS keeps 1883.
        mqtt.tls = mqtt.tls || !mqtt.caFile.empty() || !mqtt.certFile.empty();
        if (mqtt.tls && !mqttPortGiven) {
            mqtt.port = 8883;
        }
    } else if (!mqttOnly.empty() || mqtt.tls) {
        return Fail("option " + (mqttOnly.empty() ? std::string("--mqtt-tls") : mqttOnly) +
                    " belongs to --mqtt");
    }
    // The simulated and fixed sources take no calibration, so --scale or --offset with them is
    // refused.
    if (calibrated && options.source != SourceKind::File && options.source != SourceKind::Mqtt) {
        return Fail("--scale and --offset apply to --file and --mqtt readings");
    }
    return {options, {}};
}

// The defaults and limits written here are not taken from Options or the parsing code; a change to
// either must be made in this text as well.
std::string HelpText() {
    return R"(Usage: temper-server [options]

Answers the thermometer client over UDP. A poll request gets the latest measurement
as "dd.mm.yyyy hh:mm t"; the request "v" gets the newest client version. Anything
else is ignored.

Options:
  -a, --address ADDR       IPv4 address to listen on (default 127.0.0.1;
                           0.0.0.0 listens on every address and answers
                           from the address each request reached)
  -p, --port PORT          UDP port (default 25002; 0 lets the system choose)
      --simulate           a simulated daily curve (the default source)
      --fixed CELSIUS      always this temperature, measured now (e.g. -3.5)
      --file PATH          read PATH at every request: a 1-wire w1_slave file
                           ("t=12345" is 12.345 degrees) or a plain number
                           in its first 4 KiB; kernel sensor files by their
                           name and folder, in millidegrees: hwmon
                           temp<N>_input, IIO in_temp*_input (in_temp*_raw:
                           (raw + offset) x scale with the in_temp*_scale and
                           in_temp*_offset beside it), 1-wire temperature,
                           thermal_zone<N>/temp. The measurement time is the
                           file's modification time, or the time of the
                           reading for sysfs, procfs and devices
      --mqtt HOST[:PORT]   the latest message on an MQTT topic (Linux builds;
                           port 1883, 8883 with TLS); the broker may come
                           later or go away: the server reconnects
      --topic TOPIC        the topic to subscribe to (with --mqtt)
      --json-field NAME    the payload is JSON and NAME its temperature field;
                           "a.b" reaches into nested objects (default: the
                           payload is a plain number)
      --time-field NAME    the JSON field with the message's own measurement
                           time, Unix seconds or ISO 8601 (default "time";
                           without one, the arrival counts)
      --max-silence SECS   a topic silent for so long gives no reply, so
                           clients show the age of their last value (900)
      --mqtt-user NAME     log in as NAME with the password in the first
      --mqtt-password-file FILE   line of FILE
      --mqtt-tls           TLS with the system's certificate authorities
      --mqtt-cafile FILE   TLS with this authority
      --mqtt-cert FILE, --mqtt-key FILE   a client certificate and its key
      --scale S, --offset O   --file and --mqtt readings: reading x S + O
                           (a Fahrenheit sensor: --scale 0.5556 --offset -17.778)
      --metrics ADDR:PORT  Prometheus metrics at http://ADDR:PORT/metrics
                           (Linux builds; off by default; give 127.0.0.1
                           unless a scraper elsewhere needs it)
      --latest-version V   newest client version for "v" (default 1.08)
      --reply-zone ZONE    write the measurement time as the wall time of
                           this IANA zone (e.g. Europe/Moscow), the zone of
                           the clients; default: the machine's own zone
                           (not on Windows, which has no IANA database)
  -v, --verbose            one log line per request on stderr
  -h, --help               this text
      --version            the program version

A reading outside -273.15...999.9 degrees Celsius, from any source, is a failed
reading: no reply. A reply that cannot be sent (to a port of 0, say) is dropped
and counted. Failed readings and dropped replies are reported on stderr at most
once a minute. Under systemd (Type=notify) the server says when it is ready and
pings the watchdog (WatchdogSec=) from its loop.

Exit codes: 0 stopped by SIGINT or SIGTERM, 1 the socket failed while serving,
2 bad command line (or a source that cannot start: an unreadable password file),
3 the address and port (or the metrics address) could not be bound.
)";
}

}  // namespace norvela::server
