#include "client/settings/ui/frmOptions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include "client/settings/ui/SelectColor.h"
#include "client/ui/QtColors.h"
#include "common/ui/LibTool.h"

namespace norvela {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int Px(double twips) {
    return ScreenTwipsToPixels(twips);
}

void Place(QWidget* w, const TwipsRect& r) {
    w->setGeometry(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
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
    : QScrollBar(orientation, parent), sign_(PlatformSign(range)) {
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
      model_(state, store, host, autorun, std::move(autorunEntry), *this) {
    setModal(true);
    setAutoFillBackground(true);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.25);
    // The desktop's sans-serif runs wider than the captions were laid out for.
    font.setStretch(QFont::SemiCondensed);
    setFont(font);
    setFixedSize(Px(kOptionsWidthTwips), Px(kOptionsHeightTwips));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    for (const OptionsControl& control : OptionsTable()) {
        if (QWidget* w = Build(control)) {
            items_[control.Id] = w;
            w->setToolTip(Q(control.ToolTip));
            w->setEnabled((control.Flags & kDisabled) == 0);
            // A press on a control is the control's own; only the background and the
            // frames move the dialog.
            if (control.Kind != ControlKind::Frame) {
                w->setAttribute(Qt::WA_NoMousePropagation);
            }
        }
    }
    for (const OptionsControl& control : OptionsTable()) {
        if (control.Kind != ControlKind::Label && control.Kind != ControlKind::ValueBox &&
            control.Kind != ControlKind::Frame && items_.count(control.Id) != 0) {
            ShowValue(control.Id, control.Initial);
        }
    }
    // The style sheet of the frame under chkDiffTime would give its controls the
    // application font.
    for (QWidget* child : Item(ctl::fram(6))->findChildren<QWidget*>()) {
        if (!child->testAttribute(Qt::WA_SetFont)) {
            child->setFont(this->font());
        }
    }

    // Enter confirms and Esc cancels wherever the focus is.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this] { model_.Click(ctl::cmdOkCancel(1)); });
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { model_.Click(ctl::cmdOkCancel(0)); });

    model_.Load();
}

frmOptions::~frmOptions() = default;

QWidget* frmOptions::Item(ControlId id) const {
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

QWidget* frmOptions::Build(const OptionsControl& c) {
    QWidget* parent = c.Parent == ctl::kDialog ? this : Item(c.Parent);
    const ControlId id = c.Id;
    QWidget* w = nullptr;
    switch (c.Kind) {
        case ControlKind::Frame: {
            auto* frame = new QGroupBox(Q(c.Caption), parent);
            frame->setAutoFillBackground(true);
            if (c.Caption.starts_with(' ')) {
                // The caption's leading blanks make room for a check box; a little more
                // keeps the box clear of the first letter in this style.
                frame->setStyleSheet(
                    QStringLiteral("QGroupBox::title { subcontrol-origin: margin; left: 6px; }"));
            }
            w = frame;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(Q(c.Caption), parent);
            w = label;
            break;
        }
        case ControlKind::ValueBox: {
            auto* box = new QLabel(Q(c.Caption), parent);
            box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            box->setAlignment(Qt::AlignCenter);
            box->setAutoFillBackground(true);
            w = box;
            break;
        }
        case ControlKind::List: {
            auto* list = new QComboBox(parent);
            connect(list, &QComboBox::activated, this,
                    [this, id](int index) { model_.Change(id, index); });
            // An open list takes Enter and Esc to pick or to close.
            list->view()->installEventFilter(this);
            w = list;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(Q(c.Caption), parent);
            box->setBackgroundRole(QPalette::Window);
            box->setAutoFillBackground(!c.Caption.empty());
            connect(box, &QCheckBox::toggled, this,
                    [this, id](bool checked) { model_.Change(id, checked ? 1 : 0); });
            w = box;
            break;
        }
        case ControlKind::OptionButton: {
            auto* option = new QRadioButton(Q(c.Caption), parent);
            option->setBackgroundRole(QPalette::Window);
            option->setAutoFillBackground(true);
            connect(option, &QRadioButton::clicked, this, [this, id] { model_.Change(id, 1); });
            w = option;
            break;
        }
        case ControlKind::VScrollBar:
        case ControlKind::HScrollBar: {
            auto* bar = new OptionsScrollBar(
                c.Kind == ControlKind::VScrollBar ? Qt::Vertical : Qt::Horizontal, c.Range, parent);
            connect(bar, &QScrollBar::valueChanged, this,
                    [this, id, bar] { model_.Change(id, bar->Position()); });
            w = bar;
            break;
        }
        case ControlKind::ColorBox: {
            auto* box = new ColorBox(parent);
            box->OnClick = [this, id] { model_.Click(id); };
            w = box;
            break;
        }
        case ControlKind::ButtonBox: {
            auto* button = new QPushButton(Q(c.Caption), parent);
            button->setCheckable(true);
            button->setAutoDefault(false);
            connect(button, &QPushButton::toggled, this,
                    [this, id](bool checked) { model_.Change(id, checked ? 1 : 0); });
            w = button;
            break;
        }
        case ControlKind::CommandButton:
            return nullptr;  // Enter and Esc are the dialog's shortcuts
    }

    if (c.Font != ControlFont::Dialog) {
        QFont font = this->font();
        if (c.Font == ControlFont::Serif) {
            font = QFont(QStringLiteral("Serif"));
            font.setStyleHint(QFont::Serif);
            font.setPointSize(12);
        }
        font.setBold(true);
        w->setFont(font);
    }
    Place(w, c.Place);
    if (c.Kind == ControlKind::Label) {
        w->adjustSize();  // a label sized to its text, as the dialog's captions are
    } else if (c.Kind == ControlKind::CheckBox) {
        // The desktop's face runs wider than the one the boxes were sized for: a box whose
        // caption would be cut grows towards the right edge of its frame.
        const int room = parent->width() - w->x() - Px(60);
        if (w->sizeHint().width() > w->width() && room > w->width()) {
            w->resize(std::min(w->sizeHint().width(), room), w->height());
        }
    }
    return w;
}

void frmOptions::ShowValue(ControlId id, std::int64_t value) {
    QWidget* w = Item(id);
    const QSignalBlocker blocker(w);
    const ControlKind kind = OptionsTableEntry(id)->Kind;
    if (IsScrollBar(kind)) {
        static_cast<OptionsScrollBar*>(w)->SetPosition(static_cast<int>(value));
    } else if (kind == ControlKind::List) {
        static_cast<QComboBox*>(w)->setCurrentIndex(static_cast<int>(value));
    } else if (kind == ControlKind::ColorBox) {
        static_cast<ColorBox*>(w)->SetValue(static_cast<Color>(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setChecked(value != 0);
    }
}

void frmOptions::ShowText(ControlId id, const std::string& text) {
    Item<QLabel>(id)->setText(QString::fromStdString(text));
}

void frmOptions::ShowEnabled(ControlId id, bool enabled) {
    Item(id)->setEnabled(enabled);
}

void frmOptions::ShowList(ControlId id, const std::vector<std::string>& entries, int selected) {
    auto* list = Item<QComboBox>(id);
    const QSignalBlocker blocker(list);
    list->clear();
    for (const std::string& entry : entries) {
        list->addItem(QString::fromStdString(entry));
    }
    list->setCurrentIndex(selected);
}

void frmOptions::PaintScheme(const ColorScheme& s) {
    SetColors(this, s.CSF, s.CSNa, QPalette::Window, QPalette::WindowText);
    for (const OptionsControl& control : OptionsTable()) {
        QWidget* w = Item(control.Id);
        switch (control.Kind) {
            case ControlKind::Frame:
            case ControlKind::Label:
            case ControlKind::CheckBox:
            case ControlKind::OptionButton:
                SetColors(w, s.CSF, s.CSNa, QPalette::Window, QPalette::WindowText);
                break;
            case ControlKind::List:
                SetColors(w, s.CSF, s.CSNa, QPalette::Button, QPalette::ButtonText);
                SetColors(w, s.CSF, s.CSNa, QPalette::Base, QPalette::Text);
                break;
            case ControlKind::ValueBox:
                SetColors(w, s.CSOWB, s.CSOWF, QPalette::Window, QPalette::WindowText);
                break;
            case ControlKind::ButtonBox:
                SetColors(w, s.CSOBB, s.CSOBF, QPalette::Button, QPalette::ButtonText);
                break;
            default:
                break;  // bars keep the desktop's look; colour boxes show their own value
        }
    }
}

bool frmOptions::ModifierHeld() const {
    // The modifier state Qt keeps from the last key or mouse event, so a click on an
    // arrow with Shift, Ctrl or Alt held counts.
    return (QGuiApplication::keyboardModifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

void frmOptions::Unload(bool confirmed) {
    done(confirmed ? QDialog::Accepted : QDialog::Rejected);
}

Color frmOptions::SelectColor(Color initial) {
    return norvela::SelectColor(initial, this);
}

std::string frmOptions::InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view proposed) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, Q(title), Q(prompt), QLineEdit::Normal, Q(proposed), &ok);
    return ok ? text.toStdString() : std::string();
}

void frmOptions::ShowBuiltInNotice() {
    QMessageBox::information(this, Q(kBuiltInNoticeTitle), Q(kBuiltInNoticeText));
}

void frmOptions::reject() {
    if (model_.Closed()) {
        QDialog::reject();
    } else {
        model_.Click(ctl::cmdOkCancel(0));  // closed by the window manager: the same as Cancel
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

}  // namespace norvela
