// Draws the pictures of Brisnel: the announcement, ten digit glyphs, the point and six
// backdrops into notice/art. Run through generate.sh; the output is committed and built into the
// program as resources.
//
// Usage: brisnel_art OUTPUT_DIR

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "tools/brisnel-art/GifWriter.h"

namespace {

using norvela::WriteGif;

// The GIF pictures have a 1-bit transparency, so soft edges are drawn against a deep
// blue-violet that sits well on every backdrop, and cut at half opacity.
const QColor kMatte(0x1b, 0x16, 0x5c);
const QColor kOutline(0x14, 0x10, 0x48);
const QColor kGoldLight(0xff, 0xf1, 0xa8);
const QColor kGold(0xff, 0xc8, 0x3c);
const QColor kGoldDeep(0xd9, 0x82, 0x16);

// Premultiplied and fully clear, so painting starts on an empty layer; CutEdges later reduces it
// to the two alpha levels GIF can hold.
QImage Transparent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Opaque where at least half covered, blended over the matte colour; clear elsewhere.
QImage CutEdges(const QImage& source) {
    // Converting out of premultiplied form gives straight colour channels, so mix blends the true
    // colour. Example: alpha 200 and red 255 over matte red 27 gives (255*200 + 27*55)/255 = 205.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            // This cut uses the same threshold of 128 as WriteGif. Every pixel kept here is
            // therefore written opaque, and every cleared pixel becomes the transparent index.
            if (a < 128) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto mix = [a](int c, int m) { return (c * a + m * (255 - a)) / 255; };
            line[x] = qRgb(mix(qRed(p), kMatte.red()), mix(qGreen(p), kMatte.green()),
                           mix(qBlue(p), kMatte.blue()));
        }
    }
    return image;
}

