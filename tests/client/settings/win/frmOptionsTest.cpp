// The options dialog's Win32 face: the dialog built from the control table, its
// controls showing the model and forwarding the user's changes. The rules themselves
// are tested once, in OptionsModelTest.
#include "client/settings/win/frmOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "client/core/ClientState.h"
#include "client/core/Providers.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsStore.h"
#include "client/settings/core/TextForms.h"
#include "common/win/WideText.h"
#include "tests/support/FakeAutorunTarget.h"
#include "tests/support/FakeOptionsHost.h"

namespace norvela {
namespace {

using namespace ctl;

// The dialog with its questions answered by the test.
class TestOptions final : public frmOptions {
public:
    using frmOptions::frmOptions;
    // Canned answers replace the dialog's modal questions: chosen is the colour every colour pick
    // returns, and answer is the text every input box returns.
    Color chosen = 0x00123456;
    std::string answer = "Моя";
    // Each input box's title and proposed text, joined by a bar.
    std::vector<std::string> asked;
    // Counts the notices shown when a built-in scheme would be recoloured.
    int notices = 0;

protected:
    Color SelectColor(Color) override { return chosen; }
    std::string InputBox(std::string_view, std::string_view title,
                         std::string_view proposed) override {
        asked.push_back(std::string(title) + "|" + std::string(proposed));
        return answer;
    }
    void ShowBuiltInNotice() override { ++notices; }
};

// The window class each control kind must have. Every kind not listed, check and option boxes
// among them, is a button.
const wchar_t* ClassName(ControlKind kind) {
    switch (kind) {
        case ControlKind::List:
            return L"ComboBox";
        case ControlKind::VScrollBar:
        case ControlKind::HScrollBar:
            return L"ScrollBar";
        case ControlKind::Label:
        case ControlKind::ValueBox:
        case ControlKind::ColorBox:
            return L"Static";
        default:
            return L"Button";
    }
}

class frmOptionsTest : public ::testing::Test {
protected:
    frmOptionsTest() {
        // A fixed '.' separator makes label texts such as "-2.5" independent of the machine's
        // locale. NumIP 3 gives the provider list its starting selection, index 3 of 5.
        SetLocaleDecimalSeparator('.');
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("localhost", "127.0.0.1");
        state.NumIP = 3;
    }

