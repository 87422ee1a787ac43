// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/layer_panel.h"
#include "painter_fixture.h"

namespace {

// Checks the layer panel through its fixed cell table, its mouse handling and its drawing. Hits
// are resolved from pixel positions to a cell index, clicks then change the palette's flags and
// current layer, and drawing shows those flags as partly filled cells. The click test is one
// running sequence, so the layer selected first matters to its last check.
TEST(LayerPanel, LayerPanelCellsAndHits)
{
    const PanelCell* cells = layerPanelCells();
    int colourCells = 0, commands = 0;
    for (int i = 0; i < PANEL_CELL_COUNT; ++i) (cells[i].layer >= 0 ? colourCells : commands)++;
    EXPECT_EQ(colourCells, 75);
    EXPECT_EQ(commands, 4);
    struct Row {
        int x, y, layer, command;
    } rows[] = {
        {24, 45, 0, -1},   {42, 59, 0, -1},  {23, 45, -1, -1}, {43, 45, -1, -1}, {24, 44, -1, -1},
        {30, 150, 6, -1},  {70, 50, 7, -1},  {70, 195, 16, -1}, {130, 195, 46, -1}, {150, 65, 48, -1},
        {170, 65, 49, -1}, {170, 180, 63, -1}, {235, 65, 64, -1}, {215, 65, 229, -1}, {255, 115, 124, -1},
        {265, 145, -1, 0}, {265, 195, -1, 3},
    };
    // The first five rows pin the edges of layer 0's cell: x 24 and 42 hit, 23 and 43 miss, and y
    // 44 is still the border.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        int hit = layerPanelHit(r.x, r.y);
        if (r.layer < 0 && r.command < 0) {
            EXPECT_EQ(hit, -1);
            continue;
        }
        // A miss gives -1, so this must stop the test before the value indexes the table.
        ASSERT_GE(hit, 0);
        EXPECT_EQ(cells[hit].layer, r.layer);
        EXPECT_EQ(cells[hit].command, r.command);
    }
}
TEST(LayerPanel, LayerPanelClicks)
{
    LayerPalette p;
    PainterTools tools;
    selectColourScheme(p);
    p.frozen[20] = p.hidden[20] = true;
    // a left click on layer 20's cell (column x 80, row 3) selects, thaws and unhides it
    EXPECT_TRUE(clickLayerPanel(p, tools, 85, 44 + 3 * 16 + 5, PanelButton::Left));
    EXPECT_EQ(p.currentLayer, 20);
    EXPECT_FALSE(p.frozen[20] || p.hidden[20]);
    ASSERT_FALSE(tools.layerHistory.empty());
    EXPECT_EQ(tools.layerHistory.back().layer, 20);

    struct Row {
        int tool;
        bool frozen, hidden;
    } rows[] = {{TOOL_FREEZE, true, false}, {TOOL_HIDE, true, true}, {TOOL_BRUSH, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool);
        // Cleared for each row, or flags left by the freeze row would hide what the next tool
        // does.
        p.frozen[20] = p.hidden[20] = false;
        tools.toolMode = r.tool;
        clickLayerPanel(p, tools, 85, 44 + 3 * 16 + 5, PanelButton::Right);
        EXPECT_EQ(p.frozen[20], r.frozen);
        EXPECT_EQ(p.hidden[20], r.hidden);
    }
    // hide and freeze all, then the current layer is thawed and shown again
    EXPECT_TRUE(clickLayerPanel(p, tools, 265, 145, PanelButton::Left));
    EXPECT_TRUE(p.frozen[0] && p.hidden[0] && p.frozen[255]);
    // Layer 20 is still current from the first left click, so the command spares it.
    EXPECT_FALSE(p.frozen[20] || p.hidden[20]);
}
TEST(LayerPanel, PanelDrawsFrozenHiddenCellAsHalfHatched)
{
    LayerPalette p;
    selectColourScheme(p);
    p.frozen[21] = p.hidden[21] = true;  // column x 80, row 4
    p.hidden[22] = true;                  // row 5: a quarter
    Surface s;
    ASSERT_TRUE(resizeSurface(s, 300, 280));
    fillSurface(s, rgb(1, 2, 3));
    drawLayerPanel(s, p);
    // Counts pixels of one colour inside the cell's frame, an area of 18 x 14.
    auto coloured = [&](int left, int top, Colour c) {
        int n = 0;
        for (int y = top + 1; y < top + 15; ++y)
            for (int x = left + 1; x < left + 19; ++x) n += pixelAt(s, x, y) == c;
        return n;
    };
    int top21 = 44 + 4 * 16, top22 = 44 + 5 * 16;
    int hatched = coloured(80, top21, p.layerColours[21]);
    EXPECT_GT(hatched, 0);
    EXPECT_LT(hatched, 18 * 7);  // hatch lines only, in the upper half
    for (int x = 81; x < 99; ++x) EXPECT_EQ(pixelAt(s, x, top21 + 12), rgb(1, 2, 3));
    // Hidden alone fills 9 x 7 = 63 of the 252 inner pixels.
    EXPECT_EQ(coloured(80, top22, p.layerColours[22]), 9 * 7);
}

}  // namespace
