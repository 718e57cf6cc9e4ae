#include "client/settings/ui/frmOptions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>

#include "client/core/ClientState.h"
#include "client/settings/core/OptionsClosing.h"
#include "client/settings/core/OptionsHost.h"
#include "client/settings/core/TextForms.h"
#include "client/settings/ui/SelectColor.h"
#include "common/ui/LibTool.h"
#include "common/ui/QtColors.h"

namespace norvela {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int Px(double twips) {
    return ScreenTwipsToPixels(twips);
}

void Place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// A label sized to its text, as the dialog's captions are.
QLabel* AutoLabel(QWidget* parent, const QString& text, double left, double top) {
    auto* label = new QLabel(text, parent);
    label->move(Px(left), Px(top));
    label->adjustSize();
    return label;
}

QLabel* ValueBox(QWidget* parent, const QString& tooltip, double left, double top) {
    auto* box = new QLabel(parent);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setAlignment(Qt::AlignCenter);
    box->setAutoFillBackground(true);
    box->setToolTip(tooltip);
    Place(box, left, top, 735, 255);
    return box;
}

QCheckBox* CheckBox(QWidget* parent, const QString& caption, const QString& tooltip, double left,
                    double top, double width, double height) {
    auto* box = new QCheckBox(caption, parent);
    box->setToolTip(tooltip);
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
    Place(box, left, top, width, height);
    // The desktop's face runs wider than the one the boxes were sized for: a box whose
    // caption would be cut grows towards the right edge of its frame.
    const int room = parent->width() - box->x() - Px(60);
    if (box->sizeHint().width() > box->width() && room > box->width()) {
        box->resize(std::min(box->sizeHint().width(), room), box->height());
    }
    return box;
}

// A check box drawn as a push button; it unchecks itself and then acts.
QPushButton* ButtonBox(QWidget* parent, const QString& caption, const QString& tooltip, double left,
                       double top, double width, double height, std::function<void()> action) {
    auto* button = new QPushButton(caption, parent);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setToolTip(tooltip);
    Place(button, left, top, width, height);
    QObject::connect(button, &QPushButton::toggled, button, [button, action](bool checked) {
        if (checked) {
            button->setChecked(false);
            action();
        }
    });
    return button;
}

// A scheme's colours for the enabled states; a disabled control keeps the background and
// shows its text halfway to it, greyed out as controls are.
void SetColors(QWidget* w, Color back, Color fore, QPalette::ColorRole backRole,
               QPalette::ColorRole foreRole) {
    QPalette palette = w->palette();
    const QColor b = ToQColor(back);
    const QColor f = ToQColor(fore);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, backRole, b);
        palette.setColor(group, foreRole, f);
    }
    palette.setColor(QPalette::Disabled, backRole, b);
    palette.setColor(
        QPalette::Disabled, foreRole,
        QColor((f.red() + b.red()) / 2, (f.green() + b.green()) / 2, (f.blue() + b.blue()) / 2));
    w->setPalette(palette);
}

}  // namespace

OptionsScrollBar::OptionsScrollBar(Qt::Orientation orientation, BarRange range, QWidget* parent)
    : QScrollBar(orientation, parent), sign_(range.Top <= range.Bottom ? 1 : -1) {
    setRange(sign_ * range.Top, sign_ * range.Bottom);
    setSingleStep(1);
    setPageStep(range.LargeStep);
    // A scheme paints the dialog but not its scroll bars: they keep the desktop's look.
    QPalette own = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        own.setBrush(r, own.brush(r));
    }
    setPalette(own);
}

ColorBox::ColorBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
}

void ColorBox::SetValue(Color color) {
    value_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    setPalette(palette);
}

void ColorBox::mousePressEvent(QMouseEvent* /*event*/) {
    if (OnClick) {
        OnClick();
    }
}