    TestOptions& Open() {
        // Each call builds a new dialog on the fixture's state, store, host and autorun target.
        // The quoted path is what the autorun target is given on Ok.
        dialog.emplace(state, store, host, autorun, "\"C:\\N\\Norvela.exe\"");
        EXPECT_NE(dialog->Create(nullptr), nullptr);
        return *dialog;
    }
    std::string Text(ControlId id) const {
        // Reads at most 127 characters plus the terminator.
        wchar_t text[128] = {};
        GetWindowTextW(dialog->Item(id), text, 128);
        return Narrow(text);
    }
    LRESULT Send(ControlId id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(dialog->Item(id), message, wParam, lParam);
    }
    void Command(ControlId id, int code) {
        // Sent as the control would notify its parent: id and code in wParam, the control's handle
        // in lParam.
        SendMessageW(dialog->Window(), WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(dialog->Item(id)));
    }
    void Scroll(ControlId barId, int request) {
        // Only the transparency bar is horizontal here, so every other bar is sent a vertical
        // scroll.
        const bool vertical = barId != scrlTrans;
        SendMessageW(dialog->Window(), vertical ? WM_VSCROLL : WM_HSCROLL,
                     static_cast<WPARAM>(request), reinterpret_cast<LPARAM>(dialog->Item(barId)));
    }
    // A click as the control reports it: auto boxes have changed their state first.
    void Click(ControlId id) {
        switch (OptionsTableEntry(id)->Kind) {
            case ControlKind::CheckBox:
                Send(id, BM_SETCHECK,
                     Send(id, BM_GETCHECK) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
                break;
            case ControlKind::OptionButton:
                // Option buttons are checked within the optIconTray pair, which clears the other
                // one.
                CheckRadioButton(dialog->Window(), optIconTray(0), optIconTray(1), id);
                break;
            default:
                break;
        }
        Command(id, BN_CLICKED);
    }
    void Select(ControlId list, int index) {
        // CB_SETCURSEL sends no notification, so the selection change is reported by hand as the
        // user's would be.
        Send(list, CB_SETCURSEL, static_cast<WPARAM>(index));
        Command(list, CBN_SELCHANGE);
    }

    ClientState state;
    MemorySettingsStore store;
    testing::FakeOptionsHost host;
    testing::FakeAutorunTarget autorun;
    // Optional so each test can adjust state before opening, and so the object outlives the window
    // that Ok or Esc destroys.
    std::optional<TestOptions> dialog;
};

TEST_F(frmOptionsTest, TheDialogIsBuiltFromTheControlTable) {
    TestOptions& d = Open();
    RECT dialogUnits{0, 0, 4, 8};
    MapDialogRect(d.Window(), &dialogUnits);
    // Each table entry must exist with its kind's class, its tab-stop flag, its caption where it
    // has a fixed one, and its place.
    for (const OptionsControl& c : OptionsTable()) {
        SCOPED_TRACE(c.Id);
        const HWND control = d.Item(c.Id);
        ASSERT_NE(control, nullptr);
        wchar_t className[32] = {};
        GetClassNameW(control, className, 32);
        EXPECT_EQ(_wcsicmp(className, ClassName(c.Kind)), 0) << Narrow(className);
        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
        EXPECT_EQ((style & WS_TABSTOP) != 0, (c.Flags & kTabStop) != 0);
        if (c.Kind != ControlKind::ValueBox && c.Kind != ControlKind::List) {
            EXPECT_EQ(Text(c.Id), c.Caption);
        }
        // Twips: the frame's place plus the control's, in dialog units of 22.5 x 24.375.
        int left = c.Place.left;
        int top = c.Place.top;
        // A control inside a frame is placed relative to that frame, so the frame's place is
        // added.
        if (c.Parent != kDialog) {
            left += OptionsTableEntry(c.Parent)->Place.left;
            top += OptionsTableEntry(c.Parent)->Place.top;
        }
        // For example, 450 twips across is 20 dialog units and 390 down is 16, which MapDialogRect
        // then turns into pixels.
        RECT expectedRect{static_cast<LONG>(std::lround(left / 22.5)),
                          static_cast<LONG>(std::lround(top / 24.375)), 0, 0};
        MapDialogRect(d.Window(), &expectedRect);
        RECT actual{};
        GetWindowRect(control, &actual);
        // The screen rectangle is converted to the dialog's client coordinates as two points.
        MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expectedRect.left);
        EXPECT_EQ(actual.top, expectedRect.top);
    }
    // After the provider list, Tab goes to the autorun box.
    EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(d.Window(), d.Item(cmbProv), FALSE)), chkAutoRun);
}

// The Tab key walks the table's enabled stops in the table's order and comes round again; the
// dialog's face is the TrueType twin of the design's raster face.
TEST_F(frmOptionsTest, TheTabKeyWalksTheTablesStopsAndTheFaceIsTrueType) {
    TestOptions& d = Open();
    std::vector<int> expected;
    for (const OptionsControl& c : OptionsTable()) {
        // Disabled controls (the digital icon's boxes with the classic icon) are passed.
        if ((c.Flags & kTabStop) != 0 && IsWindowEnabled(d.Item(c.Id))) {
            expected.push_back(c.Id);
        }
    }
    std::vector<int> walked;
    HWND at = d.Item(expected.front());
    // Takes one step more than there are stops, so the walk must come back round to the first.
    for (std::size_t i = 0; i <= expected.size(); ++i) {
        walked.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(d.Window(), at, FALSE);
    }
    expected.push_back(expected.front());
    EXPECT_EQ(walked, expected);

    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(d.Window(), WM_GETFONT, 0, 0)), sizeof face,
               &face);
    EXPECT_STREQ(face.lfFaceName, L"Microsoft Sans Serif");
}

