// The Win32 notice window in this process: its ticks are called directly, and what it
// draws is read back from Render().
#include "notice/win/frmBrisnel.h"

#include <gtest/gtest.h>

namespace norvela {
namespace {

// Render() and every expected pixel use this 0x00RRGGBB layout with the top byte zero, so a
// picture's pixel is compared only after its alpha byte is masked off.
constexpr std::uint32_t kBlue = 0x000000FF;  // the back colour as 0x00RRGGBB

// Reads a row-major frame 376 pixels wide, the client width checked below; for example (370, 240)
// is element 240 * 376 + 370 = 90610. Nothing checks the bounds, so x must stay below 376.
std::uint32_t At(const std::vector<std::uint32_t>& image, int x, int y) {
    return image[static_cast<std::size_t>(y) * 376 + static_cast<std::size_t>(x)];
}

// Within the picture's place: where the picture is opaque the window shows the picture,
// where it is transparent it shows what lay there before.
void ExpectDrawnOver(const Picture& picture, int left, int top,
                     const std::vector<std::uint32_t>& before,
                     const std::vector<std::uint32_t>& after, const char* what) {
    // Both counts are checked at the end, so a step whose visible part has no opaque pixel, or no
    // transparent one, fails even if every compared pixel matched.
    int opaque = 0;
    int transparent = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // The picture's own coordinates are shifted into window coordinates. The
            // announcement's left of -4 makes wx negative for its first four columns, and those
            // columns are skipped.
            const int wx = left + x;
            const int wy = top + y;
            // Every top in the steps table is 0 or more, so wy is never negative. Rows from 254
            // down are left out because the scrolling line covers them.
            if (wx < 0 || wx >= 376 || wy >= 254) {  // outside, or under the line
                continue;
            }
            const std::uint32_t pixel = picture.Pixel(x, y);
            // Alpha sits in the top byte. Only fully opaque (0xFF) and fully transparent (0)
            // pixels are checked; pixels with partial alpha are counted in neither group and not
            // compared.
            if (pixel >> 24 == 0xFF) {
                ++opaque;
                ASSERT_EQ(At(after, wx, wy), pixel & 0xFFFFFF) << what << " at " << wx << "," << wy;
            } else if (pixel >> 24 == 0) {
                ++transparent;
                // A transparent pixel must leave exactly the earlier frame's colour, whatever was
                // drawn there by a previous step.
                ASSERT_EQ(At(after, wx, wy), At(before, wx, wy))
                    << what << " at " << wx << "," << wy;
            }
        }
    }
    EXPECT_GT(opaque, 0) << what;
    EXPECT_GT(transparent, 0) << what << ": the transparent colour is lost";
}

