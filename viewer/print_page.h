// SPDX-License-Identifier: GPL-3.0-or-later
// The printed perspective page: the picture as large as the page allows less 10 mm at each
// edge with the screen's proportions, centred, with the viewing-location block, the maker's
// logo and the user title block in its corners and a frame. Drawn into a page Surface, so a
// printer and a PDF file get the same page.
#pragma once

#include <ctime>
#include <string>

#include "engine/draw_context.h"
#include "engine/palette.h"
#include "engine/view_compute.h"
#include "model/model_store.h"
#include "platform/core/surface.h"
#include "viewer/parameter_file.h"

// What one print reads.
struct PerspectivePrint {
    ModelStore& store;
    const ViewSettings& settings;
    ViewState& view;  // the screen's metres per pixel; its viewport is restored afterwards
    const Palette& palette;
    const FurnitureDrawOptions* furniture = nullptr;
    int nFurniture = 0;
    int clientWidth = 0, clientHeight = 0;  // the perspective window's picture
    PrintFlags flags{};
    std::string previousTriangleFileName{}, triangleFileName{};
    std::string makerLogoPath{}, userLogoPath{};
    time_t when = 0;      // the date and time printed in the viewing-location block
    int fontPixels = 50;  // the printer's default font (12 points at 300 dpi)
};

// Where the picture went on the page.
struct PrintedPicture {
    int left = 0, top = 0, width = 0, height = 0;
    bool makerLogo = false, userLogo = false;  // printed
};

// "%s/%s" of the program's home directory (the install value "Home", else ORVL$PROG) and
// `name` when the home is an absolute path; otherwise the bare name.
std::string programFilePath(const std::string& name);

// Draws the page; `page` is the printable area, `widthMm` x `heightMm`. False (page untouched)
// when there are no view triangles, no picture size or no room on the page.
bool drawPerspectivePage(Surface& page, int widthMm, int heightMm, PerspectivePrint& print, PrintedPicture& out);
