#pragma once
// The command line of temper-server.

#include <optional>
#include <string>
#include <vector>

#include "client/core/Exchange.h"
#include "client/core/Version.h"

namespace norvela::server {

// Exit codes: what failed.
inline constexpr int kExitOk = 0;        // clean shutdown, --help, --version
inline constexpr int kExitRuntime = 1;   // the socket failed while serving
inline constexpr int kExitUsage = 2;     // bad command line
inline constexpr int kExitNoListen = 3;  // the address and port could not be bound

enum class SourceKind { Simulated, Fixed, File };

struct Options {
    std::string address = "127.0.0.1";
    int port = kServerPort;
    SourceKind source = SourceKind::Simulated;
    double fixedCelsius = 0;
    std::string file;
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
