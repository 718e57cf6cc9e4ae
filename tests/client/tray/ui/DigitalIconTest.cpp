/*
 * Checks the Qt drawing of the digital tray icon. MakeTrayDigits turns a temperature and style
 * into text and colours, DrawTrayText paints that text into a square image, and Text2Icon applies
 * the transparency rule. TrayPicture and DigitalTrayIcon choose and wrap the result for the tray.
 * The helpers scan images for exact digit-colour pixels, so the tests rely on drawing without
 * smoothing.
 */
#include "client/tray/ui/DigitalIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <set>

#include "client/core/ClientState.h"
#include "client/tray/ui/TrayPicture.h"
#include "client/ui/QtColors.h"

namespace norvela {
namespace {

// Style colours are 0x00BBGGRR, so 0x000000FF is drawn red and 0x00FF0000 blue. These constants
// are the drawn pixels with full alpha.
constexpr QRgb kRed = 0xFFFF0000, kCyan = 0xFF00FFFF, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

TrayIconStyle Style(std::uint8_t bold) {
    TrayIconStyle s;
    s.Colors = {0x000000FF, 0x00FFFF00, 0x00FF0000, 0x0000FFFF};  // red on cyan, blue on yellow
    s.Bold = bold;
    // IconKind 1 makes TrayPicture draw the digits. Kind 0 returns the program icon, as the
    // TrayPicture test checks.
    s.IconKind = 1;
    return s;
}

QImage Draw(double t, std::uint8_t bold) {
    return DrawTrayText(MakeTrayDigits(t, Style(bold)));
}

// The last column that holds a pixel of the digit colour.
int RightmostInk(const QImage& image, QRgb fore) {
    // Stays -1 when no pixel matches, which callers guard with ASSERT_GE.
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == fore) {
                right = std::max(right, x);
            }
        }
    }
    return right;
}

// Flattens the image row by row into a digit mask, so two drawings in different colours can be
// compared by shape alone.
std::vector<bool> Ink(const QImage& image, QRgb fore) {
    std::vector<bool> ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink.push_back(image.pixel(x, y) == fore);
        }
    }
    return ink;
}

bool InkInColumnBelow(const QImage& image, QRgb fore, int x, int fromRow) {
    for (int y = fromRow; y < image.height(); ++y) {
        if (image.pixel(x, y) == fore) {
            return true;
        }
    }
    return false;
}

TEST(DigitalIcon, DrawsTheDigitsInTheColourPairOfTheSign) {
    const struct {
        double t;
        std::uint8_t bold;
        bool below;
        bool degree;  // the degree sign ends the text
    } cases[] = {{0, 0, false, true},     {-0.4, 0, true, true}, {-0.5, 0, true, true},
                 {7.3, 0, false, true},   {7.3, 1, false, true}, {12.6, 0, false, true},
                 {12.6, 1, false, false}, {0, 1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " bold=" << int(c.bold));
        const QImage image = Draw(c.t, c.bold);
        ASSERT_EQ(image.size(), QSize(16, 16));
        const QRgb fore = c.below ? kBlue : kRed;
        const QRgb back = c.below ? kYellow : kCyan;
        std::set<QRgb> colours;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                colours.insert(image.pixel(x, y));
            }
            // After the first row only the back colour has appeared, so the digits leave a top
            // margin.
            if (y == 0) {
                EXPECT_EQ(colours, std::set<QRgb>{back}) << "top margin";
            }
        }
        // Exactly two colours over the whole image show that no blended edge pixels exist.
        EXPECT_EQ(colours, (std::set<QRgb>{fore, back})) << "no smoothing";
        // The degree sign sits high: its column has no ink in the lower half.
        const int right = RightmostInk(image, fore);
        ASSERT_GE(right, 0);
        // The rightmost ink belongs to the last glyph. A degree sign has no ink from row 9 down,
        // while a digit reaches there. For 12.6 in bold the text "13" ends on a digit.
        EXPECT_EQ(!InkInColumnBelow(image, fore, right, 9), c.degree);
    }
    // The same text gives the same pixels whatever the sign.
    EXPECT_EQ(Ink(Draw(-0.4, 0), kBlue), Ink(Draw(0, 0), kRed));
    EXPECT_NE(Ink(Draw(-0.5, 0), kBlue), Ink(Draw(-0.4, 0), kBlue));
}

TEST(DigitalIcon, TextWiderThanTheIconIsCutNotShrunk) {
    for (const bool boldText : {false, true}) {
        const std::uint8_t bold = boldText ? 1 : 0;
        // "105" is too wide for 16 px.
        const QImage tens = Draw(10, bold), hundreds = Draw(105, bold);
        // "10" of "105" is drawn exactly as on its own; the rest runs to the edge.
        const int tensRight =
            RightmostInk(DrawTrayText({"10", 0x0000FF, 0xFFFF00, bold != 0}), kRed);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x <= tensRight; ++x) {
                // Up to the last ink column of "10" drawn alone, "105" matches it pixel for pixel.
                // So the wide text keeps its font size and is cut at the right edge.
                ASSERT_EQ(hundreds.pixel(x, y) == kRed, tens.pixel(x, y) == kRed) << x << "," << y;
            }
        }
        // The extra glyph reaches at least column 14 of 0 to 15.
        EXPECT_GE(RightmostInk(hundreds, kRed), 14) << int(bold);
    }
}

