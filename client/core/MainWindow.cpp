#include "client/core/MainWindow.h"

#include <cstdlib>

#include "client/core/DisplayFormat.h"
#include "client/core/Providers.h"
#include "client/history/core/HistoryFeature.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsLoad.h"
#include "common/core/Exchange.h"
#include "common/core/LibToolMath.h"
#include "common/core/Version.h"

namespace norvela {

namespace {

// Offsets of the compact window from the full window, in pixels: they put it over the
// place where the full view shows its temperature.
constexpr int kViewDx = 12;
constexpr int kViewDy = 71;
// Width of the frame around the full view's temperature label, in twips.
constexpr double kTemperFrameWidth = 1875;
// The table of label widths counts pixels at 96 DPI, 15 twips each.
constexpr double kDesignTwipsPerPixel = 15;

constexpr char kShowCaption[] = "Показать";
constexpr char kHideCaption[] = "Скрыть";

}  // namespace

MainWindowColors SchemeColors(const ColorScheme& scheme) {
    return MainWindowColors{scheme.CSF,  scheme.CSNa, scheme.CSDB,
                            scheme.CSDF, scheme.CST,  scheme.CSL};
}

MainWindow::MainWindow(const Services& services, MainWindowView& view)
    : services_(services),
      view_(view),
      core_(state_,
            ClientCore::Services{services_.clock, services_.timers, services_.socket, *this,
                                 services_.launcher, services_.store},
            services_.rebindOnError) {
    // The caption of the toggle is "Скрыть" at start, whatever Visible says.
    menu_.ShowCaption = kHideCaption;
}

MainWindow::~MainWindow() = default;

int MainWindow::Px(double twips) const {
    return TwipsToPixels(twips, view_.TwipsPerPixel());
}

TemperWindow MainWindow::CurrentWindow() const {
    return state_.FormView != 0 ? TemperWindow::Compact : TemperWindow::Full;
}

StartResult MainWindow::Load() {
    ShowVersionAndBuildRequest();
    ReadSettings();
    FitTemperatureWidth();
    ApplyStoredScheme();
    PlaceStoredView();
    if (!AskProviderOnFirstRun()) {
        return StartResult::Ended;
    }
    if (!BindSocket()) {
        return StartResult::Failed;
    }
    StartPollingAndShow();
    return StartResult::Running;
}

void MainWindow::ShowVersionAndBuildRequest() {
    view_.SetCaption("(ver " + VersionText(kClientMajor, kClientMinor) + ")");
    state_.RequestText = BuildRequestText(services_.buildTag, kClientMajor, kClientMinor);
}

void MainWindow::ReadSettings() {
    InitBuiltInSchemes(state_);
    state_.AppFolder = services_.appFolder;
    state_.Providers = BuildProviderTable();
    ReadStartupSettings(state_, services_.store,
                        services_.launcher.FileExists(core_.Version().NoticeProgramPath()));
    view_.ShowMeasurementTexts(state_.DateText, state_.TimeText);
    if (!view_.TrayAvailable()) {
        state_.Visible = 1;  // without a notification area a hidden window could not come back
    }
}

void MainWindow::ApplyStoredScheme() {
    if (state_.DefCScheme >= 0 &&
        static_cast<std::size_t>(state_.DefCScheme) < state_.Schemes.size()) {
        ApplySchemeToMain(state_.Schemes[static_cast<std::size_t>(state_.DefCScheme)]);
    }
}

void MainWindow::SystemColorsChanged() {
    if (!shutDown_) {
        ApplyStoredScheme();
        RefreshTrayIcon();
    }
}

void MainWindow::PlaceStoredView() {
    // Read and written with one density, the one of the start: a window on a screen of
    // another density at shutdown written in that screen's twips would come back at
    // this one's, off every screen (x=5000 at 100 % written as 75000 twips, read at
    // 150 % as x=7500).
    placeTwips_ = view_.TwipsPerPixel();
    view_.MoveWindow(CurrentWindow(), {TwipsToPixels(state_.Left, placeTwips_),
                                       TwipsToPixels(state_.Top, placeTwips_)});
    SetViewMode(state_.FormView, true);
}

bool MainWindow::AskProviderOnFirstRun() {
    if (!ReadProvider(state_, services_.store)) {
        return true;
    }
    // The guess never ends the program: without a local address it takes provider 0.
    std::string localIP;
    try {
        localIP = services_.socket.LocalIP();
    } catch (const SocketFailure&) {
    }
    state_.NumIP = ProviderFromLocalIP(localIP);
    view_.ShowOptions();
    return !shutDown_;
}

bool MainWindow::BindSocket() {
    try {
        core_.BindSocket();
        return true;
    } catch (const SocketFailure& failure) {
        // Ends without saving anything, also when the program is told to end while the
        // message is on screen.
        shutDown_ = true;
        startFailed_ = true;
        core_.Stop();
        const BindFailureMessage message = BindFailureText(failure.Number(), failure.what());
        view_.ShowCriticalMessage(message.Title, message.Text);
        return false;
    }
}

void MainWindow::StartPollingAndShow() {
    // Also when there is no notification area yet: the icon shows up as soon as one appears.
    view_.SetTrayIcon(true);
    view_.Started();
    StartHistory();
    core_.StartPolling();
    ReadFormTrans(state_, services_.store);
    ApplyTransparency(state_.FormTrans);
}

void MainWindow::StartHistory() {
    if (services_.historyPath.empty()) {
        return;
    }
    // Each hook is quiet after the shutdown (the history's stale timer runs on).
    const auto live = [this](auto act) {
        return [this, act](const auto&... args) {
            if (!shutDown_) {
                act(args...);
            }
        };
    };
    history_ = std::make_unique<HistoryFeature>(
        state_, services_.store, services_.clock, services_.timers, services_.historyPath,
        HistoryFeature::Hooks{live([this] { RefreshTemperature(); }),
                              live([this] { RefreshTrayIcon(); }),
                              live([this](const std::string& title, const std::string& text) {
                                  view_.ShowTrayNotice(title, text);
                              }),
                              live([this] { view_.HistoryRecorded(); })});
    core_.DataReplyAccepted = [this](const std::string& from) { history_->DataReply(from); };
    menu_.HistoryEnabled = true;
    view_.PaintMenu(menu_);
}

void MainWindow::mnuHistory_Click() {
    if (shutDown_ || !history_) {
        return;
    }
    const auto scheme = static_cast<std::size_t>(state_.DefCScheme);
    view_.ShowHistory(*history_,
                      scheme < state_.Schemes.size() ? state_.Schemes[scheme] : state_.Schemes[0],
                      state_.TCorrect);
}

bool MainWindow::TrayMuted() const {
    return history_ && history_->TrayMuted();
}

void MainWindow::ShowTemperature(const TemperatureDisplay& display) {
    if (!history_) {
        view_.ShowTemperature(display);
        return;
    }
    TemperatureDisplay shown = display;
    shown.TrayTip += history_->TrayTipLine();
    view_.ShowTemperature(shown);
}

void MainWindow::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // The state first: at log-off removing the icon waits on the shell, and the system
    // may end the program meanwhile. The place in the twips it was read with.
    if (view_.WindowPlacesKnown()) {
        const ScreenPoint place = view_.WindowPlace(CurrentWindow());
        const double twips = placeTwips_ > 0 ? placeTwips_ : view_.TwipsPerPixel();
        SaveOnShutdown(state_, services_.store, place.Y * twips, place.X * twips);
    } else {
        // The stored place stays for a run that can apply it.
        SaveOnShutdownWithoutPlace(state_, services_.store);
    }
    view_.SetTrayIcon(false);
    core_.Stop();
    if (history_) {
        history_->Recorder().Flush();  // the last readings before the system may end us
    }
    view_.Hide(TemperWindow::Compact);
    view_.Hide(TemperWindow::Full);
    dragFrom_.reset();
    view_.Finished();
}

