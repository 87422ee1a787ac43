// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/gui/gui_private.h"
#include "platform/gui/test_mode.h"

// Prints pages that are drawn as Surfaces in memory and then copied through a QPainter onto a
// QPrinter. A job comes from choosePrinter or openPrinter, passes through startDocument, a
// startPage and endPage pair for each page and endDocument, and is freed by closePrinter. The
// painter is set only while a document is open, so the page functions refuse to work without it.
// It is declared after the printer and so is destroyed before it, as a painter must not outlive
// its device.
struct PrintJob {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    int pages = 0;
    bool inPage = false;
    unsigned long lastError = 0;
};

namespace {

PrintJob* makeJob(const std::string& pdfFile)
{
    auto* job = new PrintJob;
    job->printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    job->printer->setResolution(kPrintDpi);
    job->printer->setCopyCount(1);
    if (!pdfFile.empty()) {
        job->printer->setOutputFormat(QPrinter::PdfFormat);
        job->printer->setOutputFileName(QString::fromStdString(pdfFile));
    }
    return job;
}

}  // namespace

PrintJob* choosePrinter(TopWindow* owner)
{
    if (dialogTestMode()) {
        DialogAnswer a;
        // An empty name counts as Cancel, because makeJob would take it to mean a real printer
        // instead of a PDF file.
        bool ok = takeDialogAnswer(a) && a.ok && !a.text.empty();
        recordDialog({DialogKind::Print, "", "", MsgKind::Info, ok, ok ? a.text : ""});
        return ok ? makeJob(a.text) : nullptr;
    }
    PrintJob* job = makeJob("");
    QPrintDialog dialog(job->printer.get(), isLiveWindow(owner) ? owner->frame : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    if (dialog.exec() != QDialog::Accepted) {
        delete job;
        return nullptr;
    }
    // The dialog works on this same printer object and may have changed both settings, so they are
    // set again; the page sizes are computed from this resolution.
    job->printer->setResolution(kPrintDpi);
    job->printer->setCopyCount(1);
    return job;
}

PrintJob* openPrinter(const std::string& pdfFile)
{
    if (pdfFile.empty() && QPrinterInfo::defaultPrinter().isNull()) return nullptr;
    return makeJob(pdfFile);
}

void closePrinter(PrintJob* job)
{
    if (!job) return;
    if (job->painter && job->painter->isActive()) job->painter->end();
    delete job;
}

void pageSizePixels(const PrintJob* job, int& width, int& height)
{
    QRect r = job ? job->printer->pageLayout().paintRectPixels(job->printer->resolution()) : QRect();
    width = r.width();
    height = r.height();
}

void pageSizeMm(const PrintJob* job, int& width, int& height)
{
    QRectF r = job ? job->printer->pageLayout().paintRect(QPageLayout::Millimeter) : QRectF();
    width = int(r.width());
    height = int(r.height());
}

bool startDocument(PrintJob* job, const std::string& name, std::string& error)
{
    if (!job) {
        error = "no printer";
        return false;
    }
    job->printer->setDocName(QString::fromStdString(name));
    job->painter = std::make_unique<QPainter>();
    // Cleared so that a value left by some earlier call is not reported as the reason for this
    // failure. Without a reason from the system the number becomes 1, so a failure does not look
    // like 0.
    errno = 0;
    if (!job->painter->begin(job->printer.get())) {
        job->lastError = errno ? (unsigned long)errno : 1ul;  // the file or printer refused
        error = "the printer cannot start a document";
        if (errno) error += std::string(": ") + strerror(errno);
        job->painter.reset();
        return false;
    }
    job->pages = 0;
    return true;
}

bool startPage(PrintJob* job, Surface& page)
{
    if (!job || !job->painter) return false;
    // QPainter::begin has already opened the first page, so newPage is needed only from the second
    // page on; `pages` counts the finished ones.
    if (job->pages > 0 && !job->printer->newPage()) return false;
    int w, h;
    pageSizePixels(job, w, h);
    if (w <= 0 || h <= 0) return false;
    sizeSurface(page, w, h, rgb(255, 255, 255));
    job->inPage = true;
    return true;
}

bool endPage(PrintJob* job, const Surface& page)
{
    if (!job || !job->painter || !job->inPage) return false;
    QImage img = surfaceImage(page);
    if (!img.isNull()) job->painter->drawImage(QPoint(0, 0), img);
    job->inPage = false;
    ++job->pages;
    return true;
}

bool endDocument(PrintJob* job)
{
    if (!job || !job->painter) return false;
    bool ok = job->painter->end();
    job->painter.reset();
    return ok;
}

unsigned long lastPrintError(const PrintJob* job) { return job ? job->lastError : 0; }

int printerFontPixels(const PrintJob* job)
{
    int dpi = job ? job->printer->resolution() : kPrintDpi;
    // Rounds to the nearest pixel, one point being 1/72 inch: at 300 dpi (3600 + 36) / 72 gives
    // 50.
    return (12 * dpi + 36) / 72;
}

int pagesPrinted(const PrintJob* job) { return job ? job->pages : 0; }
