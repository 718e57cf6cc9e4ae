#pragma once
// Mouse activity on the tray icon turned into the main window's two actions: a left
// press shows or hides the current window, a right release opens the pop-up menu.
// Activity that arrives while one of those actions runs (the menu is open) is dropped.

#include <functional>

namespace norvela {

// Mouse message numbers of the icon.
inline constexpr int kTrayMouseMove = 512;
inline constexpr int kTrayLeftButtonDown = 513;
inline constexpr int kTrayLeftButtonUp = 514;
inline constexpr int kTrayLeftDoubleClick = 515;
inline constexpr int kTrayRightButtonDown = 516;
inline constexpr int kTrayRightButtonUp = 517;
inline constexpr int kTrayMiddleButtonDown = 519;

class TrayMouse {
public:
    struct Actions {
        std::function<void()> showHide;   // mnuPopUpShow_Click
        std::function<void()> popUpMenu;  // SetTemperFormat
    };

    explicit TrayMouse(Actions actions) : actions_(std::move(actions)) {}

    // One mouse message on the icon.
    void TrayMouseEvent(int message);
    int LastMessage() const { return lastMessage_; }

private:
    Actions actions_;
    bool busy_ = false;
    int lastMessage_ = 0;
};

}  // namespace norvela
