#include "painter_fixture.h"

namespace {

void expectRgb(Colour c, int r, int g, int b)
{
    EXPECT_EQ(colourR(c), r);
    EXPECT_EQ(colourG(c), g);
    EXPECT_EQ(colourB(c), b);
}

TEST(PainterPalette, SchemesAndFixedEntries)
{
    struct Row {
        const char* scheme;
        int index, r, g, b;
    } rows[] = {
        {"green", 64, 255, 255, 153}, {"green", 78, 45, 45, 28},    {"green", 243, 28, 45, 45},
        {"green", 79, 235, 255, 153}, {"green", 0, 0, 0, 0},        {"green", 9, 166, 202, 240},
        {"green", 63, 10, 10, 10},    {"green", 244, 255, 139, 0},  {"green", 255, 255, 255, 255},
        {"red", 64, 164, 255, 164},   {"blue", 64, 255, 153, 255},  {"blue", 79, 235, 153, 255},
        {"all", 64, 191, 191, 255},   {"all", 79, 191, 223, 255},   {"grey", 64, 255, 255, 255},
        {"grey", 243, 2, 2, 2},       {"grey", 153, 129, 129, 129}, {"grey", 244, 255, 139, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.scheme << " " << r.index);
        LayerPalette p;
        std::string s = r.scheme;
        p.scheme.green = false;
        p.scheme.red = s == "red", p.scheme.blue = s == "blue", p.scheme.allHues = s == "all", p.scheme.grey = s == "grey";
        selectColourScheme(p);
        expectRgb(p.layerColours[r.index], r.r, r.g, r.b);
        expectRgb(layerColourRef(p, r.index), r.r, r.g, r.b);
        EXPECT_EQ(p.logicalPalette[4 + 4 * r.index], r.r);
        EXPECT_EQ(p.logicalPalette[7 + 4 * r.index], 0);
    }
    LayerPalette p;
    p.scheme.green = false;
    selectColourScheme(p);
    EXPECT_TRUE(p.scheme.green);  // no flag set: green, and the flag says so
    EXPECT_EQ(p.logicalPalette[0] | p.logicalPalette[1] << 8, 0x300);
    EXPECT_EQ(p.logicalPalette[2] | p.logicalPalette[3] << 8, 256);
    // grey wins over every other flag
    p.scheme.red = p.scheme.grey = true;
    selectColourScheme(p);
    expectRgb(p.layerColours[243], 2, 2, 2);
}

TEST(PainterPalette, BrushesFollowFrozenAndHidden)
{
    LayerPalette p;
    selectColourScheme(p);
    realisePalette(p);
    EXPECT_EQ(layerFillBrush(p, 20).style, BrushStyle::Solid);
    p.frozen[20] = true;
    EXPECT_EQ(layerFillBrush(p, 20).style, BrushStyle::CrossHatch);
    EXPECT_EQ(layerFillBrush(p, 20).colour, p.layerColours[20]);
    p.hidden[20] = true;
    EXPECT_EQ(layerFillBrush(p, 20).style, BrushStyle::Null);
    releaseLayerBrushes(p);
    EXPECT_EQ(p.brushCache[20].style, BrushStyle::Null);
    EXPECT_EQ(p.hatchCache[20].style, BrushStyle::Null);
}

TEST(PainterPalette, RenumberTables)
{
    struct Row {
        int in, forward, back;
    } rows[] = {
        {0, 0, 0},     {1, 41, 16},   {9, 7, 245},   {10, 10, 10}, {63, 63, 63}, {64, 64, 64},
        {78, 78, 78},  {79, 78, 80},  {80, 79, 81},  {94, 93, 96}, {243, 232, 254},
        {244, 244, 8}, {255, 255, 48},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(forwardRenumber[size_t(r.in)], r.forward);
        EXPECT_EQ(backRenumber[size_t(r.in)], r.back);
    }
}

TEST(PainterPalette, RenumberLayersIsOneUndoGroup)
{
    Mesh mesh = gridOf(3, 3, 10);
    mesh.triangles[0].layer = 79;
    mesh.triangles[1].layer = 80;
    mesh.triangles[2].layer = 30;  // unchanged by the table
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.palette.frozen[79] = true;  // renumbering is not painting: frozen layers follow too
    EXPECT_EQ(renumberLayers(L.e.model, L.e.tools, forwardRenumber), 2);  // layer 0 maps to itself
    EXPECT_EQ(L.layerOf(0), 78);
    EXPECT_EQ(L.layerOf(1), 79);
    EXPECT_EQ(L.layerOf(2), 30);
    EXPECT_TRUE(L.e.model.modified);
    EXPECT_TRUE(undo(L.e));
    EXPECT_EQ(L.layerOf(0), 79);
    EXPECT_EQ(L.layerOf(1), 80);
    EXPECT_TRUE(L.e.tools.undoStack.empty());
}

TEST(PainterPalette, LayerPanelCellsAndHits)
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
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        int hit = layerPanelHit(r.x, r.y);
        if (r.layer < 0 && r.command < 0) {
            EXPECT_EQ(hit, -1);
            continue;
        }
        ASSERT_GE(hit, 0);
        EXPECT_EQ(cells[hit].layer, r.layer);
        EXPECT_EQ(cells[hit].command, r.command);
    }
}

TEST(PainterPalette, LayerPanelClicks)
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
        p.frozen[20] = p.hidden[20] = false;
        tools.toolMode = r.tool;
        clickLayerPanel(p, tools, 85, 44 + 3 * 16 + 5, PanelButton::Right);
        EXPECT_EQ(p.frozen[20], r.frozen);
        EXPECT_EQ(p.hidden[20], r.hidden);
    }
    // hide and freeze all, then the current layer is thawed and shown again
    EXPECT_TRUE(clickLayerPanel(p, tools, 265, 145, PanelButton::Left));
    EXPECT_TRUE(p.frozen[0] && p.hidden[0] && p.frozen[255]);
    EXPECT_FALSE(p.frozen[20] || p.hidden[20]);
}

TEST(PainterPalette, PanelDrawsFrozenHiddenCellAsHalfHatched)
{
    LayerPalette p;
    selectColourScheme(p);
    p.frozen[21] = p.hidden[21] = true;  // column x 80, row 4
    p.hidden[22] = true;                  // row 5: a quarter
    Surface s;
    ASSERT_TRUE(resizeSurface(s, 300, 280));
    fillSurface(s, rgb(1, 2, 3));
    drawLayerPanel(s, p);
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
    EXPECT_EQ(coloured(80, top22, p.layerColours[22]), 9 * 7);
}

TEST(PainterPalette, ColourChartGeometry)
{
    ChartSwatch sw[256];
    int n = colourChartSwatches(1.0, sw, 256);
    EXPECT_EQ(n, 64 + 180 + 10);
    EXPECT_EQ(sw[0].left, 20);
    EXPECT_EQ(sw[0].top, 40);
    EXPECT_EQ(sw[0].width, 19);
    EXPECT_EQ(sw[0].height, 15);
    EXPECT_EQ(sw[63].left, 20 + 20 * 15);
    EXPECT_EQ(sw[64].layer, 64);
    EXPECT_EQ(sw[64].top, 40 + 16 * 4);
    EXPECT_EQ(sw[64 + 180].layer, 246);
    EXPECT_EQ(sw[64 + 180].left, 20 + 40);
    EXPECT_EQ(sw[n - 1].layer, 255);
    EXPECT_EQ(sw[n - 1].top, 40 + 16 * 16);
    colourChartSwatches(2.0, sw, 256);
    EXPECT_EQ(sw[1].left, 80);
}

}  // namespace
