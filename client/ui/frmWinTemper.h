#pragma once
// The compact view: a small tool window without caption holding only the temperature.

#include <QFrame>
#include <QLabel>

namespace norvela {

class frmWinTemper final : public QFrame {
    Q_OBJECT

public:
    explicit frmWinTemper(QWidget* parent = nullptr);

    QLabel* lblTemper;

    // Width of the label in pixels; the window is 2 pixels wider for its border.
    void SetTemperatureWidth(int labelWidthPx);
};

}  // namespace norvela
