// The main window's rules over a recording face and the fake platform: start-up, its
// failures and first run, the views and their offset, show/hide and minimise with and
// without a notification area, the mouse gestures, the menu, the shutdown.
#include "client/core/MainWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/core/DisplayFormat.h"
#include "common/core/LibToolMath.h"
#include "tests/support/FakeMainWindowView.h"

namespace norvela::testing {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindow& Load(StartResult expected = StartResult::Running) {
        main = std::make_unique<MainWindow>(fake.Services(), view);
        EXPECT_EQ(main->Load(), expected);
        fake.store.ClearWrites();
        return *main;
    }
    void FirstRun() { fake.store.DeleteSettingsSection("Settings"); }
    std::size_t Sent() const { return fake.socket.sent.size(); }

    FakeClientPlatform fake;
    FakeMainWindowView view;
    std::unique_ptr<MainWindow> main;
};

TEST_F(MainWindowTest, StartUpShowsTheStoredMeasurementWhereItWasAndPollsOnce) {
    for (const auto& [key, value] : {std::pair{"Date", "01.02.2026"},
                                     {"Time", "03:04"},
                                     {"Temper", "-3.5"},
                                     {"Left", "1500"},
                                     {"Top", "3000"},
                                     {"FormTrans", "30"}}) {
        fake.store.WriteSetting("Settings", key, value);
    }
    MainWindow& m = Load();
    EXPECT_EQ(view.caption, "(ver 1.08)");
    EXPECT_EQ(m.State().RequestText.substr(0, 13), "txVorn_X_1.08");
    EXPECT_EQ(m.State().AppFolder, "/opt/norvela/");
    EXPECT_EQ(view.date, "01.02.2026");
    EXPECT_EQ(view.time, "03:04");
    ASSERT_FALSE(view.shown.empty());
    EXPECT_EQ(view.shown.back().Text, "-3.5");
    EXPECT_EQ(view.places[0], (ScreenPoint{100, 200}));  // twips at 15 a pixel
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
    EXPECT_EQ(view.menu.ShowCaption, "Скрыть");
    EXPECT_EQ(view.menu.ViewChecked, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(view.colors, SchemeColors(m.State().Schemes[0]));
    EXPECT_EQ(m.State().IndicatorColors, m.State().Schemes[0].CSI);
    EXPECT_EQ(view.transparency, 30);
    EXPECT_TRUE(view.trayIcon);
    EXPECT_EQ(view.started, 1);
    EXPECT_EQ(view.optionsShown, 0);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(view.indicatorTip, "Out=1 - In=0");
    EXPECT_EQ(m.ExitStatus(), 0);
}

// The stored view comes back where it was, hidden when it was hidden; the caption of
// the toggle still reads "Скрыть".
TEST_F(MainWindowTest, StartUpRestoresACompactViewHiddenOrShown) {
    for (const char* visible : {"0", "1"}) {
        fake.store.WriteSetting("Settings", "FormView", "1");
        fake.store.WriteSetting("Settings", "Visible", visible);
        fake.store.WriteSetting("Settings", "Left", "3000");
        fake.store.WriteSetting("Settings", "Top", "150");
        view = FakeMainWindowView();
        Load();
        EXPECT_EQ(view.places[1], (ScreenPoint{200, 10}));
        EXPECT_EQ(view.IsShown(TemperWindow::Compact), visible[0] == '1');
        EXPECT_FALSE(view.IsShown(TemperWindow::Full));
        EXPECT_EQ(view.menu.ShowCaption, "Скрыть");
        EXPECT_EQ(view.menu.ViewChecked, (std::array<bool, 2>{false, true}));
    }
}

TEST_F(MainWindowTest, ASettingsFileProblemIsALineOfTheActivityTooltip) {
    fake.store.problem = "Настройки не сохраняются: не записывается файл /x/Temper.ini";
    Load();
    EXPECT_EQ(view.indicatorTip, "Out=1 - In=0\n" + fake.store.problem);
    fake.socket.Deliver("12.12.2026 11:58 -5.04", fake.socket.RemoteHostIP());
    EXPECT_EQ(view.indicatorTip, "Out=2 - In=1\n" + fake.store.problem);  // the version request too
}

TEST_F(MainWindowTest, FirstRunAsksForTheProviderBeforeTheSocketIsBound) {
    FirstRun();
    std::vector<std::string> callsWhileOpen{"not open"};
    view.whileOptionsOpen = [&] { callsWhileOpen = fake.socket.calls; };
    MainWindow& m = Load();
    EXPECT_EQ(view.optionsShown, 1);
    EXPECT_TRUE(callsWhileOpen.empty());  // nothing bound yet
    EXPECT_TRUE(m.State().FirstRun);
    EXPECT_EQ(view.shown.back().Text, "-34.6");
    m.mnuOptions_Click();
    EXPECT_FALSE(m.State().FirstRun);
    EXPECT_EQ(view.optionsShown, 2);
}

// The provider guessed from the local address; an address that cannot be read is
// guessed like any other and never ends the start-up.
TEST_F(MainWindowTest, FirstRunGuessesTheProviderFromTheLocalAddress) {
    struct Case {
        const char* localIP;
        bool fails;
        int provider;
    };
    for (const Case& c :
         {Case{"192.168.1.7", false, 1}, Case{"10.0.5.1", false, 2}, Case{"10.17.32.5", false, 0},
          Case{"127.0.0.1", false, 0}, Case{"", true, 0}}) {
        FirstRun();
        fake.socket.localIP = c.localIP;
        if (c.fails) {
            fake.socket.localIPFailure = SocketFailure(11001, "Host not found");
        }
        view = FakeMainWindowView();
        MainWindow& m = Load();
        EXPECT_EQ(m.State().NumIP, c.provider) << c.localIP;
        EXPECT_EQ(view.optionsShown, 1);
        EXPECT_EQ(m.ExitStatus(), 0);
    }
}

// A signal or log-out while the first-run dialog is open: the orderly shutdown, and the
// start-up ends without binding.
TEST_F(MainWindowTest, EndingDuringTheFirstRunDialogEndsTheStartUpInOrder) {
    FirstRun();
    view.whileOptionsOpen = [this] { main->Shutdown(); };
    MainWindow& m = Load(StartResult::Ended);
    EXPECT_EQ(view.finished, 1);
    EXPECT_TRUE(fake.socket.calls.empty());
    EXPECT_TRUE(fake.socket.sent.empty());
    EXPECT_FALSE(view.trayIcon);
    EXPECT_EQ(fake.store.ReadSetting("Settings", "FormView", ""), "0");
    EXPECT_EQ(fake.store.ReadSetting("Settings", "NumIP", "absent"), "absent");
    EXPECT_EQ(m.ExitStatus(), 0);
    m.Shutdown();  // a second signal
    EXPECT_EQ(view.finished, 1);
}

TEST_F(MainWindowTest, BindFailureShowsItsMessageSavesNothingAndEndsWithStatus1) {
    struct Case {
        int number;
        const char* title;
        const char* text;
    };
    for (const Case& c :
         {Case{87, "Блокировано открытие порта...",
               "Какая-то программа защиты не даёт работать с сетью.\r\nВозможно антивирус или "
               "фаервол.\r\nРабота программы невозможна!"},
          Case{10048, "Ошибка загрузки: Form_Load Error", "Номер: 10048\r\nAddress in use"}}) {
        fake.socket.bindFailure = SocketFailure(c.number, "Address in use");
        fake.store.ClearWrites();
        view = FakeMainWindowView();
        view.whileMessageOpen = [this] { main->Shutdown(); };  // a signal meanwhile
        main = std::make_unique<MainWindow>(fake.Services(kBuildTagNorvela, true), view);
        EXPECT_EQ(main->Load(), StartResult::Failed);
        EXPECT_EQ(main->ExitStatus(), 1);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].first, c.title);
        EXPECT_EQ(view.messages[0].second, c.text);
        main->Shutdown();
        EXPECT_TRUE(fake.store.Writes().empty());
        EXPECT_TRUE(fake.socket.sent.empty());
        EXPECT_FALSE(view.trayIcon);
        EXPECT_EQ(fake.timers.EnabledCount(), 0);
    }
}

