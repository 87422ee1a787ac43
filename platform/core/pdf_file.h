// SPDX-License-Identifier: GPL-3.0-or-later
// PDF files of pages drawn as Surfaces, without a window system or a printer: what a batch print
// writes. Each page is one picture at the given resolution covering the whole sheet.
//   [x] pages of A4, A3, letter or any size in millimetres, at a resolution in dots per inch
//   [x] text on the Surfaces (ensureHeadlessGui makes it drawable without a display)
//   [ ] printers: printing.h in platform/gui
#pragma once

#include <string>
#include <vector>

#include "platform/core/surface.h"

// A sheet: its size in millimetres, as a printer reports the printable area.
struct PaperSize {
    const char* name;
    double widthMm, heightMm;
};
// "a4", "a3", "letter"; nullptr for any other name.
const PaperSize* paperSizeNamed(const std::string& name);
// The page in whole pixels at `dpi`: the sheet cut to whole points that hold whole pixels (at
// 300 dpi less than 0.6 mm off each side, as a printer's printable area is smaller still).
void paperPixels(const PaperSize& paper, int dpi, int& width, int& height);

// Writes `pages` (each of the sheet's pixel size at `dpi`) as the pages of a PDF file, losslessly.
// False when a page is empty or the file cannot be written; a partial file is removed.
bool writePdfFile(const std::string& path, const PaperSize& paper, int dpi, const std::vector<const Surface*>& pages,
                  const std::string& title);

// Text on Surfaces needs a GUI application object: makes one (offscreen unless QT_QPA_PLATFORM
// says otherwise) when the process has none. Safe to call again.
void ensureHeadlessGui();
