#pragma once
// Where the running program lives, and where it keeps the user's data.

#include <string>

namespace norvela {

// Full path of the running .exe (UTF-8).
std::string ProgramPath();
// Its folder with a trailing backslash.
std::string ProgramFolder();
// %LOCALAPPDATA%\Norvela\history.sqlite (UTF-8): the history of measurements, the user's
// own and not roamed; the local application data folder where the variable is unset.
std::string HistoryDatabasePath();

}  // namespace norvela
