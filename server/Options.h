#pragma once
// The command line of temper-server.

#include <optional>
#include <string>
#include <vector>

#include "common/core/Exchange.h"
#include "common/core/Version.h"

namespace norvela::server {

// Exit codes: what failed.
inline constexpr int kExitOk = 0;        // clean shutdown, --help, --version
inline constexpr int kExitRuntime = 1;   // the socket failed while serving
inline constexpr int kExitUsage = 2;     // bad command line
inline constexpr int kExitNoListen = 3;  // the address and port could not be bound

enum class SourceKind { Simulated, Fixed, File, Mqtt };

// The MQTT source (Linux builds: MqttSource.h).
struct MqttOptions {
    std::string host;
    int port = 1883;  // 8883 with TLS, unless given
    std::string topic;
    std::string jsonField;           // empty: the payload is a plain number
    std::string timeField = "time";  // the JSON payload's own measurement time, if any
    int maxSilenceSeconds = 900;     // no message for so long: a failed reading
    std::string user;
    std::string passwordFile;  // the password is never on the command line
    bool tls = false;          // with the system's certificate authorities
    std::string caFile;        // TLS with this authority
    std::string certFile;      // a client certificate and its key
    std::string keyFile;
};

struct Options {
    std::string address = "127.0.0.1";
    int port = kServerPort;
    SourceKind source = SourceKind::Simulated;
    double fixedCelsius = 0;
    std::string file;
    MqttOptions mqtt;
    double scale = 1;  // --file and --mqtt readings: reading x scale + offset
    double offset = 0;
    std::string metricsAddress;  // --metrics ADDR:PORT; empty: no metrics
    int metricsPort = 0;
    std::string latestVersion = VersionText(kClientMajor, kClientMinor);  // the client's own
    std::string replyZone;  // IANA name; empty: the machine's own zone
    bool verbose = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // nothing when the command line is wrong
    std::string error;
};

// args without the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

std::string HelpText();

}  // namespace norvela::server
