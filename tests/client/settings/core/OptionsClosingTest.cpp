/*
 * Checks CloseOptions. On OK it stores every option, commits the scheme editor and tray style,
 * writes or removes the autorun entry and calls the host back; on Cancel it undoes the previews
 * instead. The fixture opens a SchemeEditor over the built-ins plus one user scheme, makes a
 * recolour and an Add, changes the tray preview and fills OptionsControls. Each test then calls
 * Close one or more times and reads the store, the state, the fakes and the host's call log.
 */
#include "client/settings/core/OptionsClosing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/core/ClientState.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SchemeEditor.h"
#include "client/settings/core/SettingsStore.h"
#include "tests/support/FakeAutorunTarget.h"
#include "tests/support/FakeOptionsHost.h"

namespace norvela {
namespace {

// Serves as both the editor's UI and its questions without prompting: every name asked for is
// "Added" and every colour chosen is 0x123456, so the edits made in SetUp all take effect.
struct QuietUi final : SchemeEditorUi, OptionsQuestions {
    std::vector<ColorScheme> applied;
    void ShowSchemeList(const std::vector<std::string>&, int) override {}
    void ApplyColorScheme(const ColorScheme& s) override { applied.push_back(s); }
    std::string InputBox(std::string_view, std::string_view, std::string_view) override {
        return "Added";
    }
    Color SelectColor(Color) override { return 0x123456; }
    void ShowBuiltInNotice() override {}
};

class OptionsClosingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitBuiltInSchemes(state);
        ColorScheme user = DefaultScheme();
        user.CSN = "Mine";
        state.Schemes.push_back(user);
        // Three schemes, with "Mine" at index 2 as the current one, whose saved copy Cancel must
        // bring back.
        state.CSchemeCount = 3;
        state.DefCScheme = 2;
        // Nonzero, so the OK test can see that closing resets it to 0.
        state.Providers[3].CurrentAddress = 1;
        // The transparency that Cancel puts back through the host, because the bar is moved to 40
        // below.
        state.FormTrans = 20;
        // Taken before the tray preview changes below; Close gets it as the style to restore.
        savedTray = state.TrayStyle;
        editor.Open();
        // Edits and previews made in the dialog.
        editor.Recolour(0);
        // Adds a fourth scheme named "Added" and selects it, so OK stores a count of 4 and makes
        // index 3 current.
        editor.Add();
        state.TrayStyle.IconKind = 1;
        state.TrayStyle.Bold = 1;

        controls.NumIP = 3;
        controls.PollPosition = -63;         // 5 s
        controls.CorrectionPosition = -116;  // 1.5
        controls.AutoRun = true;
        controls.VerChk = true;
        controls.TrayTransparent = false;
        controls.TrayDigital = true;
        controls.TrayColors = {1, 2, 3, 4};
        controls.IfNotUpd = false;
        controls.TimeColor = 0xFF;
        controls.MsgPeriodPosition = 2;
        // Stored as "6" and, as the OK test shows, read back as 3000 ms; MsgPeriodPosition 2 gives
        // 5000 ms.
        controls.MsgTOutPosition = -6;
        controls.ViewDiffTime = false;
        controls.TransPosition = 40;
    }
    void Close(bool confirm) {
        // "ENTRY" is the text the autorun fake records as written. The fake is built with false so
        // that its operations fail, which must not change what is stored.
        CloseOptions(confirm, controls, savedTray, "ENTRY", state, store, editor, host, autorun);
    }

    ClientState state;
    QuietUi ui;
    SchemeEditor editor{state, ui, ui};
    TrayIconStyle savedTray;
    OptionsControls controls;
    MemorySettingsStore store;
    testing::FakeOptionsHost host;
    testing::FakeAutorunTarget autorun{false};
};

