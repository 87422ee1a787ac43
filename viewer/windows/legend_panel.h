// SPDX-License-Identifier: GPL-3.0-or-later
// The Legend panel: the legend drawn on the panel, the palette buttons, the colour density and
// the title; Apply recolours the views, Print prints the legend on its own page.
#pragma once

struct ViewerState;
struct Surface;

// Palette buttons, title and density from the state; the statistics computed when cleared.
void RefreshLegendPanel(ViewerState& v);
// The panel's buttons (290 print, 291 OK, 292 cancel, 388..393 palettes, 394 apply).
void legendPanelCommand(ViewerState& v, int id);
// The legend at scale 1 on the panel's client picture.
void paintLegendPanel(ViewerState& v, Surface& client);
// The legend on one page through the print dialog; false when nothing was printed.
bool PrintLegend(ViewerState& v);
