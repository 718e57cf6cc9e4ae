#pragma once
// The labels and frames of the design, painted with GDI: a text never clipped (a smaller
// face when it would not fit), a border in the text colour, an etched frame with its
// caption.

#include <windows.h>

#include <optional>
#include <string>

namespace norvela {

// A painted label of the design: place in client pixels, text, look.
struct PaintedLabel {
    RECT Rect{};
    std::wstring Text;
    HFONT Font = nullptr;
    COLORREF Fore = 0;
    std::optional<COLORREF> Back;  // none: transparent
    bool Border = false;
    bool ShrinkToFit = false;  // the text is never clipped: a smaller face when needed
};

// The design's faces at their point sizes ("MS Sans Serif" as its TrueType twin
// "Microsoft Sans Serif", "Times New Roman").
HFONT DesignFont(const wchar_t* face, double points, bool bold, UINT dpi);

void PaintLabel(HDC dc, const PaintedLabel& label);

// An etched frame; its caption keeps inside the frame's border.
void PaintFrame(HDC dc, RECT rect, const std::wstring& caption, HFONT font, COLORREF captionColor,
                COLORREF back);

}  // namespace norvela