void MainWindow::Opros() {
    if (!shutDown_) {
        core_.Opros();
    }
}

void MainWindow::FitTemperatureWidth() {
    const int width = Px(TemperatureLabelWidthPx(state_.TmprFrmt) * kDesignTwipsPerPixel);
    temperLeft_ = (Px(kTemperFrameWidth) - width) / 2;
    view_.SetTemperatureBox(temperLeft_, width);
}

void MainWindow::PrepareFormatMenu() {
    const double t = state_.Temper + state_.TCorrect;
    for (int i = 0; i < kFormatCount; ++i) {
        menu_.FormatCaptions[static_cast<std::size_t>(i)] = FormatTemperature(t, i);
    }
    menu_.CheckedFormat = state_.TmprFrmt;
    view_.PaintMenu(menu_);
}

void MainWindow::SetTemperFormat() {
    if (shutDown_) {
        return;
    }
    PrepareFormatMenu();
    view_.OpenMenu();
}

void MainWindow::ChooseFormat(int index) {
    if (shutDown_) {
        return;
    }
    ChooseTmprFrmt(state_, services_.store, index);
    FitTemperatureWidth();
    RefreshTemperature();
}

void MainWindow::SetViewMode(int view, bool keepPositions) {
    if (shutDown_) {
        return;
    }
    state_.FormView = static_cast<std::int16_t>(view);
    if (view != 0 && view != 1) {
        return;
    }
    const TemperWindow shown = view == 0 ? TemperWindow::Full : TemperWindow::Compact;
    const TemperWindow other = view == 0 ? TemperWindow::Compact : TemperWindow::Full;
    if (!keepPositions) {
        // The temperature stays at about the same place on the screen.
        const int sign = view == 0 ? -1 : 1;
        const ScreenPoint from = view_.WindowPlace(other);
        view_.MoveWindow(shown, {from.X + sign * (temperLeft_ + kViewDx), from.Y + sign * kViewDy});
    }
    if (state_.Visible == 1) {
        view_.ShowOnTop(shown);
    } else {
        view_.Hide(shown);
    }
    view_.Hide(other);
    menu_.ViewChecked = {view == 0, view == 1};
    view_.PaintMenu(menu_);
}