frmOptions::frmOptions(ClientState& state, SettingsStore& store, OptionsHost& host,
                       AutorunTarget& autorun, std::string autorunEntry, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint),
      state_(state),
      store_(store),
      host_(host),
      autorun_(autorun),
      autorunEntry_(std::move(autorunEntry)),
      schemes_(state, *this) {
    ChooseColor = [this](Color initial) { return norvela::SelectColor(initial, this); };
    AskText = [this](std::string_view prompt, std::string_view title, std::string_view proposed) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, Q(title), Q(prompt), QLineEdit::Normal, Q(proposed), &ok);
        return ok ? text.toStdString() : std::string();
    };
    BuiltInNotice = [this] {
        QMessageBox::information(this, Q(kBuiltInNoticeTitle), Q(kBuiltInNoticeText));
    };

    setModal(true);
    setAutoFillBackground(true);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.25);
    // The desktop's sans-serif runs wider than the captions were laid out for.
    font.setStretch(QFont::SemiCondensed);
    setFont(font);
    setFixedSize(Px(3840), Px(7740));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    BuildControls();

    // Enter confirms and Esc cancels wherever the focus is.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this] { CloseWith(1); });
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { CloseWith(0); });
    // Except in an open drop-down list, which takes them to pick or to close.
    for (QComboBox* list : {cmbProv, cmbColor}) {
        list->view()->installEventFilter(this);
    }

    Load();
}

frmOptions::~frmOptions() = default;

