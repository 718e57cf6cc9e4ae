/*
 * Qt helpers for the design's look: design rectangles converted from twips to screen pixels,
 * generic desktop fonts, plain-text labels, and colours set through palette or style sheet.
 */
#include "client/ui/DesignLook.h"

#include "client/ui/QtColors.h"
#include "common/ui/LibTool.h"

namespace norvela {

QRect PxRect(const TwipsRect& rect, const QWidget* widget) {
    return {ScreenTwipsToPixels(rect.left, widget), ScreenTwipsToPixels(rect.top, widget),
            ScreenTwipsToPixels(rect.width, widget), ScreenTwipsToPixels(rect.height, widget)};
}

QFont DesignFont(QFont::StyleHint kind, double points, bool bold) {
    // Generic family names with a matching style hint let Qt's font matching choose the desktop's
    // face of that kind.
    QFont font(kind == QFont::Serif ? QStringLiteral("Serif") : QStringLiteral("Sans Serif"));
    font.setStyleHint(kind);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont NarrowFont(double points, QFont::Stretch stretch) {
    QFont font = DesignFont(QFont::SansSerif, points);
    font.setStretch(stretch);
    return font;
}

QLabel* PlainLabel(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void SetBack(QWidget* widget, Color color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    // Without automatic filling, the Window colour of a child widget is not painted.
    widget->setAutoFillBackground(true);
}

void SetFore(QWidget* widget, Color color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    widget->setPalette(palette);
}

void SetBorderColor(QLabel* label, Color color) {
    // The colour goes in as #rrggbb. The sheet replaces any sheet the label had before.
    label->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid %1; }").arg(ToQColor(color).name()));
}

}  // namespace norvela
