// The options dialog's rules as both faces get them: the load step, the value
// mappings on the controls, the previews, the scheme editing and the closing action.
#include "client/settings/core/OptionsModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "client/core/ClientState.h"
#include "client/core/Providers.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/core/TextForms.h"
#include "tests/support/FakeAutorunTarget.h"
#include "tests/support/FakeOptionsHost.h"

namespace norvela {
namespace {

using namespace ctl;

// Shows what the model tells it; answers the questions from queues.
struct FakeOptionsView final : OptionsView {
    // Holds the last value the model showed for each control, including the selected index of a
    // list.
    std::map<ControlId, std::int64_t> values;
    std::map<ControlId, std::string> texts;
    // ShowEnabled adds to or removes from this set, so it is exactly the set of controls disabled
    // now.
    std::set<ControlId> disabled;
    std::map<ControlId, std::vector<std::string>> lists;
    std::vector<ColorScheme> painted;
    // What ModifierHeld reports; the poll-bar tests set it before each move.
    bool modifierHeld = false;
    std::deque<Color> colors;  // empty: the chooser is cancelled
    // Answers for InputBox, in order. When they run out the box returns an empty name, which the
    // editor takes as no answer.
    std::deque<std::string> names;
    // Each question as title|proposed, so tests can check both the title and the proposed name.
    std::vector<std::string> asked;
    int notices = 0;
    // The confirmed flag of each Unload call, so a test can check that the dialog closes once and
    // how it closed.
    std::vector<bool> unloads;

    void ShowValue(ControlId id, std::int64_t value) override { values[id] = value; }
    void ShowText(ControlId id, const std::string& text) override { texts[id] = text; }
    void ShowEnabled(ControlId id, bool enabled) override {
        if (enabled) {
            disabled.erase(id);
        } else {
            disabled.insert(id);
        }
    }
    void ShowList(ControlId id, const std::vector<std::string>& entries, int selected) override {
        lists[id] = entries;
        values[id] = selected;
    }
    void PaintScheme(const ColorScheme& scheme) override { painted.push_back(scheme); }
    bool ModifierHeld() const override { return modifierHeld; }
    // Returning the initial colour is how a cancelled chooser looks, and the model then changes
    // nothing.
    Color SelectColor(Color initial) override {
        if (colors.empty()) {
            return initial;
        }
        const Color c = colors.front();
        colors.pop_front();
        return c;
    }
    std::string InputBox(std::string_view, std::string_view title,
                         std::string_view proposed) override {
        asked.push_back(std::string(title) + "|" + std::string(proposed));
        if (names.empty()) {
            return "";
        }
        std::string name = names.front();
        names.pop_front();
        return name;
    }
    void ShowBuiltInNotice() override { ++notices; }
    void Unload(bool confirmed) override { unloads.push_back(confirmed); }
};

class OptionsModelTest : public ::testing::Test {
protected:
    // The dot separator makes the expected texts fixed. The provider table gives five entries, and
    // NumIP 3 selects the fourth.
    OptionsModelTest() {
        SetLocaleDecimalSeparator('.');
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("localhost", "127.0.0.1");
        state.NumIP = 3;
    }
    // Builds a fresh view and model, so a test can change the state and open again; Load then
    // shows the state on the view.
    OptionsModel& Open() {
        view = FakeOptionsView();
        model.emplace(state, store, host, autorun, "ENTRY", view);
        model->Load();
        return *model;
    }
    std::string Setting(const char* key) { return store.ReadSetting("Settings", key, ""); }

