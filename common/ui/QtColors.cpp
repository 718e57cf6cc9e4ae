/*
 * Converts a packed client colour to a QColor. For a system colour, the low byte picks a palette
 * role from the application palette. Any other value is read with red in the low byte, green in
 * the next byte and blue in the third, so 0x00336699 becomes red 0x99, green 0x66 and blue 0x33.
 */
#include "common/ui/QtColors.h"

#include <QApplication>
#include <QPalette>

namespace norvela {
namespace {

QColor SystemColor(unsigned index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
        case 0x05:
            return palette.color(QPalette::Base);  // window background
        case 0x08:
            return palette.color(QPalette::Text);  // window text
        case 0x0F:
            return palette.color(QPalette::Button);  // button face
        case 0x12:
            return palette.color(QPalette::ButtonText);  // button text
        case 0x17:
            return palette.color(QPalette::ToolTipText);  // tooltip text
        case 0x18:
            return palette.color(QPalette::ToolTipBase);  // tooltip background
        // Any index not listed falls back to the Window role.
        default:
            return palette.color(QPalette::Window);
    }
}

}  // namespace

QColor ToQColor(Color color) {
    if (IsSystemColor(color)) {
        return SystemColor(color & 0xFFu);
    }
    // The top byte is ignored.
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

}  // namespace norvela
