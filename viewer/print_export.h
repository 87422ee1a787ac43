// SPDX-License-Identifier: GPL-3.0-or-later
// The image export of the Printer panel: the perspective redrawn at a width that is a multiple
// of 8 and written as a BMP or Sun raster file.
#pragma once

#include <string>

#include "engine/palette.h"
#include "engine/perspective.h"
#include "model/model_store.h"

// Rounds ps.clientWidth down to a multiple of 8 (803 gives 800; it stays so until the window is
// resized), redraws the picture at that size and writes `path`: a Sun raster file when
// settings.sunRaster is set, else a BMP file when settings.bmpFormat is set, else nothing.
// Success shows "File  %s  saved". False when nothing was written.
bool exportPerspective(PerspectiveState& ps, ModelStore& store, ViewSettings& settings, ViewState& view,
                       const Palette& palette, const std::string& path);