    ClientState state;
    MemorySettingsStore store;
    testing::FakeOptionsHost host;
    testing::FakeAutorunTarget autorun;
    FakeOptionsView view;
    std::optional<OptionsModel> model;
};

TEST_F(OptionsModelTest, LoadShowsTheStoredValuesInEveryValueBox) {
    struct Case {
        std::int32_t timeOut;
        double tCorrect;
        std::int32_t periodMs;
        std::int32_t durationMs;
        const char* poll;
        const char* correction;
        const char* period;
        const char* duration;
    };
    // Each row is a stored poll time, correction, notice period and duration, with the texts Load
    // must show. 45 s rounds to the 30 s position, and 7000 ms, which is not a period on the bar,
    // shows as position 1's 20.
    for (const Case& c : {Case{60, 0, 15000, 1500, "1", "0", "4", "1.5"},
                          Case{1800, -1.5, 3000, 500, "30", "-1.5", "20", "0.5"},
                          Case{30, 10, 60000, 3000, "0.5", "10", "1", "3.0"},
                          Case{5, -10, 5000, 1000, "5s", "-10", "12", "1.0"},
                          Case{10, 0.1, 10000, 2500, "10s", "0.1", "6", "2.5"},
                          Case{45, 0, 7000, 1500, "0.5", "0", "20", "1.5"},
                          Case{90, 2.5, 30000, 2000, "1.5", "2.5", "2", "2.0"}}) {
        SCOPED_TRACE(c.timeOut);
        state.TimeOut = c.timeOut;
        state.TCorrect = c.tCorrect;
        state.NoticePeriodMs = c.periodMs;
        state.NoticeDurationMs = c.durationMs;
        OptionsModel& m = Open();
        EXPECT_EQ(view.texts[lblTimeOpros], c.poll);
        EXPECT_EQ(view.texts[lblTCor], c.correction);
        EXPECT_EQ(view.texts[lblMsgPeriod], c.period);
        EXPECT_EQ(view.texts[lblMsgTime], c.duration);
        EXPECT_EQ(m.Text(lblTimeOpros), c.poll);
        // After Load, the bar's position on the view and in the model agree.
        EXPECT_EQ(view.values[scrlTimeOpros], m.Value(scrlTimeOpros));
    }
    EXPECT_EQ(view.lists[cmbProv].size(), 5u);
    EXPECT_EQ(view.values[cmbProv], 3);
    EXPECT_EQ(view.lists[cmbColor], (std::vector<std::string>{"Default", "Windows"}));
    EXPECT_EQ(view.values[cmbColor], 0);
    // Load paints the current scheme both in the dialog and on the main window, and the
    // picCStyle(4) sample shows its CST colour.
    EXPECT_EQ(view.painted.back(), DefaultScheme());
    EXPECT_EQ(host.mainSchemes.back(), DefaultScheme());
    EXPECT_EQ(view.values[picCStyle(4)], DefaultScheme().CST);
    EXPECT_TRUE(host.transparency.empty());  // loading the bar previews nothing
}

// Load runs each box's handler. With the difference time off, the notice controls are disabled;
// with tray icon kind 0, the transparent and bold boxes are disabled; eleven controls in all.
TEST_F(OptionsModelTest, LoadRunsTheHandlersOfTheBoxes) {
    state.ViewDiffTime = 0;
    state.TrayStyle.IconKind = 0;
    const TrayIconStyle tray = state.TrayStyle;
    Open();
    for (const ControlId id :
         {chkIfNotUpdate, fram(6), lblMsgPeriod, lblMsgTime, scrlMsgPeriod, scrlMsgTOut, lbl(16),
          lbl(17), lbl(18), chkTransparent, chkFontBold}) {
        EXPECT_TRUE(view.disabled.count(id)) << id;
    }
    EXPECT_EQ(view.disabled.size(), 11u);
    EXPECT_EQ(state.TrayStyle, tray);  // the tray redrawn with the same values
    EXPECT_GT(host.Count("RefreshTrayIcon"), 0);

    state.ViewDiffTime = 1;
    state.TrayStyle.IconKind = 1;
    state.FormTrans = 30;
    // With both on, nothing is disabled, the second tray option is checked, and the transparency
    // bar opens at FormTrans without previewing it.
    OptionsModel& m = Open();
    EXPECT_TRUE(view.disabled.empty());
    EXPECT_EQ(view.values[optIconTray(0)], 0);
    EXPECT_EQ(view.values[optIconTray(1)], 1);
    EXPECT_EQ(m.Value(scrlTrans), 30);
    EXPECT_TRUE(host.transparency.empty());
}

// Each value beyond its bar opens at the nearer end: 10000 ms at 3.0 s, a correction of 50 at 10,
// 100000 s at 30 minutes and a transparency of 500 at 80.
TEST_F(OptionsModelTest, StoredValuesBeyondABarOpenAtItsNearerEnd) {
    state.NoticeDurationMs = 10000;
    state.TCorrect = 50;
    state.TimeOut = 100000;
    state.FormTrans = 500;
    OptionsModel& m = Open();
    EXPECT_EQ(view.texts[lblMsgTime], "3.0");
    EXPECT_EQ(view.texts[lblTCor], "10");
    EXPECT_EQ(view.texts[lblTimeOpros], "30");
    EXPECT_EQ(m.Value(scrlTrans), 80);
    EXPECT_EQ(view.values[scrlTrans], 80);
}

// Change clamps positions to the bar's ends. OK stores the correction as its shown text, here
// -9.9, one step up from the bottom.
TEST_F(OptionsModelTest, CorrectionBarEndsAndOkStoresTheShownNumber) {
    OptionsModel& m = Open();
    const auto move = [&](int position) {
        m.Change(scrlT, position);
        return view.texts[lblTCor];
    };
    EXPECT_EQ(move(-201), "10");  // the top
    EXPECT_EQ(move(-1), "-10");   // the bottom
    EXPECT_EQ(move(-300), "10");  // no further than the ends
    EXPECT_EQ(move(-2), "-9.9");  // the up arrow from the bottom
    m.Click(chkOkCancel(1));
    EXPECT_EQ(Setting("TCorrect"), "-9.9");
    EXPECT_DOUBLE_EQ(state.TCorrect, -9.9);
}

// 30 s is position -60. Without the modifier, a step down to -61 is snapped back and the view's
// bar is reset. With the modifier the bar steps through 15, 10 and 5 s and stops at the bottom. A
// step up from 5 s lands on 10 s, which is also a seconds position, so without the modifier it
// snaps to 30 s.
TEST_F(OptionsModelTest, PollBarGoesBelowHalfAMinuteOnlyWithAModifierHeld) {
    state.TimeOut = 30;
    OptionsModel& m = Open();
    const auto step = [&](int delta, bool modifier) {
        view.modifierHeld = modifier;
        m.Change(scrlTimeOpros, m.Value(scrlTimeOpros) + delta);
        return view.texts[lblTimeOpros];
    };
    EXPECT_EQ(step(-1, false), "0.5");  // down from 0.5 minutes: stays
    EXPECT_EQ(m.Value(scrlTimeOpros), -60);
    EXPECT_EQ(view.values[scrlTimeOpros], -60);  // the bar is put back
    EXPECT_EQ(step(-1, true), "15s");
    EXPECT_EQ(step(-1, true), "10s");
    EXPECT_EQ(step(-1, true), "5s");
    EXPECT_EQ(step(-1, true), "5s");   // the bottom
    EXPECT_EQ(step(1, false), "0.5");  // 10 s needs a modifier too
    EXPECT_EQ(step(1, false), "1");
    EXPECT_EQ(step(-1, false), "0.5");
    EXPECT_EQ(step(-1, true), "15s");
    EXPECT_EQ(step(-1, true), "10s");
    m.Click(cmdOkCancel(1));  // Enter
    // Enter stores the shown 10 s as 10.
    EXPECT_EQ(Setting("TimeOut"), "10");
}

// A check box used as a button sets itself back to 0 before it acts, so its own reset reaching
// Change as 0 must do nothing. Here the first edit box adds a scheme named Mine, appended at index
// 2 and selected.
TEST_F(OptionsModelTest, ButtonBoxesUncheckThemselvesThenAct) {
    OptionsModel& m = Open();
    view.names = {"Mine"};
    m.Change(chkEditColor(0), 1);  // pressed
    EXPECT_EQ(view.values[chkEditColor(0)], 0);
    EXPECT_EQ(view.asked, (std::vector<std::string>{"Добавление цветовой схемы|MyScheme1"}));
    EXPECT_EQ(view.lists[cmbColor].back(), "Mine");
    EXPECT_EQ(view.values[cmbColor], 2);
    m.Change(chkEditColor(0), 0);  // the second click of unchecking: nothing
    EXPECT_EQ(view.asked.size(), 1u);

    // Clicking the cancel box undoes the added scheme, closes with false and refreshes the
    // temperature last.
    m.Click(chkOkCancel(0));  // "Отмена", as a face without check state reports it
    EXPECT_EQ(view.values[chkOkCancel(0)], 0);
    EXPECT_EQ(view.unloads, (std::vector<bool>{false}));
    EXPECT_EQ(state.Schemes.size(), 2u);
    EXPECT_EQ(host.calls.back(), "RefreshTemperature");

    // Closed: nothing more happens, not even a second closing.
    m.Change(chkOkCancel(1), 1);
    m.Click(picMsgColor);
    m.Close(true);
    EXPECT_EQ(view.unloads.size(), 1u);
    EXPECT_EQ(host.Count("RefreshTemperature"), 1);
    EXPECT_TRUE(store.Writes().empty());
}

// Default is current after Load, so a colour click and the two other edit boxes, whether by Click
// or by Change, each show the notice once and ask nothing.
TEST_F(OptionsModelTest, BuiltInSchemesRefuseEditing) {
    OptionsModel& m = Open();
    m.Click(picCStyle(0));
    m.Click(chkEditColor(1));
    m.Change(chkEditColor(2), 1);
    EXPECT_EQ(view.notices, 3);
    EXPECT_EQ(view.lists[cmbColor].size(), 2u);
    EXPECT_TRUE(view.asked.empty());
}

// After selecting the user scheme at index 2, picking a colour on picCStyle(4) changes its CST.
// The sample box, the dialog paint and the main window all show the new colour. A cancelled pick
// repaints nothing, so the dialog and main-window paint counts stay equal.
TEST_F(OptionsModelTest, RecolouringAUserSchemeRepaintsItsSampleBox) {
    ColorScheme mine = DefaultScheme();
    mine.CSN = "Mine";
    state.Schemes.push_back(mine);
    state.CSchemeCount = 3;
    OptionsModel& m = Open();
    m.Change(cmbColor, 2);
    view.colors = {0x00123456};
    m.Click(picCStyle(4));
    EXPECT_EQ(view.values[picCStyle(4)], 0x00123456);
    EXPECT_EQ(view.painted.back().CST, 0x00123456u);
    EXPECT_EQ(host.mainSchemes.back().CST, 0x00123456u);
    m.Click(picCStyle(4));  // cancelled: nothing repainted
    EXPECT_EQ(view.painted.size(), host.mainSchemes.size());
    EXPECT_EQ(view.painted.back().CST, 0x00123456u);
}

// Each preview changes live state: the chosen scheme goes into the current slot, the tray style
// changes and is redrawn only when a colour is really picked, and the transparency goes to the
// host. Esc then puts back the default scheme, the tray style and the stored transparency of 10,
// and writes nothing.
TEST_F(OptionsModelTest, CancelUndoesSchemeTrayAndTransparencyPreviews) {
    state.FormTrans = 10;
    state.TrayStyle.IconKind = 0;
    const TrayIconStyle tray = state.TrayStyle;
    OptionsModel& m = Open();

    m.Change(cmbColor, 1);
    EXPECT_EQ(host.mainSchemes.back().CSN, "Windows");
    EXPECT_EQ(view.painted.back().CSN, "Windows");
    EXPECT_EQ(state.Schemes[0].CSN, "Windows");  // the current slot previews it
    // Choosing the second tray option clears the first and enables the transparent and bold boxes.
    m.Change(optIconTray(1), 1);
    EXPECT_EQ(view.values[optIconTray(0)], 0);
    EXPECT_FALSE(view.disabled.count(chkTransparent));
    EXPECT_FALSE(view.disabled.count(chkFontBold));
    m.Change(chkFontBold, 1);
    EXPECT_EQ(state.TrayStyle.IconKind, 1);
    EXPECT_EQ(state.TrayStyle.Bold, 1);
    view.colors = {0x00123456};
    const int refreshes = host.Count("RefreshTrayIcon");
    m.Click(picTIconColor(2));
    EXPECT_EQ(state.TrayStyle.Colors[2], 0x00123456u);
    EXPECT_EQ(view.values[picTIconColor(2)], 0x00123456);
    EXPECT_EQ(host.Count("RefreshTrayIcon"), refreshes + 1);
    m.Click(picTIconColor(1));  // cancelled: no redraw
    EXPECT_EQ(host.Count("RefreshTrayIcon"), refreshes + 1);
    m.Change(scrlTrans, 30);
    EXPECT_EQ(host.transparency.back(), 30);

    m.Click(cmdOkCancel(0));  // Esc
    EXPECT_EQ(host.mainSchemes.back(), DefaultScheme());
    EXPECT_EQ(view.painted.back(), DefaultScheme());
    EXPECT_EQ(state.Schemes[0], DefaultScheme());
    EXPECT_EQ(state.TrayStyle, tray);
    EXPECT_EQ(host.transparency.back(), 10);
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_EQ(view.unloads, (std::vector<bool>{false}));
}

// OK stores what the controls hold: 0x00FF00 is stored as 65280, TViewPeriod 4 becomes 15000 ms
// and TOutTime 3 becomes 1500 ms. Unchecking the difference time disables the notice controls
// before closing.
TEST_F(OptionsModelTest, OkStoresWhatTheControlsHold) {
    OptionsModel& m = Open();
    m.Change(cmbProv, 1);
    m.Change(chkAutoRun, 1);
    m.Change(optIconTray(1), 1);
    m.Change(chkTransparent, 0);
    view.colors = {0x00FF00, 0x00FF00};
    m.Click(picTIconColor(0));
    m.Click(picMsgColor);
    m.Change(scrlMsgPeriod, 4);
    m.Change(scrlMsgTOut, -3);
    m.Change(chkDiffTime, 0);
    EXPECT_TRUE(view.disabled.count(lblMsgTime));
    m.Change(chkOkCancel(1), 1);  // "Ввод"
    EXPECT_EQ(view.unloads, (std::vector<bool>{true}));
    const std::pair<const char*, const char*> expected[] = {
        {"NumIP", "1"},        {"ARun", "True"},     {"TIShow", "1"},
        {"TrayTrans", "0"},    {"TICol0", "65280"},  {"TimeColor", "65280"},
        {"ViewDiffTime", "0"}, {"TViewPeriod", "4"}, {"TOutTime", "3"}};
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(Setting(key), text) << key;
    }
    EXPECT_EQ(autorun.ops, (std::vector<std::string>{"write ENTRY"}));
    EXPECT_EQ(host.Count("CheckNewVer"), 1);
    EXPECT_EQ(state.NoticePeriodMs, 15000);
    EXPECT_EQ(state.NoticeDurationMs, 1500);
}

// On a first run, Cancel by Change still stores the chosen provider, but writes no tray or Color
// keys and asks for no version check.
TEST_F(OptionsModelTest, FirstRunCancelStoresTheProvider) {
    state.FirstRun = true;
    OptionsModel& m = Open();
    m.Change(cmbProv, 2);
    m.Change(chkOkCancel(0), 1);
    EXPECT_EQ(Setting("NumIP"), "2");
    EXPECT_FALSE(store.Has("Settings", "TIShow"));
    EXPECT_FALSE(store.Has("Color", "CSchemeCount"));
    EXPECT_EQ(host.Count("CheckNewVer"), 0);
}

}  // namespace
}  // namespace norvela