// Moved to a screen of twice the density, the controls with a font of their own keep
// it (bold, the serif degree sign) at the new size.
TEST_F(frmOptionsTest, ADensityChangeKeepsTheControlsOwnFonts) {
    TestOptions& d = Open();
    RECT place{};
    GetWindowRect(d.Window(), &place);
    // Both halves of wParam give 192 dots per inch, and the suggested rectangle is the current
    // one, so only the density changes.
    SendMessageW(d.Window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&place));
    for (const OptionsControl& c : OptionsTable()) {
        if (c.Font == ControlFont::Dialog) {
            continue;
        }
        SCOPED_TRACE(c.Id);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(Send(c.Id, WM_GETFONT)), sizeof font, &font);
        if (c.Font == ControlFont::Bold) {
            EXPECT_EQ(font.lfWeight, FW_BOLD);
            // 8 points at 192 dpi: MulDiv(8, 192, 72) rounds 21.33 to 21, stored negative as a
            // character height.
            EXPECT_EQ(font.lfHeight, -MulDiv(8, 192, 72));
        } else {
            EXPECT_STREQ(font.lfFaceName, L"Times New Roman");
            // 12 points at 192 dpi is exactly 32 pixels.
            EXPECT_EQ(font.lfHeight, -MulDiv(12, 192, 72));
        }
    }
}

