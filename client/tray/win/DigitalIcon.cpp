/*
 * Draws the digital tray icon with GDI and holds the tray's icons. Text2Icon paints the background
 * and digits into a memory bitmap, and DC2Icon turns that drawing into an icon through a
 * monochrome mask built from one colour. Refresh takes the small-icon size for the DPI. It then
 * either loads the program icon resource or draws a new digital icon, destroying the icons it held
 * through Release.
 */
#include "client/tray/win/DigitalIcon.h"

#include "common/win/WideText.h"
#include "common/win/WinColors.h"

namespace norvela {

HICON DC2Icon(HDC src, int w, int h, std::optional<COLORREF> mask) {
    HBITMAP colour = CreateCompatibleBitmap(src, w, h);
    HBITMAP monochrome = CreateBitmap(w, h, 1, 1, nullptr);
    HDC colourDc = CreateCompatibleDC(src);
    HGDIOBJ oldColour = SelectObject(colourDc, colour);
    BitBlt(colourDc, 0, 0, w, h, src, 0, 0, SRCCOPY);
    HDC maskDc = CreateCompatibleDC(src);
    HGDIOBJ oldMask = SelectObject(maskDc, monochrome);

    // With no colour given, the top-left pixel decides. Text2Icon keeps that pixel free of text,
    // so it holds the background colour.
    const COLORREF maskColour = mask.value_or(GetPixel(src, 0, 0));
    // Colour to monochrome: pixels of the back colour become 1 (transparent).
    SetBkColor(colourDc, maskColour);
    SetTextColor(colourDc, RGB(255, 255, 255));
    BitBlt(maskDc, 0, 0, w, h, colourDc, 0, 0, SRCCOPY);
    // Transparent pixels of the colour image become black (destination AND NOT mask).
    SetTextColor(colourDc, RGB(0, 0, 0));
    // A monochrome source is blitted with its 1 bits in the back colour and its 0 bits in the text
    // colour, so transparent pixels arrive as white and opaque ones as black.
    SetBkColor(colourDc, RGB(255, 255, 255));
    BitBlt(colourDc, 0, 0, w, h, maskDc, 0, 0, 0x00220326);

    SelectObject(colourDc, oldColour);
    SelectObject(maskDc, oldMask);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = monochrome;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so they are deleted here whether or not the icon was
    // made.
    DeleteObject(colour);
    DeleteDC(colourDc);
    DeleteObject(monochrome);
    DeleteDC(maskDc);
    return icon;
}

HICON Text2Icon(const TrayDigits& digits, bool transparent, int size) {
    HDC screen = GetDC(nullptr);
    HDC drawing = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(drawing, bitmap);

    const RECT all{0, 0, size, size};
    HBRUSH back = CreateSolidBrush(ToColorRef(digits.Back));
    FillRect(drawing, &all, back);
    DeleteObject(back);

    // Narrow digits without smoothing: two digits and the degree sign fit into the
    // square, and no blended pixel escapes the mask. Arial ships with every Windows (its
    // narrow cut comes with an office suite): it is drawn at 82 % of its width.
    const int height = MulDiv(size, 12, 16);
    HFONT font =
        CreateFontW(-height, MulDiv(height, 36, 100), 0, 0, digits.Bold ? FW_BOLD : FW_NORMAL,
                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    HGDIOBJ oldFont = SelectObject(drawing, font);
    SetBkMode(drawing, TRANSPARENT);
    SetTextColor(drawing, ToColorRef(digits.Fore));
    const std::wstring text = Widen(digits.Text);
    // A 16 px icon gives a top of 1 and a 32 px icon gives 2. That keeps free the corner pixel
    // DC2Icon samples when transparent.
    const int top = std::max(1, size / 16);  // the top-left pixel stays free of text
    RECT box{0, top, size, size};
    DrawTextW(drawing, text.c_str(), static_cast<int>(text.size()), &box,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(drawing, oldFont);
    DeleteObject(font);

    // Transparent leaves the mask colour to the background pixel at 0, 0. Otherwise every black
    // pixel drops out of the icon.
    HICON icon = DC2Icon(drawing, size, size,
                         transparent ? std::nullopt : std::optional<COLORREF>(RGB(0, 0, 0)));
    SelectObject(drawing, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(drawing);
    return icon;
}

int TrayPicture::IconSize(UINT dpi) {
    return GetSystemMetricsForDpi(SM_CXSMICON, dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI);
}

HICON TrayPicture::Refresh(const ClientState& state, UINT dpi, bool muted) {
    const int size = IconSize(dpi);
    const TrayIconStyle& style = state.TrayStyle;
    if (style.IconKind != 1) {
        // The resource is loaded again only when none is held or the size changed, for example
        // after a move from 96 to 144 DPI.
        if (program_ == nullptr || programSize_ != size) {
            HICON loaded = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(iconId_),
                                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            // Release also destroys any digital icon and zeroes programSize_, so the new icon and
            // its size are stored after it.
            Release();
            program_ = loaded;
            programSize_ = size;
        }
        return program_ != nullptr ? program_ : fallback_;
    }
    TrayDigits digits = MakeTrayDigits(state.Temper + state.TCorrect, style);
    if (muted) {
        digits.Fore = kMutedDigitColor;
    }
    HICON icon = Text2Icon(digits, style.Transparent != 0, size);
    // The old icons are destroyed only after the new one is drawn. The program icon goes too, so a
    // switch back to the classic kind reloads it.
    Release();
    digital_ = icon;
    return digital_;
}

void TrayPicture::Release() {
    for (HICON* icon : {&digital_, &program_}) {
        if (*icon != nullptr) {
            DestroyIcon(*icon);
            *icon = nullptr;
        }
    }
    programSize_ = 0;
}

}  // namespace norvela
