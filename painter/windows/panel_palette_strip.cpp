// SPDX-License-Identifier: GPL-3.0-or-later
// The palette strip: 76 layer cells in two rows along the bottom of the main window; a left
// click makes a cell's layer current, a right click freezes it.
#include "painter/windows/panels.h"

namespace {

// Runs of cells: `count` cells from `left`, 12 pixels apart; the layers of row 0 and row 1
// start at `layer0` and `layer1` and step by `step`.
struct CellRun {
    int left, count;
    int layer0, layer1, step;
};
constexpr CellRun RUNS[] = {
    {2, 24, 0, 24, 1},
    {296, 8, 48, 49, 2},
    {398, 6, 64, 79, 30},
};
constexpr int ROW_TOP[2] = {2, 14};
constexpr int CELL_PITCH = 12, CELL_SIZE = 10;

struct Cell {
    int left, top, layer;
};
// Calls f(cell) for each of the 76 cells.
template <typename F>
void forEachCell(F f)
{
    for (const CellRun& r : RUNS)
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < r.count; ++k)
                f(Cell{r.left + CELL_PITCH * k, ROW_TOP[row], (row == 0 ? r.layer0 : r.layer1) + r.step * k});
}

void mouseDown(PainterState& p, MouseButton button, int x, int y)
{
    int L = paletteStripCellAt(x, y);
    LayerPalette& palette = p.engine.palette;
    if (button == MouseButton::Left) {
        selectLayer(p, L >= 0 ? L : palette.currentLayer, SELECT_SLOT, true);
    } else if (button == MouseButton::Right && L >= 0) {
        palette.frozen[L] = true;
        p.engine.view.repaintPending = true;
        p.engine.view.geometryDirty = true;
        refreshGeometryUnlessBusy(p);
        layerChanged(p);
    }
}

}  // namespace

int paletteStripCellAt(int x, int y)
{
    int found = -1;
    forEachCell([&](const Cell& c) {
        if (x > c.left && x < c.left + CELL_PITCH && y > c.top && y < c.top + CELL_PITCH) found = c.layer;
    });
    return found;
}

void drawPaletteStrip(Surface& s, const LayerPalette& palette)
{
    const Pen black = solidPen(rgb(0, 0, 0));
    forEachCell([&](const Cell& c) {
        drawRectangle(s, c.left, c.top, c.left + CELL_SIZE, c.top + CELL_SIZE,
                      solidBrush(layerColourRef(palette, c.layer)), nullPen);
        drawRectangle(s, c.left - 1, c.top - 1, c.left + CELL_SIZE + 1, c.top + CELL_SIZE + 1, Brush{}, black);
    });
}

PanelEvents paletteStripEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_PALETTE_STRIP);
    ev.mouseDown = [&p](MouseButton b, int x, int y) { mouseDown(p, b, x, y); };
    ev.paint = [&p](Surface& s) {
        if (p.panelShown[PANEL_PALETTE_STRIP]) drawPaletteStrip(s, p.engine.palette);
    };
    return ev;
}
