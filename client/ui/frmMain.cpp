#include "client/ui/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "client/core/DisplayFormat.h"
#include "client/core/Exchange.h"
#include "client/core/PollCycle.h"
#include "client/core/Providers.h"
#include "client/core/Version.h"
#include "client/history/ui/HistoryFeature.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsLoad.h"
#include "client/tray/ui/TrayIcon.h"
#include "client/tray/ui/TrayPicture.h"
#include "client/ui/FitText.h"
#include "client/ui/PlainText.h"
#include "client/ui/QtColors.h"
#include "client/ui/WindowPlace.h"
#include "client/ui/frmWinTemper.h"
#include "common/ui/LibTool.h"

static void InitClientResources() {
    Q_INIT_RESOURCE(norvela);
}

namespace norvela {

namespace {

// Offsets of the compact window from the full window, in pixels: they put it over the
// place where the full view shows its temperature.
constexpr int kViewDx = 12;
constexpr int kViewDy = 71;
constexpr int kTrayIconId = 1;

const QString kShowCaption = QStringLiteral("Показать");
const QString kHideCaption = QStringLiteral("Скрыть");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The desktop's face of a kind ("MS Sans Serif" and "Times New Roman" in the design).
QFont DesignFont(QFont::StyleHint kind, double points, bool bold = true) {
    QFont font(kind == QFont::Serif ? QStringLiteral("Serif") : QStringLiteral("Sans Serif"));
    font.setStyleHint(kind);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The desktop's sans-serif is wider than the face the boxes of the temperature, the date
// and the time were sized for; a narrower cut of it comes close to the design widths, and
// FitLabelFont takes care of the rest.
QFont NarrowFont(double points, QFont::Stretch stretch) {
    QFont font = DesignFont(QFont::SansSerif, points);
    font.setStretch(stretch);
    return font;
}

// A label for texts from outside (the server, the settings file): shown as they are,
// never read as markup.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void SetBack(QWidget* widget, Color color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetFore(QWidget* widget, Color color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    widget->setPalette(palette);
}

// The border of a temperature label keeps the scheme's temperature colour while its text
// changes colour (the age notice), so it is drawn apart from the text.
void SetBorderColor(QLabel* label, Color color) {
    label->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid %1; }").arg(ToQColor(color).name()));
}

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
    core_.emplace(state_,
                  ClientCore::Services{platform_.clock, platform_.timers, platform_.socket, *this,
                                       platform_.launcher, platform_.store},
                  platform_.rebindOnError);
    tray_ = std::make_unique<TrayIcon>(TrayIcon::Actions{[this] { mnuPopUpShow_Click(); },
                                                         [this] { SetTemperFormat(); }, mnuPopUp},
                                       this);
}

frmMain::~frmMain() {
    // The compact window dies after this body; its events must not reach a half-destroyed
    // filter.
    if (winTemper_) {
        winTemper_->removeEventFilter(this);
        winTemper_->lblTemper->removeEventFilter(this);
    }
}

int frmMain::Px(double twips) const {
    return ScreenTwipsToPixels(twips, this);
}
double frmMain::Twips(int pixels) const {
    return pixels * ScreenTwipsPerPixel(this);
}

