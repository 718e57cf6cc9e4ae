/*
 * Builds the full view on Qt and joins it to the MainWindow rules. The constructor builds the
 * controls and the menu, then creates rules_ with this object as its view, then the tray icon,
 * whose actions call the rules. Mouse input from both windows and their labels comes through
 * eventFilter, which turns it into rules_ calls carrying the window, the spot and a screen point.
 * The rules answer through the private MainWindowView overrides, which move, show, hide, paint and
 * fill texts. Places go through two WindowPlace objects, so a window keeps its frame-included
 * place across hides, and shows go through ShowAfterWithdrawal.
 */
#include "client/ui/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include "client/core/MainWindowDesign.h"
#include "client/history/core/HistoryFeature.h"
#include "client/history/ui/HistoryWindowLoader.h"
#include "client/tray/ui/TrayIcon.h"
#include "client/tray/ui/TrayPicture.h"
#include "client/ui/DesignLook.h"
#include "client/ui/FitText.h"
#include "client/ui/PlainText.h"
#include "client/ui/WindowPlace.h"
#include "client/ui/frmWinTemper.h"
#include "common/ui/LibTool.h"

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one. It makes the
// :/norvela/ resources, such as the program icon, loadable.
static void InitClientResources() {
    Q_INIT_RESOURCE(norvela);
}

