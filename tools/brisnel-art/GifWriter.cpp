/*
 * Encodes a QImage as a single-frame GIF89a file. WriteGif reads the picture as ARGB32 and asks
 * ChoosePalette for at most 255 opaque colours. It maps each pixel to a palette index through
 * Nearest, caching one lookup per distinct colour, or to index 255 when the pixel is less than
 * half opaque. Lzw then compresses that index stream, packing its codes through BitWriter. The
 * header, colour table, transparency extension and image descriptor are built in memory around the
 * compressed data, and the whole file is written in one call.
 */
#include "tools/brisnel-art/GifWriter.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace norvela {

namespace {

// Real colours take indices 0..254, so index 255 never collides with a palette entry.
constexpr int kTransparentIndex = 255;
constexpr std::size_t kMaxColours = 255;

struct Bucket {
    long long r = 0, g = 0, b = 0, count = 0;
};

// The picture's own colours when they fit; otherwise a palette by popularity: colours
// fall into 15-bit buckets and the most used buckets give their average colour.
std::vector<QRgb> ChoosePalette(const QImage& image) {
    std::vector<QRgb> exact;
    std::unordered_map<int, Bucket> buckets;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) < 128) {
                continue;
            }
            const QRgb opaque = p | 0xFF000000u;
            // The test lets exact grow to 256 entries, and that extra colour is what sends the
            // picture to the popularity path below. Every opaque pixel still feeds the buckets,
            // because overflow is only known at the end.
            if (exact.size() <= kMaxColours &&
                std::find(exact.begin(), exact.end(), opaque) == exact.end()) {
                exact.push_back(opaque);
            }
            // Keeps the top 5 bits of each channel; e.g. (200, 100, 50) lands in bucket
            // (25<<10)|(12<<5)|6. The summed channels later give the average of the real colours
            // rather than the bucket corner.
            Bucket& b = buckets[((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3)];
            b.r += qRed(p);
            b.g += qGreen(p);
            b.b += qBlue(p);
            ++b.count;
        }
    }
    if (exact.size() <= kMaxColours) {
        return exact;
    }
    std::vector<Bucket> sorted;
    for (const auto& [key, bucket] : buckets) {
        sorted.push_back(bucket);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Bucket& a, const Bucket& b) { return a.count > b.count; });
    std::vector<QRgb> palette;
    for (const Bucket& b : sorted) {
        if (palette.size() == kMaxColours) {
            break;
        }
        // A bucket only exists once a pixel has incremented it, so count is at least 1 here.
        palette.push_back(qRgb(static_cast<int>(b.r / b.count), static_cast<int>(b.g / b.count),
                               static_cast<int>(b.b / b.count)));
    }
    return palette;
}

int Nearest(const std::vector<QRgb>& palette, QRgb p) {
    int best = 0;
    int bestDistance = INT32_MAX;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(p) - qRed(palette[i]);
        const int dg = qGreen(p) - qGreen(palette[i]);
        const int db = qBlue(p) - qBlue(palette[i]);
        // Weighted squared distance, green weighted most and blue least; on a tie the lower index
        // is kept.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Variable-length LZW codes, least significant bit first.
class BitWriter {
public:
    // bits_ stays below 8 between calls and codes are at most 12 bits, so buffer_ never holds more
    // than 19 pending bits.
    void Put(int code, int size) {
        buffer_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            bytes_.push_back(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    QByteArray Finish() {
        if (bits_ > 0) {
            bytes_.push_back(static_cast<char>(buffer_ & 0xFF));
        }
        return bytes_;
    }

private:
    QByteArray bytes_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
};

// Each table key is (prefix code << 8) | next index, so strings grow one byte at a time. Codes
// start at 9 bits because 256 and 257 are taken by clear and end.
QByteArray Lzw(const std::vector<std::uint8_t>& pixels) {
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    constexpr int kMaxCode = 4096;
    BitWriter out;
    std::unordered_map<int, int> table;
    int codeSize = 9;
    int next = kEnd + 1;
    out.Put(kClear, codeSize);
    // Requires at least one pixel.
    int prefix = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int key = (prefix << 8) | pixels[i];
        if (const auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(prefix, codeSize);
        if (next < kMaxCode) {
            table[key] = next++;
            // Example: adding code 512 makes next 513, which is greater than 1 << 9, so later
            // codes go out at 10 bits.
            if (next > (1 << codeSize) && codeSize < 12) {
                ++codeSize;
            }
        } else {
            // Once 4096 codes exist, a clear code is written at 12 bits, the table and width
            // reset, and the unmatched byte starts a new string.
            out.Put(kClear, codeSize);
            table.clear();
            codeSize = 9;
            next = kEnd + 1;
        }
        prefix = pixels[i];
    }
    out.Put(prefix, codeSize);
    out.Put(kEnd, codeSize);
    return out.Finish();
}

void PutWord(QByteArray& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

bool WriteGif(const QImage& source, const QString& path) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const std::vector<QRgb> palette = ChoosePalette(image);

    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width() * image.height()));
    // Nearest scans the whole palette, so it runs once per distinct colour instead of once per
    // pixel.
    std::map<QRgb, int> cache;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) < 128) {
                pixels.push_back(kTransparentIndex);
                continue;
            }
            auto [it, added] = cache.try_emplace(p | 0xFF000000u, 0);
            if (added) {
                it->second = Nearest(palette, p);
            }
            pixels.push_back(static_cast<std::uint8_t>(it->second));
        }
    }

    QByteArray out("GIF89a");
    PutWord(out, image.width());
    PutWord(out, image.height());
    // Global table present, 8-bit colour resolution, size 2^(7+1) = 256; the palette is padded
    // with black to fill it.
    out.push_back(static_cast<char>(0xF7));  // global table of 256 colours
    out.push_back(static_cast<char>(kTransparentIndex));
    out.push_back('\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < static_cast<int>(palette.size()) ? palette[i] : qRgb(0, 0, 0);
        out.push_back(static_cast<char>(qRed(c)));
        out.push_back(static_cast<char>(qGreen(c)));
        out.push_back(static_cast<char>(qBlue(c)));
    }
    // Graphic control extension: the transparent colour.
    out.append("\x21\xF9\x04\x01\x00\x00", 6);
    out.push_back(static_cast<char>(kTransparentIndex));
    out.push_back('\0');
    // Image descriptor, then the LZW data in blocks of at most 255 bytes.
    out.push_back('\x2C');
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, image.width());
    PutWord(out, image.height());
    out.push_back('\0');
    // Minimum code size 8, which makes 256 and 257 the clear and end codes that Lzw emits.
    out.push_back('\x08');
    const QByteArray data = Lzw(pixels);
    // Each sub-block is preceded by its length; a zero-length block ends the data, and 0x3B ends
    // the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype size = std::min<qsizetype>(255, data.size() - at);
        out.push_back(static_cast<char>(size));
        out.append(data.mid(at, size));
    }
    out.push_back('\0');
    out.push_back('\x3B');

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace norvela