void frmOptions::BuildControls() {
    const auto frame = [this](int i, const char* caption, double l, double t, double w, double h) {
        fram[i] = new QGroupBox(QString::fromUtf8(caption), this);
        fram[i]->setAutoFillBackground(true);
        Place(fram[i], l, t, w, h);
        return fram[i];
    };
    QFont bold = font();
    bold.setBold(true);

    QGroupBox* f0 = frame(0, "Выбор провайдера", 30, 0, 2115, 765);
    cmbProv = new QComboBox(f0);
    cmbProv->setToolTip(QStringLiteral("Выбор провайдера сети"));
    cmbProv->setFont(bold);
    Place(cmbProv, 90, 270, 1845, 315);

    QGroupBox* f1 = frame(1, "", 2190, 0, 1605, 765);
    chkAutoRun = CheckBox(f1, QStringLiteral("Автозапуск"),
                          QStringLiteral("Вкл/Выкл запуска программы при загрузке Windows"), 150,
                          120, 1185, 315);
    chkVer = CheckBox(f1, QStringLiteral("Версия"),
                      QStringLiteral("Вкл/Выкл сообщения об изменении версии Norvela"), 150, 390,
                      975, 315);
    chkVer->setChecked(true);

    QGroupBox* f2 = frame(2, "Периодичность опроса", 30, 810, 2115, 675);
    lbl[1] = AutoLabel(f2, QStringLiteral("1 раз в"), 120, 300);
    lblTimeOpros = ValueBox(
        f2,
        QStringLiteral("Через какое время будут посылаться запросы на получение данных с сервера"),
        720, 270);
    scrlTimeOpros = new OptionsScrollBar(Qt::Vertical, kPollBar, f2);
    Place(scrlTimeOpros, 1440, 240, 135, 315);
    lbl[0] = AutoLabel(f2, QStringLiteral("мин."), 1620, 390);
    connect(scrlTimeOpros, &QScrollBar::valueChanged, this, [this] { OnPollChanged(); });

    QGroupBox* f3 = frame(3, "Коррекция т-ры", 2190, 810, 1605, 675);
    lblTCor = ValueBox(f3, QStringLiteral("Коррекция температуры от -10 до +10 °C"), 150, 270);
    scrlT = new OptionsScrollBar(Qt::Vertical, kCorrectionBar, f3);
    Place(scrlT, 870, 240, 135, 315);
    lbl[2] = AutoLabel(f3, QStringLiteral("°C"), 1110, 210);
    QFont serif(QStringLiteral("Serif"));
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(12);
    serif.setBold(true);
    lbl[2]->setFont(serif);
    lbl[2]->adjustSize();
    lbl[2]->setToolTip(QStringLiteral("Это температура"));
    connect(scrlT, &QScrollBar::valueChanged, this, [this] {
        lblTCor->setText(Q(CorrectionText(scrlT->Position(), LocaleDecimalSeparator())));
    });

    QGroupBox* f6 = frame(6, "    Отображение разницы времени измерения", 30, 1500, 3765, 945);
    // The caption's leading blanks make room for chkDiffTime; a little more keeps the
    // box clear of the first letter in this style.
    f6->setStyleSheet(QStringLiteral("QGroupBox::title { subcontrol-origin: margin; left: 6px; }"));
    chkIfNotUpdate =
        CheckBox(f6, QStringLiteral("Только если нет данных >17 минут"), {}, 360, 210, 3045, 195);
    chkIfNotUpdate->setChecked(true);
    lblMsgPeriod = ValueBox(
        f6, QStringLiteral("Частота отображения разницы (1 раз в 3,5,10,15,30 или 60 секунд)"), 180,
        450);
    scrlMsgPeriod = new OptionsScrollBar(Qt::Vertical, kMsgPeriodBar, f6);
    Place(scrlMsgPeriod, 900, 420, 135, 315);
    lbl[17] = AutoLabel(f6, QStringLiteral("раз в минуту"), 90, 690);
    picMsgColor = new ColorBox(f6);
    picMsgColor->SetValue(0x000000FF);
    picMsgColor->setToolTip(
        QStringLiteral("Кликните мышью, чтобы выбрать цвета отображения разницы"));
    Place(picMsgColor, 1560, 450, 345, 255);
    picMsgColor->OnClick = [this] { picMsgColor->SetValue(ChooseColor(picMsgColor->Value())); };
    lbl[18] = AutoLabel(f6, QStringLiteral("цвет"), 1560, 690);
    lblMsgTime = ValueBox(f6,
                          QStringLiteral("Длительность задержки сообшения о разнице на экране "
                                         "(от 0.5 сек до 3 сек с шагом в 0.5 сек)"),
                          2430, 450);
    scrlMsgTOut = new OptionsScrollBar(Qt::Vertical, kMsgTOutBar, f6);
    Place(scrlMsgTOut, 3150, 420, 135, 315);
    lbl[16] = AutoLabel(f6, QStringLiteral("длительность (сек.)"), 2160, 690);
    connect(scrlMsgPeriod, &QScrollBar::valueChanged, this,
            [this] { lblMsgPeriod->setText(Q(MsgPeriodText(scrlMsgPeriod->Position()))); });
    connect(scrlMsgTOut, &QScrollBar::valueChanged, this, [this] {
        lblMsgTime->setText(Q(MsgTOutText(scrlMsgTOut->Position(), LocaleDecimalSeparator())));
    });
    // On the dialog itself, over the blanks that open the frame's caption.
    chkDiffTime = CheckBox(this, {}, {}, 120, 1500, 195, 195);
    chkDiffTime->setAutoFillBackground(false);
    chkDiffTime->setChecked(true);
    chkDiffTime->raise();
    connect(chkDiffTime, &QCheckBox::toggled, this, [this] { OnDiffTimeToggled(); });

    QGroupBox* f5 = frame(5, "Вид иконки в трее", 30, 2460, 3765, 1185);
    const std::array<Color, 4> trayDesign{0x000000FF, 0x00FFFF00, 0x00FF0000, 0x0000FFFF};
    const char* const trayLabels[4][2] = {
        {"Цвет цифр T не < 0", "Цвет цифр в трее при темп-ре большей или равной нулю"},
        {"Цвет фона T не < 0", "Цвет фона иконки в трее при темп-ре большей или равной нулю"},
        {"Цвет цифр T < 0", "Цвет цифр в трее при темп-ре меньшей нуля"},
        {"Цвет фона T < 0", "Цвет фона иконки в трее при темп-ре меньшей нуля"}};
    for (int i = 0; i < 4; ++i) {
        const double top = 240 + 210 * i;
        picTIconColor[i] = new ColorBox(f5);
        picTIconColor[i]->SetValue(trayDesign[i]);
        Place(picTIconColor[i], 120, top, 345, 225);
        picTIconColor[i]->OnClick = [this, i] { OnTrayColorClicked(i); };
        lbl[12 + i] = AutoLabel(f5, QString::fromUtf8(trayLabels[i][0]), 510, top);
        lbl[12 + i]->setToolTip(QString::fromUtf8(trayLabels[i][1]));
    }
    optIconTray[0] = new QRadioButton(QStringLiteral("Классический"), f5);
    optIconTray[0]->setToolTip(QStringLiteral("Обычный вид как при первом запуске"));
    Place(optIconTray[0], 2220, 120, 1455, 255);
    optIconTray[1] = new QRadioButton(QStringLiteral("Цифровой"), f5);
    optIconTray[1]->setToolTip(
        QStringLiteral("Отображает темпер-ру в трее (десятые градуса будут округляться)"));
    Place(optIconTray[1], 2220, 360, 1185, 255);
    optIconTray[0]->setChecked(true);
    for (QRadioButton* option : optIconTray) {
        option->setBackgroundRole(QPalette::Window);
        option->setAutoFillBackground(true);
        connect(option, &QRadioButton::clicked, this, [this] { OnIconKindChanged(); });
    }
    chkTransparent =
        CheckBox(f5, QStringLiteral("Прозрачный"),
                 QStringLiteral("Включает прозрачность фона иконки в трее"), 2460, 630, 1245, 225);
    chkTransparent->setChecked(true);
    chkTransparent->setEnabled(false);
    chkFontBold = CheckBox(
        f5, QStringLiteral("Жирный"),
        QStringLiteral("При выборе этой опции в трее не будет отображаться значёк градуса °"), 2460,
        870, 1245, 225);
    chkFontBold->setEnabled(false);
    connect(chkTransparent, &QCheckBox::toggled, this, [this](bool on) {
        state_.TrayStyle.Transparent = on ? 1 : 0;
        host_.RefreshTrayIcon();
    });
    connect(chkFontBold, &QCheckBox::toggled, this, [this](bool on) {
        state_.TrayStyle.Bold = on ? 1 : 0;
        host_.RefreshTrayIcon();
    });

    QGroupBox* f7 = frame(7, "Прозрачность", 30, 3660, 3765, 435);
    scrlTrans = new OptionsScrollBar(Qt::Horizontal, kTransBar, f7);
    Place(scrlTrans, 90, 210, 3615, 135);
    connect(scrlTrans, &QScrollBar::valueChanged, this, [this] {
        if (!transLoading_) {
            host_.ApplyTransparency(scrlTrans->Position());
        }
    });

    QGroupBox* f4 = frame(4, "Выбор цветовой схемы", 30, 4110, 3765, 3165);
    f4->setToolTip(QStringLiteral("Две первых цветовых схемы не меняются и не удаляются"));
    cmbColor = new QComboBox(f4);
    cmbColor->setToolTip(QStringLiteral("Выбор цветовой схемы"));
    cmbColor->setFont(bold);
    Place(cmbColor, 90, 210, 3555, 315);
    connect(cmbColor, &QComboBox::activated, this, [this](int index) { schemes_.Select(index); });
    const char* const sampleLabels[9] = {"Цвет форм (окон)",
                                         "Цвет надписей",
                                         "Фон окошек даты и времени",
                                         "Текст в окошках даты и времени",
                                         "Цвет текста показаний темп-ры",
                                         "Фон окон с цифрами в окне опций",
                                         "Текст окон с цифрами в окне опций",
                                         "Фон кнопок в окне опций",
                                         "Текст кнопок в окне опций"};
    for (int k = 0; k < 9; ++k) {
        const double top = 630 + 210 * k;
        picCStyle[k] = new ColorBox(f4);
        Place(picCStyle[k], 90, top, 345, 225);
        picCStyle[k]->OnClick = [this, k] { schemes_.Recolour(k); };
        lbl[3 + k] = AutoLabel(f4, QString::fromUtf8(sampleLabels[k]), 480, top);
    }
    chkEditColor[0] = ButtonBox(f4, QStringLiteral("Добавить"),
                                QStringLiteral("Добавляет пользовательскую цветовую схему"), 60,
                                2760, 1005, 315, [this] { schemes_.Add(); });
    chkEditColor[1] =
        ButtonBox(f4, QStringLiteral("Удалить"),
                  QStringLiteral("Удаляет текущую (но только пользовательскую) цветовую схему"),
                  1050, 2760, 1125, 315, [this] { schemes_.Delete(); });
    chkEditColor[2] = ButtonBox(
        f4, QStringLiteral("Переименовать"),
        QStringLiteral("Переименовывает текущую (но только пользовательскую) цветовую схему"), 2160,
        2760, 1545, 315, [this] { schemes_.Rename(); });

    chkOkCancel[1] =
        ButtonBox(this, QStringLiteral("Ввод"), {}, 510, 7350, 1005, 345, [this] { CloseWith(1); });
    chkOkCancel[0] = ButtonBox(this, QStringLiteral("Отмена"), {}, 2070, 7350, 1005, 345,
                               [this] { CloseWith(0); });

    for (QLabel* box : {lblTimeOpros, lblTCor, lblMsgPeriod, lblMsgTime}) {
        box->setFont(bold);
    }
    for (QPushButton* button :
         {chkEditColor[0], chkEditColor[1], chkEditColor[2], chkOkCancel[0], chkOkCancel[1]}) {
        button->setFont(bold);
    }
    // The style sheet of fram(6) would give its controls the application font.
    for (QWidget* child : fram[6]->findChildren<QWidget*>()) {
        if (!child->testAttribute(Qt::WA_SetFont)) {
            child->setFont(font());
        }
    }
    // A press on a control is the control's own; only the background and the frames
    // move the dialog.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QGroupBox*>(child) == nullptr) {
            child->setAttribute(Qt::WA_NoMousePropagation);
        }
    }
}

