// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the print dialog (no page ranges, no selection, one copy) or a printer without
// dialog (a system printer, or a PDF file), and pages drawn as Surfaces at the printer's
// resolution. Page sizes are the printable area in pixels and millimetres.
#pragma once

#include <string>

#include "platform/core/surface.h"
#include "platform/gui/window.h"

struct PrintJob;  // opaque; from choosePrinter/openPrinter to closePrinter

// Pixels per inch of the pages (a PDF or a printer at full resolution would need gigabytes).
constexpr int kPrintDpi = 300;

// The print dialog; nullptr when cancelled. In test mode the scripted answer's text names the
// PDF file to print to.
PrintJob* choosePrinter(TopWindow* owner);
// Without a dialog: `pdfFile` non-empty prints into that PDF file, else the default printer.
PrintJob* openPrinter(const std::string& pdfFile);
void closePrinter(PrintJob* job);

// Printable area of the page.
void pageSizePixels(const PrintJob* job, int& width, int& height);
void pageSizeMm(const PrintJob* job, int& width, int& height);

// Text height in page pixels of the printer's default font (12 points).
int printerFontPixels(const PrintJob* job);

// On failure: `error` says why and lastPrintError gives a number for the message, returns false.
bool startDocument(PrintJob* job, const std::string& name, std::string& error);
unsigned long lastPrintError(const PrintJob* job);
// A white page of the printable size to draw on.
bool startPage(PrintJob* job, Surface& page);
bool endPage(PrintJob* job, const Surface& page);
bool endDocument(PrintJob* job);
int pagesPrinted(const PrintJob* job);
