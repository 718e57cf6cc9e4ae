#include "client/settings/ui/SelectColor.h"

#include <QColorDialog>
#include <QSettings>

#include "common/ui/QtColors.h"

namespace norvela {

Color FromQColor(const QColor& color) {
    return static_cast<Color>(color.red()) | static_cast<Color>(color.green()) << 8 |
           static_cast<Color>(color.blue()) << 16;
}

void KeepCustomColorsInProcess() {
    // Qt keeps its own settings, the chooser's custom colours among them, in the native
    // format of the user scope; a folder that cannot exist leaves them unread and
    // unwritten.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("/dev/null/norvela-keeps-no-qt-settings"));
}

Color SelectColor(Color initial, QWidget* owner) {
    static bool customColorsCleared = false;
    if (!customColorsCleared) {
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            QColorDialog::setCustomColor(i, Qt::black);
        }
        customColorsCleared = true;
    }
    // Qt's own dialog: a native one may not keep the custom colours.
    QColorDialog dialog(ToQColor(initial), owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) {
        return initial;
    }
    return FromQColor(dialog.selectedColor());
}

}  // namespace norvela
