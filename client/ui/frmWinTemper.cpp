/*
 * Builds the compact window: a boxed frame holding one centred, boxed label, inset by a 1-pixel
 * border and sized from design twips.
 */
#include "client/ui/frmWinTemper.h"

#include "client/core/MainWindowDesign.h"
#include "common/ui/LibTool.h"

namespace norvela {

frmWinTemper::frmWinTemper(QWidget* parent)
    // Always on top whenever shown, as the full view: SetTopMost then never changes the
    // window's hints.
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lblTemper(new QLabel(this)) {
    setObjectName(QStringLiteral("frmWinTemper"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    lblTemper->setObjectName(QStringLiteral("lblTemper"));
    lblTemper->setAlignment(Qt::AlignCenter);
    lblTemper->setFrameStyle(QFrame::Box | QFrame::Plain);
    const int width = ScreenTwipsToPixels(kCompactWidthTwips, this);
    setFixedSize(width, ScreenTwipsToPixels(kCompactHeightTwips, this));
    // The label width is the window width minus 2, so the label fills the window inside its
    // border.
    SetTemperatureWidth(width - 2);
}

void frmWinTemper::SetTemperatureWidth(int labelWidthPx) {
    setFixedWidth(labelWidthPx + 2);
    // For example, a 100-pixel label gives a 102-pixel window; the label sits at (1,1) and is 2
    // pixels shorter.
    lblTemper->setGeometry(1, 1, labelWidthPx, height() - 2);
}

}  // namespace norvela
