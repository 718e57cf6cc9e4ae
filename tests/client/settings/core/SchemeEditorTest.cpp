/*
 * Checks SchemeEditor, which edits a working copy of the scheme list while previewing the selected
 * scheme in the state's current slot. Open must come first: it shows the list, paints the current
 * scheme and keeps it as Saved. Select, Add, Delete, Rename and Recolour then change the working
 * list. Cancel copies Saved back into the slot, while Commit rewrites the Color section and tray
 * keys and copies the working list into the state. The built-ins at indices 0 and 1 refuse editing
 * with a notice, and FakeSchemeUi answers both roles from queues.
 */
#include "client/settings/core/SchemeEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "client/core/ClientState.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsStore.h"

namespace norvela {
namespace {

// Answers the editor's questions from queues and records what it showed.
struct FakeSchemeUi final : SchemeEditorUi, OptionsQuestions {
    // Names and selection from the last ShowSchemeList call.
    std::vector<std::string> names;
    int listSelection = -1;
    std::vector<ColorScheme> applied;
    // Answers in order. When the queue is empty the box returns an empty name, which the editor
    // ignores.
    std::deque<std::string> inputAnswers;
    std::vector<std::string> inputTitles, inputProposals;
    std::deque<Color> colorAnswers;  // empty: the chooser is cancelled
    std::vector<Color> colorInitials;
    int notices = 0;

    void ShowSchemeList(const std::vector<std::string>& n, int selected) override {
        names = n;
        listSelection = selected;
    }
    void ApplyColorScheme(const ColorScheme& s) override { applied.push_back(s); }
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view proposed) override {
        // Every question uses this one prompt; only the title differs between adding and renaming.
        EXPECT_EQ(prompt, "Введите название цветовой схемы");
        inputTitles.emplace_back(title);
        inputProposals.emplace_back(proposed);
        if (inputAnswers.empty()) {
            return "";
        }
        std::string a = inputAnswers.front();
        inputAnswers.pop_front();
        return a;
    }
    // Records each initial colour, which shows whether the chooser was opened at all. An empty
    // queue returns that colour, as a cancelled chooser does.
    Color SelectColor(Color initial) override {
        colorInitials.push_back(initial);
        if (colorAnswers.empty()) {
            return initial;
        }
        const Color c = colorAnswers.front();
        colorAnswers.pop_front();
        return c;
    }
    void ShowBuiltInNotice() override { ++notices; }
};

// A copy of Default with its own name and CSF, so that two user schemes compare unequal.
ColorScheme User(const std::string& name, Color background) {
    ColorScheme s = DefaultScheme();
    s.CSN = name;
    s.CSF = background;
    return s;
}

class SchemeEditorTest : public ::testing::Test {
protected:
    void SetUp() override { InitBuiltInSchemes(state); }
    // Appends after the two built-ins, then sets the count to the list size and the current index
    // to current.
    void WithUsers(std::initializer_list<ColorScheme> users, int current) {
        for (const ColorScheme& s : users) {
            state.Schemes.push_back(s);
        }
        state.CSchemeCount = static_cast<std::int16_t>(state.Schemes.size());
        state.DefCScheme = static_cast<std::int16_t>(current);
    }

