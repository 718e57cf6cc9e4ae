/*
 * Holds the GDI state of the full and compact temperature views. The constructor sets the design's
 * texts and colours, Layout turns the design's twip rectangles into pixels and recreates the fonts
 * for a density, and the setters change colours, text and the temperature label's box. PaintMain
 * and PaintCompact draw from these fields on each paint. The class owns its four fonts: Layout
 * deletes the old ones before creating new ones, and the destructor deletes the last set. Until
 * Layout runs, the rectangles are empty and the fonts null.
 */
#include "client/win/MainWindowLook.h"

#include "client/core/MainWindowDesign.h"
#include "client/core/PollCycle.h"
#include "client/win/WinColors.h"
#include "common/core/LibToolMath.h"
#include "common/win/WideText.h"

namespace norvela {

namespace {

// A brush is created and deleted on each call, so no brush outlives the fill.
void Fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

MainWindowLook::MainWindowLook()
    : indicatorColor(ToColorRef(kIndicatorDesignColor)),
      fram0Caption_(Widen(kFram0Caption)),
      formColor_(ToColorRef(kDesignFormColor)),
      captionColor_(ToColorRef(kDesignCaptionColor)) {
    lblDate.Text = Widen(kDesignDate);
    lblTime.Text = Widen(kDesignTime);
    // Chained assignment: both temperature labels start with the same design text.
    lblTemper.Text = compactTemper.Text = Widen(kDesignTemperature);
    lbl0.Text = lbl1.Text = Widen(kCreditText);
    for (PaintedLabel* label : {&lblDate, &lblTime}) {
        label->Fore = ToColorRef(kDesignDateText);
        label->Back = ToColorRef(kDesignDateBack);
        label->Border = label->ShrinkToFit = true;
    }
    // Neither temperature label gets a Back, so both are drawn transparent over the form colour.
    for (PaintedLabel* label : {&lblTemper, &compactTemper}) {
        label->Fore = ToColorRef(kDesignTemperatureColor);
        label->Border = label->ShrinkToFit = true;
    }
    lbl0.Fore = ToColorRef(kDesignCreditColors[0]);
    lbl1.Fore = ToColorRef(kDesignCreditColors[1]);
}

// Deletes the fonts of the last Layout; before any Layout they are still null.
MainWindowLook::~MainWindowLook() {
    for (HFONT font : {frameFont_, dateFont_, temperFont_, creditFont_}) {
        DeleteObject(font);
    }
}

void MainWindowLook::Layout(UINT dpi) {
    // Deleting first keeps a second Layout (a new density) from leaking the old fonts; every label
    // that held one is given a new font below.
    for (HFONT font : {frameFont_, dateFont_, temperFont_, creditFont_}) {
        DeleteObject(font);
    }
    frameFont_ = DesignFont(L"Microsoft Sans Serif", 8.25, false, dpi);
    dateFont_ = DesignFont(L"Microsoft Sans Serif", 9.75, true, dpi);
    temperFont_ = DesignFont(L"Microsoft Sans Serif", 18, true, dpi);
    creditFont_ = DesignFont(L"Times New Roman", 9.75, true, dpi);

    // For example, if twipsPerPixel is 15, a place at left 300 twips inside fram0 at left 10 px
    // gets left 10 + 20 = 30 px.
    const double twipsPerPixel = TwipsPerPixelForDpi(dpi);
    const auto px = [twipsPerPixel](int twips) { return TwipsToPixels(twips, twipsPerPixel); };
    // A place of the design in client pixels, inside a control at origin.
    const auto rect = [px](const TwipsRect& place, const RECT& origin = {}) {
        // Each side is converted from the place's own offset and size, then shifted by the
        // containing control's origin.
        const int left = origin.left + px(place.left);
        const int top = origin.top + px(place.top);
        return RECT{left, top, left + px(place.width), top + px(place.height)};
    };
    fram0 = rect(kFram0Rect);
    // fram1 is placed inside fram0, so fram0 must be computed first; lblTemper in turn needs
    // fram1.
    fram1 = rect(kFram1Rect, fram0);
    lblDate.Rect = rect(kLblDateRect, fram0);
    lblTime.Rect = rect(kLblTimeRect, fram0);
    lblDate.Font = lblTime.Font = dateFont_;
    lblTemper.Rect = rect(kLblTemperRect, fram1);
    lblTemper.Font = compactTemper.Font = temperFont_;
    lbl1.Rect = rect(kLbl1Rect, fram0);
    lbl0.Rect = rect(kLbl0Rect, fram0);
    lbl0.Font = lbl1.Font = creditFont_;
    picInd = rect(kPicIndRect);
}

void MainWindowLook::SetTemperatureBox(int left, int width) {
    // Only the horizontal edges move; top and bottom keep Layout's values, and the next Layout
    // restores the design box. Example: fram1.left 40, left 5, width 100 gives 45 to 145.
    lblTemper.Rect.left = fram1.left + left;
    lblTemper.Rect.right = lblTemper.Rect.left + width;
}

void MainWindowLook::SetColors(const MainWindowColors& colors) {
    formColor_ = ToColorRef(colors.Back);
    lbl0.Fore = ToColorRef(colors.Credit[0]);
    lbl1.Fore = ToColorRef(colors.Credit[1]);
    captionColor_ = ToColorRef(colors.FrameCaption);
    for (PaintedLabel* label : {&lblDate, &lblTime}) {
        label->Back = ToColorRef(colors.DateBack);
        label->Fore = ToColorRef(colors.DateText);
    }
    // This colour holds until SetTemperature gives its own.
    lblTemper.Fore = compactTemper.Fore = ToColorRef(colors.Temperature);
}

void MainWindowLook::SetTemperature(const std::string& text, Color color) {
    lblTemper.Text = compactTemper.Text = Widen(text);
    // Overrides the temperature colour SetColors set, in both views.
    lblTemper.Fore = compactTemper.Fore = ToColorRef(color);
}

void MainWindowLook::PaintMain(HDC dc, const RECT& client) const {
    // Background first, then frames, then labels over them, and the activity square last; fram1
    // has an empty caption, so its edge is not lowered.
    Fill(dc, client, formColor_);
    PaintFrame(dc, fram0, fram0Caption_, frameFont_, captionColor_, formColor_);
    PaintFrame(dc, fram1, L"", frameFont_, captionColor_, formColor_);
    for (const PaintedLabel* label : {&lblDate, &lblTime, &lblTemper, &lbl1, &lbl0}) {
        PaintLabel(dc, *label);
    }
    Fill(dc, picInd, indicatorColor);
}

void MainWindowLook::PaintCompact(HDC dc, const RECT& client) const {
    Fill(dc, client, formColor_);
    PaintLabel(dc, compactTemper);
}

}  // namespace norvela
