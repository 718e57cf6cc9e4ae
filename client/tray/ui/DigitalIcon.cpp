/*
 * Draws the temperature digits as a square icon at whatever pixel size is asked for. TrayFont
 * sizes the face to the square, DrawTrayText paints the text over the back colour, and DC2Icon
 * clears every pixel of the mask colour. Text2Icon chains these three steps, and DigitalIconEngine
 * calls Text2Icon afresh for each size a tray requests, so no icon is ever scaled from another
 * size.
 */
#include "client/tray/ui/DigitalIcon.h"

#include <QFont>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <utility>

#include "client/ui/QtColors.h"

namespace norvela {

QFont TrayFont(const TrayDigits& digits, int size) {
    QFont font;
    // A narrow face, narrowed further, fits two digits and the degree sign into 16
    // pixels while the digits fill most of the height.
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    // The face scales as 12/16 of the side, so 16 px gives 12 px, 32 px gives 24 px and a 1 px
    // side gives lround(0.75) = 1; the floor of 1 keeps the pixel size valid.
    int pixels = std::max(1, static_cast<int>(std::lround(size * 12.0 / kTrayIconSize)));
    font.setPixelSize(pixels);
    font.setStretch(80);
    font.setBold(digits.Bold);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (size > kTrayIconSize) {
        // The larger drawings hold the whole text: the same face, smaller where needed.
        const QString text = QString::fromStdString(digits.Text);
        // Shrinks one pixel at a time until both the advance and the inked right edge fit inside
        // the square; at 1 px it stops whether or not the text fits.
        while (pixels > 1) {
            const QFontMetrics metrics(font);
            if (metrics.horizontalAdvance(text) <= size &&
                metrics.boundingRect(text).right() < size) {
                break;
            }
            font.setPixelSize(--pixels);
        }
    }
    return font;
}

QImage DrawTrayText(const TrayDigits& digits, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(ToQColor(digits.Back));
    QPainter painter(&image);
    const QFont font = TrayFont(digits, size);
    painter.setFont(font);
    painter.setPen(ToQColor(digits.Fore));
    // The top margin scales with the side: 16 px gives 1, 24 px gives lround(1.5) = 2, 32 px gives
    // 2.
    const int topMargin = std::max(1, static_cast<int>(std::lround(size / 16.0)));
    painter.drawText(QPoint(0, topMargin + QFontMetrics(font).ascent()),
                     QString::fromStdString(digits.Text));
    return image;
}

QImage DC2Icon(const QImage& drawing, std::optional<QRgb> mask) {
    QImage icon = drawing.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both the mask and each pixel, so pixels are matched on RGB
    // alone; a match becomes fully transparent, and every other pixel is made opaque.
    const QRgb maskRgb = mask.value_or(icon.pixel(0, 0)) | 0xFF000000u;
    for (int y = 0; y < icon.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb opaque = line[x] | 0xFF000000u;
            line[x] = opaque == maskRgb ? qRgba(0, 0, 0, 0) : opaque;
        }
    }
    return icon;
}

QImage Text2Icon(const TrayDigits& digits, bool transparent, int size) {
    const QImage drawing = DrawTrayText(digits, size);
    // When not transparent the mask is black, so any black pixel turns transparent, including
    // digits or a back colour that is black.
    return DC2Icon(drawing, transparent ? std::nullopt : std::optional<QRgb>(qRgb(0, 0, 0)));
}

namespace {

class DigitalIconEngine final : public QIconEngine {
public:
    DigitalIconEngine(TrayDigits digits, bool transparent)
        : digits_(std::move(digits)), transparent_(transparent) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return QPixmap::fromImage(Text2Icon(digits_, transparent_, Side(size)));
    }
    // QIcon::pixmap asks pixmap() for the size in device pixels already.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // A 16 x 16 rect on a device with ratio 1.75 asks pixmap() for 28 x 28, and that is drawn
        // at 16 logical pixels, centred in rect.
        const qreal scale = painter->device()->devicePixelRatioF();
        QPixmap drawn = pixmap(rect.size() * scale, mode, state);
        drawn.setDevicePixelRatio(scale);
        QRectF shown(QPointF(), drawn.deviceIndependentSize());
        shown.moveCenter(QRectF(rect).center());
        painter->drawPixmap(shown.topLeft(), drawn);
    }
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return {Side(size), Side(size)};
    }
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        QList<QSize> sizes;
        // These are the sizes the engine reports; pixmap() draws any other size on request just
        // the same.
        for (const int side : {kTrayIconSize, 20, 22, 24, 32, 48, 64}) {
            sizes << QSize(side, side);
        }
        return sizes;
    }
    QIconEngine* clone() const override { return new DigitalIconEngine(digits_, transparent_); }
    QString key() const override { return QStringLiteral("NorvelaDigits"); }

private:
    // Non-square requests get a square of the smaller side, and a 0 x 0 request gets 1 so the
    // image is never empty.
    static int Side(const QSize& size) {
        return std::max(1, std::min(size.width(), size.height()));
    }

    TrayDigits digits_;
    bool transparent_;
};

}  // namespace

QIcon DigitalTrayIcon(const TrayDigits& digits, bool transparent) {
    return QIcon(new DigitalIconEngine(digits, transparent));
}

}  // namespace norvela
