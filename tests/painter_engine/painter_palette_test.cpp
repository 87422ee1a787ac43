// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_fixture.h"

namespace {

// Separate checks per channel let a failure name the wrong channel along with both values. A
// mismatch is reported at a line in this helper, so callers in a loop need a trace to tell which
// row failed.
void expectRgb(Colour c, int r, int g, int b)
{
    EXPECT_EQ(colourR(c), r);
    EXPECT_EQ(colourG(c), g);
    EXPECT_EQ(colourB(c), b);
}

TEST(PainterPalette, SchemesAndFixedEntries)
{
    // The green rows carry no flag of their own: the loop clears green and sets nothing else, so
    // they pass only through the fallback to green in selectColourScheme.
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
        // Entries take four bytes after a four-byte header, so the red of index 64 sits at byte 4
        // + 256 = 260 and its last byte, expected to be 0, at 263.
        EXPECT_EQ(p.logicalPalette[4 + 4 * r.index], r.r);
        EXPECT_EQ(p.logicalPalette[7 + 4 * r.index], 0);
    }
    LayerPalette p;
    p.scheme.green = false;
    selectColourScheme(p);
    EXPECT_TRUE(p.scheme.green);  // no flag set: green, and the flag says so
    // The header is two 16-bit words, low byte first. The second holds the entry count, 256.
    EXPECT_EQ(p.logicalPalette[0] | p.logicalPalette[1] << 8, 0x300);
    EXPECT_EQ(p.logicalPalette[2] | p.logicalPalette[3] << 8, 256);
    // grey wins over every other flag
    p.scheme.red = p.scheme.grey = true;
    // Green is still set from the call above, so grey competes with both green and red here.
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
    // The layer is still frozen at this point, so the null brush shows that hidden takes
    // precedence over frozen.
    EXPECT_EQ(layerFillBrush(p, 20).style, BrushStyle::Null);
    releaseLayerBrushes(p);
    EXPECT_EQ(p.brushCache[20].style, BrushStyle::Null);
    EXPECT_EQ(p.hatchCache[20].style, BrushStyle::Null);
}

TEST(PainterPalette, ColourChartGeometry)
{
    ChartSwatch sw[256];
    int n = colourChartSwatches(1.0, sw, 256);
    // Layers 0 to 63 fill four rows of 16 and layers 64 to 243 twelve rows of 15. The last ten are
    // layers 246 to 255, so 244 and 245 get no swatch and array index and layer number part ways
    // from sw[244] on.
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
    // At scale 1 the second swatch starts at 20 + 20 = 40; the scale doubles the margin and the
    // pitch alike.
    EXPECT_EQ(sw[1].left, 80);
}

}  // namespace
