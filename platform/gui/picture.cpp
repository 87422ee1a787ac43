/*
 * Moves pictures between Surface pixels and image files through Qt's QImage, reporting failure as
 * false.
 */
#include "platform/gui/picture.h"

#include <QImage>

#include "platform/gui/gui_private.h"

bool saveSurfacePng(const Surface& s, const std::string& path)
{
    QImage img = surfaceImage(s);
    return !img.isNull() && img.save(QString::fromStdString(path), "PNG");
}

bool loadSurfaceImage(const std::string& path, Surface& out)
{
    QImage img;
    if (!img.load(QString::fromStdString(path))) return false;
    // One 32-bit format for whatever was loaded lets the loop read each row as QRgb; the mask then
    // drops the top byte.
    img = img.convertToFormat(QImage::Format_RGB32);
    sizeSurface(out, img.width(), img.height(), 0);
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) out.pixels[size_t(y) * out.width + x] = row[x] & 0xffffffu;
    }
    return true;
}
