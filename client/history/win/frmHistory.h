#pragma once
// The history window on Windows: today's figures in the header, the four periods as
// buttons, the chart (HistoryChart) with the reading under the pointer, what is wrong with
// the history below it, and the export of the shown period as CSV through the Save As
// dialog. Follows the density of the screen it is on (per-monitor DPI).

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "client/history/core/HistoryView.h"
#include "client/history/win/HistoryChart.h"
#include "client/settings/core/ColorScheme.h"

namespace norvela {

class frmHistory {
public:
    frmHistory(HistorySources sources, int period, HWND owner = nullptr);
    ~frmHistory();
    frmHistory(const frmHistory&) = delete;
    frmHistory& operator=(const frmHistory&) = delete;

    // The look of the current colour scheme.
    void ApplyScheme(const ColorScheme& scheme);
    // Added to every value shown (the user's correction).
    void SetCorrection(double correction) { correction_ = correction; }
    // Reads the period (index into kChartPeriodDays) ending now and draws it.
    void LoadPeriod(int period);
    void Reload() { LoadPeriod(shown_.Period); }
    // Shows the window in front.
    void Show();
    // Writes the shown period to a CSV file (UTF-8 with a byte order mark); on failure
    // returns the reason.
    std::optional<std::string> ExportCsv(const std::wstring& path);

    HWND Handle() const { return hwnd_; }
    const ShownPeriod& Shown() const { return shown_; }
    // The reading under the pointer, if any.
    const std::optional<Point>& Pointer() const { return pointer_; }
    // The client rectangle the chart is drawn in.
    RECT ChartArea() const;

    // The user picked another period.
    std::function<void(int period)> periodChosen;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    float Scale() const { return static_cast<float>(dpi_) / 96.0f; }
    int Px(int dips) const { return MulDiv(dips, static_cast<int>(dpi_), 96); }
    void CreateFonts();
    void Layout();
    void Paint(HDC dc);
    void PointerAt(int x, int y);
    void ChooseExportFile();

    GdiplusSession gdiplus_;
    HistorySources sources_;
    HWND hwnd_ = nullptr;
    std::array<HWND, 4> periodButtons_{};
    HWND exportButton_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    ChartLook look_;
    double correction_ = 0;
    ShownPeriod shown_;
    std::optional<Point> pointer_;
    std::string exportError_;
    bool tracking_ = false;
};

}  // namespace norvela