TEST_F(OptionsClosingTest, OkStoresEverythingAndAsksForTheVersion) {
    Close(true);
    // TrayTrans is 0 because the transparent box is off; TICol0 and TICol3 are the first and last
    // of the four tray colours.
    const std::vector<std::pair<std::string, std::string>> settings{
        {"NumIP", "3"},       {"TimeOut", "5"},   {"TCorrect", "1.5"},   {"ARun", "True"},
        {"VerChk", "True"},   {"TrayTrans", "0"}, {"TIShow", "1"},       {"TIBold", "1"},
        {"TICol0", "1"},      {"TICol3", "4"},    {"IfNotUpd", "False"}, {"TimeColor", "255"},
        {"TViewPeriod", "2"}, {"TOutTime", "6"},  {"ViewDiffTime", "0"}, {"FormTrans", "40"}};
    for (const auto& [key, text] : settings) {
        EXPECT_EQ(store.ReadSetting("Settings", key, "<absent>"), text) << key;
    }
    EXPECT_EQ(store.ReadSetting("Color", "CSchemeCount", ""), "4");
    EXPECT_EQ(store.ReadSetting("Color", "CSN3", ""), "Added");
    EXPECT_EQ(autorun.ops, (std::vector<std::string>{"write ENTRY"}));

    EXPECT_EQ(state.Providers[3].CurrentAddress, 0);
    EXPECT_EQ(state.TimeOut, 5);
    EXPECT_DOUBLE_EQ(state.TCorrect, 1.5);
    EXPECT_EQ(state.NoticeDurationMs, 3000);
    EXPECT_EQ(state.NoticePeriodMs, 5000);
    EXPECT_EQ(state.ViewDiffTime, 0);
    EXPECT_EQ(state.FormTrans, 40);
    EXPECT_EQ(state.TrayStyle.Colors, controls.TrayColors);
    EXPECT_EQ(state.TrayStyle.Bold, 1);
    // OK copies the editor's working list into the state and makes the added scheme current.
    EXPECT_EQ(state.Schemes, editor.Working());
    EXPECT_EQ(state.DefCScheme, 3);
    EXPECT_EQ(ui.applied.back().CSN, "Added");
    EXPECT_EQ(host.Count("CheckNewVer"), 1);
    EXPECT_EQ(host.Count("CorrectDifTimer"), 1);
    EXPECT_EQ(host.calls.back(), "RefreshTemperature");
}

// When unchecked, the version check is neither asked for nor stored as on. On a first run it is
// skipped even when checked.
TEST_F(OptionsClosingTest, OkWithoutVersionOrOnAFirstRunAsksNothing) {
    controls.VerChk = false;
    Close(true);
    EXPECT_EQ(host.Count("CheckNewVer"), 0);
    EXPECT_EQ(store.ReadSetting("Settings", "VerChk", ""), "False");

    host.calls.clear();
    controls.VerChk = true;
    state.FirstRun = true;
    Close(true);
    EXPECT_EQ(host.Count("CheckNewVer"), 0);
}

// Cancel writes nothing and leaves the autorun entry alone. It restores the tray style, the scheme
// count and the current slot, and repaints the saved scheme. It sets the transparency back to 20
// once, because the bar had moved.
TEST_F(OptionsClosingTest, CancelUndoesThePreviewsAndStoresNothing) {
    const ColorScheme before = editor.Saved();
    Close(false);
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_TRUE(autorun.ops.empty());
    EXPECT_EQ(state.TrayStyle, savedTray);
    EXPECT_EQ(state.CSchemeCount, 3);
    EXPECT_EQ(state.Schemes[2], before);
    EXPECT_EQ(ui.applied.back(), before);
    EXPECT_EQ(host.transparency, (std::vector<int>{20}));
    EXPECT_EQ(host.Count("CheckNewVer"), 0);
    EXPECT_EQ(host.calls.back(), "RefreshTemperature");

    host.transparency.clear();
    controls.TransPosition = 20;  // not moved: nothing to put back
    Close(false);
    EXPECT_TRUE(host.transparency.empty());
}

// On a first run, Cancel still stores the plain options and writes the autorun entry. The tray
// keys and the Color section stay unwritten, and the previews are undone as on any Cancel.
TEST_F(OptionsClosingTest, FirstRunCancelStoresTheOptionsButNotSchemesOrTray) {
    state.FirstRun = true;
    const ColorScheme before = editor.Saved();
    Close(false);
    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", ""), "3");
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "5");
    EXPECT_EQ(store.ReadSetting("Settings", "FormTrans", ""), "40");
    EXPECT_EQ(store.ReadSetting("Settings", "ViewDiffTime", ""), "0");
    EXPECT_EQ(autorun.ops, (std::vector<std::string>{"write ENTRY"}));
    for (const char* key : {"TrayTrans", "TIShow", "TIBold", "TICol0"}) {
        EXPECT_FALSE(store.Has("Settings", key)) << key;
    }
    EXPECT_TRUE(store.Keys("Color").empty());
    EXPECT_EQ(state.TrayStyle, savedTray);
    EXPECT_EQ(state.CSchemeCount, 3);
    EXPECT_EQ(state.Schemes[2], before);
    EXPECT_EQ(ui.applied.back(), before);
    EXPECT_EQ(host.Count("CheckNewVer"), 0);
    EXPECT_EQ(host.Count("CorrectDifTimer"), 1);
}

// Each OK removes the entry again, not only when the box changes.
TEST_F(OptionsClosingTest, AutorunUncheckedRemovesTheEntryEveryTime) {
    controls.AutoRun = false;
    Close(true);
    Close(true);
    EXPECT_EQ(autorun.ops, (std::vector<std::string>{"remove", "remove"}));
    EXPECT_EQ(store.ReadSetting("Settings", "ARun", ""), "False");
}

}  // namespace
}  // namespace norvela
