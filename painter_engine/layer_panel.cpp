// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/layer_panel.h"

#include <algorithm>
#include <iterator>

#include "painter_engine/painter_tools.h"

namespace {
struct CellTable {
    PanelCell cells[PANEL_CELL_COUNT];
};

// The filling order fixes the indices layerPanelHit returns: 7 + 40 + 16 + 12 colour cells, then 4
// command cells, which must add up to PANEL_CELL_COUNT. Layer 47 has no cell: the grid ends at 7 +
// 10 * 3 + 9 = 46 and the next block starts at 48.
constexpr CellTable buildCells()
{
    CellTable t{};
    int n = 0;
    for (int i = 0; i < 7; ++i) t.cells[n++] = {23, 44 + 16 * i, i, -1};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 10; ++row) t.cells[n++] = {60 + 20 * col, 44 + 16 * row, 7 + 10 * col + row, -1};
    for (int i = 0; i < 16; ++i) t.cells[n++] = {i % 2 ? 165 : 145, 60 + 16 * (i / 2), 48 + i, -1};
    // the lightest shade of each group, in a ring
    const int ring[12][2] = {{230, 60},  {250, 60},  {250, 76},  {250, 92}, {250, 108}, {230, 108},
                             {210, 108}, {190, 108}, {190, 92},  {190, 76}, {190, 60},  {210, 60}};
    for (int g = 0; g < 12; ++g) t.cells[n++] = {ring[g][0], ring[g][1], 64 + 15 * g, -1};
    for (int c = 0; c < 4; ++c) t.cells[n++] = {260, 140 + 16 * c, -1, c};
    return t;
}
constexpr CellTable panelCells = buildCells();

enum PanelCommand { HIDE_FREEZE_ALL = 0, THAW_UNHIDE_ALL = 1, FREEZE_ALL = 2, THAW_UNHIDE_ALL_2 = 3 };
}

const PanelCell* layerPanelCells() { return panelCells.cells; }

int layerPanelHit(int x, int y)
{
    for (int i = 0; i < PANEL_CELL_COUNT; ++i) {
        const PanelCell& c = panelCells.cells[i];
        // A click on the line shared by two cells hits neither: x = 80 is in neither of the grid
        // columns at 60 and 80.
        if (x > c.left && x < c.left + PANEL_CELL_W && y > c.top && y < c.top + PANEL_CELL_H) return i;
    }
    return -1;
}

void drawLayerPanel(Surface& s, LayerPalette& p)
{
    realisePalette(p);
    const Pen black = solidPen(rgb(0, 0, 0));
    for (const PanelCell& c : panelCells.cells) {
        if (c.layer >= 0) {
            int L = c.layer;
            Brush b = p.frozen[L] ? hatchedLayerBrush(p, L) : solidLayerBrush(p, L);
            // Frozen and hidden fills the upper half, 20 by 8; hidden alone fills the upper left
            // quarter, 10 by 8.
            int w = PANEL_CELL_W, h = PANEL_CELL_H;
            if (p.frozen[L] && p.hidden[L])
                h = 8;
            else if (p.hidden[L])
                w = 10, h = 8;
            drawRectangle(s, c.left, c.top, c.left + w, c.top + h, b, nullPen);
        }
        drawRectangle(s, c.left, c.top, c.left + PANEL_CELL_W, c.top + PANEL_CELL_H, Brush{}, black);
    }
    drawRectangle(s, 68, 246, 68 + 16, 246 + 16, solidLayerBrush(p, p.currentLayer), nullPen);
    releaseLayerBrushes(p);
}

bool clickLayerPanel(LayerPalette& p, PainterTools& tools, int x, int y, PanelButton button)
{
    int hit = layerPanelHit(x, y);
    if (hit < 0) return false;
    const PanelCell& c = panelCells.cells[hit];
    bool frozenBefore[256];
    std::copy(std::begin(p.frozen), std::end(p.frozen), frozenBefore);
    if (c.layer >= 0) {
        int L = c.layer;
        selectLayer(p, tools, L, SELECT_HISTORY);
        if (button == PanelButton::Left) {
            p.frozen[L] = p.hidden[L] = false;
        } else {
            switch (tools.toolMode) {
            case TOOL_PICK: p.hidden[L] = false; break;
            case TOOL_PAINT: p.frozen[L] = false; break;
            case TOOL_FREEZE: p.frozen[L] = true; break;
            case TOOL_HIDE: p.frozen[L] = p.hidden[L] = true; break;
            default: break;  // brush and flood: the selection only
            }
        }
    } else {
        for (int L = 0; L < 256; ++L) switch (c.command) {
            case HIDE_FREEZE_ALL: p.frozen[L] = p.hidden[L] = true; break;
            case FREEZE_ALL: p.frozen[L] = true; break;
            default: p.frozen[L] = p.hidden[L] = false; break;
            }
        p.frozen[p.currentLayer] = p.hidden[p.currentLayer] = false;
    }
    return !std::equal(std::begin(p.frozen), std::end(p.frozen), frozenBefore);
}
