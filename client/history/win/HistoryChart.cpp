/*
 * Draws the history chart with GDI+ shapes and GDI text. ChartFrame maps instants and values into
 * a plot rectangle cut from the given area by fixed margins scaled by DPI. PaintChart builds one
 * from the shown period and the core's value axis, then draws in order the background, value grid
 * and labels, time grid with the labels LabelPlaces keeps, the axes, the clipped segments and
 * dots, the extreme marks, the pointer's readout, and last the extremes' names below the plot.
 * Text goes through GdiText, which borrows the graphics' HDC only while one call measures or
 * draws. GdiplusSession counts its live instances under a mutex, so GDI+ starts with the first and
 * shuts down with the last.
 */
#include "client/history/win/HistoryChart.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/win/WideText.h"

namespace norvela {

namespace {

// Margins around the plot, in pixels at 96 DPI: value labels on the left, time labels and
// the extremes' names below.
constexpr float kLeft = 46, kTop = 22, kRight = 18, kBottom = 46;

// Shared by all sessions and changed only under the mutex; the token from the first startup is the
// one the last shutdown hands back.
std::mutex sessionMutex;
int sessions = 0;
ULONG_PTR sessionToken = 0;

// Turns a GDI colour into a GDI+ one, opaque unless an alpha is given: the grid uses 60 of 255.
Gdiplus::Color Argb(COLORREF c, BYTE alpha = 255) {
    return Gdiplus::Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

// Example: area 0,0,800,400 at scale 1.5 gives left 69, top 33, width 800 - 27 - 69 = 704, height
// 400 - 69 - 33 = 298; tiny areas keep a size of at least 1.
Gdiplus::RectF PlotOf(const RECT& area, float scale) {
    const auto left = static_cast<float>(area.left) + kLeft * scale;
    const auto top = static_cast<float>(area.top) + kTop * scale;
    return {left, top, std::max(1.0f, static_cast<float>(area.right) - kRight * scale - left),
            std::max(1.0f, static_cast<float>(area.bottom) - kBottom * scale - top)};
}

// A GDI font selected into the graphics' device for as long as the object lives.
class GdiText {
public:
    // The negative height asks GDI for a character height of `pixels`. While the HDC is held no
    // GDI+ call may be made on the graphics, so each object lives only within one measuring or
    // drawing call.
    GdiText(Gdiplus::Graphics& graphics, float pixels, bool bold)
        : graphics_(graphics),
          dc_(graphics.GetHDC()),
          font_(CreateFontW(-static_cast<int>(std::lround(pixels)), 0, 0, 0,
                            bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, L"Tahoma")),
          old_(SelectObject(dc_, font_)) {}
    // Undone in reverse: the old font goes back before ours is deleted, then the HDC returns to
    // the graphics.
    ~GdiText() {
        SelectObject(dc_, old_);
        DeleteObject(font_);
        graphics_.ReleaseHDC(dc_);
    }
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;
    HDC Dc() const { return dc_; }
    // Measured in the font selected by this object.
    SIZE Size(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

private:
    Gdiplus::Graphics& graphics_;
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

// Each of the extremes' names follows its mark's room and keeps a gap to the next, in pixels at 96
// DPI.
constexpr float kNameMark = 12, kNameGap = 16;

// Holds the graphics, colours and scale so that all chart text is 11 px times the scale and marks
// scale alike.
class Painter {
public:
    Painter(Gdiplus::Graphics& g, const ChartLook& look, float scale)
        : g_(g), look_(look), scale_(scale) {}

    void Text(const std::string& text, float x, float y, Gdiplus::StringAlignment across,
              Gdiplus::StringAlignment down) {
        ChartText(g_, text, x, y, 11.0f * scale_, false, look_.Text, across, down);
    }
    float Width(const std::string& text) {
        return static_cast<float>(ChartTextSize(g_, text, 11.0f * scale_, false).cx);
    }
    // A filled circle with a white border 1.5 px times the scale wide; the radius is given at 96
    // DPI.
    void Mark(float x, float y, COLORREF color, float radius) {
        Gdiplus::SolidBrush fill(Argb(color));
        Gdiplus::Pen border(Gdiplus::Color(255, 255, 255, 255), 1.5f * scale_);
        const float r = radius * scale_;
        g_.FillEllipse(&fill, x - r, y - r, 2 * r, 2 * r);
        g_.DrawEllipse(&border, x - r, y - r, 2 * r, 2 * r);
    }

    Gdiplus::Graphics& g_;
    const ChartLook& look_;
    float scale_;
};

}  // namespace

void ChartText(Gdiplus::Graphics& graphics, const std::string& text, float x, float y, float pixels,
               bool bold, COLORREF color, Gdiplus::StringAlignment across,
               Gdiplus::StringAlignment down) {
    const std::wstring wide = Widen(text);
    const GdiText gdi(graphics, pixels, bold);
    const SIZE size = gdi.Size(wide);
    // TextOutW anchors only at the top here, so centring or bottom alignment moves y up by half or
    // all the measured height: 14 px text centred on y = 100 is drawn from 93.
    const float shift = down == Gdiplus::StringAlignmentCenter ? static_cast<float>(size.cy) / 2
                        : down == Gdiplus::StringAlignmentFar  ? static_cast<float>(size.cy)
                                                               : 0.0f;
    SetTextAlign(gdi.Dc(), TA_TOP | (across == Gdiplus::StringAlignmentCenter ? TA_CENTER
                                     : across == Gdiplus::StringAlignmentFar  ? TA_RIGHT
                                                                              : TA_LEFT));
    // Transparent background, so the text paints no box over grid lines.
    SetBkMode(gdi.Dc(), TRANSPARENT);
    SetTextColor(gdi.Dc(), color);
    TextOutW(gdi.Dc(), static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y - shift)),
             wide.c_str(), static_cast<int>(wide.size()));
}

SIZE ChartTextSize(Gdiplus::Graphics& graphics, const std::string& text, float pixels, bool bold) {
    const GdiText gdi(graphics, pixels, bold);
    return gdi.Size(Widen(text));
}

GdiplusSession::GdiplusSession() {
    std::lock_guard lock(sessionMutex);
    // True only for the object that finds no session alive.
    if (sessions++ == 0) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&sessionToken, &input, nullptr);
    }
}