QFont Font(const QString& family, int pixelSize, int weight = QFont::Bold, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Text with a dark outline, a hard offset shadow and a vertical gradient fill, centred
// on `centreX` with its baseline at `baseline`.
void DrawFancyText(QPainter& p, const QString& text, const QFont& font, qreal centreX,
                   qreal baseline, const QGradientStops& fill, qreal outline, qreal shadow) {
    QPainterPath path;
    // addText puts the baseline at y 0, so only the horizontal bounds need centring; the vertical
    // shift is the baseline itself.
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    path.translate(centreX - bounds.center().x(), baseline);
    const QRectF placed = path.boundingRect();

    // The shadow is painted first, then the stroke, then the fill. The fill covers the inner half
    // of the stroke, so only its outer half shows as the outline.
    if (shadow > 0) {
        p.fillPath(path.translated(shadow, shadow), QColor(0x0a, 0x07, 0x2a));
    }
    p.strokePath(path, QPen(kOutline, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The gradient spans the placed text's own bounds, so stop 0 falls at the top of the tallest
    // glyph and stop 1 at its lowest point.
    QLinearGradient gradient(placed.topLeft(), placed.bottomLeft());
    gradient.setStops(fill);
    p.fillPath(path, gradient);
}

QGradientStops GoldStops() {
    return {{0.0, kGoldLight}, {0.45, kGold}, {1.0, kGoldDeep}};
}

void DrawSparkle(QPainter& p, QPointF c, qreal r, const QColor& colour) {
    QPainterPath star;
    // Eight vertices 45 degrees apart alternate between the full radius and 0.28 of it, giving a
    // four-pointed star. Using sin for x and -cos for y makes angle 0 point straight up.
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * std::numbers::pi / 4;
        const qreal radius = i % 2 == 0 ? r : r * 0.28;
        const QPointF point(c.x() + radius * std::sin(angle), c.y() - radius * std::cos(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.fillPath(star, colour);
}

// 380 x 260. In the window the picture sits 4 pixels left of the client area, so the
// digit places (window x 98..262, y 160..230) are at x 102..266 here.
QImage Announcement() {
    QImage image = Transparent(380, 260);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QString sans = "DejaVu Sans";
    const QString serif = "DejaVu Serif";

    // A ribbon behind the heading.
    QPainterPath ribbon;
    ribbon.addRoundedRect(QRectF(34, 10, 312, 30), 15, 15);
    QLinearGradient ribbonFill(0, 10, 0, 40);
    ribbonFill.setStops({{0, QColor(0x6c, 0x4c, 0xe0)}, {1, QColor(0x3a, 0x23, 0x9c)}});
    p.fillPath(ribbon, ribbonFill);
    p.strokePath(ribbon, QPen(kGold, 2));

    DrawFancyText(p, "Обновление программы", Font(sans, 19), 190, 32,
                  {{0, Qt::white}, {1, QColor(0xd8, 0xe4, 0xff)}}, 3, 0);
    DrawFancyText(p, "Norvela", Font(serif, 54, QFont::Bold, true), 190, 96, GoldStops(), 5, 3);
    DrawFancyText(p, "Опубликована новая версия!", Font(sans, 18), 190, 130,
                  {{0, QColor(0xe6, 0xfb, 0xff)}, {1, QColor(0x8f, 0xe3, 0xff)}}, 3.5, 2);

    // "версия", small, left of and above the digit row.
    DrawFancyText(p, "версия", Font(sans, 14, QFont::Bold, true), 66, 156,
                  {{0, Qt::white}, {1, QColor(0xff, 0xe6, 0x9a)}}, 3, 0);
    // The rule under "версия" ends at x 96, just short of the digit places that begin at x 102.
    p.setPen(QPen(kGold, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 162), QPointF(96, 162));

    // Sparkles around the number.
    DrawSparkle(p, {300, 182}, 13, kGoldLight);
    DrawSparkle(p, {330, 206}, 8, Qt::white);
    DrawSparkle(p, {290, 222}, 6, QColor(0x9f, 0xe8, 0xff));
    DrawSparkle(p, {352, 168}, 5, Qt::white);
    DrawSparkle(p, {40, 72}, 9, kGoldLight);
    DrawSparkle(p, {340, 62}, 7, Qt::white);
    p.end();
    // The painter is ended first so that it no longer writes to the image CutEdges converts.
    return CutEdges(image);
}

QImage DigitGlyph(int digit) {
    QImage image = Transparent(50, 70);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred at x 24 with baseline 62 in the 50 x 70 image, which leaves room for the 4-pixel
    // outline and the 2.5-pixel shadow.
    DrawFancyText(p, QString::number(digit), Font("DejaVu Serif", 64), 24, 62, GoldStops(), 4, 2.5);
    p.end();
    return CutEdges(image);
}

QImage Ball() {
    QImage image = Transparent(25, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The focal point lies up and left of the centre, so the brightest stop appears as a highlight
    // off-centre.
    QRadialGradient shade(QPointF(9, 8), 14, QPointF(8, 7));
    shade.setStops({{0, QColor(0xff, 0xfb, 0xe0)},
                    {0.25, kGold},
                    {0.8, kGoldDeep},
                    {1, QColor(0x8a, 0x44, 0x08)}});
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(shade);
    // Inset by 2.5 so the 1.5-pixel rim and its antialiasing stay inside the 25-pixel square.
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.end();
    return CutEdges(image);
}

// Blue-violet colour for t in 0..1: deep navy, royal blue, violet, lilac.
QColor Palette(double t) {
    // Several backdrop fields can return values outside 0..1, so the input is clamped first.
    t = std::clamp(t, 0.0, 1.0);
    const QColor stops[] = {QColor(0x0c, 0x0a, 0x3a), QColor(0x1e, 0x3a, 0xb8),
                            QColor(0x6a, 0x2c, 0xc4), QColor(0xb4, 0x8c, 0xf0)};
    // Example: t = 0.5 gives scaled 1.5, so i = 1 and f = 0.5, halfway from royal blue to violet;
    // red is 30 + (106 - 30) * 0.5 = 68.
    const double scaled = t * 3;
    // With t = 1, scaled is 3; capping i at 2 gives f = 1 and the exact last stop, and keeps
    // stops[i + 1] inside the array.
    const int i = std::min(2, static_cast<int>(scaled));
    const double f = scaled - i;
    auto lerp = [f](int a, int b) { return static_cast<int>(a + (b - a) * f); };
    return QColor(lerp(stops[i].red(), stops[i + 1].red()),
                  lerp(stops[i].green(), stops[i + 1].green()),
                  lerp(stops[i].blue(), stops[i + 1].blue()));
}

template <typename Field>
QImage FieldImage(Field field) {
    QImage image(380, 260, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The field receives coordinates scaled to 0..1 (1 itself is never reached) and
            // returns a palette position.
            image.setPixelColor(x, y, Palette(field(x / 380.0, y / 260.0)));
        }
    }
    return image;
}

QImage Backdrop(int index) {
    // The seed depends only on the index, so every run draws the same backdrops. Changing the
    // number or order of draws from random changes the picture.
    std::mt19937 random(static_cast<unsigned>(1000 + index));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    using std::sin, std::cos, std::sqrt;
    switch (index) {
        case 0: {  // plasma
            return FieldImage([](double x, double y) {
                // Three sines sum to between -3 and 3, so 0.5 + v/6 stays within 0..1.
                const double v = sin(x * 9) + sin(y * 7 + x * 3) + sin(sqrt(x * x + y * y) * 11);
                return 0.5 + v / 6;
            });
        }
        case 1: {  // ripples from two centres
            return FieldImage([](double x, double y) {
                const double a = sqrt((x - 0.2) * (x - 0.2) + (y - 0.3) * (y - 0.3));
                const double b = sqrt((x - 0.8) * (x - 0.8) + (y - 0.9) * (y - 0.9));
                return 0.45 + 0.25 * sin(a * 40) * 0.5 + 0.25 * sin(b * 34) * 0.5 + 0.2 * (x - y);
            });
        }
        case 2: {  // soft silk bands
            return FieldImage([](double x, double y) {
                const double wave = y + 0.12 * sin(x * 8) + 0.05 * sin(x * 21 + y * 5);
                return 0.35 + 0.3 * sin(wave * 14) * sin(wave * 3 + 1) + 0.2 * x;
            });
        }
        case 3: {  // bokeh: glowing circles over a gradient
            QImage image = FieldImage([](double x, double y) { return 0.15 + 0.45 * (x + y) / 2; });
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 26; ++i) {
                const QPointF c(unit(random) * 380, unit(random) * 260);
                const double r = 10 + unit(random) * 42;
                QColor colour = Palette(0.5 + unit(random) * 0.5);
                QRadialGradient glow(c, r);
                // Each circle keeps alpha 110 out to 70% of its radius, then fades to clear at the
                // rim. Its colour comes from the lighter upper half of the palette.
                colour.setAlpha(110);
                glow.setColorAt(0, colour);
                glow.setColorAt(0.7, colour);
                colour.setAlpha(0);
                glow.setColorAt(1, colour);
                p.setBrush(glow);
                p.drawEllipse(c, r, r);
            }
            return image;
        }
        case 4: {  // rays from the lower left corner
            return FieldImage([](double x, double y) {
                const double angle = std::atan2(1 - y, x + 0.05);
                const double distance = sqrt((x + 0.05) * (x + 0.05) + (1 - y) * (1 - y));
                return 0.3 + 0.18 * sin(angle * 26) + 0.35 * distance - 0.1;
            });
        }
        default: {  // low-poly triangles
            QImage image(380, 260, QImage::Format_RGB32);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            constexpr int kCols = 9, kRows = 7;
            QPointF grid[kRows + 1][kCols + 1];
            for (int r = 0; r <= kRows; ++r) {
                for (int c = 0; c <= kCols; ++c) {
                    // Edge points are not jittered, so the triangles tile the full 380 x 260
                    // rectangle without gaps at the border.
                    const double jitter = (c == 0 || c == kCols || r == 0 || r == kRows) ? 0 : 1;
                    // Interior points move by up to 15 pixels horizontally and 13 vertically.
                    grid[r][c] = QPointF(c * 380.0 / kCols + jitter * (unit(random) - 0.5) * 30,
                                         r * 260.0 / kRows + jitter * (unit(random) - 0.5) * 26);
                }
            }
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kCols; ++c) {
                    const QPointF a = grid[r][c], b = grid[r][c + 1], d = grid[r + 1][c],
                                  e = grid[r + 1][c + 1];
                    // Each grid cell is split along its a–e diagonal into two triangles.
                    for (const auto& tri : {std::array{a, b, e}, std::array{a, e, d}}) {
                        const QPointF centre = (tri[0] + tri[1] + tri[2]) / 3;
                        // The shade grows lighter to the right and upward, plus a random offset of
                        // up to 0.09 either way.
                        const double t =
                            0.15 + 0.55 * (centre.x() / 380 * 0.6 + (1 - centre.y() / 260) * 0.4) +
                            (unit(random) - 0.5) * 0.18;
                        // An outline in the fill colour covers the thin seams that antialiasing
                        // leaves between neighbouring triangles.
                        p.setPen(QPen(Palette(t), 0.8));
                        p.setBrush(Palette(t));
                        p.drawPolygon(tri.data(), 3);
                    }
                }
            }
            return image;
        }
    }
}

bool SaveGif(const QImage& image, const QString& path) {
    if (!WriteGif(image, path)) {
        return false;
    }
    // Read it back: the transparent pixels and the size must survive.
    const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // Only the size and the transparent mask are compared, because palette reduction may change
    // colours.
    if (back.size() != image.size()) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((qAlpha(image.pixel(x, y)) == 0) != (qAlpha(back.pixel(x, y)) == 0)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Text and fonts need a QGuiApplication to exist before any painting.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisnel_art OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Each save call comes before the && ok, so one failure never skips the remaining pictures.
    bool ok = SaveGif(Announcement(), dir + "/text.gif");
    for (int digit = 0; digit <= 9; ++digit) {
        ok = SaveGif(DigitGlyph(digit), dir + QString("/cif%1.gif").arg(digit)) && ok;
    }
    ok = SaveGif(Ball(), dir + "/tochka.gif") && ok;
    for (int i = 0; i < 6; ++i) {
        // The backdrops are opaque, so they skip the GIF path and are saved as JPEG at quality 90.
        ok = Backdrop(i).save(dir + QString("/pic%1.jpg").arg(i), "JPEG", 90) && ok;
    }
    // Exit code 1 means some picture failed to save; exit code 2 means the usage was wrong.
    if (!ok) {
        std::fprintf(stderr, "brisnel_art: could not write every picture to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
