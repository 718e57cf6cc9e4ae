#pragma once
// The history chart drawn with GDI+: the value and time axes with the core's ticks, the
// reduced line broken at gaps, single readings as dots, the period's minimum and maximum
// marked and named, and the reading under the pointer with its text.

#include <windows.h>

#include <gdiplus.h>

#include <optional>

#include "client/history/core/HistoryView.h"

namespace norvela {

// GDI+ for the life of the object (counted: any number may live at once).
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
};

// Text drawn through GDI on the graphics' device (GDI+ text needs fonts a plain wine
// prefix lacks): Tahoma at `pixels`, anchored at (x, y) by `across` and `down`.
void ChartText(Gdiplus::Graphics& graphics, const std::string& text, float x, float y, float pixels,
               bool bold, COLORREF color,
               Gdiplus::StringAlignment across = Gdiplus::StringAlignmentNear,
               Gdiplus::StringAlignment down = Gdiplus::StringAlignmentNear);
// The size of such a text in pixels.
SIZE ChartTextSize(Gdiplus::Graphics& graphics, const std::string& text, float pixels, bool bold);

// The colours the chart takes from the scheme (GDI colours).
struct ChartLook {
    COLORREF Back = RGB(255, 255, 255);
    COLORREF Text = RGB(0, 0, 0);
    COLORREF Line = RGB(0, 0, 139);
};
inline constexpr COLORREF kMinMarkColor = RGB(0x1E, 0x64, 0xDC);
inline constexpr COLORREF kMaxMarkColor = RGB(0xDC, 0x32, 0x1E);

// Where the chart's instants and values fall inside `area` (pixels) at `scale` (DPI / 96).
class ChartFrame {
public:
    ChartFrame(const ShownPeriod& shown, const ValueAxis& values, const RECT& area, float scale);
    Gdiplus::RectF Plot() const { return plot_; }
    float X(UtcSeconds t) const;
    float Y(double value) const;
    // The instant under a horizontal pixel position (clamped to the period).
    UtcSeconds TimeAt(float x) const;
    // The plot's width in whole pixels: the columns the period is reduced to.
    int Columns() const;

private:
    Gdiplus::RectF plot_;
    UtcSeconds from_, to_;
    double low_, high_;
};

// The plot's width for a chart drawn in `area` at `scale`, before any data is read.
int ChartColumns(const RECT& area, float scale);

// Draws the chart; `pointer` is the reading under the mouse, if any.
void PaintChart(Gdiplus::Graphics& graphics, const ShownPeriod& shown, const ChartLook& look,
                const RECT& area, float scale, const std::optional<Point>& pointer);
// The least chart width that shows the extremes' names under the plot whole; 0 without them.
int ChartWidthForNames(Gdiplus::Graphics& graphics, const ShownPeriod& shown, float scale);

}  // namespace norvela