void frmOptions::Load() {
    for (const ProviderEntry& provider : state_.Providers) {
        cmbProv->addItem(QString::fromStdString(provider.Name));
    }
    cmbProv->setCurrentIndex(state_.NumIP);

    // A stored period below 30 s is shown as it is, not moved to 0.5 minutes.
    modifierHeld_ = true;
    scrlTimeOpros->SetPosition(PollPositionFromTimeOut(state_.TimeOut));
    OnPollChanged();
    modifierHeld_ = false;

    scrlT->SetPosition(CorrectionPosition(state_.TCorrect));
    chkAutoRun->setChecked(state_.ARun);
    chkVer->setChecked(state_.VerChk);

    schemes_.Open();

    const TrayIconStyle tray = state_.TrayStyle;
    chkTransparent->setChecked(tray.Transparent != 0);
    optIconTray[tray.IconKind == 0 ? 0 : 1]->setChecked(true);
    chkFontBold->setChecked(tray.Bold != 0);
    OnIconKindChanged();
    chkIfNotUpdate->setChecked(state_.IfNotUpd);
    for (std::size_t i = 0; i < picTIconColor.size(); ++i) {
        picTIconColor[i]->SetValue(tray.Colors[i]);
    }
    savedTrayStyle_ = state_.TrayStyle;

    picMsgColor->SetValue(state_.TimeColor);
    scrlMsgPeriod->SetPosition(MsgPeriodPosition(state_.NoticePeriodMs));
    scrlMsgTOut->SetPosition(MsgTOutPosition(state_.NoticeDurationMs));
    chkDiffTime->setChecked(state_.ViewDiffTime != 0);
    OnDiffTimeToggled();

    transLoading_ = true;
    scrlTrans->SetPosition(state_.FormTrans);
    transLoading_ = false;

    // Every value box shows its bar, also where the position is the design one.
    lblTCor->setText(Q(CorrectionText(scrlT->Position(), LocaleDecimalSeparator())));
    lblMsgPeriod->setText(Q(MsgPeriodText(scrlMsgPeriod->Position())));
    lblMsgTime->setText(Q(MsgTOutText(scrlMsgTOut->Position(), LocaleDecimalSeparator())));
}