void MainWindow::SetShowCaption(const char* caption) {
    menu_.ShowCaption = caption;
    view_.PaintMenu(menu_);
}

void MainWindow::mnuPopUpShow_Click() {
    if (shutDown_ || (state_.FormView != 0 && state_.FormView != 1)) {
        return;
    }
    const TemperWindow window = CurrentWindow();
    if (!view_.IsShown(window)) {
        view_.ShowOnTop(window);
        state_.Visible = 1;
        SetShowCaption(kHideCaption);
    } else if (window == TemperWindow::Full) {
        HideFullMinimised();             // what minimising leads to
    } else if (view_.TrayAvailable()) {  // else nothing could show it again
        view_.Hide(window);
        state_.Visible = 0;
        SetShowCaption(kShowCaption);
    }
}

void MainWindow::Minimised() {
    if (!shutDown_) {
        HideFullMinimised();
    }
}

void MainWindow::HideFullMinimised() {
    if (!view_.TrayAvailable()) {
        view_.ShowOnTop(TemperWindow::Full);  // without a notification area it stays on screen
        return;
    }
    view_.Hide(TemperWindow::Full);
    state_.Visible = 0;
    SetShowCaption(kShowCaption);
}

void MainWindow::mnuOptions_Click() {
    if (shutDown_) {
        return;
    }
    state_.FirstRun = false;
    view_.ShowOptions();
}

void MainWindow::MouseDown(TemperWindow window, MouseSpot spot, ScreenPoint at) {
    // A press of any button moves the window once the mouse moves with it. Moving it at
    // the press itself would hand the mouse to the system, and neither the double-click
    // that switches views nor the right release that opens the menu would arrive.
    if (!shutDown_ && spot != MouseSpot::Indicator) {
        dragFrom_ = {window, at};
    }
}

void MainWindow::MouseMove(ScreenPoint at, bool buttonDown) {
    if (!dragFrom_ || !buttonDown) {
        return;
    }
    const int distance = view_.DragDistance();
    const ScreenPoint from = dragFrom_->second;
    if (std::abs(at.X - from.X) >= distance || std::abs(at.Y - from.Y) >= distance) {
        const TemperWindow window = dragFrom_->first;
        dragFrom_.reset();
        view_.DragWindow(window);
    }
}

void MainWindow::MouseUp(MouseSpot spot, MouseButton button) {
    dragFrom_.reset();
    if (spot != MouseSpot::Indicator && button == MouseButton::Right) {
        SetTemperFormat();
    }
}

void MainWindow::DoubleClick(TemperWindow window, MouseSpot spot, MouseButton button) {
    if (button != MouseButton::Left) {
        return;
    } else if (spot == MouseSpot::Indicator) {
        Opros();
    } else if (spot == MouseSpot::Temperature) {
        SetViewMode(window == TemperWindow::Full ? 1 : 0, false);
    }
}

void MainWindow::RefreshTrayIcon() {
    view_.RefreshTrayIcon();
}

void MainWindow::ApplyTransparency(int level) {
    view_.SetTransparency(level);
}

void MainWindow::ApplySchemeToMain(const ColorScheme& scheme) {
    state_.IndicatorColors = scheme.CSI;
    view_.PaintColors(SchemeColors(scheme));
}

void MainWindow::SetIndicatorTip(const std::string& tip) {
    // A settings file that cannot be read or written shows as a line of its own.
    const std::string problem = services_.store.Problem();
    view_.SetIndicatorTip(problem.empty() ? tip : tip + "\n" + problem);
}

}  // namespace norvela