void frmMain::BuildControls() {
    setFixedSize(Px(2175), Px(1695));

    fram0 = new QGroupBox(QStringLiteral("Дата | время измерения"), this);
    fram0->setGeometry(Px(30), Px(30), Px(2115), Px(1635));
    fram0->setFont(DesignFont(QFont::SansSerif, 8.25, false));

    auto dateBox = [this](const QString& text, double left, double width, const QString& tip) {
        auto* label = PlainLabel(text, fram0);
        label->setGeometry(Px(left), Px(240), Px(width), Px(285));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setFont(dateFont_);
        label->setToolTip(tip);
        return label;
    };
    lblDate = dateBox(QStringLiteral("07.12.2012"), 120, 1215,
                      QStringLiteral("Дата последнего измерения температуры"));
    lblTime = dateBox(QStringLiteral("09:24"), 1320, 675,
                      QStringLiteral("Время последнего измерения температуры"));

    fram1 = new QGroupBox(fram0);
    fram1->setGeometry(Px(120), Px(540), Px(1875), Px(735));
    lblTemper = PlainLabel(QStringLiteral("-34.6 °C"), fram1);
    lblTemper->setGeometry(Px(180), Px(180), Px(1485), Px(465));
    lblTemper->setAlignment(Qt::AlignCenter);
    lblTemper->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTemper->setFont(temperFont_);
    lblTemper->setToolTip(QStringLiteral("Это температура"));

    // The credit line and its shadow one pixel lower right.
    lbl1 = new QLabel(QStringLiteral("© Norvela"), fram0);
    lbl1->setGeometry(Px(525), Px(1335), Px(1185), Px(255));
    lbl0 = new QLabel(lbl1->text(), fram0);
    lbl0->setGeometry(Px(510), Px(1320), Px(1185), Px(255));
    lbl0->setToolTip(QStringLiteral("Автор программы"));
    for (QLabel* label : {lbl0, lbl1}) {
        label->setAlignment(Qt::AlignCenter);
        label->setFont(DesignFont(QFont::Serif, 9.75));
    }

    picInd = new QWidget(this);
    picInd->setObjectName(QStringLiteral("picInd"));
    picInd->setGeometry(Px(360), Px(1380), Px(135), Px(135));
    picInd->setToolTip(QStringLiteral("Жду изменений..."));
    SetBack(picInd, kIndicatorDesignColor);
    picInd->raise();

    // Below the visible area, as designed.
    lblGrad = new QLabel(QStringLiteral("°C"), this);
    lblGrad->setGeometry(Px(1860), Px(1800), Px(465), Px(405));
    lblGrad->setFont(DesignFont(QFont::Serif, 21.75));
    lblGrad->setToolTip(QStringLiteral("Это температура"));

    SetBack(this, 0x00C00000);

    for (QWidget* w : std::initializer_list<QWidget*>{this, fram0, fram1, lblTemper, lblDate,
                                                      lblTime, lbl0, lbl1, lblGrad, picInd}) {
        w->installEventFilter(this);
    }

    winTemper_ = std::make_unique<frmWinTemper>();
    winTemper_->lblTemper->setFont(temperFont_);
    mainPlace_ = new WindowPlace(this);
    winPlace_ = new WindowPlace(winTemper_.get());
    winTemper_->lblTemper->installEventFilter(this);
    winTemper_->installEventFilter(this);
}

void frmMain::BuildMenu() {
    mnuPopUp = new QMenu(this);
    mnuPopUpShow = mnuPopUp->addAction(kHideCaption, this, [this] { mnuPopUpShow_Click(); });
    mnuPopUp->addSeparator();
    QMenu* vid = mnuPopUp->addMenu(QStringLiteral("Вид"));
    const std::array<QString, 2> views{QStringLiteral("Полный"), QStringLiteral("Краткий")};
    for (int i = 0; i < 2; ++i) {
        mnuVid[i] = vid->addAction(views[i], this, [this, i] { SetViewMode(i, false); });
        mnuVid[i]->setCheckable(true);
    }
    QMenu* frmt = mnuPopUp->addMenu(QStringLiteral("Формат"));
    for (int i = 0; i < kFormatCount; ++i) {
        mnuFormat[i] = frmt->addAction(QString(), this, [this, i] { ChooseFormat(i); });
        mnuFormat[i]->setCheckable(true);
    }
    mnuHistory =
        mnuPopUp->addAction(QStringLiteral("История…"), this, [this] { mnuHistory_Click(); });
    mnuOptions =
        mnuPopUp->addAction(QStringLiteral("Настройка"), this, [this] { mnuOptions_Click(); });
    mnuPopUpExit = mnuPopUp->addAction(QStringLiteral("E&xit"), this, [this] { Shutdown(); });
    // A tray that opens the menu itself (D-Bus) asks for the items of a menu as it opens.
    for (QMenu* menu : {mnuPopUp, frmt}) {
        connect(menu, &QMenu::aboutToShow, this, [this] { PrepareFormatMenu(); });
    }
}