void frmOptions::OnPollChanged() {
    const int position = scrlTimeOpros->Position();
    // The modifier state Qt keeps from the last key or mouse event, so a click on the
    // arrow with Shift, Ctrl or Alt held counts.
    const bool modifierHeld =
        modifierHeld_ || (QGuiApplication::keyboardModifiers() &
                          (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    if (const auto snap = PollSnapPosition(position, modifierHeld)) {
        scrlTimeOpros->SetPosition(*snap);  // the change this causes shows "0.5"
        return;
    }
    lblTimeOpros->setText(Q(PollText(position, LocaleDecimalSeparator())));
}

void frmOptions::OnDiffTimeToggled() {
    const bool on = chkDiffTime->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkIfNotUpdate, fram[6], lblMsgPeriod, lblMsgTime,
                                         scrlMsgPeriod, scrlMsgTOut, lbl[16], lbl[17], lbl[18]}) {
        w->setEnabled(on);
    }
}

void frmOptions::OnIconKindChanged() {
    const bool digital = optIconTray[1]->isChecked();
    chkTransparent->setEnabled(digital);
    chkFontBold->setEnabled(digital);
    state_.TrayStyle.IconKind = digital ? 1 : 0;
    host_.RefreshTrayIcon();
}

void frmOptions::OnTrayColorClicked(int i) {
    ColorBox* box = picTIconColor[i];
    const Color chosen = ChooseColor(box->Value());
    if (chosen == box->Value()) {
        return;
    }
    box->SetValue(chosen);
    state_.TrayStyle.Colors[i] = chosen;
    host_.RefreshTrayIcon();
}

