// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/pdf_file.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

// Names are compared exactly by paperSizeNamed, so "A4" finds nothing.
constexpr PaperSize kPapers[] = {
    {"a4", 210, 297},
    {"a3", 297, 420},
    {"letter", 215.9, 279.4},
};

}  // namespace

const PaperSize* paperSizeNamed(const std::string& name)
{
    for (const PaperSize& p : kPapers)
        if (name == p.name) return &p;
    return nullptr;
}

namespace {
// The sheet in whole points, each side cut to where it holds a whole number of pixels at `dpi`
// (a viewer draws a page whose size it rounds to whole points; so the picture is never resampled).
int sidePoints(double mm, int dpi)
{
    // A4 at 300 dpi: 210 mm is 595.27 points, floored to 595; 595 * 300 is not divisible by 72,
    // 594 * 300 is, so the side is 594 points or 2475 pixels. The loop ends at 0 at the latest.
    int points = int(std::floor(mm / 25.4 * 72));
    while (points > 0 && (int64_t(points) * dpi) % 72 != 0) --points;
    return points;
}
}  // namespace

void paperPixels(const PaperSize& paper, int dpi, int& width, int& height)
{
    // The division is exact because sidePoints chose a multiple; 64 bits keep the product from
    // overflowing.
    width = int(int64_t(sidePoints(paper.widthMm, dpi)) * dpi / 72);
    height = int(int64_t(sidePoints(paper.heightMm, dpi)) * dpi / 72);
}

bool writePdfFile(const std::string& path, const PaperSize& paper, int dpi, const std::vector<const Surface*>& pages,
                  const std::string& title)
{
    // All pages are checked before the writer exists, so bad input leaves a file already at path
    // untouched.
    if (pages.empty() || dpi < 1) return false;
    for (const Surface* s : pages)
        if (!s || s->width <= 0 || s->height <= 0 || s->pixels.size() < size_t(s->width) * size_t(s->height))
            return false;
    const QString file = QString::fromStdString(path);
    bool ok = true;
    {
        // The inner block destroys painter and writer before the file's size is examined or the
        // file removed.
        QPdfWriter writer(file);
        writer.setResolution(dpi);
        writer.setTitle(QString::fromStdString(title));
        const QSize points(sidePoints(paper.widthMm, dpi), sidePoints(paper.heightMm, dpi));
        // ExactMatch keeps Qt from snapping the slightly cut sheet to the nearby standard size,
        // which would no longer hold whole pixels.
        writer.setPageSize(QPageSize(points, QString::fromUtf8(paper.name), QPageSize::ExactMatch));
        // Without margins the painter's origin is the corner of the sheet, where each picture is
        // drawn.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        // pictures of palette colours and thin lines: stored exactly, never as a JPEG
        painter.setRenderHint(QPainter::LosslessImageRendering);
        for (size_t k = 0; k < pages.size(); ++k) {
            // The painter's begin opens the first page, so newPage is called only from the second
            // on.
            if (k > 0 && !writer.newPage()) ok = false;
            const Surface& s = *pages[k];
            // The image borrows the surface's pixels without copying them, 4 bytes each and rows
            // unpadded.
            QImage rgb(reinterpret_cast<const uchar*>(s.pixels.data()), s.width, s.height, qsizetype(s.width) * 4,
                       QImage::Format_RGB32);
            painter.drawImage(QPointF(0, 0), rgb);
        }
        if (!painter.end()) ok = false;
    }
    if (!ok || !QFile::exists(file) || QFile(file).size() == 0) {
        QFile::remove(file);
        return false;
    }
    return true;
}

void ensureHeadlessGui()
{
    if (QCoreApplication::instance()) return;
    // The variable must be set before the application object is built, since its constructor picks
    // the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps referring to argc and argv for the application's whole life, so they are static;
    // the object is never deleted.
    static int argc = 1;
    static char name[] = "scenorw";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}
