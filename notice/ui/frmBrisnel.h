#pragma once
// The notice window: the announcement, the version built from digit pictures and a
// scrolling line, brought to life by two timers (tmrTimer(0) and tmrTimer(1)).

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>

#include "notice/core/NoticeAnimation.h"
#include "notice/core/NoticeLayout.h"

namespace norvela {

class frmBrisnel : public QWidget {
    Q_OBJECT

public:
    // Load: the window with its controls and both timers started; shown by the caller.
    explicit frmBrisnel(VersionDigits VerCif, NoticeAnimation::Random random = {},
                        long long countdown = kCountdownStart);

    // The Timer event of tmrTimer(index); any index but 0 and 1 does nothing.
    void TimerTick(int index);

    // Picture of the digit glyph n (imgCif(n)).
    static QPixmap DigitPicture(int n);

signals:
    // The window has been unloaded: the program ends.
    void Unloaded();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddImage(const QString& name, const TwipsRect& place);
    QRect PixelRect(const TwipsRect& twips) const;
    void ShowCaption();

    NoticeAnimation anim_;
    QTimer* tmrTimer0_;
    QTimer* tmrTimer1_;
    QPixmap picture_;  // the window's picture: the backdrop, once chosen
    QLabel* imgText_;
    std::array<QLabel*, 3> imgVer_{};
    QLabel* imgTochka_;
    QLabel* lblBegStroka_;
    bool unloading_ = false;
};

}  // namespace norvela
