#pragma once
// The full view and the client's main window on Win32: it holds the main window's rules
// (MainWindow), the compact view, the pop-up menu and the tray icon, paints what the
// rules decide and forwards the user's actions to them. Both windows are owned by a
// hidden top-level window, which keeps them out of the taskbar and receives the tray
// icon's messages, "TaskbarCreated" and the end of the session.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/core/MainWindow.h"
#include "client/history/win/frmHistory.h"
#include "client/tray/win/DigitalIcon.h"
#include "client/tray/win/TrayIcon.h"
#include "client/win/MainWindowLook.h"
#include "client/win/PopUpMenu.h"
#include "client/win/ToolTips.h"

namespace norvela {

// Window class names (tests and tools find the windows by them).
inline constexpr wchar_t kOwnerClass[] = L"Norvela.Owner";
inline constexpr wchar_t kMainClass[] = L"Norvela.frmMain";
inline constexpr wchar_t kCompactClass[] = L"Norvela.frmWinTemper";

class frmMain final : private MainWindowView {
public:
    struct Platform {
        MainWindow::Services services;
        // Shows the bind-failure message box (title, text).
        std::function<void(const std::string&, const std::string&)> showCriticalMessage;
        // Shows the options dialog modally; empty while there is none.
        std::function<void(frmMain&)> showOptions;
    };

    explicit frmMain(const Platform& platform);
    ~frmMain() override;
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // The start-up sequence. False when the program must end at once (see ExitStatus).
    bool Load() { return rules_->Load() == StartResult::Running; }
    int ExitStatus() const { return rules_->ExitStatus(); }
    // Every way of ending runs it; it ends the message loop once everything is written.
    void Shutdown() { rules_->Shutdown(); }
    bool IsShutDown() const { return rules_->IsShutDown(); }
    // Runs a command of the pop-up menu.
    void MenuCommand(UINT command);

    // The rules, under the names of the main window's public methods.
    MainWindow& Rules() { return *rules_; }
    ClientState& State() { return rules_->State(); }
    void SetViewMode(int view, bool keepPositions) { rules_->SetViewMode(view, keepPositions); }
    void mnuPopUpShow_Click() { rules_->mnuPopUpShow_Click(); }

    HWND Window() const { return hwnd_; }
    HWND CompactWindow() const { return compact_; }
    HWND OwnerWindow() const { return owner_; }
    UINT Dpi() const { return dpi_; }
    HMENU PopUp() const { return menu_.Handle(); }
    TrayIcon& Tray() { return *tray_; }
    // The history window, once "История…" made it.
    frmHistory* HistoryWindow() const { return history_.get(); }
    const PaintedLabel& TemperatureLabel() const { return look_.lblTemper; }
    const PaintedLabel& CompactTemperatureLabel() const { return look_.compactTemper; }

private:
    // ClientView.
    void SetIndicatorTip(const std::string& tip) override;
    void SetIndicatorColor(Color color) override;
    void ShowMeasurementTexts(const std::string& date, const std::string& time) override;
    void ShowTemperature(const TemperatureDisplay& display) override;
    void ShowAge(const std::string& text, Color color) override;
    void RefreshTrayIcon() override;
    // MainWindowView.
    double TwipsPerPixel() const override;
    int DragDistance() const override;
    bool TrayAvailable() const override { return true; }  // Windows always has one
    void SetCaption(const std::string& caption) override;
    ScreenPoint WindowPlace(TemperWindow window) const override;
    void MoveWindow(TemperWindow window, ScreenPoint place) override;
    bool IsShown(TemperWindow window) const override;
    void ShowOnTop(TemperWindow window) override;
    void Hide(TemperWindow window) override;
    void DragWindow(TemperWindow window) override;
    void SetTemperatureBox(int left, int width) override;
    void PaintColors(const MainWindowColors& colors) override;
    void SetTransparency(int level) override;
    void PaintMenu(const PopUpMenuLook& look) override;
    void OpenMenu() override;
    void SetTrayIcon(bool added) override;
    void ShowCriticalMessage(const std::string& title, const std::string& text) override;
    void ShowOptions() override;
    void ShowHistory(HistoryFeature& history, const ColorScheme& scheme,
                     double correction) override;
    void HistoryRecorded() override;
    void ShowTrayNotice(const std::string& title, const std::string& text) override;
    void Finished() override;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateWindows();
    void AddToolTips();
    // Sizes, places and faces of the design at the current DPI.
    void Layout();
    HWND Handle(TemperWindow window) const {
        return window == TemperWindow::Full ? hwnd_ : compact_;
    }
    int Px(double twips) const;
    void Invalidate();

    Platform platform_;
    HINSTANCE instance_;
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
    HWND compact_ = nullptr;
    ToolTips tips_;
    ToolTips compactTips_;
    PopUpMenu menu_;
    HICON programIcon_ = nullptr;
    UINT taskbarCreated_ = 0;
    UINT dpi_ = 96;
    std::optional<MainWindow> rules_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<TrayPicture> trayPicture_;
    std::unique_ptr<frmHistory> history_;

    MainWindowLook look_;
};

}  // namespace norvela