bool frmMain::Load() {
    // 1, 2: the program icon, the caption and the request.
    programIcon_ = QIcon(QStringLiteral(":/norvela/norvela.png"));
    setWindowIcon(programIcon_);
    winTemper_->setWindowIcon(programIcon_);
    setWindowTitle("(ver " + Q(VersionText(kClientMajor, kClientMinor)) + ")");
    state_.RequestText = BuildRequestText(platform_.buildTag, kClientMajor, kClientMinor);
    // 3: the compact window exists (hidden). 4: the built-in schemes.
    InitBuiltInSchemes(state_);
    // 5, 6.
    state_.AppFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    state_.Providers = BuildProviderTable();
    // 7 to 17.
    ReadStartupSettings(state_, platform_.store,
                        platform_.launcher.FileExists(core_->Version().NoticeProgramPath()));
    ShowMeasurementTexts(state_.DateText, state_.TimeText);
    if (!TrayAvailable()) {
        state_.Visible = 1;  // without a notification area a hidden window could not come back
    }
    FitTemperatureWidth();
    // 18.
    if (state_.DefCScheme >= 0 &&
        static_cast<std::size_t>(state_.DefCScheme) < state_.Schemes.size()) {
        ApplySchemeToMain(state_.Schemes[static_cast<std::size_t>(state_.DefCScheme)]);
    }
    // 19, 20.
    PlaceOf(CurrentWindow()).Set({Px(state_.Left), Px(state_.Top)});
    SetViewMode(state_.FormView, true);
    // 21: the provider; a first run asks for it before anything is sent.
    if (ReadProvider(state_, platform_.store)) {
        // The guess never ends the program: without a local address it takes provider 0.
        std::string localIP;
        try {
            localIP = platform_.socket.LocalIP();
        } catch (const std::exception&) {
        }
        state_.NumIP = ProviderFromLocalIP(localIP);
        if (platform_.showOptions) {
            platform_.showOptions(*this);
        }
        if (shutDown_) {
            return false;  // ended (a signal or log-out) while the dialog was open
        }
    }
    // 22: the socket; its failure is the one message the client shows by itself.
    try {
        core_->BindSocket();
    } catch (const SocketFailure& failure) {
        // Ends without saving anything, also when a signal or log-out comes while the
        // message is on screen.
        shutDown_ = true;
        startFailed_ = true;
        core_->Stop();
        const BindFailureMessage message = BindFailureText(failure.Number(), failure.what());
        if (platform_.showCriticalMessage) {
            platform_.showCriticalMessage(Q(message.Title), Q(message.Text));
        }
        return false;
    }
    // 23, 24: the tray icon, also when there is no notification area yet: it shows up as
    // soon as one appears, and again after the panel that holds it restarts.
    tray_->TrayIconSet(-1, programIcon_, QString(), kTrayIconId);
    // The history of measurements, fed by every accepted data reply.
    history_ = std::make_unique<HistoryFeature>(
        state_, platform_.store, platform_.clock, platform_.timers, HistoryDatabasePath(),
        HistoryFeature::Hooks{[this] { RefreshTemperature(); }, [this] { RefreshTrayIcon(); },
                              [this](const QString& title, const QString& text) {
                                  tray_->ShowMessage(title, text);
                              }});
    core_->DataReplyAccepted = [this](const std::string& from) { history_->DataReply(from); };
    // 25, 26.
    core_->StartPolling();
    ReadFormTrans(state_, platform_.store);
    ApplyTransparency(state_.FormTrans);
    return true;
}

void frmMain::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    tray_->TrayIconSet(0, QIcon(), QString(), kTrayIconId);
    if (WindowPlacesApply()) {
        const QPoint place = PlaceOf(CurrentWindow()).Get();
        SaveOnShutdown(state_, platform_.store, Twips(place.y()), Twips(place.x()));
    } else {
        SaveOnShutdownWithoutPlace(state_, platform_.store);
    }
    core_->Stop();
    winTemper_->hide();
    hide();
    emit finished();
}

