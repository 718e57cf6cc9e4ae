// The GDI digital tray icon: colours and mask of the icon's pixels for a table of looks.
#include "client/tray/win/DigitalIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvela {
namespace {

struct IconPixels {
    int size = 0;
    std::vector<COLORREF> colour;  // row by row from the top
    std::vector<bool> transparent;

    bool Transparent(int x, int y) const {
        return transparent[static_cast<std::size_t>(y * size + x)];
    }
    COLORREF Colour(int x, int y) const { return colour[static_cast<std::size_t>(y * size + x)]; }
    int Count(const std::function<bool(COLORREF, bool)>& test) const {
        int n = 0;
        for (std::size_t i = 0; i < colour.size(); ++i) {
            n += test(colour[i], transparent[i]) ? 1 : 0;
        }
        return n;
    }
};

// Reads a bitmap as 32-bit top-down pixels.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits(static_cast<std::size_t>(size * size));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(size), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::vector<COLORREF> result;
    for (const DWORD bgra : bits) {
        // DIB order is blue, green, red; COLORREF is red in the low byte.
        result.push_back(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
    }
    return result;
}

IconPixels Read(HICON icon, int size) {
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(icon, &info));
    IconPixels pixels;
    pixels.size = size;
    pixels.colour = Pixels(info.hbmColor, size);
    for (const COLORREF mask : Pixels(info.hbmMask, size)) {
        pixels.transparent.push_back(mask != 0);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(DigitalIcon, MaskFollowsTheTransparentFlagAndTheBlackRule) {
    struct Case {
        const char* name;
        COLORREF fore;
        COLORREF back;
        bool transparent;
        bool backTransparent;  // the background pixels are see-through
        bool digitsVisible;    // some opaque pixels carry the digit colour
    };
    for (const Case& c : {
             Case{"transparent back", kRed, kCyan, true, true, true},
             Case{"opaque back", kRed, kCyan, false, false, true},
             Case{"opaque, black digits vanish", kBlack, kCyan, false, false, false},
             Case{"digits in the back colour", kCyan, kCyan, true, true, false},
         }) {
        SCOPED_TRACE(c.name);
        // Colours in the core's 0x00BBGGRR form are COLORREF values.
        const TrayDigits digits{"12°", c.fore, c.back, false};
        HICON icon = Text2Icon(digits, c.transparent, 16);
        ASSERT_NE(icon, nullptr);
        const IconPixels pixels = Read(icon, 16);
        DestroyIcon(icon);

        EXPECT_EQ(pixels.Transparent(0, 0), c.backTransparent);  // the top-left stays back
        if (!c.backTransparent) {
            EXPECT_EQ(pixels.Colour(0, 0), c.back);
        }
        const int digitPixels = pixels.Count(
            [&](COLORREF colour, bool transparent) { return !transparent && colour == c.fore; });
        EXPECT_EQ(digitPixels > 10, c.digitsVisible) << digitPixels;
        // Every see-through pixel is black in the colour image, as the mask rule wants.
        EXPECT_EQ(pixels.Count([](COLORREF colour, bool transparent) {
            return transparent && colour != kBlack;
        }),
                  0);
    }
}

// The widest texts stay inside the square at every size the tray asks for (100 % to
// 300 %): no digit pixel on the last column.
TEST(DigitalIcon, TheWidestDigitsFitAtEveryTraySize) {
    for (const int size : {16, 20, 24, 32, 48}) {
        for (const TrayDigits& digits :
             {TrayDigits{"88°", kRed, kCyan, false}, TrayDigits{"88", kRed, kCyan, true}}) {
            SCOPED_TRACE(std::to_string(size) + " px, " + digits.Text);
            HICON icon = Text2Icon(digits, false, size);
            ASSERT_NE(icon, nullptr);
            const IconPixels pixels = Read(icon, size);
            DestroyIcon(icon);
            int lastColumn = 0;
            int digitPixels = 0;
            for (int y = 0; y < size; ++y) {
                lastColumn += pixels.Colour(size - 1, y) == kRed ? 1 : 0;
                for (int x = 0; x < size; ++x) {
                    digitPixels += pixels.Colour(x, y) == kRed ? 1 : 0;
                }
            }
            EXPECT_EQ(lastColumn, 0);
            EXPECT_GT(digitPixels, size * size / 20);  // drawn, and not tiny
        }
    }
}

// The tray's icon in the small-icon size of its density: the program icon from the
// resource of that size, the digits drawn at it; both again when the density changes.
TEST(DigitalIcon, TrayPictureFollowsTheIconKindAndTheDensity) {
    HICON fallback = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    TrayPicture picture(GetModuleHandleW(nullptr), 1, fallback);
    ClientState state;
    state.TrayStyle.Colors = {kRed, kCyan, kCyan, kRed};
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        const int size = TrayPicture::IconSize(dpi);
        EXPECT_EQ(size, MulDiv(16, static_cast<int>(dpi), 96));
        state.TrayStyle.IconKind = 0;
        HICON program = picture.Refresh(state, dpi);
        ASSERT_NE(program, fallback) << "the program icon resource is not loaded";
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(program, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_EQ(bitmap.bmWidth, size);  // not the 32 px icon for the shell to shrink

        state.TrayStyle.IconKind = 1;
        state.Temper = -5;  // below zero: the other colour pair
        const IconPixels below = Read(picture.Refresh(state, dpi), size);
        EXPECT_EQ(below.Colour(0, 0), kRed);
    }
}

}  // namespace
}  // namespace norvela