TEST_F(MainWindowTest, FormatChoiceSizesTheLabelsAtTheScreensDensity) {
    fake.store.WriteSetting("Settings", "Temper", "-19.46");
    MainWindow& m = Load();
    struct Case {
        int format;
        double twipsPerPixel;
        int width;
        const char* text;
    };
    for (const Case& c :
         {Case{4, 15, 99, "-19.5 °C"}, Case{2, 15, 83, "-19.5 °"}, Case{9, 15, 85, "-19 °C"},
          Case{0, 15, 75, "-19.5"}, Case{0, 10, 112, "-19.5"}, Case{4, 10, 148, "-19.5 °C"}}) {
        view.twipsPerPixel = c.twipsPerPixel;
        m.ChooseFormat(c.format);
        const int frame = TwipsToPixels(1875, c.twipsPerPixel);
        EXPECT_EQ(view.temperatureBox, std::pair((frame - c.width) / 2, c.width)) << c.format;
        EXPECT_EQ(view.shown.back().Text, c.text);
        EXPECT_EQ(fake.store.ReadSetting("Settings", "TmprFrmt", ""), std::to_string(c.format));
    }
}

TEST_F(MainWindowTest, TheMenuShowsTheTemperatureInEachFormatAndOpensAtARightRelease) {
    fake.store.WriteSetting("Settings", "Temper", "-19.46");
    fake.store.WriteSetting("Settings", "TmprFrmt", "3");
    MainWindow& m = Load();
    m.MouseUp(MouseSpot::Temperature, MouseButton::Right);
    EXPECT_EQ(view.menusOpened, 1);
    const std::array<std::string, 10> captions{"-19.5", "-19.5°", "-19.5 °", "-19.5°C", "-19.5 °C",
                                               "-19",   "-19°",   "-19 °",   "-19°C",   "-19 °C"};
    EXPECT_EQ(view.menu.FormatCaptions, captions);
    EXPECT_EQ(view.menu.CheckedFormat, 3);
    m.ChooseFormat(7);
    m.SetTemperFormat();  // the tray icon's right release
    EXPECT_EQ(view.menusOpened, 2);
    EXPECT_EQ(view.menu.CheckedFormat, 7);
}

