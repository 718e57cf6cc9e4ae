/*
 * Wraps one tooltip control for a window. Create must run first; Add then registers a tool under
 * an id for a rectangle of the window, and SetText and SetRect change that tool later. Each
 * message names its tool by window and id, as Tool fills them.
 */
#include "client/win/ToolTips.h"

#include <commctrl.h>

namespace norvela {

namespace {

TTTOOLINFOW Tool(HWND window, UINT id) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    return tool;
}

}  // namespace

void ToolTips::Create(HWND window, HINSTANCE instance) {
    window_ = window;
    // TTS_ALWAYSTIP shows tips even while the window is not active.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                           nullptr, instance, nullptr);
    // A maximum width makes longer tips wrap onto several lines.
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void ToolTips::Add(UINT id, const RECT& rect, const std::wstring& text) {
    TTTOOLINFOW tool = Tool(window_, id);
    // TTF_SUBCLASS lets the control watch the window's mouse messages itself, so nothing relays
    // them.
    tool.uFlags = TTF_SUBCLASS;
    tool.rect = rect;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ToolTips::SetText(UINT id, const std::wstring& text) {
    TTTOOLINFOW tool = Tool(window_, id);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ToolTips::SetRect(UINT id, const RECT& rect) {
    TTTOOLINFOW tool = Tool(window_, id);
    tool.rect = rect;
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace norvela
