#pragma once
// The notice window on Win32: the announcement, the version built from digit pictures
// and a scrolling line, brought to life by two timers (tmrTimer(0) and tmrTimer(1)). A
// layered, topmost tool window, so it stays out of the taskbar; every control is drawn
// by the window itself, in the layer order of the controls.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "notice/core/NoticeAnimation.h"
#include "notice/core/NoticeLayout.h"
#include "notice/win/Pictures.h"

namespace norvela {

class frmBrisnel {
public:
    // Load: the window with its controls and both timers started; shown by Show().
    explicit frmBrisnel(VersionDigits VerCif, NoticeAnimation::Random random = {},
                        long long countdown = kCountdownStart);
    frmBrisnel(const frmBrisnel&) = delete;
    frmBrisnel& operator=(const frmBrisnel&) = delete;
    ~frmBrisnel();

    HWND Handle() const { return hwnd_; }
    void Show();

    // The Timer event of tmrTimer(index); any index but 0 and 1 does nothing.
    void TimerTick(int index);

    // Runs once the window has been unloaded (the program ends there).
    std::function<void()> Unloaded;
    bool IsUnloaded() const { return unloading_; }

    // What the window shows, for the tests.
    const std::wstring& LineCaption() const { return caption_; }
    bool TextShown() const { return textShown_; }
    bool PointShown() const { return pointShown_; }
    int Backdrop() const { return backdrop_; }              // imgPic index, -1 while none
    int GlyphAt(int place) const;                           // imgCif index, -1 while none
    int AnimationIntervalMs() const { return interval1_; }  // 0 once tmrTimer(1) is gone
    const Picture& DigitPicture(int n) const { return imgCif_[static_cast<std::size_t>(n)]; }
    const Picture& BackdropPicture(int k) const { return imgPic_[static_cast<std::size_t>(k)]; }
    const Picture& TextPicture() const { return imgText_; }
    const Picture& PointPicture() const { return imgTochka_; }
    int Px(int twips) const;
    // The announcement's tool tip where the mouse is at client pixel (x, y); nullptr
    // where the announcement is hidden or another control lies above it.
    const wchar_t* ToolTipAt(int x, int y) const;

    // The client area as drawn, 0x00RRGGBB per pixel, rows from the top.
    std::vector<std::uint32_t> Render() const;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc) const;
    RECT PixelRect(const TwipsRect& twips) const;
    void StartAnimationTimer(int intervalMs);
    void Unload();
    void AddToolTip();

    NoticeAnimation anim_;
    double twipsPerPixel_ = 15.0;
    HWND hwnd_ = nullptr;
    HWND toolTip_ = nullptr;
    HFONT lineFont_ = nullptr;

    Picture imgText_;
    Picture imgTochka_;
    std::array<Picture, 10> imgCif_;
    std::array<Picture, kBackdropCount> imgPic_;

    std::wstring caption_;
    std::wstring toolTipText_;
    bool textShown_ = false;
    bool pointShown_ = false;
    int backdrop_ = -1;
    std::array<int, 3> glyphs_{-1, -1, -1};
    int interval1_ = 0;
    bool unloading_ = false;
};

}  // namespace norvela