namespace norvela {

namespace {

// The one id given with every tray call, so that each change reaches the same icon.
constexpr int kTrayIconId = 1;

}  // namespace

frmMain::frmMain(const Platform& platform)
    // Always on top whenever shown: SetTopMost then never has to recreate the window.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      platform_(platform),
      temperFont_(NarrowFont(18, QFont::Condensed)),
      dateFont_(NarrowFont(9.75, QFont::SemiCondensed)) {
    InitClientResources();
    setObjectName(QStringLiteral("frmMain"));
    BuildControls();
    BuildMenu();
    programIcon_ = QIcon(QStringLiteral(":/norvela/norvela.png"));
    setWindowIcon(programIcon_);
    winTemper_->setWindowIcon(programIcon_);
    // The rules are created only after BuildControls and BuildMenu, so the menu lambdas, which
    // reach rules_ only when triggered, never find it empty. The cast selects the privately
    // inherited view interface, which only this class can convert to.
    rules_.emplace(platform_.services, static_cast<MainWindowView&>(*this));
    // Created after BuildMenu because it is handed mnuPopUp, and after rules_ because both of its
    // actions call the rules.
    tray_ = std::make_unique<TrayIcon>(
        TrayIcon::Actions{[this] { rules_->mnuPopUpShow_Click(); },
                          [this] { rules_->SetTemperFormat(); }, mnuPopUp},
        this);
}

frmMain::~frmMain() {
    // The compact window dies after this body; its events must not reach a half-destroyed
    // filter.
    if (winTemper_) {
        // Both filters were installed in BuildControls; the full view's own children are destroyed
        // with it, but the compact window is a separate top-level window.
        winTemper_->removeEventFilter(this);
        winTemper_->lblTemper->removeEventFilter(this);
    }
}

// Converts a design size in twips to pixels for the screen this window is on.
int frmMain::Px(double twips) const {
    return ScreenTwipsToPixels(twips, this);
}

void frmMain::BuildControls() {
    // Every design rectangle below is given in twips and converted against this window, so the
    // layout scales with the screen's pixels per twip.
    setFixedSize(Px(kMainClientWidthTwips), Px(kMainClientHeightTwips));
    fram0 = new QGroupBox(Q(kFram0Caption), this);
    fram0->setGeometry(PxRect(kFram0Rect, this));
    fram0->setFont(DesignFont(QFont::SansSerif, 8.25, false));
    fram1 = new QGroupBox(fram0);
    fram1->setGeometry(PxRect(kFram1Rect, this));

    // Makes a centred label with a plain box border, the given font and a tooltip; it is used for
    // the date, time and temperature boxes.
    auto boxed = [this](std::string_view text, const TwipsRect& rect, QWidget* parent,
                        const QFont& font, std::string_view tip) {
        auto* label = PlainLabel(text, parent);
        label->setGeometry(PxRect(rect, this));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setFont(font);
        label->setToolTip(Q(tip));
        return label;
    };
    lblDate = boxed(kDesignDate, kLblDateRect, fram0, dateFont_, kDateTip);
    lblTime = boxed(kDesignTime, kLblTimeRect, fram0, dateFont_, kTimeTip);
    lblTemper = boxed(kDesignTemperature, kLblTemperRect, fram1, temperFont_, kTemperatureTip);

    lbl1 = new QLabel(Q(kCreditText), fram0);
    lbl1->setGeometry(PxRect(kLbl1Rect, this));
    lbl0 = new QLabel(Q(kCreditText), fram0);
    lbl0->setGeometry(PxRect(kLbl0Rect, this));
    lbl0->setToolTip(Q(kCreditTip));
    // The credit labels share their alignment and serif font; only lbl0 gets a tooltip.
    for (QLabel* label : {lbl0, lbl1}) {
        label->setAlignment(Qt::AlignCenter);
        label->setFont(DesignFont(QFont::Serif, 9.75));
    }

    picInd = new QWidget(this);
    picInd->setObjectName(QStringLiteral("picInd"));
    picInd->setGeometry(PxRect(kPicIndRect, this));
    picInd->setToolTip(Q(kIndicatorDesignTip));
    SetBack(picInd, kIndicatorDesignColor);
    // Stacks the indicator above the children created before it, so the frames don't cover it.
    picInd->raise();

    lblGrad = new QLabel(QStringLiteral("°C"), this);
    lblGrad->setGeometry(PxRect(kLblGradRect, this));
    lblGrad->setFont(DesignFont(QFont::Serif, 21.75));
    lblGrad->setToolTip(Q(kTemperatureTip));

    SetBack(this, kDesignFormColor);

    // Every part of the full view reports to the same filter, so a press anywhere reaches the
    // rules; eventFilter tells the spot from which object was hit.
    for (QWidget* w : std::initializer_list<QWidget*>{this, fram0, fram1, lblTemper, lblDate,
                                                      lblTime, lbl0, lbl1, lblGrad, picInd}) {
        w->installEventFilter(this);
    }

    // Created without a parent, so it is its own top-level window, owned only through winTemper_.
    // It gets the same design font as the full view's temperature label.
    winTemper_ = std::make_unique<frmWinTemper>();
    winTemper_->lblTemper->setFont(temperFont_);
    // Each WindowPlace becomes a QObject child of the window it watches, and shows_ a child of
    // this one, so Qt deletes them; these pointers don't own them.
    mainPlace_ = new norvela::WindowPlace(this);
    winPlace_ = new norvela::WindowPlace(winTemper_.get());
    shows_ = new ShowAfterWithdrawal(this);
    winTemper_->lblTemper->installEventFilter(this);
    winTemper_->installEventFilter(this);
}

void frmMain::BuildMenu() {
    mnuPopUp = new QMenu(this);
    // The caption stays empty until PaintMenu sets it from the rules' look.
    mnuPopUpShow = mnuPopUp->addAction(QString(), this, [this] { rules_->mnuPopUpShow_Click(); });
    mnuPopUp->addSeparator();
    QMenu* vid = mnuPopUp->addMenu(QStringLiteral("Вид"));
    const std::array<QString, 2> views{QStringLiteral("Полный"), QStringLiteral("Краткий")};
    for (int i = 0; i < 2; ++i) {
        // The item's index is passed as the view mode, with keepPositions false.
        mnuVid[i] = vid->addAction(views[i], this, [this, i] { rules_->SetViewMode(i, false); });
        mnuVid[i]->setCheckable(true);
    }
    QMenu* frmt = mnuPopUp->addMenu(QStringLiteral("Формат"));
    for (int i = 0; i < 10; ++i) {
        // Ten checkable items with empty captions; PaintMenu gives them their texts and their
        // check marks.
        mnuFormat[i] = frmt->addAction(QString(), this, [this, i] { rules_->ChooseFormat(i); });
        mnuFormat[i]->setCheckable(true);
    }
    mnuHistory =
        mnuPopUp->addAction(Q(kHistoryMenuCaption), this, [this] { rules_->mnuHistory_Click(); });
    // Disabled until PaintMenu enables it from look.HistoryEnabled.
    mnuHistory->setEnabled(false);
    mnuOptions = mnuPopUp->addAction(QStringLiteral("Настройка"), this,
                                     [this] { rules_->mnuOptions_Click(); });
    mnuPopUpExit =
        mnuPopUp->addAction(QStringLiteral("E&xit"), this, [this] { rules_->Shutdown(); });
    // A tray that opens the menu itself (D-Bus) asks for the items of a menu as it opens.
    for (QMenu* menu : {mnuPopUp, frmt}) {
        // Both the menu and its format submenu ask the rules to prepare the format captions, so
        // either one opened alone shows current items.
        connect(menu, &QMenu::aboutToShow, this, [this] { rules_->PrepareFormatMenu(); });
    }
}

void frmMain::EndNow() {
    // Shutdown comes first, so that the start-up released below finds the program already ending.
    rules_->Shutdown();
    // A start-up waiting in a modal window goes on once it is hidden, and ends.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isModal() && window->isVisible()) {
            window->hide();
        }
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program through the rules' shutdown, and the close is accepted.
    rules_->Shutdown();
    event->accept();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base handler runs first. Only a state change that leaves the window minimised is
    // reported; a restore is not.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        rules_->Minimised(TemperWindow::Full);
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The filter serves both windows and their children. A press on the compact window's label
    // gives Compact and Temperature, a press on picInd gives Full and Indicator, and a press on
    // fram0 gives Full and Body.
    const bool compact = watched == winTemper_->lblTemper || watched == winTemper_.get();
    const TemperWindow window = compact ? TemperWindow::Compact : TemperWindow::Full;
    const MouseSpot spot = watched == picInd                 ? MouseSpot::Indicator
                           : compact || watched == lblTemper ? MouseSpot::Temperature
                                                             : MouseSpot::Body;
    // The cast is made for every event, but at and button read it only in the mouse cases below.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto at = [mouse] {
        const QPoint point = mouse->globalPosition().toPoint();
        return ScreenPoint{point.x(), point.y()};
    };
    const auto button = [mouse] {
        // Any button other than right or left is reported as middle.
        return mouse->button() == Qt::RightButton  ? MouseButton::Right
               : mouse->button() == Qt::LeftButton ? MouseButton::Left
                                                   : MouseButton::Middle;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            rules_->MouseDown(window, spot, at());
            // Mouse events are consumed, so the widgets themselves never act on them.
            return true;
        case QEvent::MouseMove:
            // The rules are told only whether any button is held during the move, not which one.
            rules_->MouseMove(at(), mouse->buttons() != Qt::NoButton);
            return true;
        case QEvent::MouseButtonRelease:
            rules_->MouseUp(spot, button());
            return true;
        case QEvent::MouseButtonDblClick:
            rules_->DoubleClick(window, spot, button());
            return true;
        case QEvent::WindowStateChange:
            // Only the compact window is checked here; the full view's own minimising is reported
            // by changeEvent. Returning false lets the state change go on as usual.
            if (watched == winTemper_.get() && winTemper_->isMinimized()) {
                rules_->Minimised(TemperWindow::Compact);  // by another program
            }
            return false;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

QWidget* frmMain::Window(TemperWindow window) const {
    // The const_cast lets this const method return the full view as a mutable widget.
    return window == TemperWindow::Compact ? static_cast<QWidget*>(winTemper_.get())
                                           : const_cast<frmMain*>(this);
}

norvela::WindowPlace& frmMain::PlaceOf(TemperWindow window) const {
    return window == TemperWindow::Compact ? *winPlace_ : *mainPlace_;
}

double frmMain::TwipsPerPixel() const {
    return ScreenTwipsPerPixel(this);
}

int frmMain::DragDistance() const {
    return QApplication::startDragDistance();
}

bool frmMain::TrayAvailable() const {
    return platform_.trayAvailable && platform_.trayAvailable();
}

void frmMain::SetCaption(const std::string& caption) {
    setWindowTitle(Q(caption));
}

ScreenPoint frmMain::WindowPlace(TemperWindow window) const {
    // Gives the kept place while the window is hidden or still being placed, otherwise its current
    // frame-included position.
    const QPoint place = PlaceOf(window).Get();
    return {place.x(), place.y()};
}

bool frmMain::WindowPlacesKnown() const {
    return norvela::WindowPlacesKnown();
}

void frmMain::MoveWindow(TemperWindow window, ScreenPoint place) {
    // Moves the window now if it is shown, else at its next show.
    PlaceOf(window).Set({place.X, place.Y});
}

ScreenSize frmMain::WindowSize(TemperWindow window) const {
    // frameGeometry includes the window manager's frame, matching the frame-included places.
    const QSize size = Window(window)->frameGeometry().size();
    return {size.width(), size.height()};
}

std::vector<ScreenRect> frmMain::WorkAreas() const {
    std::vector<ScreenRect> areas;
    // An empty list is also what comes back when no screen exists.
    if (WindowPlacesKnown()) {  // else no place can be chosen anyway
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            // QRect's right and bottom are inclusive; adding 1 makes them exclusive. For example,
            // a 1920-pixel-wide area at 0 has right() 1919, stored as 1920.
            areas.push_back({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        }
    }
    return areas;
}

bool frmMain::IsShown(TemperWindow window) const {
    // A show still waiting behind a hide already counts as shown, so a hide followed by a show
    // doesn't report the window as hidden.
    return Window(window)->isVisible() || shows_->Waiting(Window(window));
}

void frmMain::ShowOnTop(TemperWindow window) {
    QWidget* widget = Window(window);
    // The step given to shows_ clears the minimised state and makes the window top-most, after any
    // hide the show has to wait for.
    shows_->Show(widget, [widget] {
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        SetTopMost(widget, true);
    });
}

void frmMain::Hide(TemperWindow window) {
    // Hidden, a window is above nothing, so its stay-on-top hint stays: Qt makes a new
    // native window at the next show whenever that hint has changed, which the window
    // manager then places and frames anew.
    QWidget* widget = Window(window);
    // Cancelling first stops a pending show from bringing the window back after this hide.
    // Clearing the minimised state keeps the next show from opening it minimised.
    shows_->Cancel(widget);
    widget->hide();
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
}

void frmMain::DragWindow(TemperWindow window) {
    norvela::DragWindow(Window(window));
}

void frmMain::SetTemperatureBox(int left, int width) {
    // The full view's label keeps its y and height. The compact window takes the same width, and
    // the fonts are fitted again because the boxes changed.
    lblTemper->setGeometry(left, lblTemper->y(), width, lblTemper->height());
    winTemper_->SetTemperatureWidth(width);
    FitTexts();
}

void frmMain::FitTexts() {
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        // Each label is fitted from the design font, not from its current, possibly already
        // shrunk, one.
        FitLabelFont(label, temperFont_);
    }
    for (QLabel* label : {lblDate, lblTime}) {
        FitLabelFont(label, dateFont_);
    }
}

void frmMain::PaintColors(const MainWindowColors& colors) {
    for (QWidget* w : std::initializer_list<QWidget*>{this, fram0, fram1, winTemper_.get()}) {
        // One background for both windows and the two frames.
        SetBack(w, colors.Back);
    }
    SetFore(lbl0, colors.Credit[0]);
    SetFore(lbl1, colors.Credit[1]);
    SetFore(fram0, colors.FrameCaption);
    for (QLabel* label : {lblDate, lblTime}) {
        SetBack(label, colors.DateBack);
        SetFore(label, colors.DateText);
    }
    for (QLabel* label : {lblTemper, lblGrad, winTemper_->lblTemper}) {
        SetFore(label, colors.Temperature);
    }
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        // The temperature colour also draws the border of both temperature boxes.
        SetBorderColor(label, colors.Temperature);
    }
}

