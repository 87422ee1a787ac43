// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/print_export.h"

#include "engine/image_export.h"

// Redraws the perspective at the width exportWidth gives and passes the resulting perspBitmap to
// exportImage. viewChanged is set first and stays set even when a size below 1 ends the export
// early.
bool exportPerspective(PerspectiveState& ps, ModelStore& store, ViewSettings& settings, ViewState& view,
                       const Palette& palette, const std::string& path)
{
    ps.viewChanged = true;
    const int width = exportWidth(ps.clientWidth);
    if (width < 1 || ps.clientHeight < 1) return false;
    if (!ResizePerspective(ps, width, ps.clientHeight, store, settings, view, palette)) return false;
    return exportImage(ps.perspBitmap, palette.entry, path, settings.sunRaster, settings.bmpFormat);
}