void frmMain::EndNow() {
    Shutdown();
    // A start-up waiting in a modal window goes on once it is hidden, and ends.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isModal() && window->isVisible()) {
            window->hide();
        }
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

bool frmMain::TrayAvailable() const {
    return platform_.trayAvailable && platform_.trayAvailable();
}

WindowPlace& frmMain::PlaceOf(const QWidget* window) {
    return window == this ? *mainPlace_ : *winPlace_;
}

QWidget* frmMain::CurrentWindow() {
    return state_.FormView != 0 ? static_cast<QWidget*>(winTemper_.get()) : this;
}

void frmMain::FitTemperatureWidth() {
    const int w = TemperatureLabelWidthPx(state_.TmprFrmt);
    lblTemper->setGeometry((fram1->width() - w) / 2, lblTemper->y(), w, lblTemper->height());
    winTemper_->SetTemperatureWidth(w);
    FitTexts();
}

void frmMain::FitTexts() {
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        FitLabelFont(label, temperFont_);
    }
    for (QLabel* label : {lblDate, lblTime}) {
        FitLabelFont(label, dateFont_);
    }
}

void frmMain::PrepareFormatMenu() {
    const double t = state_.Temper + state_.TCorrect;
    for (int i = 0; i < kFormatCount; ++i) {
        mnuFormat[i]->setText(Q(FormatTemperature(t, i)));
        mnuFormat[i]->setChecked(i == state_.TmprFrmt);
    }
}

void frmMain::SetTemperFormat() {
    PrepareFormatMenu();
    mnuPopUp->exec(QCursor::pos());
}

void frmMain::ChooseFormat(int index) {
    ChooseTmprFrmt(state_, platform_.store, index);
    FitTemperatureWidth();
    RefreshTemperature();
}

void frmMain::SetViewMode(int view, bool keepPositions) {
    state_.FormView = static_cast<std::int16_t>(view);
    frmWinTemper& win = *winTemper_;
    if (view == 0) {
        if (!keepPositions) {
            mainPlace_->Set(winPlace_->Get() - QPoint(lblTemper->x() + kViewDx, kViewDy));
        }
        if (state_.Visible == 1) {
            SetTopMost(this, true);
        } else {
            hide();
        }
        win.hide();
    } else if (view == 1) {
        if (!keepPositions) {
            winPlace_->Set(mainPlace_->Get() + QPoint(lblTemper->x() + kViewDx, kViewDy));
        }
        if (state_.Visible == 1) {
            SetTopMost(&win, true);
        } else {
            win.hide();  // keeps its stay-on-top hint: see mnuPopUpShow_Click
        }
        hide();
    } else {
        return;
    }
    mnuVid[0]->setChecked(view == 0);
    mnuVid[1]->setChecked(view == 1);
}

void frmMain::mnuPopUpShow_Click() {
    if (state_.FormView == 0) {
        if (isVisible()) {
            // What minimising leads to, without a round trip through the window manager
            // (which may still be iconifying the window when it is hidden).
            HideMinimised();
        } else {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            state_.Visible = 1;
            SetTopMost(this, true);
            mnuPopUpShow->setText(kHideCaption);
        }
    } else if (state_.FormView == 1) {
        frmWinTemper& win = *winTemper_;
        if (win.isVisible()) {
            if (!TrayAvailable()) {
                return;  // nothing could show it again
            }
            // Hidden, the window is above nothing, so its stay-on-top hint stays: Qt makes
            // a new native window at the next show whenever that hint has changed, which
            // the window manager then places and frames anew.
            win.hide();
            state_.Visible = 0;
            mnuPopUpShow->setText(kShowCaption);
        } else {
            SetTopMost(&win, true);
            state_.Visible = 1;
            mnuPopUpShow->setText(kHideCaption);
        }
    }
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        HideMinimised();
    }
}

void frmMain::HideMinimised() {
    if (!TrayAvailable()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        return;  // without a notification area the window stays on screen
    }
    hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    state_.Visible = 0;
    mnuPopUpShow->setText(kShowCaption);
}

