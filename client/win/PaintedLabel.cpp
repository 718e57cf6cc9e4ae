/*
 * Draws the design's labels and frames with GDI. DesignFont creates a face from a point size at a
 * density. PaintLabel and PaintFrame draw into a device context, and both can call
 * SmallerFontToFit, which shrinks a face one pixel at a time until the text fits. Each brush and
 * shrunk font they create is deleted before they return, and the font they select into the context
 * is put back.
 */
#include "client/win/PaintedLabel.h"

namespace norvela {

namespace {

// A face of the same kind as font, made smaller until text fits into room pixels; null
// when font itself fits. The caller deletes the result.
HFONT SmallerFontToFit(HDC dc, HFONT font, const std::wstring& text, int room) {
    // A copy of the font's description, so that only its height changes between trials.
    LOGFONTW face{};
    GetObjectW(font, sizeof face, &face);
    HFONT smaller = nullptr;
    for (;;) {
        HGDIOBJ old = SelectObject(dc, smaller != nullptr ? smaller : font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        // A negative lfHeight is the character height in pixels; shrinking stops at 6 pixels even
        // if the text is still wider than room.
        if (size.cx <= room || face.lfHeight >= -6) {
            return smaller;
        }
        // Moving toward zero makes the face smaller, e.g. -24 becomes -23.
        face.lfHeight += 1;
        if (smaller != nullptr) {
            // The previous trial face is deleted before the next is made, so at most one is alive.
            DeleteObject(smaller);
        }
        smaller = CreateFontIndirectW(&face);
    }
}

}  // namespace

// The design's faces at their point sizes ("MS Sans Serif" as its TrueType twin
// "Microsoft Sans Serif", "Times New Roman").
HFONT DesignFont(const wchar_t* face, double points, bool bold, UINT dpi) {
    // Points to pixels, rounded: 9.75 pt at 96 dpi is 9.75 * 96 / 72 = 13, so the height is -13;
    // 18 pt gives -24. The negative value asks for character height, not cell height.
    return CreateFontW(-static_cast<int>(points * dpi / 72.0 + 0.5), 0, 0, 0,
                       bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       face);
}

void PaintLabel(HDC dc, const PaintedLabel& label) {
    RECT rect = label.Rect;
    if (label.Back) {
        HBRUSH brush = CreateSolidBrush(*label.Back);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    if (label.Border) {
        HBRUSH brush = CreateSolidBrush(label.Fore);
        FrameRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    // The room is the label's width less 4 pixels, so the text keeps off the border.
    HFONT smaller = label.ShrinkToFit
                        ? SmallerFontToFit(dc, label.Font, label.Text, rect.right - rect.left - 4)
                        : nullptr;
    // The shrunk face is used when there is one, and the previous font is restored after drawing.
    HGDIOBJ old = SelectObject(dc, smaller != nullptr ? smaller : label.Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, label.Fore);
    DrawTextW(dc, label.Text.c_str(), static_cast<int>(label.Text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    if (smaller != nullptr) {
        DeleteObject(smaller);
    }
}

void PaintFrame(HDC dc, RECT rect, const std::wstring& caption, HFONT font, COLORREF captionColor,
                COLORREF back) {
    // The caption keeps inside the frame's border.
    HFONT smaller = SmallerFontToFit(dc, font, caption, rect.right - rect.left - 20);
    HGDIOBJ old = SelectObject(dc, smaller != nullptr ? smaller : font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT edge = rect;
    if (!caption.empty()) {
        // The edge is lowered by half the text height, so the caption sits across the frame's top
        // line.
        edge.top += metrics.tmHeight / 2;
    }
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        SIZE size{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        // A box 4 pixels wider than the caption is filled with the back colour to erase the etched
        // line behind the text, which is drawn 2 pixels in.
        RECT box{rect.left + 8, rect.top, rect.left + 8 + size.cx + 4, rect.top + metrics.tmHeight};
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, captionColor);
        TextOutW(dc, box.left + 2, box.top, caption.c_str(), static_cast<int>(caption.size()));
    }
    SelectObject(dc, old);
    if (smaller != nullptr) {
        DeleteObject(smaller);
    }
}

}  // namespace norvela
