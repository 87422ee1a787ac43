// SPDX-License-Identifier: GPL-3.0-or-later
// The layer selection panel: its 75 colour cells and 4 command cells, the hit test, the drawing
// of the cells, and a click that selects, thaws, freezes, hides or unhides layers.
#pragma once

#include "painter_engine/painter_engine.h"
#include "platform/core/surface.h"

struct PanelCell {
    int left, top;
    int layer;    // the layer of a colour cell, -1 for a command cell
    int command;  // 0..3 for the command cells, -1 for a colour cell
};
constexpr int PANEL_CELL_COUNT = 79;  // 75 colour cells and 4 command cells
constexpr int PANEL_CELL_W = 20;
constexpr int PANEL_CELL_H = 16;
const PanelCell* layerPanelCells();  // PANEL_CELL_COUNT entries
// Index of the cell hit by (x, y), strictly inside; -1 for none.
int layerPanelHit(int x, int y);
// Draws the cells and the current layer's swatch.
void drawLayerPanel(Surface& s, LayerPalette& p);
enum class PanelButton { Left, Right };
// A click in the panel: the layer selection, thaw, freeze, hide or unhide, the commands.
// Returns true when a frozen flag changed (the plan must be redrawn).
bool clickLayerPanel(LayerPalette& p, PainterTools& tools, int x, int y, PanelButton button);
