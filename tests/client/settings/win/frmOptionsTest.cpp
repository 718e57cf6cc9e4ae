// The Win32 options dialog: what it shows for the stored values, the bars' mappings,
// the live previews, and what OK stores and Cancel undoes.
#include "client/settings/win/frmOptions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/core/ClientState.h"
#include "client/core/Providers.h"
#include "client/settings/core/Autorun.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/OptionsHost.h"
#include "client/settings/core/TextForms.h"
#include "client/settings/win/OptionsResource.h"
#include "common/win/WideText.h"
#include "tests/support/MemorySettingsStore.h"

namespace norvela {
namespace {

struct RecordingHost final : OptionsHost {
    std::vector<std::string> calls;
    std::vector<int> transparency;
    std::vector<std::string> schemes;
    void RefreshTrayIcon() override { calls.push_back("RefreshTrayIcon"); }
    void ApplyTransparency(int level) override { transparency.push_back(level); }
    void ApplySchemeToMain(const ColorScheme& s) override { schemes.push_back(s.CSN); }
    void RefreshTemperature() override { calls.push_back("RefreshTemperature"); }
    void CheckNewVer() override { calls.push_back("CheckNewVer"); }
    void CorrectDifTimer() override { calls.push_back("CorrectDifTimer"); }
};

struct FakeAutorun final : AutorunTarget {
    std::vector<std::string> ops;
    bool WriteEntry(const std::string& text) override {
        ops.push_back("write " + text);
        return true;
    }
    bool RemoveEntry() override {
        ops.push_back("remove");
        return true;
    }
};

class frmOptionsTest : public ::testing::Test {
protected:
    frmOptionsTest() {
        SetLocaleDecimalSeparator('.');
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("localhost", "127.0.0.1");
        state.NumIP = 3;
    }

