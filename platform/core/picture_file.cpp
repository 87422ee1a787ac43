// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/picture_file.h"

#include <QImage>
#include <QString>

bool writePng(const Surface& s, const std::string& path)
{
    // a surface whose pixels do not cover its size would be read past its end
    if (s.width <= 0 || s.height <= 0 || s.pixels.size() < size_t(s.width) * size_t(s.height)) return false;
    // The image borrows the pixels, so s must stay unchanged until save returns.
    QImage img(reinterpret_cast<const uchar*>(s.pixels.data()), s.width, s.height, qsizetype(s.width) * 4,
               QImage::Format_RGB32);
    return img.save(QString::fromStdString(path), "PNG");
}

bool loadSurfaceImage(const std::string& path, Surface& out)
{
    QImage img;
    if (!img.load(QString::fromStdString(path))) return false;
    // Whatever the file's format, each pixel is now one 32-bit QRgb, as the row cast below
    // requires.
    img = img.convertToFormat(QImage::Format_RGB32);
    if (!resizeSurface(out, img.width(), img.height())) return false;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // RGB32 carries 0xff in the top byte; the mask drops it, so 0xff102030 is stored as
        // 0x102030.
        for (int x = 0; x < img.width(); ++x) out.pixels[size_t(y) * out.width + x] = row[x] & 0xffffffu;
    }
    return true;
}