TEST_F(MainWindowTest, SwitchingViewsAndBackReturnsTheFullWindowExactly) {
    MainWindow& m = Load();
    view.places[0] = {200, 150};
    m.SetViewMode(1, false);
    const int left = view.temperatureBox.first;
    EXPECT_EQ(view.places[1], (ScreenPoint{200 + left + 12, 150 + 71}));
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    EXPECT_FALSE(view.IsShown(TemperWindow::Full));
    EXPECT_EQ(view.menu.ViewChecked, (std::array<bool, 2>{false, true}));
    m.SetViewMode(0, false);
    EXPECT_EQ(view.places[0], (ScreenPoint{200, 150}));
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
    EXPECT_EQ(view.menu.ViewChecked, (std::array<bool, 2>{true, false}));
    m.SetViewMode(5, false);  // no such view: only FormView changes
    EXPECT_EQ(m.State().FormView, 5);
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
}

TEST_F(MainWindowTest, DoubleClicksSwitchViewsOnTheTemperatureAndPollOnTheSquare) {
    MainWindow& m = Load();
    m.DoubleClick(TemperWindow::Full, MouseSpot::Body, MouseButton::Left);
    m.DoubleClick(TemperWindow::Full, MouseSpot::Temperature, MouseButton::Right);
    EXPECT_EQ(m.State().FormView, 0);
    m.DoubleClick(TemperWindow::Full, MouseSpot::Temperature, MouseButton::Left);
    EXPECT_EQ(m.State().FormView, 1);
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    m.DoubleClick(TemperWindow::Compact, MouseSpot::Temperature, MouseButton::Left);
    EXPECT_EQ(m.State().FormView, 0);
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    const std::size_t sent = Sent();
    m.DoubleClick(TemperWindow::Full, MouseSpot::Indicator, MouseButton::Left);
    EXPECT_EQ(Sent(), sent + 1);
}

