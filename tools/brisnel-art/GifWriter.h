#pragma once
// A small GIF89a writer for the artwork generator: one frame, up to 255 colours chosen
// from the picture, and one transparent colour for every pixel less than half opaque.

#include <QImage>
#include <QString>

namespace norvela {

// Writes `image` (any format; it is read as ARGB32) to `path`. Pixels with alpha below
// 128 become the transparent colour; the others are taken as opaque. False on a write error.
bool WriteGif(const QImage& image, const QString& path);

}  // namespace norvela
