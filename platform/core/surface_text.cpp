// SPDX-License-Identifier: GPL-3.0-or-later
// Text on the drawing surface through QPainter over the same pixel memory.
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <map>

#include "platform/core/surface.h"

namespace {

// Fonts need a QGuiApplication; without one text is skipped instead of aborting the process.
bool haveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFont faceAt(int pixelSize)
{
    static const QString family = QString::fromStdString(substituteFontFamilyName("Arial"));
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::clamp(pixelSize, 1, 2048));
    // plain pixels in the text colour, so the read-back as palette indices stays exact
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The largest pixel size whose cell is at most `cellHeight`; sizes are asked often, so kept.
QFont sansFont(int cellHeight)
{
    static std::map<int, int> sizes;
    cellHeight = std::clamp(cellHeight, 1, 2048);
    auto found = sizes.find(cellHeight);
    if (found != sizes.end()) return faceAt(found->second);
    QFontMetrics big(faceAt(200));
    int size = std::max(1, int(double(cellHeight) * 200 / std::max(1, big.height())));
    while (size > 1 && QFontMetrics(faceAt(size)).height() > cellHeight) --size;
    while (size < 2048 && QFontMetrics(faceAt(size + 1)).height() <= cellHeight) ++size;
    sizes[cellHeight] = size;
    return faceAt(size);
}

}  // namespace

std::string substituteFontFamilyName(const std::string& face)
{
    struct Substitute {
        const char* face;
        const char* family;
    };
    // metric-compatible faces of fonts-liberation2 for the faces the layouts were made with
    static const Substitute substitutes[] = {
        {"ms sans serif", "Liberation Sans"}, {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"}, {"microsoft sans serif", "Liberation Sans"},
        {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
        {"helv", "Liberation Sans"},          {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},   {"courier", "Liberation Mono"},
    };
    QString lower = QString::fromStdString(face).trimmed().toLower();
    for (const Substitute& s : substitutes)
        if (lower == QLatin1String(s.face)) {
            if (!haveGui() || QFontInfo(QFont(QString::fromLatin1(s.family))).family() == QLatin1String(s.family))
                return s.family;
            break;
        }
    return face;
}

void drawText(Surface& s, int x, int y, const std::string& text, int pixelHeight, Colour c)
{
    if (text.empty() || s.width <= 0 || s.height <= 0 || !haveGui()) return;
    // far outside: nothing to see, and Qt's int geometry must not overflow
    constexpr int kFar = 1 << 24;
    if (x >= s.width || y >= s.height || x < -kFar || y < -kFar) return;
    QImage img(reinterpret_cast<uchar*>(s.pixels.data()), s.width, s.height, qsizetype(s.width) * 4,
               QImage::Format_RGB32);
    QFont font = sansFont(pixelHeight);
    QFontMetrics fm(font);
    QString str = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QRect box = fm.boundingRect(str).translated(x, y + fm.ascent()).adjusted(-2 - pixelHeight / 2, -2, 2 + pixelHeight / 2, 2);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(QColor(colourR(c), colourG(c), colourB(c)));
        p.drawText(x, y + fm.ascent(), str);
    }
    // QPainter sets the unused top byte of the pixels it touched; our colours keep it clear
    box = box.intersected(QRect(0, 0, s.width, s.height));
    for (int yy = box.top(); yy <= box.bottom(); ++yy) {
        Colour* row = s.pixels.data() + size_t(yy) * s.width;
        for (int xx = box.left(); xx <= box.right(); ++xx) row[xx] &= 0xFFFFFF;
    }
}

IPoint textExtent(const std::string& text, int pixelHeight)
{
    if (!haveGui()) return {0, 0};
    QFontMetrics fm(sansFont(pixelHeight));
    QString str = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return {fm.horizontalAdvance(str), fm.height()};
}