TEST_F(MainWindowTest, AnyButtonDragsTheWindowOnceTheMouseMovesFarEnough) {
    MainWindow& m = Load();
    m.MouseDown(TemperWindow::Compact, MouseSpot::Temperature, {100, 100});
    m.MouseMove({103, 97}, true);
    EXPECT_TRUE(view.dragged.empty());  // within the distance: still a click
    m.MouseMove({100, 104}, true);
    EXPECT_EQ(view.dragged, std::vector<TemperWindow>{TemperWindow::Compact});
    m.MouseMove({200, 200}, true);  // once per press
    EXPECT_EQ(view.dragged.size(), 1u);

    m.MouseDown(TemperWindow::Full, MouseSpot::Body, {0, 0});
    m.MouseMove({50, 0}, false);  // the button went up elsewhere
    m.MouseUp(MouseSpot::Body, MouseButton::Left);
    m.MouseMove({50, 0}, true);
    m.MouseDown(TemperWindow::Full, MouseSpot::Indicator, {0, 0});  // the square never drags
    m.MouseMove({50, 0}, true);
    EXPECT_EQ(view.dragged.size(), 1u);
    EXPECT_EQ(view.menusOpened, 0);  // nor does a left release open the menu
    m.MouseUp(MouseSpot::Indicator, MouseButton::Right);
    EXPECT_EQ(view.menusOpened, 0);
}

TEST_F(MainWindowTest, TheToggleAndMinimisingHideAndShowTheCurrentWindow) {
    MainWindow& m = Load();
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(view.IsShown(TemperWindow::Full));
    EXPECT_EQ(m.State().Visible, 0);
    EXPECT_EQ(view.menu.ShowCaption, "Показать");
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    EXPECT_EQ(m.State().Visible, 1);
    EXPECT_EQ(view.menu.ShowCaption, "Скрыть");
    m.Minimised(TemperWindow::Full);
    EXPECT_FALSE(view.IsShown(TemperWindow::Full));
    EXPECT_EQ(m.State().Visible, 0);
    EXPECT_EQ(view.menu.ShowCaption, "Показать");

    // "Краткий" while hidden changes the view but shows nothing.
    m.SetViewMode(1, false);
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
    EXPECT_FALSE(view.IsShown(TemperWindow::Full));
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
    EXPECT_EQ(view.menu.ShowCaption, "Показать");
}

// Without a notification area nothing could bring a hidden window back.
TEST_F(MainWindowTest, WithoutANotificationAreaTheWindowsNeverHide) {
    fake.store.WriteSetting("Settings", "Visible", "0");
    view.trayAvailable = false;
    MainWindow& m = Load();
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    view.visible[0] = false;  // the window system minimised it
    m.Minimised(TemperWindow::Full);
    EXPECT_TRUE(view.IsShown(TemperWindow::Full));
    EXPECT_EQ(view.menu.ShowCaption, "Скрыть");
    m.SetViewMode(1, false);
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    // The icon was asked for all the same; once a notification area appears the window
    // can hide, since the icon brings it back.
    EXPECT_TRUE(view.trayIcon);
    view.trayAvailable = true;
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
}

// Where the windows' places can be neither read nor set (a native Wayland window, which
// Qt reports wherever it was asked to be), the place stored before is kept for a run that
// can apply it; everything else is written as always.
TEST_F(MainWindowTest, ShutdownKeepsTheStoredPlaceWhereWindowPlacesAreUnknown) {
    fake.store.WriteSetting("Settings", "Left", "3000");
    fake.store.WriteSetting("Settings", "Top", "1500");
    view.placesKnown = false;
    MainWindow& m = Load();
    view.places[0] = {0, 0};  // what such a platform may say
    m.Shutdown();
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Left", ""), "3000");
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Top", ""), "1500");
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Visible", ""), "1");
    EXPECT_EQ(view.finished, 1);
}

