#pragma once
// The tooltips of one window: a tooltip control with one tool per rectangle.

#include <windows.h>

#include <string>

namespace norvela {

class ToolTips {
public:
    // Creates the tooltip control for window.
    void Create(HWND window, HINSTANCE instance);
    void Add(UINT id, const RECT& rect, const std::wstring& text);
    void SetText(UINT id, const std::wstring& text);
    void SetRect(UINT id, const RECT& rect);

private:
    HWND window_ = nullptr;
    HWND tip_ = nullptr;
};

}  // namespace norvela