GdiplusSession::~GdiplusSession() {
    std::lock_guard lock(sessionMutex);
    // Reaches zero only when the last live object goes.
    if (--sessions == 0) {
        Gdiplus::GdiplusShutdown(sessionToken);
    }
}

ChartFrame::ChartFrame(const ShownPeriod& shown, const ValueAxis& values, const RECT& area,
                       float scale)
    : plot_(PlotOf(area, scale)),
      from_(shown.From),
      to_(std::max(shown.To, shown.From + 1)),
      low_(values.Low),
      high_(values.High > values.Low ? values.High : values.Low + 1) {}

// Example: period 0 to 86400, plot from x 46 and 704 wide; t = 43200 lands at 46 + 352 = 398.
float ChartFrame::X(UtcSeconds t) const {
    return plot_.X + static_cast<float>(static_cast<double>(t - from_) /
                                        static_cast<double>(to_ - from_) * plot_.Width);
}

// Inverted: high_ sits at the plot's top, low_ at its bottom.
float ChartFrame::Y(double value) const {
    return plot_.Y + static_cast<float>((high_ - value) / (high_ - low_) * plot_.Height);
}

UtcSeconds ChartFrame::TimeAt(float x) const {
    // Positions left or right of the plot give the period's first or last instant.
    const double share = std::clamp((x - plot_.X) / plot_.Width, 0.0f, 1.0f);
    return from_ + std::llround(share * static_cast<double>(to_ - from_));
}

// Truncated to whole pixels, at least one.
int ChartFrame::Columns() const {
    return std::max(1, static_cast<int>(plot_.Width));
}

// Gives the same count as Columns of a frame on the same area, without needing the shown period.
int ChartColumns(const RECT& area, float scale) {
    return std::max(1, static_cast<int>(PlotOf(area, scale).Width));
}

