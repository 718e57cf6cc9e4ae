#include "server/Options.h"

#include <charconv>
#include <cstdio>

#include "server/ServerCore.h"

namespace norvela::server {
namespace {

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

ParsedOptions Fail(std::string message) {
    return {std::nullopt, std::move(message) + "\nTry 'temper-server --help'."};
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Options options;
    int sources = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 < args.size()) {
                return args[++i];
            }
            return std::nullopt;
        };
        const bool takesValue = name == "-a" || name == "--address" || name == "-p" ||
                                name == "--port" || name == "--fixed" || name == "--file" ||
                                name == "--latest-version" || name == "--reply-zone";
        if (!takesValue && inlineValue) {
            return Fail("option " + name + " takes no value");
        }
        if (name == "-h" || name == "--help") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "-v" || name == "--verbose") {
            options.verbose = true;
        } else if (name == "--simulate") {
            options.source = SourceKind::Simulated;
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
                if (!celsius || !FormatDataReply({LocalTime{}, *celsius})) {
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
    if (sources > 1) {
        return Fail("give only one of --simulate, --fixed and --file");
    }
    return {options, {}};
}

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
                           in its first 4 KiB; the measurement time is the
                           file's modification time, or the time of the
                           reading for sysfs, procfs and devices
      --latest-version V   newest client version for "v" (default 1.08)
      --reply-zone ZONE    write the measurement time as the wall time of
                           this IANA zone (e.g. Europe/Moscow), the zone of
                           the clients; default: the machine's own zone
                           (not on Windows, which has no IANA database)
  -v, --verbose            one log line per request on stderr
  -h, --help               this text
      --version            the program version

A reply that cannot be sent (to a port of 0, say) is dropped and counted; such
drops are reported on stderr at most once a minute.

Exit codes: 0 stopped by SIGINT or SIGTERM, 1 the socket failed while serving,
2 bad command line, 3 the address and port could not be bound.
)";
}

}  // namespace norvela::server
