/*
 * Builds and runs the notice window: the constructor decodes every picture from the module's
 * resources, creates the line font and the window, and starts both timers. WindowProc finds the
 * object through GWLP_USERDATA and hands messages to OnMessage, which passes timer ticks to
 * TimerTick. Tick 0 advances the countdown and the line's caption; tick 1 applies one animation
 * effect to the shown-state fields, and Paint draws from those fields alone, on screen through a
 * back buffer or into a DIB for Render. Unload stops the timers, hides the window and calls
 * Unloaded.
 */
#include "notice/win/frmBrisnel.h"

#include <commctrl.h>

#include <stdexcept>

#include "common/core/LibToolMath.h"
#include "common/win/LibTool.h"
#include "common/win/WideText.h"
#include "notice/win/BrisnelArt.h"

namespace norvela {

namespace {

constexpr wchar_t kClassName[] = L"frmBrisnel";
// The ids are the tmrTimer index plus one; OnMessage maps them back to 0 and 1.
constexpr UINT_PTR kTimerId0 = 1;  // tmrTimer(0)
constexpr UINT_PTR kTimerId1 = 2;  // tmrTimer(1)

// Code points above 0xFFFF become surrogate pairs: U+1F600 minus 0x10000 is 0xF600, whose top ten
// bits 0x3D and low ten bits 0x200 give 0xD83D and 0xDE00.
std::wstring ToUtf16(const std::u32string& text) {
    std::wstring result;
    for (const char32_t c : text) {
        if (c > 0xFFFF) {
            result += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            result += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result += static_cast<wchar_t>(c);
        }
    }
    return result;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK for the announcement's
    // double-click.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly when it is registered already
}

}  // namespace

frmBrisnel::frmBrisnel(VersionDigits VerCif, NoticeAnimation::Random random, long long countdown)
    : anim_(VerCif, std::move(random), countdown), toolTipText_(Widen(kImgTextToolTip)) {
    // Every picture is loaded before the window exists, so a missing or undecodable one throws out
    // of the constructor with no window created.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    imgText_ = Picture::FromResource(instance, BRISNEL_ART_TEXT);
    imgTochka_ = Picture::FromResource(instance, BRISNEL_ART_TOCHKA);
    for (int n = 0; n < 10; ++n) {
        imgCif_[static_cast<std::size_t>(n)] =
            Picture::FromResource(instance, BRISNEL_ART_CIF0 + n);
    }
    for (int k = 0; k < kBackdropCount; ++k) {
        imgPic_[static_cast<std::size_t>(k)] =
            Picture::FromResource(instance, BRISNEL_ART_PIC0 + k);
    }

    // Set before anything is measured, as the font height and window size below go through it:
    // 9.75 pt is 195 twips, 13 pixels at 15 twips per pixel, passed negative so it is the
    // character height.
    twipsPerPixel_ = ScreenTwipsPerPixel();
    // The design's "MS Sans Serif" 9.75 pt bold, Cyrillic character set, as its TrueType
    // twin: the raster face is drawn blocky or replaced at 125 % and more.
    lineFont_ =
        CreateFontW(-TwipsToPixels(kLineFontPoints * 20.0, twipsPerPixel_), 0, 0, 0, FW_BOLD, FALSE,
                    FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Microsoft Sans Serif");

    // A fixed tool window (small title bar, close button only), empty caption, out of the
    // taskbar, topmost, layered and fully opaque.
    RegisterWindowClass(instance, &WindowProc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED;
    RECT frame{0, 0, Px(kNoticeClientWidthTwips), Px(kNoticeClientHeightTwips)};
    // Grows the wanted client rectangle by the caption and borders, so the client area ends up
    // exactly the design's size.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // this travels as the creation parameter; WindowProc stores it on WM_NCCREATE, so hwnd_ and
    // message routing work before CreateWindowExW returns.
    hwnd_ = CreateWindowExW(exStyle, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            instance, this);
    if (hwnd_ == nullptr) {
        throw std::runtime_error("cannot create the notice window (error " +
                                 std::to_string(GetLastError()) + ")");
    }
    // A layered window shows nothing until its attributes are set; alpha 255 keeps it fully
    // opaque.
    SetLayeredWindowAttributes(hwnd_, 0, 255, LWA_ALPHA);

    SetTimer(hwnd_, kTimerId0, kScrollIntervalMs, nullptr);
    // Starts at kAnimFirstIntervalMs until a SetBackdrop effect restarts it at kAnimIntervalMs.
    StartAnimationTimer(kAnimFirstIntervalMs);
}

frmBrisnel::~frmBrisnel() {
    if (hwnd_ != nullptr) {
        // Cleared first, so messages sent while the window is destroyed go to DefWindowProcW
        // rather than to this object being torn down.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (lineFont_ != nullptr) {
        DeleteObject(lineFont_);
    }
}

void frmBrisnel::Show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
}

int frmBrisnel::Px(int twips) const {
    return TwipsToPixels(twips, twipsPerPixel_);
}

// Each edge is converted on its own, with right and bottom as the converted left or top plus the
// converted size.
RECT frmBrisnel::PixelRect(const TwipsRect& twips) const {
    const int left = Px(twips.left);
    const int top = Px(twips.top);
    return {left, top, left + Px(twips.width), top + Px(twips.height)};
}

const wchar_t* frmBrisnel::ToolTipAt(int x, int y) const {
    // NoticeControlAt names the topmost control under the point, given which layers are shown; the
    // tip is offered only when that is the announcement.
    const bool onText =
        NoticeControlAt(x, y, twipsPerPixel_, textShown_, pointShown_) == NoticeControl::imgText;
    return onText ? toolTipText_.c_str() : nullptr;
}

int frmBrisnel::GlyphAt(int place) const {
    return glyphs_[static_cast<std::size_t>(place)];
}

void frmBrisnel::StartAnimationTimer(int intervalMs) {
    // interval1_ also serves as the flag that tmrTimer(1) exists. SetTimer with an id already in
    // use replaces that timer.
    interval1_ = intervalMs;
    SetTimer(hwnd_, kTimerId1, static_cast<UINT>(intervalMs), nullptr);
}

void frmBrisnel::TimerTick(int index) {
    // WM_TIMER messages already queued can still arrive after Unload; they are dropped here.
    if (unloading_) {
        return;
    }
    if (index == 0) {
        // True once the countdown has run out: the window closes through the same Unload as a
        // double-click, without updating the caption.
        if (anim_.CountdownTick()) {
            Unload();
            return;
        }
        caption_ = ToUtf16(anim_.Caption());
        const RECT line = PixelRect(kLblBegStrokaRect);
        InvalidateRect(hwnd_, &line, FALSE);
        return;
    }
    // An interval1_ of 0 means RemoveTimer has run, so a tick already queued is ignored.
    if (index != 1 || interval1_ == 0) {
        return;
    }
    const AnimEffect effect = anim_.AnimationTick();
    switch (effect.kind) {
        case AnimEffect::Kind::SetBackdrop:
            // Setting a backdrop restarts tmrTimer(1) at kAnimIntervalMs, replacing the interval
            // it was started with.
            KillTimer(hwnd_, kTimerId1);
            backdrop_ = effect.backdrop;
            StartAnimationTimer(kAnimIntervalMs);
            break;
        case AnimEffect::Kind::ShowText:
            textShown_ = true;
            AddToolTip();
            break;
        case AnimEffect::Kind::ShowDigit:
            glyphs_[static_cast<std::size_t>(effect.place)] = effect.glyph;
            break;
        case AnimEffect::Kind::ShowPoint:
            pointShown_ = true;
            break;
        case AnimEffect::Kind::RemoveTimer:
            KillTimer(hwnd_, kTimerId1);
            interval1_ = 0;
            break;
        case AnimEffect::Kind::Nothing:
            break;
    }
    // Any effect, Nothing included, repaints the whole client area, as effects touch different
    // layers.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void frmBrisnel::AddToolTip() {
    // One tool over the announcement; its text is asked for when the tip is about to show,
    // and is empty where another control lies above the announcement.
    // The tool-tip class comes from the common controls, which must be loaded first.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (toolTip_ == nullptr) {
        return;
    }
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_SUBCLASS lets the tip watch the window's mouse messages itself; LPSTR_TEXTCALLBACKW
    // makes it ask for its text through TTN_GETDISPINFOW, which OnMessage answers with ToolTipAt.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = 1;
    tool.rect = PixelRect(kImgTextRect);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void frmBrisnel::Unload() {
    // QueryUnload, then Unload: nothing ticks once the window is closing.
    unloading_ = true;
    KillTimer(hwnd_, kTimerId0);
    KillTimer(hwnd_, kTimerId1);
    SetTopMost(hwnd_, false);
    ShowWindow(hwnd_, SW_HIDE);
    // Unloaded runs last, once the window is hidden; main uses it to end the message loop.
    if (Unloaded) {
        Unloaded();
    }
}

void frmBrisnel::Paint(HDC dc) const {
    // Layers from the bottom: back colour, the window's picture, the announcement, the
    // digit places, the point, the line.
    const RECT client{0, 0, Px(kNoticeClientWidthTwips), Px(kNoticeClientHeightTwips)};
    HBRUSH back = CreateSolidBrush(kNoticeBackColor);
    // The back colour covers the whole client area, which is why WM_ERASEBKGND can skip erasing.
    FillRect(dc, &client, back);
    DeleteObject(back);
    if (backdrop_ >= 0) {
        imgPic_[static_cast<std::size_t>(backdrop_)].Draw(dc, 0, 0);
    }
    if (textShown_) {
        const RECT place = PixelRect(kImgTextRect);
        imgText_.Draw(dc, place.left, place.top);
    }
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        if (glyphs_[i] >= 0) {
            const RECT place = PixelRect(kImgVerRects[i]);
            imgCif_[static_cast<std::size_t>(glyphs_[i])].Draw(dc, place.left, place.top);
        }
    }
    if (pointShown_) {
        const RECT place = PixelRect(kImgTochkaRect);
        imgTochka_.Draw(dc, place.left, place.top);
    }

    // The line: its back colour inside a single plain border in the text colour.
    RECT line = PixelRect(kLblBegStrokaRect);
    HBRUSH lineBack = CreateSolidBrush(kLineBackColor);
    FillRect(dc, &line, lineBack);
    DeleteObject(lineBack);
    HBRUSH border = CreateSolidBrush(kLineTextColor);
    FrameRect(dc, &line, border);
    DeleteObject(border);
    // Shrinks the rectangle by the one-pixel frame so the text stays inside the border.
    InflateRect(&line, -1, -1);
    HGDIOBJ oldFont = SelectObject(dc, lineFont_);
    SetTextColor(dc, kLineTextColor);
    SetBkMode(dc, TRANSPARENT);
    // DT_VCENTER only takes effect with DT_SINGLELINE; DT_NOPREFIX keeps an ampersand in the
    // caption from turning into an underline.
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &line,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

std::vector<std::uint32_t> frmBrisnel::Render() const {
    const int width = Px(kNoticeClientWidthTwips);
    const int height = Px(kNoticeClientHeightTwips);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Paint(dc);
    // GDI may batch drawing calls, so GdiFlush makes sure every layer is in the bits before they
    // are read.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> result(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : result) {
        // The top byte is cleared, so pixels compare as 0x00RRGGBB whatever GDI left there.
        pixel &= 0x00FFFFFF;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return result;
}

LRESULT CALLBACK frmBrisnel::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the creation parameter; messages arriving before it, such as
    // WM_GETMINMAXINFO, find no object and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* created = static_cast<frmBrisnel*>(create->lpCreateParams);
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* window = reinterpret_cast<frmBrisnel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return window->OnMessage(message, wParam, lParam);
}

LRESULT frmBrisnel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kTimerId0 || wParam == kTimerId1) {
                TimerTick(wParam == kTimerId0 ? 0 : 1);
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // Activate: keep the notice above the other windows.
            if (LOWORD(wParam) != WA_INACTIVE && !unloading_) {
                SetTopMost(hwnd_, true);
            }
            break;
        case WM_LBUTTONDBLCLK: {
            // DblClick of imgText: only where the announcement is shown and on top.
            const int x = static_cast<short>(LOWORD(lParam));
            // Both coordinates are cast through short so positions left of or above the client
            // area stay negative.
            const int y = static_cast<short>(HIWORD(lParam));
            if (DoubleClickCloses(x, y, twipsPerPixel_, textShown_, pointShown_)) {
                Unload();
            }
            return 0;
        }
        case WM_NOTIFY: {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            if (info->hdr.hwndFrom == toolTip_ && info->hdr.code == TTN_GETDISPINFOW) {
                POINT cursor{};
                // The tip asks at show time, so the cursor's current position, converted to client
                // pixels as ToolTipAt expects, decides the text.
                GetCursorPos(&cursor);
                ScreenToClient(hwnd_, &cursor);
                info->lpszText = const_cast<wchar_t*>(ToolTipAt(cursor.x, cursor.y));
                return 0;
            }
            break;
        }
        case WM_CLOSE:
            // The close button: the window unloads like on a double-click.
            if (!unloading_) {
                Unload();
            }
            // Returning 0 without DefWindowProcW leaves the window hidden by Unload rather than
            // destroyed here; the destructor destroys it.
            return 0;
        case WM_ERASEBKGND:
            // Reporting the background as erased avoids a flash; Paint fills every pixel anyway.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd_, &paint);
            // Drawn off screen first, so the layers never flicker.
            RECT client;
            GetClientRect(hwnd_, &client);
            HDC buffer = CreateCompatibleDC(dc);
            // The bitmap matches the window DC; one made from the fresh memory DC would be
            // monochrome.
            HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
            HGDIOBJ old = SelectObject(buffer, bitmap);
            Paint(buffer);
            BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
            SelectObject(buffer, old);
            DeleteObject(bitmap);
            DeleteDC(buffer);
            EndPaint(hwnd_, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace norvela