void frmMain::SetTransparency(int level) {
    // Both windows always get the same transparency level.
    SetWindowTransparency(level, this);
    SetWindowTransparency(level, winTemper_.get());
}

void frmMain::PaintMenu(const PopUpMenuLook& look) {
    mnuPopUpShow->setText(Q(look.ShowCaption));
    mnuOptions->setEnabled(look.OptionsEnabled);
    for (std::size_t i = 0; i < mnuVid.size(); ++i) {
        mnuVid[i]->setChecked(look.ViewChecked[i]);
    }
    // The look's arrays are indexed like the menu arrays. Only the item equal to CheckedFormat is
    // checked: 3 checks item 3, and a value outside 0–9 checks none.
    for (std::size_t i = 0; i < mnuFormat.size(); ++i) {
        mnuFormat[i]->setText(Q(look.FormatCaptions[i]));
        mnuFormat[i]->setChecked(static_cast<int>(i) == look.CheckedFormat);
    }
    mnuHistory->setEnabled(look.HistoryEnabled);
}

void frmMain::OpenMenu() {
    // exec runs modally at the cursor and returns only when the menu closes.
    mnuPopUp->exec(QCursor::pos());
}

void frmMain::SetTrayIcon(bool added) {
    // Removing the icon passes an empty icon in place of the program icon.
    tray_->TrayIconSet(added ? -1 : 0, added ? programIcon_ : QIcon(), QString(), kTrayIconId);
}

