#pragma once
// Files and processes on Windows: the notice program is started by CreateProcessW with
// its path as the program and a command line quoted by the rules the C runtime and
// CommandLineToArgvW read back; never through a shell.

#include <string>
#include <string_view>
#include <vector>

#include "client/core/VersionCheck.h"

namespace norvela {

// One argument as it must appear on a command line to be read back unchanged.
std::string QuoteCommandLineArgument(std::string_view argument);
// The program path and the arguments, each quoted as needed, separated by blanks.
std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& arguments);

class WinProgramLauncher final : public ProgramLauncher {
public:
    bool FileExists(const std::string& path) override;
    void StartDetached(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace norvela
