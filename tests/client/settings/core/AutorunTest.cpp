/*
 * Checks the autostart helpers. AutorunExecValue must quote a program and its arguments into one
 * Exec value, and AutorunDesktopEntry must wrap that value in a desktop entry. UpdateAutorun must
 * record the box's state whatever the entry operation returns.
 */
#include "client/settings/core/Autorun.h"

#include <gtest/gtest.h>

#include "client/core/ClientState.h"
#include "client/settings/core/SettingsStore.h"
#include "tests/support/FakeAutorunTarget.h"

namespace norvela {
namespace {

// An argument with nothing special stays bare. Otherwise it is double-quoted, and a $ or quote
// inside gets a backslash that is itself escaped. A % is doubled even when unquoted, so 50% gives
// 50%%. An empty argument still appears as a quoted pair.
TEST(Autorun, ExecValueQuotesEachArgumentByTheDesktopEntryRules) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* exec;
    } const cases[] = {
        {"/usr/bin/Norvela", {}, "/usr/bin/Norvela"},
        {"/opt/my apps/Norvela", {"-a"}, R"("/opt/my apps/Norvela" -a)"},
        // One argument stays one argument: no injected command, no variable, no split.
        {"/usr/bin/Norvela",
         {"x; rm -rf ~", "$HOME", "a\"b"},
         R"(/usr/bin/Norvela "x; rm -rf ~" "\\$HOME" "a\\"b")"},
        {"/usr/bin/Norvela", {"", "50%"}, R"(/usr/bin/Norvela "" 50%%)"},
        // A backslash is escaped for the quoting and again for the string value.
        {"/usr/bin/Norvela", {"a\\b"}, R"(/usr/bin/Norvela "a\\\\b")"},
        {"/usr/bin/Norvela", {"two\nlines"}, R"(/usr/bin/Norvela "two\nlines")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutorunExecValue(c.program, c.args), c.exec);
    }
}

TEST(Autorun, DesktopEntryHasOneExecLine) {
    // The newline inside the argument is written as the two characters backslash and n, so the
    // text after it cannot start a second Exec line.
    const std::string entry = AutorunDesktopEntry("/usr/bin/Norvela", {"a\nExec=evil"});
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=/usr/bin/Norvela \"a\\nExec=evil\"\n"), std::string::npos);
    EXPECT_EQ(entry.find("\nExec=evil"), std::string::npos);
}

TEST(Autorun, UpdateStoresARunWhateverTheEntryOperationGives) {
    for (const bool succeed : {true, false}) {
        for (const bool checked : {true, false}) {
            // The flag given to the fake decides whether its write or remove succeeds; both
            // outcomes must leave the same stored state.
            testing::FakeAutorunTarget target(succeed);
            ClientState state;
            // Starts opposite to the box, so the check proves that UpdateAutorun set the value.
            state.ARun = !checked;
            MemorySettingsStore store;
            UpdateAutorun(checked, "entry", target, state, store);
            EXPECT_EQ(state.ARun, checked);
            EXPECT_EQ(store.ReadSetting("Settings", "ARun", ""), checked ? "True" : "False");
            EXPECT_EQ(target.ops, std::vector<std::string>{checked ? "write entry" : "remove"});
        }
    }
}

}  // namespace
}  // namespace norvela
