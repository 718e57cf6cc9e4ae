#pragma once
// What the two temperature windows show on Win32, painted with GDI: the design's frames,
// labels and activity square at a screen density, their texts and colours.

#include <windows.h>

#include <string>

#include "client/core/MainWindowView.h"
#include "client/win/PaintedLabel.h"

namespace norvela {

class MainWindowLook {
public:
    MainWindowLook();  // the design's texts and colours
    ~MainWindowLook();
    MainWindowLook(const MainWindowLook&) = delete;
    MainWindowLook& operator=(const MainWindowLook&) = delete;

    // Places and faces of the design at a density (dots per inch).
    void Layout(UINT dpi);
    // The full view's temperature label: left inside its frame and width, in pixels.
    void SetTemperatureBox(int left, int width);
    void SetColors(const MainWindowColors& colors);
    // The same text in both temperature labels.
    void SetTemperature(const std::string& text, Color color);
    void PaintMain(HDC dc, const RECT& client) const;
    void PaintCompact(HDC dc, const RECT& client) const;

    RECT fram0{};
    RECT fram1{};
    RECT picInd{};
    PaintedLabel lblDate;
    PaintedLabel lblTime;
    PaintedLabel lblTemper;
    PaintedLabel lbl0;
    PaintedLabel lbl1;
    PaintedLabel compactTemper;
    COLORREF indicatorColor = 0;

private:
    std::wstring fram0Caption_;
    COLORREF formColor_ = 0;
    COLORREF captionColor_ = 0;
    HFONT frameFont_ = nullptr;
    HFONT dateFont_ = nullptr;
    HFONT temperFont_ = nullptr;
    HFONT creditFont_ = nullptr;
};

}  // namespace norvela