void frmMain::ShowCriticalMessage(const std::string& title, const std::string& text) {
    // Nothing is shown when the platform gave no handler; ShowOptions below follows the same rule.
    if (platform_.showCriticalMessage) {
        platform_.showCriticalMessage(Q(title), Q(text));
    }
}

void frmMain::ShowOptions() {
    if (platform_.showOptions) {
        platform_.showOptions(*this);
    }
}

void frmMain::ShowHistory(HistoryFeature& history, const ColorScheme& scheme, double correction) {
    // The history window is built once, from a separate module, and reused afterwards. After a
    // failure historyWindow_ stays empty, so the next call tries again.
    if (!historyWindow_) {
        QString error;
        historyWindow_ =
            CreateHistoryWindow(HistoryWindowModulePath(),
                                {history.WindowSources(), history.Options(),
                                 [&history](const HistoryOptions& o) { history.ApplyOptions(o); }},
                                error);
        if (!historyWindow_) {
            // The client goes on without the window.
            QMessageBox::warning(nullptr, QStringLiteral("Norvela"),
                                 QStringLiteral("Окно истории не открывается: %1").arg(error));
            return;
        }
    }
    // Each opening applies the current scheme and correction and reloads the data before showing,
    // raising and activating the window.
    historyWindow_->ApplyScheme(scheme);
    historyWindow_->SetCorrection(correction);
    historyWindow_->Reload();
    QWidget* widget = historyWindow_->Widget();
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void frmMain::HistoryRecorded() {
    // A hidden history window is not reloaded here; ShowHistory reloads it when it is next opened.
    if (historyWindow_ && historyWindow_->Widget()->isVisible()) {
        historyWindow_->Reload();
    }
}

void frmMain::ShowTrayNotice(const std::string& title, const std::string& text) {
    tray_->ShowMessage(Q(title), Q(text));
}

void frmMain::RaiseOptions() {
    // Brings an open modal dialog, such as the options, to the front; nothing happens when there
    // is none.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void frmMain::Finished() {
    emit finished();
}

void frmMain::RefreshTrayIcon() {
    // The picture is built from the client state, the program icon and whether the rules report
    // the tray as muted, and only once the icon has been added.
    if (tray_->IsAdded()) {
        tray_->TrayIconChange(TrayPicture(State(), programIcon_, rules_->TrayMuted()), kTrayIconId);
    }
}

void frmMain::SetIndicatorTip(const std::string& tip) {
    picInd->setToolTip(Q(tip));
}

void frmMain::SetIndicatorColor(Color color) {
    SetBack(picInd, color);
}

void frmMain::ShowMeasurementTexts(const std::string& date, const std::string& time) {
    lblDate->setText(Q(date));
    lblTime->setText(Q(time));
    // New texts may need a smaller size to fit their boxes.
    FitTexts();
}

void frmMain::ShowTemperature(const TemperatureDisplay& display) {
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        label->setText(Q(display.Text));
        SetFore(label, display.TextColor);
    }
    FitTexts();
    tray_->TrayTipChange(Q(display.TrayTip), kTrayIconId);
    // The compact window alone gets the display's compact tip; the tray gets its own tip.
    winTemper_->lblTemper->setToolTip(PlainToolTip(Q(display.CompactTip)));
}

void frmMain::ShowAge(const std::string& text, Color color) {
    // The age text takes the place of the temperature in both views, in the colour the rules give.
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        label->setText(Q(text));
        SetFore(label, color);
    }
    FitTexts();
}

}  // namespace norvela