TEST(DigitalIcon, MaskRule) {
    TrayDigits d = MakeTrayDigits(12, Style(0));
    const QImage drawing = DrawTrayText(d);
    const QImage transparent = Text2Icon(d, true);
    const QImage opaque = Text2Icon(d, false);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb drawn = drawing.pixel(x, y);
            // With transparency on, every back-colour pixel becomes 0. With it off, the drawing is
            // kept as is.
            EXPECT_EQ(transparent.pixel(x, y), drawn == kCyan ? 0u : drawn);
            EXPECT_EQ(opaque.pixel(x, y), drawn);
        }
    }

    // Black digits on an opaque background: the digits turn transparent.
    d.Fore = 0;
    const QImage blackDigits = Text2Icon(d, false);
    int clear = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool ink = DrawTrayText(d).pixel(x, y) == 0xFF000000;
            // On an opaque background, black digits become alpha 0 and every other pixel stays
            // opaque. A count of clear pixels above zero shows the rule took effect.
            EXPECT_EQ(qAlpha(blackDigits.pixel(x, y)), ink ? 0 : 255);
            clear += ink ? 1 : 0;
        }
    }
    EXPECT_GT(clear, 0);

    // Digits in the back colour with a transparent background: nothing left.
    d.Fore = d.Back;
    // Fore equals Back, so once the back colour turns transparent every pixel is 0.
    const QImage empty = Text2Icon(d, true);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(empty.pixel(x, y), 0u);
        }
    }
}

TEST(DigitalIcon, LargerSizesFollowTheSameRules) {
    // -12.6 gives "13°" in blue on yellow.
    const TrayDigits d = MakeTrayDigits(-12.6, Style(0));
    for (const int size : {22, 32}) {
        const QImage image = Text2Icon(d, true, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(image.pixel(0, 0), 0u);
        EXPECT_GT(RightmostInk(image, kBlue), size / 2);
    }
}

TEST(DigitalIcon, TrayPictureByIconKind) {
    ClientState state;
    state.TrayStyle = Style(0);
    state.Temper = -1.4;
    // -1.4 plus the correction of 2 is 0.6, so the expected image uses the at-or-above-zero pair.
    // This shows TrayPicture applies TCorrect before making the digits.
    state.TCorrect = 2;  // 0.6: at or above zero
    QPixmap program(16, 16);
    program.fill(Qt::green);
    const QIcon programIcon(program);

    const QIcon digital = TrayPicture(state, programIcon);
    // At 16 px the digital icon equals the opaque Text2Icon image, converted to the pixmap's
    // format so the formats match.
    EXPECT_EQ(digital.pixmap(16, 16).toImage(),
              Text2Icon(MakeTrayDigits(0.6, state.TrayStyle), false)
                  .convertToFormat(digital.pixmap(16, 16).toImage().format()));
    EXPECT_EQ(digital.pixmap(32, 32).size(), QSize(32, 32));

    state.TrayStyle.IconKind = 0;
    // With IconKind 0 the program icon itself comes back, with the same cacheKey.
    EXPECT_EQ(TrayPicture(state, programIcon).cacheKey(), programIcon.cacheKey());
}

TEST(DigitalIcon, LargerDrawingsHoldTheWholeText) {
    // For every size, sign, two- and three-digit value and weight, TrayFont must fit the text's
    // advance and bounding box inside the square. The drawing must still reach the last glyph's
    // right edge, less one pixel.
    for (const int size : {20, 22, 24, 32, 48, 64}) {
        for (const double t : {13.0, -13.0, 88.0, -88.0, 100.0, -100.0}) {
            for (const std::uint8_t bold : {std::uint8_t{0}, std::uint8_t{1}}) {
                const TrayDigits digits = MakeTrayDigits(t, Style(bold));
                const QFontMetrics metrics(TrayFont(digits, size));
                const QString text = QString::fromStdString(digits.Text);
                EXPECT_LE(metrics.horizontalAdvance(text), size) << size << ' ' << digits.Text;
                EXPECT_LT(metrics.boundingRect(text).right(), size) << size << ' ' << digits.Text;
                // The drawing holds the text's last glyph: its ink ends inside the square.
                const QImage drawing = DrawTrayText(digits, size);
                EXPECT_GE(RightmostInk(drawing, ToQColor(digits.Fore).rgb()),
                          metrics.boundingRect(text).right() - 1)
                    << size << ' ' << digits.Text;
            }
        }
    }
}

// At the screen's scale (QT_SCALE_FACTOR 1.25, 1.5, 1.75 in the scaled runs) the tray's
// 16 px icon is drawn at 20, 24 or 28 device pixels, and so is what a tray paints.
TEST(DigitalIcon, DrawnAtTheDevicePixelSizeOfAnyScale) {
    const qreal scale = qApp->devicePixelRatio();
    const TrayDigits digits = MakeTrayDigits(-12.6, Style(0));
    const QIcon icon = DigitalTrayIcon(digits, false);
    for (const int logical : {16, 22, 24}) {
        // The device side for a logical size: 16 px at scale 1.25 gives qRound(20.0) = 20.
        const int side = qRound(logical * scale);
        const QImage expected =
            Text2Icon(digits, false, side).convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(std::to_string(logical) + " px at scale " + std::to_string(scale));
        const QPixmap pixmap = icon.pixmap(QSize(logical, logical), scale);
        // Asking the icon for a logical size at the screen's scale must give an image drawn at the
        // device size, the same as Text2Icon at that side.
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), expected);

        QImage painted(side, side, QImage::Format_ARGB32);
        painted.setDevicePixelRatio(scale);
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        icon.paint(&painter, QRect(0, 0, logical, logical));
        painter.end();
        // The scaled image is painted through a logical rectangle, then its ratio is set back to 1
        // so it compares equal to the unscaled expected image.
        painted.setDevicePixelRatio(1);
        EXPECT_EQ(painted, expected);
    }
}

}  // namespace
}  // namespace norvela
