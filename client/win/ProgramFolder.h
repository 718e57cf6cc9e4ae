#pragma once
// Where the running program lives.

#include <string>

namespace norvela {

// Full path of the running .exe (UTF-8).
std::string ProgramPath();
// Its folder with a trailing backslash.
std::string ProgramFolder();

}  // namespace norvela
