#pragma once
// Start at log-on: the per-user autostart entry "Pelunor.desktop" and the update the
// options dialog runs on every confirmation.

#include <string>
#include <string_view>
#include <vector>

namespace norvela {

class SettingsStore;
struct ClientState;

inline constexpr std::string_view kAutorunFileName = "Pelunor.desktop";

// One argument of an Exec line: kept as is when it holds nothing special, else in
// double quotes with `"`, '`', '$' and '\' escaped by a backslash.
std::string QuoteExecArgument(std::string_view argument);

// The Exec value: the program and its arguments, each quoted as needed, "%" doubled
// (no field codes), then escaped as a desktop-entry string value.
std::string AutorunExecValue(std::string_view program, const std::vector<std::string>& arguments);

// The whole desktop entry that starts the program with these arguments at log-on.
std::string AutorunDesktopEntry(std::string_view program,
                                const std::vector<std::string>& arguments);

// Where the entry goes; both operations report success, which the update ignores.
class AutorunTarget {
public:
    virtual ~AutorunTarget() = default;
    virtual bool WriteEntry(const std::string& entryText) = 0;
    virtual bool RemoveEntry() = 0;
};

// ARun := checked; the entry written (checked) or removed (not); "ARun" stored
// whatever the entry operation gave.
void UpdateAutorun(bool checked, const std::string& entryText, AutorunTarget& target,
                   ClientState& state, SettingsStore& store);

}  // namespace norvela
