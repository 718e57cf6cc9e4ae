#pragma once
// A face of the main window that only records: window places and visibility as a window
// system would keep them, the menu as painted, and every message window asked for.

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/core/MainWindowView.h"
#include "tests/support/FakeClient.h"

namespace norvela::testing {

class FakeMainWindowView final : public RecordingView<MainWindowView> {
public:
    double twipsPerPixel = 15;
    int dragDistance = 4;
    bool trayAvailable = true;
    bool placesKnown = true;  // false: a native Wayland window

    std::string caption;
    ScreenPoint places[2];
    bool visible[2] = {false, false};    // Full, Compact
    std::pair<int, int> temperatureBox;  // left, width
    MainWindowColors colors;
    int transparency = -1;
    PopUpMenuLook menu;
    int menusOpened = 0;
    bool trayIcon = false;
    std::vector<TemperWindow> dragged;
    std::vector<std::pair<std::string, std::string>> messages;
    int optionsShown = 0;
    // "История…": the history each time, its scheme's name and the correction.
    std::vector<std::tuple<HistoryFeature*, std::string, double>> historyShown;
    int historyRecorded = 0;
    std::vector<std::pair<std::string, std::string>> trayNotices;
    int started = 0;
    int finished = 0;
    // What happens while a modal window is open (the user, a signal, log-out).
    std::function<void()> whileOptionsOpen;
    std::function<void()> whileMessageOpen;
    // Called as the tray icon is added or removed (the order of the shutdown's steps).
    std::function<void(bool)> onTrayIcon;

    double TwipsPerPixel() const override { return twipsPerPixel; }
    int DragDistance() const override { return dragDistance; }
    bool TrayAvailable() const override { return trayAvailable; }
    void SetCaption(const std::string& text) override { caption = text; }
    ScreenPoint WindowPlace(TemperWindow window) const override { return places[Index(window)]; }
    bool WindowPlacesKnown() const override { return placesKnown; }
    void MoveWindow(TemperWindow window, ScreenPoint place) override {
        places[Index(window)] = place;
    }
    bool IsShown(TemperWindow window) const override { return visible[Index(window)]; }
    void ShowOnTop(TemperWindow window) override { visible[Index(window)] = true; }
    void Hide(TemperWindow window) override { visible[Index(window)] = false; }
    void DragWindow(TemperWindow window) override { dragged.push_back(window); }
    void SetTemperatureBox(int left, int width) override { temperatureBox = {left, width}; }
    void PaintColors(const MainWindowColors& c) override { colors = c; }
    void SetTransparency(int level) override { transparency = level; }
    void PaintMenu(const PopUpMenuLook& look) override { menu = look; }
    void OpenMenu() override { ++menusOpened; }
    void SetTrayIcon(bool added) override {
        trayIcon = added;
        if (onTrayIcon) {
            onTrayIcon(added);
        }
    }
    void ShowCriticalMessage(const std::string& title, const std::string& text) override {
        messages.emplace_back(title, text);
        if (whileMessageOpen) {
            whileMessageOpen();
        }
    }
    void ShowOptions() override {
        ++optionsShown;
        if (whileOptionsOpen) {
            whileOptionsOpen();
        }
    }
    void ShowHistory(HistoryFeature& history, const ColorScheme& scheme,
                     double correction) override {
        historyShown.emplace_back(&history, scheme.CSN, correction);
    }
    void HistoryRecorded() override { ++historyRecorded; }
    void ShowTrayNotice(const std::string& title, const std::string& text) override {
        trayNotices.emplace_back(title, text);
    }
    void Started() override { ++started; }
    void Finished() override { ++finished; }

private:
    static int Index(TemperWindow window) { return static_cast<int>(window); }
};

}  // namespace norvela::testing