TEST(frmBrisnelWin, WindowAndPicturesAtStart) {
    // Each test passes the digits 1, 0, 9; GlyphAt later reports them in this order.
    frmBrisnel w({1, 0, 9});
    RECT client;
    GetClientRect(w.Handle(), &client);
    // The same 376 x 276 client area fixes the row width in At() and the 254 limit in
    // ExpectDrawnOver. The scrolling line takes the rows below that limit.
    EXPECT_EQ(client.right, 376);  // 96 DPI
    EXPECT_EQ(client.bottom, 276);
    const auto style = GetWindowLongPtrW(w.Handle(), GWL_STYLE);
    const auto exStyle = GetWindowLongPtrW(w.Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);  // out of the taskbar
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    // The alpha read back is 255, so the layered window starts fully opaque.
    ASSERT_TRUE(GetLayeredWindowAttributes(w.Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(GetWindowTextLengthW(w.Handle()), 0);
    EXPECT_TRUE(w.LineCaption().empty());
    // Before any tick, the animation timer waits 2000 ms. After its first tick it runs every 800
    // ms, so the steps in the next test fall at 2.0, 2.8, 3.6, 4.4, 5.2, 6.0 and 6.8 s.
    EXPECT_EQ(w.AnimationIntervalMs(), 2000);

    // The announcement is 380 pixels wide and is drawn from x = -4, so it ends exactly at the
    // client width of 376.
    EXPECT_EQ(w.TextPicture().Width(), 380);
    EXPECT_EQ(w.TextPicture().Height(), 260);
    EXPECT_EQ(w.PointPicture().Width(), 25);
    for (int n = 0; n <= 9; ++n) {
        EXPECT_EQ(w.DigitPicture(n).Width(), 50) << n;
        EXPECT_EQ(w.DigitPicture(n).Height(), 70) << n;
    }
    for (int k = 0; k < kBackdropCount; ++k) {
        EXPECT_EQ(w.BackdropPicture(k).Width(), 380) << k;
        EXPECT_EQ(w.BackdropPicture(k).Pixel(0, 0) >> 24, 0xFFu) << k;  // JPEG: opaque
    }

    // Without a tick, no backdrop or picture is drawn, so both sample points show only the back
    // colour.
    const auto image = w.Render();
    EXPECT_EQ(At(image, 370, 240), kBlue);  // no picture yet
    EXPECT_EQ(At(image, 100, 100), kBlue);
}

TEST(frmBrisnelWin, AnimationRevealsTheNumberStepByStep) {
    // The chooser returns 0.99, just under 1, and the test expects this to pick backdrop 5, the
    // last one.
    frmBrisnel w({1, 0, 9}, [] { return 0.99; });  // the last backdrop
    auto before = w.Render();

    // TimerTick(1) drives the picture animation, and TimerTick(0) drives the scrolling line and
    // the countdown.
    w.TimerTick(1);  // 2.0 s: the backdrop, drawn unscaled from the corner
    EXPECT_EQ(w.Backdrop(), 5);
    EXPECT_EQ(w.AnimationIntervalMs(), 800);
    auto after = w.Render();
    // Matching pixels at the same coordinates, both at (0, 0) and at (370, 240), show that the
    // backdrop is neither scaled nor shifted.
    EXPECT_EQ(At(after, 370, 240), w.BackdropPicture(5).Pixel(370, 240) & 0xFFFFFF);
    EXPECT_EQ(At(after, 0, 0), w.BackdropPicture(5).Pixel(0, 0) & 0xFFFFFF);
    EXPECT_FALSE(w.TextShown());

    // Digits are 50 wide, so the second and third digits sit side by side at 162 and 212. The
    // point at 142 overlaps the second digit's place, which works because each step is compared
    // only with the frame just before it.
    const struct {
        const char* what;
        const Picture* picture;
        int left, top;
    } steps[] = {
        {"announcement (2.8 s)", &w.TextPicture(), -4, 0},
        {"first digit 1 (3.6 s)", &w.DigitPicture(1), 98, 160},
        {"point (4.4 s)", &w.PointPicture(), 142, 218},
        {"second digit 0 (5.2 s)", &w.DigitPicture(0), 162, 160},
        {"third digit 9 (6.0 s)", &w.DigitPicture(9), 212, 160},
    };
    // Each step takes one animation tick and checks that only that step's picture changed the
    // frame.
    for (const auto& step : steps) {
        before = after;
        w.TimerTick(1);
        after = w.Render();
        ExpectDrawnOver(*step.picture, step.left, step.top, before, after, step.what);
    }
    EXPECT_TRUE(w.TextShown());
    EXPECT_TRUE(w.PointShown());
    EXPECT_EQ(w.GlyphAt(0), 1);
    EXPECT_EQ(w.GlyphAt(1), 0);
    EXPECT_EQ(w.GlyphAt(2), 9);

    // The seventh tick stops the animation timer. A later tick must leave the frame exactly as it
    // was.
    w.TimerTick(1);  // 6.8 s: the animation timer goes away
    EXPECT_EQ(w.AnimationIntervalMs(), 0);
    w.TimerTick(1);
    EXPECT_EQ(w.Render(), after);
}

TEST(frmBrisnelWin, CountdownClosesOnItsLastTickWithoutScrolling) {
    // The third argument is the countdown length in ticks. With 2, the first tick blanks the line
    // and the second closes the window.
    frmBrisnel w({1, 0, 9}, {}, 2);
    int unloaded = 0;
    w.Unloaded = [&] { ++unloaded; };
    w.Show();
    EXPECT_TRUE(IsWindowVisible(w.Handle()));

    // The line is 45 characters wide. The first countdown tick shows it all blank.
    w.TimerTick(0);
    EXPECT_EQ(w.LineCaption(), std::wstring(45, L' '));  // blank on the first tick
    EXPECT_EQ(unloaded, 0);

    // The last countdown tick unloads the window, drops its topmost style and leaves the line
    // unscrolled at 45 blanks.
    w.TimerTick(0);
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
    EXPECT_FALSE(GetWindowLongPtrW(w.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(w.LineCaption(), std::wstring(45, L' '));

    // After unload, ticks of either timer do nothing. Backdrop() stays at -1 because no backdrop
    // was ever picked.
    w.TimerTick(0);  // nothing runs once unloaded
    w.TimerTick(1);
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(w.Backdrop(), -1);
}

// The window's own timers reach TimerTick through the message loop: a countdown of three
// ticks scrolls twice and then closes the window.
TEST(frmBrisnelWin, TimersDriveTheCountdownThroughTheMessageLoop) {
    frmBrisnel w({1, 0, 9}, {}, 3);
    bool unloaded = false;
    w.Unloaded = [&] { unloaded = true; };
    w.Show();
    // The test gives the real timers 20 seconds in all to run the countdown of three ticks.
    const ULONGLONG giveUp = GetTickCount64() + 20000;
    while (!unloaded && GetTickCount64() < giveUp) {
        // The loop waits up to 100 ms for any queued input, then empties the queue. Dispatching
        // sends the WM_TIMER messages to the window procedure.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    EXPECT_TRUE(unloaded);
    // Three ticks give a blank line, then one scrolled step with the first character at column 45,
    // then the close.
    EXPECT_EQ(w.LineCaption(), std::wstring(44, L' ') + L"В");  // the second step
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

TEST(frmBrisnelWin, ScrollingLineEntersFromTheRightInTheTextColour) {
    frmBrisnel w({1, 0, 9});
    // Tick 1 gives 45 blanks, and each later tick moves one character in from the right. After 11
    // ticks, 35 blanks are followed by 10 characters.
    for (int i = 0; i < 11; ++i) {
        w.TimerTick(0);
    }
    EXPECT_EQ(w.LineCaption(), std::wstring(35, L' ') + L"Выпущена н");

    const auto image = w.Render();
    int textPixels = 0;
    // Rows 255 to 275 are the strip of the scrolling line under the pictures; column 0 is left out
    // of the count.
    for (int y = 255; y < 276; ++y) {
        for (int x = 1; x < 376; ++x) {
            // The existing comments give the colours as a 0x00BBGGRR COLORREF, so they appear
            // reversed in the 0x00RRGGBB frame: 0x00C00000 becomes 0x0000C0.
            textPixels += At(image, x, y) == 0x0000C0 ? 1 : 0;  // &H00C00000&
        }
        // Column 30 lies in the 35 leading blanks, so it must still show the line's back colour.
        EXPECT_EQ(At(image, 30, y), 0x00FFFF) << y;  // &H00FFFF00&, no text there yet
    }
    EXPECT_GT(textPixels, 0);
}

TEST(frmBrisnelWin, OnlyADoubleClickOnTheShownAnnouncementCloses) {
    frmBrisnel w({1, 0, 9});
    int unloaded = 0;
    w.Unloaded = [&] { ++unloaded; };
    w.Show();
    // A mouse message's lParam packs x into the low word and y into the high word.
    const auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };

    SendMessageW(w.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(190, 60));
    EXPECT_EQ(unloaded, 0) << "announcement not shown yet";

    // Seven animation ticks cover the backdrop, the announcement, three digits, the point and the
    // timer's end.
    for (int step = 0; step < 7; ++step) {
        w.TimerTick(1);
    }
    // Point (120, 190) is inside the first digit's place (98 to 147, 160 to 229). Point (150, 228)
    // is inside the point's place, and (30, 265) is on the line. A double-click at any of them
    // leaves the window open.
    for (const POINT elsewhere : {POINT{120, 190}, POINT{150, 228}, POINT{30, 265}}) {
        SendMessageW(w.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(elsewhere.x, elsewhere.y));
        EXPECT_EQ(unloaded, 0) << "digit place, point or line at " << elsewhere.x;
    }
    SendMessageW(w.Handle(), WM_RBUTTONDBLCLK, MK_RBUTTON, at(190, 60));
    EXPECT_EQ(unloaded, 0) << "right button";

    SendMessageW(w.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(190, 60));
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

TEST(frmBrisnelWin, ToolTipOnlyOnTheShownAnnouncement) {
    frmBrisnel w({1, 0, 9});
    EXPECT_EQ(w.ToolTipAt(190, 60), nullptr);
    // The first animation tick shows the backdrop, and the second shows the announcement. Only
    // after that is there a tooltip.
    w.TimerTick(1);
    w.TimerTick(1);  // the announcement shows
    ASSERT_NE(w.ToolTipAt(190, 60), nullptr);
    EXPECT_EQ(std::wstring(w.ToolTipAt(190, 60)),
              L"Двойной щелчёк левой кнопкой мыши закроет сообщение");
    // The first digit is drawn over the announcement, so its place does not count as the
    // announcement.
    EXPECT_EQ(w.ToolTipAt(120, 190), nullptr);  // a digit place lies above it
    EXPECT_EQ(w.ToolTipAt(30, 265), nullptr);   // the line
}

TEST(frmBrisnelWin, CloseButtonUnloadsOnce) {
    frmBrisnel w({1, 0, 9});
    int unloaded = 0;
    w.Unloaded = [&] { ++unloaded; };
    w.Show();
    SendMessageW(w.Handle(), WM_CLOSE, 0, 0);
    // The second WM_CLOSE reaches a window that has already unloaded, and Unloaded must not run
    // again.
    SendMessageW(w.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

}  // namespace
}  // namespace norvela
