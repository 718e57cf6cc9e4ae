#pragma once
// What the main window's rules (MainWindow) ask of a face: the two temperature windows,
// the pop-up menu, the tray icon and the few message windows. Each face (Qt, Win32)
// implements it by drawing and by platform calls only; every decision is MainWindow's.

#include <array>
#include <string>

#include "client/core/ClientView.h"
#include "client/settings/core/ColorScheme.h"

namespace norvela {

class HistoryFeature;

// The caption of the menu item that opens the history window.
inline constexpr char kHistoryMenuCaption[] = "История…";

// The two temperature windows; the values are those of FormView.
enum class TemperWindow { Full = 0, Compact = 1 };

// Where on a temperature window the mouse is.
enum class MouseSpot {
    Body,         // the window, its frames and labels (the compact window has none)
    Temperature,  // a temperature label (all of the compact window)
    Indicator,    // the activity square of the full view
};

enum class MouseButton { Left, Right, Middle };

// A point on the screen, in pixels.
struct ScreenPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The pop-up menu as it must look.
struct PopUpMenuLook {
    std::string ShowCaption;                     // "Скрыть" or "Показать"
    std::array<bool, 2> ViewChecked{};           // "Полный", "Краткий"
    std::array<std::string, 10> FormatCaptions;  // the temperature in each format
    int CheckedFormat = 0;
    bool HistoryEnabled = false;  // "История…": the history is being recorded
    bool operator==(const PopUpMenuLook&) const = default;
};

// Which element of the two windows gets which colour of a scheme.
struct MainWindowColors {
    Color Back = 0;          // both windows and the frames
    Color FrameCaption = 0;  // the caption of the full view's frame
    Color DateBack = 0;      // the date and time boxes
    Color DateText = 0;
    Color Temperature = 0;          // temperature texts, their borders, the degree sign
    std::array<Color, 2> Credit{};  // the credit line and its shadow
    bool operator==(const MainWindowColors&) const = default;
};

class MainWindowView : public ClientView {
public:
    // Twips per pixel of the screen the windows are on (15 at 96 DPI).
    virtual double TwipsPerPixel() const = 0;
    // Pixels the mouse must move with a button down before a window is dragged.
    virtual int DragDistance() const = 0;
    // The desktop has a notification area now (one may appear or go away at any time).
    virtual bool TrayAvailable() const = 0;

    // The caption of the full view.
    virtual void SetCaption(const std::string& caption) = 0;
    // Top-left corner of a window, frame included, in pixels.
    virtual ScreenPoint WindowPlace(TemperWindow window) const = 0;
    // False where the program can neither learn nor choose where its windows stand (a
    // native Wayland window): WindowPlace then says nothing true.
    virtual bool WindowPlacesKnown() const { return true; }
    virtual void MoveWindow(TemperWindow window, ScreenPoint place) = 0;
    virtual bool IsShown(TemperWindow window) const = 0;
    // Shows a window (not minimised) on top of all windows.
    virtual void ShowOnTop(TemperWindow window) = 0;
    // Hides a window (not minimised); it no longer needs to stay on top.
    virtual void Hide(TemperWindow window) = 0;
    // Hands a window to the mouse: it moves with it while the button is down.
    virtual void DragWindow(TemperWindow window) = 0;
    // Both temperature labels are width pixels wide, the compact window 2 more; the full
    // view's label stands left pixels from the left of its frame.
    virtual void SetTemperatureBox(int left, int width) = 0;
    virtual void PaintColors(const MainWindowColors& colors) = 0;
    // Transparency level in percent for both windows.
    virtual void SetTransparency(int level) = 0;

    // The menu's captions and check marks.
    virtual void PaintMenu(const PopUpMenuLook& look) = 0;
    // Opens the menu at the mouse position; returns when it has closed.
    virtual void OpenMenu() = 0;

    // Adds or removes the tray icon (once added it shows whenever a notification area
    // appears).
    virtual void SetTrayIcon(bool added) = 0;
    // The one message box of the client (critical icon, OK).
    virtual void ShowCriticalMessage(const std::string& title, const std::string& text) = 0;
    // The options dialog, modal; returns when it has closed.
    virtual void ShowOptions() = 0;
    // "История…": the history window in front, made on first use from the history's
    // WindowSources() and Options() (options changed in it go to its ApplyOptions), drawn
    // in `scheme` with `correction` added to every value, read again.
    virtual void ShowHistory(HistoryFeature& history, const ColorScheme& scheme,
                             double correction) = 0;
    // A new or corrected reading was recorded: a history window on screen reads again.
    virtual void HistoryRecorded() {}
    // A notice at the tray icon (a frost or heat alert), with the system's own sound.
    virtual void ShowTrayNotice(const std::string& title, const std::string& text) = 0;
    // The socket is bound and the tray icon added; polling starts next.
    virtual void Started() {}
    // The shutdown has written everything: the program ends.
    virtual void Finished() = 0;
};

}  // namespace norvela