// The place is written with the density it was read with: moved to a denser screen
// (fewer twips per pixel) the window is not written in that screen's twips.
TEST_F(MainWindowTest, ThePlaceIsWrittenWithTheDensityItWasReadWith) {
    fake.store.WriteSetting("Settings", "Left", "1500");
    fake.store.WriteSetting("Settings", "Top", "3000");
    MainWindow& m = Load();  // 15 twips per pixel
    EXPECT_EQ(view.places[0].X, 100);
    EXPECT_EQ(view.places[0].Y, 200);
    view.twipsPerPixel = 10;  // now on a 144 DPI screen
    view.places[0] = {5000, 200};
    m.Shutdown();
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Left", ""), "75000");
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Top", ""), "3000");
}

// A place stored on monitors there are no more comes back onto the nearest work area;
// one still on a monitor, or where the platform knows no monitors, stays.
TEST_F(MainWindowTest, AStoredPlaceOnNoMonitorComesBackOntoTheNearestWorkArea) {
    const std::vector<ScreenRect> twoMonitors{{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
    struct Case {
        const char* left;
        const char* top;
        const char* view;
        std::vector<ScreenRect> areas;
        ScreenPoint expected;
    };
    for (const Case& c : {
             Case{"450000", "3000", "0", twoMonitors, {3050, 200}},  // far to the right
             Case{"-90000", "-90000", "0", twoMonitors, {0, 0}},     // above and left
             Case{"30000", "6000", "0", twoMonitors, {2000, 400}},   // on the second: stays
             Case{"48000", "15600", "1", twoMonitors, {3120, 994}},  // the compact view
             Case{"450000", "3000", "0", {}, {30000, 200}},          // no monitors known
         }) {
        SCOPED_TRACE(std::string(c.left) + "," + c.top);
        FakeClientPlatform platform;
        FakeMainWindowView face;
        platform.store.WriteSetting("Settings", "Left", c.left);
        platform.store.WriteSetting("Settings", "Top", c.top);
        platform.store.WriteSetting("Settings", "FormView", c.view);
        face.workAreas = c.areas;
        MainWindow m(platform.Services(), face);
        ASSERT_EQ(m.Load(), StartResult::Running);
        EXPECT_EQ(face.places[c.view[0] == '1' ? 1 : 0], c.expected);
    }
}

// One options dialog at a time: while it is open (also the first run's) "Настройка" is
// greyed, and the menu command, the tray icon and the compact window only bring it to
// the front; afterwards everything works again.
TEST_F(MainWindowTest, OneOptionsDialogAtATimeAndTheRestInertWhileItIsOpen) {
    FirstRun();
    bool greyed = false;
    view.whileOptionsOpen = [&] {
        if (view.optionsShown > 1) {
            return;  // a second dialog: the fault this test is about
        }
        greyed = !view.menu.OptionsEnabled;
        main->mnuOptions_Click();  // the item greyed, but a tray host may still send it
    };
    MainWindow& m = Load();
    EXPECT_EQ(view.optionsShown, 1);
    EXPECT_EQ(view.optionsRaised, 1);
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(view.menu.OptionsEnabled);

    m.SetViewMode(1, false);
    view.whileOptionsOpen = [&] {
        if (view.optionsShown > 2) {
            return;
        }
        EXPECT_TRUE(m.OptionsOpen());
        m.mnuOptions_Click();
        m.mnuPopUpShow_Click();  // the tray icon's left press
        m.SetTemperFormat();     // its right release
        m.MouseDown(TemperWindow::Compact, MouseSpot::Temperature, {10, 10});
        m.MouseMove({60, 60}, true);
        m.MouseUp(MouseSpot::Temperature, MouseButton::Right);
        m.DoubleClick(TemperWindow::Compact, MouseSpot::Temperature, MouseButton::Left);
    };
    m.mnuOptions_Click();
    EXPECT_EQ(view.optionsShown, 2);
    EXPECT_EQ(view.optionsRaised, 1 + 5);
    EXPECT_EQ(view.menusOpened, 0);
    EXPECT_TRUE(view.dragged.empty());
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    EXPECT_EQ(m.State().FormView, 1);
    EXPECT_FALSE(m.OptionsOpen());
    EXPECT_TRUE(view.menu.OptionsEnabled);
    m.mnuPopUpShow_Click();
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
}

// Minimised by any way: the current window hides (the tray brings it back); the other
// one only goes out of sight.
TEST_F(MainWindowTest, AMinimisedCompactWindowHidesLikeTheFullOne) {
    MainWindow& m = Load();
    m.SetViewMode(1, false);
    m.Minimised(TemperWindow::Compact);
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
    EXPECT_EQ(m.State().Visible, 0);
    EXPECT_EQ(view.menu.ShowCaption, "Показать");
    m.mnuPopUpShow_Click();
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    m.Minimised(TemperWindow::Full);
    EXPECT_TRUE(view.IsShown(TemperWindow::Compact));
    EXPECT_EQ(m.State().Visible, 1);
}

TEST_F(MainWindowTest, ShutdownWritesTheStateOnceAndThenRemovesTheTrayIcon) {
    MainWindow& m = Load();
    m.SetViewMode(1, false);
    view.places[1] = {300, 40};  // the user moved the window
    std::size_t writtenBeforeRemoval = 0;
    view.onTrayIcon = [&](bool added) {
        if (!added) {
            writtenBeforeRemoval = fake.store.Writes().size();
        }
    };
    m.Shutdown();
    EXPECT_FALSE(view.trayIcon);
    EXPECT_EQ(writtenBeforeRemoval, 7u);  // at log-off the removal may never return
    EXPECT_EQ(view.finished, 1);
    EXPECT_FALSE(view.IsShown(TemperWindow::Compact));
    std::vector<std::string> keys;
    for (const auto& w : fake.store.Writes()) {
        keys.push_back(w.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"FormView", "Visible", "Top", "Left", "Date", "Time",
                                              "Temper"}));
    EXPECT_EQ(fake.store.ReadSetting("Settings", "FormView", ""), "1");
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Left", ""), "4500");
    EXPECT_EQ(fake.store.ReadSetting("Settings", "Top", ""), "600");
    EXPECT_EQ(fake.timers.EnabledCount(), 0);
    EXPECT_EQ(m.ExitStatus(), 0);

    // Log-out after close, and whatever the windows still send: nothing more happens.
    const std::size_t sent = Sent();
    m.Shutdown();
    m.DoubleClick(TemperWindow::Full, MouseSpot::Indicator, MouseButton::Left);
    m.MouseUp(MouseSpot::Body, MouseButton::Right);
    m.mnuPopUpShow_Click();
    m.SetViewMode(0, false);
    EXPECT_EQ(fake.store.Writes().size(), 7u);
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(view.menusOpened, 0);
    EXPECT_EQ(view.finished, 1);
    EXPECT_FALSE(view.IsShown(TemperWindow::Full));
}

TEST_F(MainWindowTest, ASchemeColoursEachElementAndTheIndicator) {
    MainWindow& m = Load();
    ColorScheme scheme;
    scheme.CSF = 1;
    scheme.CSNa = 2;
    scheme.CSDB = 3;
    scheme.CSDF = 4;
    scheme.CST = 5;
    scheme.CSI = {6, 7};
    scheme.CSL = {8, 9};
    m.ApplySchemeToMain(scheme);
    EXPECT_EQ(view.colors, (MainWindowColors{1, 2, 3, 4, 5, {8, 9}}));
    EXPECT_EQ(m.State().IndicatorColors, (std::array<Color, 2>{6, 7}));
}

}  // namespace
}  // namespace norvela::testing