    frmOptions& Open() {
        dialog.emplace(state, store, host, autorun, "\"C:\\N\\Norvela.exe\"");
        dialog->ChooseColor = [this](Color) { return chosen; };
        dialog->AskText = [this](std::string_view, std::string_view title,
                                 std::string_view proposed) {
            asked.push_back(std::string(title) + "|" + std::string(proposed));
            return answer;
        };
        dialog->BuiltInNotice = [this] { ++notices; };
        EXPECT_NE(dialog->Create(nullptr), nullptr);
        return *dialog;
    }
    std::string Text(int id) const {
        wchar_t text[128] = {};
        GetWindowTextW(dialog->Item(id), text, 128);
        return Narrow(text);
    }
    void Scroll(int barId, int request) {
        const bool vertical = barId != IDC_SCRLTRANS;
        SendMessageW(dialog->Window(), vertical ? WM_VSCROLL : WM_HSCROLL,
                     static_cast<WPARAM>(request), reinterpret_cast<LPARAM>(dialog->Item(barId)));
    }
    void SelectScheme(int index) {
        SendMessageW(dialog->Item(IDC_CMBCOLOR), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(dialog->Window(), WM_COMMAND, MAKEWPARAM(IDC_CMBCOLOR, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(dialog->Item(IDC_CMBCOLOR)));
    }

    ClientState state;
    MemorySettingsStore store;
    RecordingHost host;
    FakeAutorun autorun;
    std::optional<frmOptions> dialog;
    Color chosen = 0x00123456;
    std::string answer = "Моя";
    std::vector<std::string> asked;
    int notices = 0;
};

TEST_F(frmOptionsTest, OpensWithTheStoredValuesInEveryBox) {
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
    for (const Case& c : {Case{60, 0, 15000, 1500, "1", "0", "4", "1.5"},
                          Case{10, -2.5, 3000, 3000, "10s", "-2.5", "20", "3.0"},
                          Case{90, 10, 60000, 500, "1.5", "10", "1", "0.5"}}) {
        SCOPED_TRACE(c.poll);
        state.TimeOut = c.timeOut;
        state.TCorrect = c.tCorrect;
        state.NoticePeriodMs = c.periodMs;
        state.NoticeDurationMs = c.durationMs;
        Open();
        EXPECT_EQ(Text(IDC_LBLTIMEOPROS), c.poll);
        EXPECT_EQ(Text(IDC_LBLTCOR), c.correction);
        EXPECT_EQ(Text(IDC_LBLMSGPERIOD), c.period);
        EXPECT_EQ(Text(IDC_LBLMSGTIME), c.duration);
        dialog.reset();
    }
    frmOptions& d = Open();
    EXPECT_EQ(SendMessageW(d.Item(IDC_CMBPROV), CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(d.Item(IDC_CMBPROV), CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageW(d.Item(IDC_CMBCOLOR), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(d.Painted().CSN, "Default");
    EXPECT_EQ(d.BoxColor(IDC_PICCSTYLE0 + 4), state.Schemes[0].CST);
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_CHKTRANSPARENT)));  // classic icon
}

TEST_F(frmOptionsTest, ArrowsMoveTheShownNumbersAsTheMappingsSay) {
    frmOptions& d = Open();  // 60 s, correction 0
    Scroll(IDC_SCRLTIMEOPROS, SB_LINEUP);
    EXPECT_EQ(Text(IDC_LBLTIMEOPROS), "1.5");
    Scroll(IDC_SCRLTIMEOPROS, SB_LINEDOWN);
    Scroll(IDC_SCRLTIMEOPROS, SB_LINEDOWN);
    EXPECT_EQ(Text(IDC_LBLTIMEOPROS), "0.5");
    Scroll(IDC_SCRLTIMEOPROS, SB_LINEDOWN);  // seconds only with a modifier key held
    EXPECT_EQ(Text(IDC_LBLTIMEOPROS), "0.5");
    EXPECT_EQ(d.Position(IDC_SCRLTIMEOPROS), -60);
    Scroll(IDC_SCRLTIMEOPROS, SB_PAGEUP);
    EXPECT_EQ(Text(IDC_LBLTIMEOPROS), "3");

    Scroll(IDC_SCRLT, SB_LINEUP);
    EXPECT_EQ(Text(IDC_LBLTCOR), "0.1");
    Scroll(IDC_SCRLT, SB_BOTTOM);
    EXPECT_EQ(Text(IDC_LBLTCOR), "-10");
    Scroll(IDC_SCRLMSGPERIOD, SB_LINEDOWN);
    EXPECT_EQ(Text(IDC_LBLMSGPERIOD), "2");
    Scroll(IDC_SCRLMSGTOUT, SB_TOP);
    EXPECT_EQ(Text(IDC_LBLMSGTIME), "3.0");

    EXPECT_TRUE(host.transparency.empty());  // the load step applies nothing
    Scroll(IDC_SCRLTRANS, SB_PAGEDOWN);
    Scroll(IDC_SCRLTRANS, SB_LINEDOWN);
    EXPECT_EQ(host.transparency, (std::vector<int>{10, 11}));
}

TEST_F(frmOptionsTest, OkStoresTheOptionsTheSchemesAndTheAutorun) {
    frmOptions& d = Open();
    SendMessageW(d.Item(IDC_CMBPROV), CB_SETCURSEL, 1, 0);
    Scroll(IDC_SCRLTIMEOPROS, SB_LINEUP);  // 1.5 minutes
    d.Click(IDC_CHKAUTORUN);
    d.Click(IDC_OPTICONTRAY0 + 1);
    EXPECT_TRUE(IsWindowEnabled(d.Item(IDC_CHKTRANSPARENT)));
    EXPECT_EQ(state.TrayStyle.IconKind, 1);  // previewed at once
    d.Click(IDC_CHKEDITCOLOR0);              // "Добавить"
    EXPECT_EQ(asked, (std::vector<std::string>{"Добавление цветовой схемы|MyScheme1"}));
    EXPECT_EQ(SendMessageW(d.Item(IDC_CMBCOLOR), CB_GETCURSEL, 0, 0), 2);
    d.Click(IDC_PICCSTYLE0);  // recolour the new scheme's form colour
    EXPECT_EQ(host.schemes.back(), "Моя");
    d.Click(IDC_CHKOKCANCEL0 + 1);  // "Ввод"
    EXPECT_EQ(d.Window(), nullptr);

    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", ""), "1");
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "90");
    EXPECT_EQ(store.ReadSetting("Settings", "ARun", ""), "True");
    EXPECT_EQ(autorun.ops, (std::vector<std::string>{"write \"C:\\N\\Norvela.exe\""}));
    EXPECT_EQ(store.ReadSetting("Settings", "TIShow", ""), "1");
    EXPECT_EQ(store.ReadSetting("Color", "CSchemeCount", ""), "3");
    EXPECT_EQ(store.ReadSetting("Color", "CSN2", ""), "Моя");
    EXPECT_EQ(store.ReadSetting("Color", "CSF2", ""), WriteColor(0x00123456));
    EXPECT_EQ(state.NumIP, 1);
}

TEST_F(frmOptionsTest, CancelUndoesThePreviewsAndStoresNothing) {
    state.FormTrans = 20;
    frmOptions& d = Open();
    SelectScheme(1);  // "Windows" previewed in every window
    EXPECT_EQ(host.schemes.back(), "Windows");
    EXPECT_EQ(state.Schemes[0].CSN, "Windows");  // the current-scheme slot
    d.Click(IDC_PICCSTYLE0);                     // built-ins refuse recolouring
    d.Click(IDC_CHKEDITCOLOR0 + 1);              // and deleting
    EXPECT_EQ(notices, 2);
    d.Click(IDC_OPTICONTRAY0 + 1);
    Scroll(IDC_SCRLTRANS, SB_LINEDOWN);
    store.ClearWrites();

    SendMessageW(d.Window(), WM_COMMAND, IDCANCEL, 0);  // Esc
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_EQ(host.schemes.back(), "Default");
    EXPECT_EQ(state.Schemes[0].CSN, "Default");
    EXPECT_EQ(state.TrayStyle.IconKind, 0);
    EXPECT_EQ(host.transparency.back(), 20);
    EXPECT_EQ(host.calls.back(), "RefreshTemperature");
}

TEST_F(frmOptionsTest, FirstRunCancelStillStoresTheProvider) {
    state.FirstRun = true;
    frmOptions& d = Open();
    SendMessageW(d.Item(IDC_CMBPROV), CB_SETCURSEL, 2, 0);
    d.Click(IDC_CHKOKCANCEL0);  // "Отмена"
    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", ""), "2");
    EXPECT_FALSE(store.Has("Color", "CSchemeCount"));
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "CheckNewVer"), 0);
}

}  // namespace
}  // namespace norvela