void frmOptions::CloseWith(int i) {
    if (closing_) {
        return;
    }
    closing_ = true;
    OptionsControls c;
    c.NumIP = std::max(0, cmbProv->currentIndex());
    c.PollPosition = scrlTimeOpros->Position();
    c.CorrectionPosition = scrlT->Position();
    c.AutoRun = chkAutoRun->isChecked();
    c.VerChk = chkVer->isChecked();
    c.TrayTransparent = chkTransparent->isChecked();
    c.TrayDigital = optIconTray[1]->isChecked();
    for (std::size_t k = 0; k < picTIconColor.size(); ++k) {
        c.TrayColors[k] = picTIconColor[k]->Value();
    }
    c.IfNotUpd = chkIfNotUpdate->isChecked();
    c.TimeColor = picMsgColor->Value();
    c.MsgPeriodPosition = scrlMsgPeriod->Position();
    c.MsgTOutPosition = scrlMsgTOut->Position();
    c.ViewDiffTime = chkDiffTime->isChecked();
    c.TransPosition = scrlTrans->Position();
    CloseOptions(i == 1, c, savedTrayStyle_, autorunEntry_, state_, store_, schemes_, host_,
                 autorun_);
    done(i == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void frmOptions::reject() {
    if (closing_) {
        QDialog::reject();
    } else {
        CloseWith(0);  // closed by the window manager: the same as Cancel
    }
}

void frmOptions::mousePressEvent(QMouseEvent* /*event*/) {
    DragWindow(this);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // The key goes to the list, which picks on Enter (already on this event) and
            // closes on Esc, not to the dialog's shortcuts.
            event->accept();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::ApplySchemeToOptions(const ColorScheme& s) {
    SetColors(this, s.CSF, s.CSNa, QPalette::Window, QPalette::WindowText);
    for (QGroupBox* frame : fram) {
        SetColors(frame, s.CSF, s.CSNa, QPalette::Window, QPalette::WindowText);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkAutoRun, chkVer, chkIfNotUpdate, chkTransparent,
                                         chkFontBold, optIconTray[0], optIconTray[1]}) {
        SetColors(w, s.CSF, s.CSNa, QPalette::Window, QPalette::WindowText);
    }
    for (QComboBox* combo : {cmbProv, cmbColor}) {
        SetColors(combo, s.CSF, s.CSNa, QPalette::Button, QPalette::ButtonText);
        SetColors(combo, s.CSF, s.CSNa, QPalette::Base, QPalette::Text);
    }
    for (QLabel* label : lbl) {
        SetColors(label, s.CSF, s.CSNa, QPalette::Window, QPalette::WindowText);
    }
    for (QLabel* box : {lblTimeOpros, lblMsgPeriod, lblMsgTime, lblTCor}) {
        SetColors(box, s.CSOWB, s.CSOWF, QPalette::Window, QPalette::WindowText);
    }
    for (QPushButton* button :
         {chkOkCancel[0], chkOkCancel[1], chkEditColor[0], chkEditColor[1], chkEditColor[2]}) {
        SetColors(button, s.CSOBB, s.CSOBF, QPalette::Button, QPalette::ButtonText);
    }
    for (std::size_t k = 0; k < picCStyle.size(); ++k) {
        picCStyle[k]->SetValue(s.*kEditableSchemeFields[k]);
    }
}

void frmOptions::ShowSchemeList(const std::vector<std::string>& names, int selected) {
    const QSignalBlocker blocker(cmbColor);
    cmbColor->clear();
    for (const std::string& name : names) {
        cmbColor->addItem(QString::fromStdString(name));
    }
    cmbColor->setCurrentIndex(selected);
}

void frmOptions::ApplyColorScheme(const ColorScheme& scheme) {
    host_.ApplySchemeToMain(scheme);
    ApplySchemeToOptions(scheme);
}

std::string frmOptions::InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view proposed) {
    return AskText(prompt, title, proposed);
}

Color frmOptions::SelectColor(Color initial) {
    return ChooseColor(initial);
}

void frmOptions::ShowBuiltInNotice() {
    BuiltInNotice();
}

}  // namespace norvela