TEST_F(frmOptionsTest, ControlsShowTheLoadedModel) {
    state.TimeOut = 10;
    state.TCorrect = -2.5;
    state.NoticePeriodMs = 3000;
    state.NoticeDurationMs = 3000;
    TestOptions& d = Open();
    // Ten seconds shows with an s, while the scroll tests below show minutes bare, as "1.5".
    EXPECT_EQ(Text(lblTimeOpros), "10s");
    EXPECT_EQ(Text(lblTCor), "-2.5");
    EXPECT_EQ(Text(lblMsgPeriod), "20");
    EXPECT_EQ(Text(lblMsgTime), "3.0");
    EXPECT_EQ(Send(cmbProv, CB_GETCOUNT), 5);
    EXPECT_EQ(Send(cmbProv, CB_GETCURSEL), 3);
    // Only the two built-in schemes exist so far.
    EXPECT_EQ(Send(cmbColor, CB_GETCOUNT), 2);
    EXPECT_EQ(Send(chkVer, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(d.Painted().CSN, "Default");
    EXPECT_FALSE(IsWindowEnabled(d.Item(chkTransparent)));  // classic icon
}

TEST_F(frmOptionsTest, ArrowsMoveTheBarsTheDialogsWay) {
    TestOptions& d = Open();  // 60 s, correction 0
    // A line up raises the value, from 60 s to 1.5 minutes. Two lines down then lower it to 0.5.
    Scroll(scrlTimeOpros, SB_LINEUP);
    EXPECT_EQ(Text(lblTimeOpros), "1.5");
    Scroll(scrlTimeOpros, SB_LINEDOWN);
    Scroll(scrlTimeOpros, SB_LINEDOWN);
    EXPECT_EQ(Text(lblTimeOpros), "0.5");
    Scroll(scrlTimeOpros, SB_LINEDOWN);  // seconds only with a modifier key held
    EXPECT_EQ(Text(lblTimeOpros), "0.5");
    EXPECT_EQ(GetScrollPos(d.Item(scrlTimeOpros), SB_CTL), 60);  // the bar is put back
    Scroll(scrlTimeOpros, SB_PAGEUP);
    EXPECT_EQ(Text(lblTimeOpros), "3");

    // The correction moves by 0.1 per line, and the bottom of the bar is its least value, -10.
    Scroll(scrlT, SB_LINEUP);
    EXPECT_EQ(Text(lblTCor), "0.1");
    Scroll(scrlT, SB_BOTTOM);
    EXPECT_EQ(Text(lblTCor), "-10");
    Scroll(scrlMsgPeriod, SB_LINEDOWN);
    EXPECT_EQ(Text(lblMsgPeriod), "2");
    Scroll(scrlMsgTOut, SB_TOP);
    EXPECT_EQ(Text(lblMsgTime), "3.0");

    EXPECT_TRUE(host.transparency.empty());  // the load step applies nothing
    Scroll(scrlTrans, SB_PAGEDOWN);
    Scroll(scrlTrans, SB_LINEDOWN);
    EXPECT_EQ(host.transparency, (std::vector<int>{10, 11}));
}

TEST_F(frmOptionsTest, EveryKindOfControlForwardsAndOkStores) {
    TestOptions& d = Open();
    Select(cmbProv, 1);
    Scroll(scrlTimeOpros, SB_LINEUP);  // 1.5 minutes
    Click(chkAutoRun);
    // The second tray icon enables the transparency box and is applied to the state before Ok.
    Click(optIconTray(1));
    EXPECT_TRUE(IsWindowEnabled(d.Item(chkTransparent)));
    EXPECT_EQ(state.TrayStyle.IconKind, 1);  // previewed at once
    Click(picMsgColor);
    Click(chkEditColor(0));  // "Добавить"
    // Add proposes MyScheme1, and the answer becomes the third scheme, index 2, after the two
    // built-ins.
    EXPECT_EQ(d.asked, (std::vector<std::string>{"Добавление цветовой схемы|MyScheme1"}));
    EXPECT_EQ(Send(cmbColor, CB_GETCURSEL), 2);
    Click(picCStyle(0));  // recolour the new scheme's form colour
    EXPECT_EQ(host.mainSchemes.back().CSN, "Моя");
    EXPECT_EQ(d.Painted().CSF, 0x00123456u);
    Click(chkOkCancel(1));  // "Ввод"
    EXPECT_EQ(d.Window(), nullptr);

    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", ""), "1");
    // 1.5 minutes are stored as 90 seconds.
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "90");
    EXPECT_EQ(store.ReadSetting("Settings", "ARun", ""), "True");
    EXPECT_EQ(store.ReadSetting("Settings", "TimeColor", ""), WriteColor(0x00123456));
    // Ok hands the autorun target the quoted program path given at Open.
    EXPECT_EQ(autorun.ops, (std::vector<std::string>{"write \"C:\\N\\Norvela.exe\""}));
    EXPECT_EQ(store.ReadSetting("Settings", "TIShow", ""), "1");
    // The new scheme is stored under index 2, after the built-ins.
    EXPECT_EQ(store.ReadSetting("Color", "CSN2", ""), "Моя");
    EXPECT_EQ(store.ReadSetting("Color", "CSF2", ""), WriteColor(0x00123456));
}

TEST_F(frmOptionsTest, EscAndTheBuiltInNoticeReachTheModel) {
    // Set so the test can see Esc restore the starting transparency.
    state.FormTrans = 20;
    TestOptions& d = Open();
    Select(cmbColor, 1);  // "Windows" previewed in every window
    EXPECT_EQ(host.mainSchemes.back().CSN, "Windows");
    EXPECT_EQ(d.Painted().CSN, "Windows");
    Click(picCStyle(0));  // built-ins refuse recolouring
    EXPECT_EQ(d.notices, 1);
    Scroll(scrlTrans, SB_LINEDOWN);

    Command(IDCANCEL, BN_CLICKED);  // Esc
    EXPECT_EQ(d.Window(), nullptr);
    // Esc writes nothing and undoes the previews. The main windows get their scheme and
    // transparency back, and the temperature is refreshed last.
    EXPECT_TRUE(store.Writes().empty());
    EXPECT_EQ(host.mainSchemes.back().CSN, "Default");
    EXPECT_EQ(host.transparency.back(), 20);
    EXPECT_EQ(host.calls.back(), "RefreshTemperature");
}

// The window as drawn, saved as a 24-bit BMP.
void SaveWindow(HWND window, const std::string& path) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The window DC covers the frame and title bar as well, so the picture shows the whole window.
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory DC before GetDIBits reads it.
    SelectObject(memory, old);
    // A positive height gives bottom-up rows, the order a BMP file stores them in.
    BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Rows are padded to a multiple of four bytes: 101 pixels take 303 bytes, stored in 304.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(static_cast<std::size_t>(stride * height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    // A 24-bit bitmap has no palette, so the pixels start right after the two headers.
    BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof info};
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

// With NORVELA_SCREENSHOT_DIR set, the dialog in both built-in schemes as pictures.
TEST_F(frmOptionsTest, PicturesInBothBuiltIns) {
    const char* dir = std::getenv("NORVELA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') {
        GTEST_SKIP() << "NORVELA_SCREENSHOT_DIR not set";
    }
    // The second icon kind, so the transparency box is enabled in the pictures.
    state.TrayStyle.IconKind = 1;
    state.TimeOut = 60;
    TestOptions& d = Open();
    for (const int index : {0, 1}) {
        Select(cmbColor, index);
        UpdateWindow(d.Window());
        MSG message;
        // Pending messages are dispatched so the new scheme is painted before the capture.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        SaveWindow(d.Window(), std::string(dir) + (index == 0 ? "\\windows-options-default.bmp"
                                                              : "\\windows-options-windows.bmp"));
    }
}

}  // namespace
}  // namespace norvela
