/*
 * Builds Windows command lines and starts a program without waiting for it.
 * QuoteCommandLineArgument quotes one argument so that it is parsed back unchanged,
 * BuildCommandLine joins the quoted program and arguments, and StartDetached passes that line to
 * CreateProcessW.
 */
#include "client/win/WinProgramLauncher.h"

#include <windows.h>

#include <stdexcept>

#include "common/win/WideText.h"

namespace norvela {

std::string QuoteCommandLineArgument(std::string_view argument) {
    // An argument with no blank or quote is kept as it is; an empty one is quoted as "" so that it
    // is not lost.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        // Backslashes are counted rather than copied, because how many are written depends on what
        // follows them. Example: a\"b becomes "a\\\"b".
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are doubled, and the quote escaped.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
    // The program name is read up to the next quote, without escapes: always quoted.
    std::string line = "\"" + std::string(program) + "\"";
    for (const std::string& argument : arguments) {
        line += ' ';
        line += QuoteCommandLineArgument(argument);
    }
    return line;
}

bool WinProgramLauncher::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void WinProgramLauncher::StartDetached(const std::string& program,
                                       const std::vector<std::string>& args) {
    const std::wstring application = Widen(program);
    std::wstring commandLine = Widen(BuildCommandLine(program, args));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program is given explicitly, so no search path is used; the command-line buffer is
    // writable because CreateProcessW may change it.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
        throw std::runtime_error("cannot start " + program + " (error " +
                                 std::to_string(GetLastError()) + ")");
    }
    // Closing the handles does not end the process; it goes on running on its own.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace norvela
