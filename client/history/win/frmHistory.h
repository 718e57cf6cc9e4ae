#pragma once
// The history window on Windows: today's figures in the header, the four periods as
// buttons, the chart (HistoryChart) with the reading under the pointer, what is wrong with
// the history below it, the history options, and the export of the shown period as CSV
// through the Save As dialog. Follows the density of the screen it is on (per-monitor DPI).

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryView.h"
#include "client/history/win/HistoryChart.h"
#include "client/settings/core/ColorScheme.h"

namespace norvela {

class frmHistory {
public:
    // Controls of the options, by their child window id.
    enum ControlId : int {
        kTrayTipTodayId = 120,
        kStaleTrayId,
        kFrostAlertId,
        kFrostLevelId,  // the edit field; its arrows follow it
        kHeatAlertId,
        kHeatLevelId,
    };

    // Shows options.ChartPeriod and the options in their controls.
    frmHistory(HistorySources sources, const HistoryOptions& options, HWND owner = nullptr);
    ~frmHistory();
    frmHistory(const frmHistory&) = delete;
    frmHistory& operator=(const frmHistory&) = delete;

    // The look of the current colour scheme.
    void ApplyScheme(const ColorScheme& scheme);
    // Added to every value shown (the user's correction).
    void SetCorrection(double correction) { correction_ = correction; }
    // The options in their controls (stored elsewhere meanwhile); the period is left alone.
    void ShowOptions(const HistoryOptions& options);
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

    // The user picked another period or changed an option: all the options as shown.
    std::function<void(const HistoryOptions& options)> optionsChanged;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    float Scale() const { return static_cast<float>(dpi_) / 96.0f; }
    int Px(int dips) const { return MulDiv(dips, static_cast<int>(dpi_), 96); }
    void CreateFonts();
    void Layout();
    // The least client width that shows the controls and the extremes' names whole.
    int MinimumClientWidth() const;
    void Paint(HDC dc);
    void PointerAt(int x, int y);
    void ChooseExportFile();
    HWND Child(int id) const { return GetDlgItem(hwnd_, id); }
    // A control of the options changed (WM_COMMAND of `id`).
    void OptionEdited(int id, int code);
    // An arrow of a level field: `delta` steps.
    void StepLevel(int editId, int delta);
    void ShowLevel(int editId, double level);
    void OptionsChanged();

    GdiplusSession gdiplus_;
    HistorySources sources_;
    HWND hwnd_ = nullptr;
    std::array<HWND, 4> periodButtons_{};
    HWND exportButton_ = nullptr;
    std::array<HWND, 2> levelArrows_{}, levelUnits_{};
    HFONT font_ = nullptr;
    HBRUSH backBrush_ = nullptr;
    HistoryOptions options_;
    bool showingLevel_ = false;  // the window itself writes a level field
    UINT dpi_ = 96;
    ChartLook look_;
    double correction_ = 0;
    ShownPeriod shown_;
    std::optional<Point> pointer_;
    std::string exportError_;
    bool tracking_ = false;
};

}  // namespace norvela