void PaintChart(Gdiplus::Graphics& graphics, const ShownPeriod& shown, const ChartLook& look,
                const RECT& area, float scale, const std::optional<Point>& pointer) {
    using Gdiplus::StringAlignment;
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush back(Argb(look.Back));
    graphics.FillRectangle(&back, static_cast<INT>(area.left), static_cast<INT>(area.top),
                           static_cast<INT>(area.right - area.left),
                           static_cast<INT>(area.bottom - area.top));

    // Derived again on every paint from the data shown.
    const ValueAxis values = ValueAxisFor(shown.Data);
    const ChartFrame frame(shown, values, area, scale);
    const Gdiplus::RectF plot = frame.Plot();
    Painter painter(graphics, look, scale);
    Gdiplus::Pen grid(Argb(look.Text, 60), 1.0f);
    Gdiplus::Pen axis(Argb(look.Text), 1.0f);

    for (const AxisTick& tick : values.Ticks) {
        const float y = frame.Y(tick.Value);
        graphics.DrawLine(&grid, plot.X, y, plot.GetRight(), y);
        painter.Text(tick.Label, plot.X - 4 * scale, y, StringAlignment::StringAlignmentFar,
                     StringAlignment::StringAlignmentCenter);
    }
    painter.Text("°C", plot.X - 4 * scale, plot.Y - 9 * scale, StringAlignment::StringAlignmentFar,
                 StringAlignment::StringAlignmentFar);
    // The time labels under their marks, inside the plot, none touching another.
    const auto times = TimeTicks(shown.From, shown.To, shown.Period);
    std::vector<double> centres, widths;
    for (const AxisTick& tick : times) {
        const float x = frame.X(static_cast<UtcSeconds>(tick.Value));
        graphics.DrawLine(&grid, x, plot.Y, x, plot.GetBottom());
        centres.push_back(x);
        widths.push_back(painter.Width(tick.Label));
    }
    // An empty place leaves its label out; a kept place is the label's left edge, hence near
    // alignment when drawing.
    const auto places = LabelPlaces(centres, widths, plot.X, plot.GetRight(), kLabelGap * scale);
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (places[i]) {
            painter.Text(times[i].Label, static_cast<float>(*places[i]),
                         plot.GetBottom() + 3 * scale, StringAlignment::StringAlignmentNear,
                         StringAlignment::StringAlignmentNear);
        }
    }
    graphics.DrawLine(&axis, plot.X, plot.Y, plot.X, plot.GetBottom());
    graphics.DrawLine(&axis, plot.X, plot.GetBottom(), plot.GetRight(), plot.GetBottom());

    // Lines, marks and the readout stay inside the plot; the clip is lifted before the names below
    // it are drawn.
    graphics.SetClip(plot);
    Gdiplus::Pen line(Argb(look.Line), 2.0f * scale);
    line.SetLineJoin(Gdiplus::LineJoinRound);
    Gdiplus::SolidBrush dot(Argb(look.Line));
    for (const std::vector<Point>& segment : shown.Data.Segments) {
        if (segment.size() == 1) {
            const float r = 2.5f * scale;
            graphics.FillEllipse(&dot, frame.X(segment[0].T) - r, frame.Y(segment[0].V) - r, 2 * r,
                                 2 * r);
            continue;
        }
        std::vector<Gdiplus::PointF> points;
        points.reserve(segment.size());
        for (const Point& p : segment) {
            points.emplace_back(frame.X(p.T), frame.Y(p.V));
        }
        graphics.DrawLines(&line, points.data(), static_cast<INT>(points.size()));
    }
    // Marks are drawn only when both extremes exist.
    if (shown.Data.Min && shown.Data.Max) {
        painter.Mark(frame.X(shown.Data.Min->T), frame.Y(shown.Data.Min->V), kMinMarkColor, 5.5f);
        painter.Mark(frame.X(shown.Data.Max->T), frame.Y(shown.Data.Max->V), kMaxMarkColor, 5.5f);
    }
    if (pointer) {
        const float x = frame.X(pointer->T);
        const float y = frame.Y(pointer->V);
        Gdiplus::Pen cross(Argb(look.Text, 140), 1.0f);
        graphics.DrawLine(&cross, x, plot.Y, x, plot.GetBottom());
        painter.Mark(x, y, look.Line, 4.0f);
        const std::string text = HoverText(*pointer);
        const SIZE box = ChartTextSize(graphics, text, 11.0f * scale, false);
        const auto width = static_cast<float>(box.cx);
        // The readout starts 6 px right of the pointer but is pulled back to end 2 px inside the
        // plot: x 780, plot right 782, text 100 wide gives 680 at scale 1.
        const float left = std::min(x + 6 * scale, plot.GetRight() - width - 2 * scale);
        Gdiplus::SolidBrush label(Argb(look.Back, 230));
        graphics.FillRectangle(&label, left, plot.Y + 2 * scale, width, static_cast<float>(box.cy));
        painter.Text(text, left, plot.Y + 2 * scale, StringAlignment::StringAlignmentNear,
                     StringAlignment::StringAlignmentNear);
    }
    graphics.ResetClip();

    // The extremes' names, each after a mark of its colour.
    float x = plot.X;
    const float y = plot.GetBottom() + 30 * scale;
    // Each name advances x by its mark's room, the gap and its own width.
    for (const ExtremeName& name : ExtremeNames(shown.Data)) {
        painter.Mark(x + 5 * scale, y, name.Maximum ? kMaxMarkColor : kMinMarkColor, 4.5f);
        painter.Text(name.Text, x + kNameMark * scale, y, StringAlignment::StringAlignmentNear,
                     StringAlignment::StringAlignmentCenter);
        x += (kNameMark + kNameGap) * scale + painter.Width(name.Text);
    }
}

// Same advance as the names in PaintChart, plus the side margins; only widths matter, so default
// colours serve. Example at scale 1: names 100 and 120 px give 2 × 28 + 220 + 64 = 340.
int ChartWidthForNames(Gdiplus::Graphics& graphics, const ShownPeriod& shown, float scale) {
    Painter painter(graphics, ChartLook{}, scale);
    float width = 0;
    for (const ExtremeName& name : ExtremeNames(shown.Data)) {
        width += (kNameMark + kNameGap) * scale + painter.Width(name.Text);
    }
    return width > 0 ? static_cast<int>(std::ceil((kLeft + kRight) * scale + width)) : 0;
}

}  // namespace norvela