    ClientState state;
    FakeSchemeUi ui;
    SchemeEditor editor{state, ui, ui};
};

// With DefCScheme 3, the list selects B, paints it once and keeps it as Saved.
TEST_F(SchemeEditorTest, OpenShowsTheListAndPaintsTheCurrentScheme) {
    WithUsers({User("A", 1), User("B", 2)}, 3);
    editor.Open();
    EXPECT_EQ(ui.names, (std::vector<std::string>{"Default", "Windows", "A", "B"}));
    EXPECT_EQ(ui.listSelection, 3);
    ASSERT_EQ(ui.applied.size(), 1u);
    EXPECT_EQ(ui.applied.back().CSN, "B");
    EXPECT_EQ(editor.Saved().CSN, "B");
}

// Select(1) copies Windows into slot 2, the current one; Cancel writes Saved back there and
// repaints it.
TEST_F(SchemeEditorTest, SelectPreviewsInTheCurrentSlotAndCancelRestoresIt) {
    WithUsers({User("A", 1)}, 2);
    editor.Open();
    editor.Select(1);
    EXPECT_EQ(state.Schemes[2].CSN, "Windows");
    EXPECT_EQ(ui.applied.back().CSN, "Windows");
    editor.Cancel();
    EXPECT_EQ(state.Schemes[2], User("A", 1));
    EXPECT_EQ(ui.applied.back(), User("A", 1));
}

// Both built-ins turn down each of the three edits with one notice and never open the chooser or
// the input box. Two times three gives six notices, and the working list stays the two built-ins.
TEST_F(SchemeEditorTest, BuiltInsRefuseRecolourDeleteAndRename) {
    editor.Open();
    for (const int selected : {0, 1}) {
        editor.Select(selected);
        const std::size_t paints = ui.applied.size();
        ui.inputAnswers = {"X"};
        ui.colorAnswers = {0x123456};
        editor.Recolour(0);
        editor.Delete();
        editor.Rename();
        EXPECT_EQ(ui.applied.size(), paints);
        EXPECT_TRUE(ui.colorInitials.empty());
        EXPECT_TRUE(ui.inputTitles.empty());
    }
    EXPECT_EQ(ui.notices, 6);
    EXPECT_EQ(editor.Working(), (std::vector<ColorScheme>{DefaultScheme(), WindowsScheme()}));
}

// The proposal is MyScheme followed by the list size less one: two schemes give MyScheme1, and
// after Mine, three give MyScheme2. The empty answer adds nothing, so the third ask again proposes
// MyScheme2. A new scheme is always a copy of Default, is selected and previews in the current
// slot, here slot 0.
TEST_F(SchemeEditorTest, AddCopiesDefaultWithTheProposedNumbering) {
    editor.Open();
    editor.Select(1);  // "Windows" selected: the copy is still of "Default"
    ui.inputAnswers = {"Mine", "", "MyScheme1"};
    editor.Add();
    editor.Add();  // empty answer: nothing happens
    editor.Add();
    EXPECT_EQ(ui.inputTitles,
              (std::vector<std::string>{"Добавление цветовой схемы", "Добавление цветовой схемы",
                                        "Добавление цветовой схемы"}));
    // "MyScheme" + (N - 1), even when that name is already taken.
    EXPECT_EQ(ui.inputProposals, (std::vector<std::string>{"MyScheme1", "MyScheme2", "MyScheme2"}));
    ASSERT_EQ(editor.Working().size(), 4u);
    ColorScheme expected = DefaultScheme();
    expected.CSN = "Mine";
    EXPECT_EQ(editor.Working()[2], expected);
    EXPECT_EQ(editor.Working()[3].CSN, "MyScheme1");
    EXPECT_EQ(editor.Selected(), 3);
    EXPECT_EQ(ui.listSelection, 3);
    EXPECT_EQ(ui.names.back(), "MyScheme1");
    EXPECT_EQ(state.Schemes[0].CSN, "MyScheme1");  // the current slot previews the new one
}

// With A, B and C at 2 to 4, deleting B at 3 moves C into 3. Deleting C, now last, selects A at 2,
// and deleting A leaves only the built-ins and selects Windows.
TEST_F(SchemeEditorTest, DeleteSelectsTheNextOrForTheLastThePrevious) {
    WithUsers({User("A", 1), User("B", 2), User("C", 3)}, 0);
    editor.Open();
    editor.Select(3);  // middle: "C" moves into its place
    editor.Delete();
    EXPECT_EQ(ui.names, (std::vector<std::string>{"Default", "Windows", "A", "C"}));
    EXPECT_EQ(editor.Selected(), 3);
    EXPECT_EQ(ui.applied.back().CSN, "C");
    editor.Delete();  // last: the one before
    EXPECT_EQ(editor.Selected(), 2);
    editor.Delete();  // the last user scheme: "Windows" gets selected
    EXPECT_EQ(editor.Selected(), 1);
    EXPECT_EQ(ui.names, (std::vector<std::string>{"Default", "Windows"}));
    EXPECT_EQ(ui.listSelection, 1);
    EXPECT_EQ(ui.notices, 0);
}

// The current name is proposed each time, and an empty answer leaves it unchanged.
TEST_F(SchemeEditorTest, RenameAsksWithTheCurrentNameAndIgnoresAnEmptyAnswer) {
    WithUsers({User("A", 1)}, 2);
    editor.Open();
    ui.inputAnswers = {"", "A+B"};
    editor.Rename();
    EXPECT_EQ(editor.Working()[2].CSN, "A");
    editor.Rename();
    EXPECT_EQ(ui.inputTitles.back(), "Изменение цветовой схемы");
    EXPECT_EQ(ui.inputProposals, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(editor.Working()[2].CSN, "A+B");
    EXPECT_EQ(ui.names[2], "A+B");
}

// The chooser opens with the field's colour. A cancel returns that colour and picking the same
// colour is also no change, so neither repaints. Each of the nine kEditableSchemeFields is then
// set by its index, and the slot and paint follow the working copy. CSI is not among the editable
// fields, and Cancel restores the Saved scheme.
TEST_F(SchemeEditorTest, RecolourChangesOnlyWhenTheChosenColourDiffers) {
    WithUsers({User("A", 1)}, 2);
    editor.Open();
    const std::size_t paints = ui.applied.size();
    editor.Recolour(4);  // chooser cancelled: initial colour back
    ui.colorAnswers = {DefaultScheme().CSDB};
    editor.Recolour(2);  // the same colour chosen
    EXPECT_EQ(ui.applied.size(), paints);
    EXPECT_EQ(ui.colorInitials, (std::vector<Color>{DefaultScheme().CST, DefaultScheme().CSDB}));

    for (int k = 0; k < 9; ++k) {
        ui.colorAnswers = {static_cast<Color>(0x100 + k)};
        editor.Recolour(k);
        EXPECT_EQ(editor.Working()[2].*kEditableSchemeFields[k], static_cast<Color>(0x100 + k));
    }
    EXPECT_EQ(ui.applied.back(), editor.Working()[2]);
    EXPECT_EQ(state.Schemes[2], editor.Working()[2]);
    EXPECT_EQ(editor.Working()[2].CSI, DefaultScheme().CSI);  // not editable
    editor.Cancel();
    EXPECT_EQ(state.Schemes[2], User("A", 1));
}

// Four users with D current. Deleting B leaves A, C and D at 2 to 4 with C selected at 3, so
// Commit stores a count of 5 and DefCScheme 3.
TEST_F(SchemeEditorTest, CommitRewritesSectionColourWithThreeUserSchemes) {
    WithUsers({User("A", 1), User("B", 2), User("C", 3), User("D", 4)}, 5);
    MemorySettingsStore store;
    StoreUserSchemes(store, state);  // what an earlier OK left: schemes 2..5
    store.WriteSetting("Color", "Stale", "1");
    editor.Open();
    editor.Select(3);
    editor.Delete();  // "B" goes: A, C, D remain
    TrayIconStyle tray = DefaultTrayStyle();
    tray.IconKind = 1;
    tray.Colors[2] = kSysButtonFace;
    // Clearing the write log first leaves only Commit's writes in Writes; Keys still reads
    // everything in the store.
    store.ClearWrites();
    editor.Commit(store, tray);

    std::vector<std::string> expectedKeys{"CSchemeCount", "DefCScheme"};
    for (const char* stem : {"CSF", "CSI", "CSL", "CSN", "CSNa", "CSDB", "CSDF", "CST", "CSOWB",
                             "CSOWF", "CSOBB", "CSOBF"}) {
        for (int i = 2; i <= 4; ++i) {
            expectedKeys.push_back(stem + std::to_string(i));
        }
    }
    std::sort(expectedKeys.begin(), expectedKeys.end());
    // Only the two header keys and twelve keys per user scheme remain. The Stale key and scheme
    // 5's keys are gone, so Commit clears the section before writing.
    EXPECT_EQ(store.Keys("Color"), expectedKeys);
    EXPECT_EQ(store.ReadSetting("Color", "CSchemeCount", ""), "5");
    EXPECT_EQ(store.ReadSetting("Color", "DefCScheme", ""), "3");
    EXPECT_EQ(store.ReadSetting("Color", "CSN3", ""), "C");
    EXPECT_EQ(store.ReadSetting("Color", "CSF3", ""), "3");
    EXPECT_EQ(store.ReadSetting("Color", "CSI3", ""), "65280+16711935");
    EXPECT_EQ(store.ReadSetting("Color", "CSOBF3", ""), "-2147483630");

    // Key order: DefCScheme, CSchemeCount, each scheme's twelve, then the tray keys.
    std::vector<std::string> order;
    for (const auto& w : store.Writes()) {
        order.push_back(w.key);
    }
    const std::vector<std::string> scheme2{"CSN2",   "CSF2",   "CSNa2",  "CSDB2",  "CSDF2", "CST2",
                                           "CSOWB2", "CSOWF2", "CSOBB2", "CSOBF2", "CSI2",  "CSL2"};
    // 2 header writes, 12 times 3 scheme writes and 7 tray writes.
    ASSERT_EQ(order.size(), 2u + 36u + 7u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 2),
              (std::vector<std::string>{"DefCScheme", "CSchemeCount"}));
    EXPECT_EQ(std::vector<std::string>(order.begin() + 2, order.begin() + 14), scheme2);
    EXPECT_EQ(std::vector<std::string>(order.end() - 7, order.end()),
              (std::vector<std::string>{"TrayTrans", "TIShow", "TIBold", "TICol0", "TICol1",
                                        "TICol2", "TICol3"}));
    EXPECT_EQ(store.ReadSetting("Settings", "TIShow", ""), "1");
    EXPECT_EQ(store.ReadSetting("Settings", "TICol2", ""), "-2147483633");

    // Commit also copies the count, current index, working list and tray style into the state.
    EXPECT_EQ(state.CSchemeCount, 5);
    EXPECT_EQ(state.DefCScheme, 3);
    EXPECT_EQ(state.Schemes, editor.Working());
    EXPECT_EQ(state.TrayStyle, tray);
}

// Deleting the only user scheme selects Windows, so Commit leaves just the count and DefCScheme 1.
TEST_F(SchemeEditorTest, CommitWithOnlyTheBuiltInsLeavesTwoKeys) {
    WithUsers({User("A", 1)}, 2);
    MemorySettingsStore store;
    StoreUserSchemes(store, state);
    editor.Open();
    editor.Delete();
    editor.Commit(store, DefaultTrayStyle());
    EXPECT_EQ(store.Keys("Color"), (std::vector<std::string>{"CSchemeCount", "DefCScheme"}));
    EXPECT_EQ(store.ReadSetting("Color", "DefCScheme", ""), "1");
}

}  // namespace
}  // namespace norvela
