/*
 * Turns a program and its arguments into the text of a desktop autostart entry, and applies the
 * start-at-log-on choice. Each argument is quoted on its own. The joined line then has its percent
 * signs doubled. Only after that is the whole line escaped as a string value, so the escaping also
 * covers the backslashes that quoting added. UpdateAutorun sets ARun, writes or removes the entry
 * through the target, then stores ARun.
 */
#include "client/settings/core/Autorun.h"

#include "client/core/ClientState.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/core/TextForms.h"

namespace norvela {

std::string QuoteExecArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is always quoted, giving "" so it still counts as one argument; any
    // reserved character also forces quoting.
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        // Only these four characters get a backslash inside the quotes: a"b becomes "a\"b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

namespace {

// The escapes of a string value, applied after quoting.
std::string EscapeStringValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string AutorunExecValue(std::string_view program, const std::vector<std::string>& arguments) {
    std::string line = QuoteExecArgument(program);
    for (const std::string& argument : arguments) {
        line += ' ';
        line += QuoteExecArgument(argument);
    }
    std::string noFieldCodes;
    for (const char c : line) {
        noFieldCodes += c;
        // Doubling keeps a literal percent sign: 50% is written 50%%.
        if (c == '%') {
            noFieldCodes += '%';
        }
    }
    // Escaping runs last, so the quoted "a\"b" reaches the entry as "a\\"b", which reads back as
    // "a\"b".
    return EscapeStringValue(noFieldCodes);
}

std::string AutorunDesktopEntry(std::string_view program,
                                const std::vector<std::string>& arguments) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Norvela\n"
           "Exec=" +
           AutorunExecValue(program, arguments) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void UpdateAutorun(bool checked, const std::string& entryText, AutorunTarget& target,
                   ClientState& state, SettingsStore& store) {
    state.ARun = checked;
    // A failed write or removal is not reported: ARun follows the check box regardless.
    if (checked) {
        target.WriteEntry(entryText);
    } else {
        target.RemoveEntry();
    }
    // The setting is written as Boolean text after the entry operation, whatever that operation
    // returned.
    store.WriteSetting(kSectionSettings, "ARun", WriteBoolean(checked));
}

}  // namespace norvela
