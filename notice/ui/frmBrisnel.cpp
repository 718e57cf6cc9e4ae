#include "notice/ui/frmBrisnel.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include "common/ui/LibTool.h"
#include "common/ui/QtColors.h"
#include "notice/core/NoticeLayout.h"

// The pictures live in a static library; this pulls them into every program using it.
static void InitArtResources() {
    Q_INIT_RESOURCE(art);
}

namespace norvela {

frmBrisnel::frmBrisnel(VersionDigits VerCif, NoticeAnimation::Random random, long long countdown)
    // On top from the start: the activation handler's SetTopMost then changes nothing, so
    // the window stays the active one and its tool tip can show.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      anim_(VerCif, std::move(random), countdown) {
    InitArtResources();
    setObjectName("frmBrisnel");
    // No caption text. An empty title would make Qt show the program name instead.
    setWindowTitle(" ");
    const QRect client = PixelRect({0, 0, kNoticeClientWidthTwips, kNoticeClientHeightTwips});
    setFixedSize(client.size());

    // Children created later lie above earlier ones: announcement, digit places, point,
    // scrolling line.
    imgText_ = AddImage("imgText", kImgTextRect);
    imgText_->setPixmap(QPixmap(":/notice/text.gif"));
    imgText_->setToolTip(
        QString::fromUtf8(kImgTextToolTip.data(), static_cast<qsizetype>(kImgTextToolTip.size())));
    imgText_->installEventFilter(this);
    imgText_->hide();
    for (std::size_t i = 0; i < imgVer_.size(); ++i) {
        imgVer_[i] = AddImage(QString("imgVer%1").arg(i), kImgVerRects[i]);
    }
    imgTochka_ = AddImage("imgTochka", kImgTochkaRect);
    imgTochka_->setPixmap(QPixmap(":/notice/tochka.gif"));
    imgTochka_->hide();

    lblBegStroka_ = new QLabel(this);
    lblBegStroka_->setObjectName("lblBegStroka");
    lblBegStroka_->setGeometry(PixelRect(kLblBegStrokaRect));
    lblBegStroka_->setTextFormat(Qt::PlainText);
    lblBegStroka_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblBegStroka_->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblBegStroka_->setAutoFillBackground(true);
    QPalette linePalette = lblBegStroka_->palette();
    linePalette.setColor(QPalette::Window, ToQColor(kLineBackColor));
    linePalette.setColor(QPalette::WindowText, ToQColor(kLineTextColor));
    lblBegStroka_->setPalette(linePalette);
    QFont lineFont("Sans Serif");
    lineFont.setStyleHint(QFont::SansSerif);
    lineFont.setPointSizeF(kLineFontPoints);
    lineFont.setBold(true);
    lblBegStroka_->setFont(lineFont);

    tmrTimer0_ = new QTimer(this);
    tmrTimer0_->setObjectName("tmrTimer0");
    tmrTimer0_->setInterval(kScrollIntervalMs);
    connect(tmrTimer0_, &QTimer::timeout, this, [this] { TimerTick(0); });
    tmrTimer0_->start();

    tmrTimer1_ = new QTimer(this);
    tmrTimer1_->setObjectName("tmrTimer1");
    tmrTimer1_->setInterval(kAnimFirstIntervalMs);
    connect(tmrTimer1_, &QTimer::timeout, this, [this] { TimerTick(1); });
    tmrTimer1_->start();
}

QRect frmBrisnel::PixelRect(const TwipsRect& twips) const {
    return {ScreenTwipsToPixels(twips.left, this), ScreenTwipsToPixels(twips.top, this),
            ScreenTwipsToPixels(twips.width, this), ScreenTwipsToPixels(twips.height, this)};
}

QLabel* frmBrisnel::AddImage(const QString& name, const TwipsRect& place) {
    auto* image = new QLabel(this);
    image->setObjectName(name);
    image->setGeometry(PixelRect(place));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAttribute(Qt::WA_TranslucentBackground);
    return image;
}

QPixmap frmBrisnel::DigitPicture(int n) {
    InitArtResources();
    return QPixmap(QString(":/notice/cif%1.gif").arg(n));
}

void frmBrisnel::TimerTick(int index) {
    if (unloading_) {
        return;
    }
    if (index == 0) {
        if (anim_.CountdownTick()) {
            close();
            return;
        }
        ShowCaption();
        return;
    }
    if (index != 1 || tmrTimer1_ == nullptr) {
        return;
    }
    const AnimEffect effect = anim_.AnimationTick();
    switch (effect.kind) {
        case AnimEffect::Kind::SetBackdrop:
            tmrTimer1_->stop();
            picture_ = QPixmap(QString(":/notice/pic%1.jpg").arg(effect.backdrop));
            update();
            tmrTimer1_->setInterval(kAnimIntervalMs);
            tmrTimer1_->start();
            break;
        case AnimEffect::Kind::ShowText:
            imgText_->show();
            break;
        case AnimEffect::Kind::ShowDigit:
            imgVer_[static_cast<std::size_t>(effect.place)]->setPixmap(DigitPicture(effect.glyph));
            break;
        case AnimEffect::Kind::ShowPoint:
            imgTochka_->show();
            break;
        case AnimEffect::Kind::RemoveTimer:
            tmrTimer1_->stop();
            tmrTimer1_->deleteLater();
            tmrTimer1_ = nullptr;
            break;
        case AnimEffect::Kind::Nothing:
            break;
    }
}

void frmBrisnel::ShowCaption() {
    lblBegStroka_->setText(QString::fromStdU32String(anim_.Caption()));
}

bool frmBrisnel::event(QEvent* event) {
    // Activate: keep the notice above the other windows. Re-showing the window can activate
    // it again; SetTopMost leaves the flags alone then, so this does not loop.
    if (event->type() == QEvent::WindowActivate && !unloading_) {
        SetTopMost(this, true);
    }
    return QWidget::event(event);
}

void frmBrisnel::closeEvent(QCloseEvent* event) {
    // QueryUnload, then Unload: nothing ticks once the window is closing.
    unloading_ = true;
    tmrTimer0_->stop();
    if (tmrTimer1_ != nullptr) {
        tmrTimer1_->stop();
    }
    SetTopMost(this, false);
    hide();
    event->accept();
    emit Unloaded();
}

void frmBrisnel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kNoticeBackColor));
    if (!picture_.isNull()) {
        painter.drawPixmap(0, 0, picture_);
    }
}

bool frmBrisnel::eventFilter(QObject* watched, QEvent* event) {
    // DblClick of imgText: only the left button closes the notice.
    if (watched == imgText_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace norvela