void frmMain::mnuHistory_Click() {
    if (history_) {
        history_->ShowWindow();
    }
}

void frmMain::mnuOptions_Click() {
    state_.FirstRun = false;
    if (platform_.showOptions) {
        platform_.showOptions(*this);
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (shutDown_) {
        return QWidget::eventFilter(watched, event);
    }
    const bool compact = watched == winTemper_->lblTemper || watched == winTemper_.get();
    QWidget* window = compact ? static_cast<QWidget*>(winTemper_.get()) : this;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press of any button moves the window once the mouse moves with it. Starting
            // the move at the press itself would hand the pointer to the window manager, and
            // neither the double-click that switches views nor the right release that opens
            // the menu would reach the window.
            if (watched != picInd) {
                dragFrom_ = {window, static_cast<QMouseEvent*>(event)->globalPosition().toPoint()};
            }
            return true;
        case QEvent::MouseMove:
            if (dragFrom_ && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton &&
                (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragFrom_->second)
                        .manhattanLength() >= QApplication::startDragDistance()) {
                QWidget* dragged = dragFrom_->first;
                dragFrom_.reset();
                DragWindow(dragged);
            }
            return true;
        case QEvent::MouseButtonRelease:
            dragFrom_.reset();
            if (watched != picInd &&
                static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                SetTemperFormat();
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (watched == picInd) {
                Opros();
            } else if (watched == lblTemper) {
                SetViewMode(1, false);
            } else if (watched == winTemper_->lblTemper) {
                SetViewMode(0, false);
            }
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void frmMain::RefreshTrayIcon() {
    if (tray_->IsAdded()) {
        tray_->TrayIconChange(TrayPicture(state_, programIcon_, history_ && history_->TrayMuted()),
                              kTrayIconId);
    }
}

void frmMain::ApplyTransparency(int level) {
    SetWindowTransparency(level, this);
    SetWindowTransparency(level, winTemper_.get());
}

void frmMain::ApplySchemeToMain(const ColorScheme& scheme) {
    for (QWidget* w : std::initializer_list<QWidget*>{this, fram0, fram1, winTemper_.get()}) {
        SetBack(w, scheme.CSF);
    }
    SetFore(lbl0, scheme.CSL[0]);
    SetFore(lbl1, scheme.CSL[1]);
    state_.IndicatorColors = scheme.CSI;
    SetFore(fram0, scheme.CSNa);
    for (QLabel* label : {lblDate, lblTime}) {
        SetBack(label, scheme.CSDB);
        SetFore(label, scheme.CSDF);
    }
    for (QLabel* label : {lblTemper, lblGrad, winTemper_->lblTemper}) {
        SetFore(label, scheme.CST);
    }
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        SetBorderColor(label, scheme.CST);
    }
}

void frmMain::SetIndicatorTip(const std::string& tip) {
    // A settings file that cannot be read or written shows as a line of its own.
    const std::string problem = platform_.store.Problem();
    picInd->setToolTip(Q(problem.empty() ? tip : tip + "\n" + problem));
}

void frmMain::SetIndicatorColor(Color color) {
    SetBack(picInd, color);
}

void frmMain::ShowMeasurementTexts(const std::string& date, const std::string& time) {
    lblDate->setText(Q(date));
    lblTime->setText(Q(time));
    FitTexts();
}

void frmMain::ShowTemperature(const TemperatureDisplay& display) {
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        label->setText(Q(display.Text));
        SetFore(label, display.TextColor);
    }
    FitTexts();
    tray_->TrayTipChange(Q(display.TrayTip) + (history_ ? history_->TrayTipLine() : QString()),
                         kTrayIconId);
    winTemper_->lblTemper->setToolTip(PlainToolTip(Q(display.CompactTip)));
}

void frmMain::ShowAge(const std::string& text, Color color) {
    for (QLabel* label : {lblTemper, winTemper_->lblTemper}) {
        label->setText(Q(text));
        SetFore(label, color);
    }
    FitTexts();
}

}  // namespace norvela
