#include "tools/brisnel-art/GifWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

namespace norvela {
namespace {

// Noise in 200 colours is large enough to fill the LZW table several times, so the code
// size steps and the table resets are all crossed; every pixel must come back exactly.
TEST(WriteGif, PixelsAndTransparencySurviveARoundTrip) {
    std::mt19937 random(5);
    std::vector<QRgb> colours;
    for (int i = 0; i < 200; ++i) {
        colours.push_back(qRgb(i, 255 - i, (i * 37) % 256));
    }
    QImage image(301, 257, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto pick = random() % 220;
            image.setPixel(x, y, pick >= 200 ? qRgba(9, 9, 9, 40) : colours[pick]);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("noise.gif");
    ASSERT_TRUE(WriteGif(image, path));

    const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = qAlpha(image.pixel(x, y)) < 128 ? 0 : image.pixel(x, y);
            const QRgb got = qAlpha(back.pixel(x, y)) == 0 ? 0 : back.pixel(x, y);
            ASSERT_EQ(got, want) << "at " << x << "," << y;
        }
    }
}

TEST(WriteGif, ReportsAnUnwritablePath) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(WriteGif(image, "/nonexistent-folder/x.gif"));
}

}  // namespace
}  // namespace norvela
