// SPDX-License-Identifier: GPL-3.0-or-later
// Model statistics, the legend drawing and page, and the pen file.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "engine/legend.h"
#include "engine/pen_file.h"
#include "engine/statistics.h"
#include "platform/core/picture_file.h"
#include "platform/core/strings.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Text needs a QGuiApplication; one for the whole test program, offscreen.
void ensureGui()
{
    // QGuiApplication keeps using argc and argv for as long as it lives, so they are static and
    // not locals. The name is a writable array because argv holds non-const pointers.
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, and several tests call this.
    if (QCoreApplication::instance()) return;
    // This has to come before the application is constructed, as the platform is chosen then. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted, so the tests that follow can go on using it.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// A 2 x 2 grid of squares (eight triangles) with corner levels z(x, y).
template <typename Level>
void gridModel(ModelStore& s, Level z)
{
    std::vector<Vec3> pts;
    // Point (i, j) gets index 3j + i, which the corner arithmetic below relies on.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) pts.push_back({10.0 * i, 10.0 * j, z(10.0 * i, 10.0 * j)});
    std::vector<TestTriangle> tris;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Corner c is diagonally across from a. Both triangles run anticlockwise and share
            // that diagonal; each has a plan area of 50 out of 400.
            int a = j * 3 + i, b = a + 1, c = a + 4, d = a + 3;
            tris.push_back({{a, b, c}});
            tris.push_back({{a, c, d}});
        }
    makeStore(s, pts, tris);
}

// Shares are whole percentages, so a complete statistic sums to 100.
int sum(const int32_t* v) { return std::accumulate(v, v + kStatisticBands, 0); }
int countNonZero(const int32_t* v) { return int(std::count_if(v, v + kStatisticBands, [](int32_t x) { return x; })); }

// On a plane all triangles have the same slope and direction, so one class and one sector must
// take the full 100.
TEST(Statistics, PlanesFallInOneSlopeClassAndOneAspectSector)
{
    struct Row {
        const char* name;
        double dzdx, dzdy;
        int slopeClass, aspectSector;  // -1: not checked
    };
    // The aspect is the way the ground falls, opposite to the way it rises. The last row drops 20
    // in 1, about 87 degrees, and still belongs to class 10, not to the last one, 11.
    const Row rows[] = {
        {"flat ground", 0, 0, 0, -1},
        {"rising to the east faces west", 0.5, 0, -1, 8},
        {"rising to the north faces south", 0, 0.5, -1, 6},
        {"rising to the west faces east", -0.5, 0, -1, 3},
        {"steep and facing north", 0, -20, 10, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ModelStore s;
        gridModel(s, [&](double x, double y) { return 100 + r.dzdx * x + r.dzdy * y; });
        ViewSettings v;
        ModelStatistics st;
        ComputeStatistics(s, v, st);
        EXPECT_TRUE(st.computed);
        EXPECT_EQ(sum(st.slope), 100);
        EXPECT_EQ(countNonZero(st.slope), 1);
        // Flat ground faces no way in particular, yet its area must still be counted in a single
        // sector; which one is left open.
        EXPECT_EQ(countNonZero(st.aspect), 1);
        if (r.slopeClass >= 0) {
            EXPECT_EQ(st.slope[r.slopeClass], 100);
        }
        if (r.aspectSector >= 0) {
            EXPECT_EQ(st.aspect[r.aspectSector], 100);
        }
        EXPECT_EQ(sum(st.level), 100);
    }
}

TEST(Statistics, LevelBandsShareThePlanArea)
{
    // Both triangles of the square at (0, 0) use that corner, so each has a mean of (0 + 12 + 12)
    // / 3 = 8. They cover 100 of 400, which is the 25 expected.
    ModelStore s;
    // level 12 but for the corner (0, 0): the square there has mean levels of 8
    gridModel(s, [](double x, double y) { return x == 0 && y == 0 ? 0.0 : 12.0; });
    ViewSettings v;
    ModelStatistics st;
    ComputeStatistics(s, v, st);
    EXPECT_EQ(st.level[7], 25);
    // A mean equal to the maximum must not give index 12, one past the last band.
    EXPECT_EQ(st.level[11], 75);  // the highest level falls in the last band
    EXPECT_EQ(sum(st.level), 100);
}

TEST(Statistics, FurnitureAndBadTrianglesNeverCount)
{
    ModelStore s;
    gridModel(s, [](double x, double) { return 100 + x; });
    ViewSettings v;
    ModelStatistics before;
    ComputeStatistics(s, v, before);

    // a furniture triangle far above the model: its level band would be past the array
    ModelStore t;
    gridModel(t, [](double x, double) { return 100 + x; });
    t.points[9] = {0, 0, 1e6};
    t.points[10] = {5, 0, 1e6};
    t.points[11] = {0, 5, 1e6};
    t.pointsUsed = 12;
    static TriangleRecord high{};
    high.vertex[0] = 0;
    high.vertex[1] = 1;
    high.vertex[2] = 2;
    high.flags = 1;
    ViewTriangle& f = t.vTriangles[size_t(t.nViewTriangles++)];
    f = ViewTriangle{};
    for (int k = 0; k < 3; ++k) f.corner[k] = 9 + high.vertex[k];
    f.sourceIndex = 0;
    f.isFurniture = 1;
    t.furnitureSources = {{&high, 1}};
    ModelStatistics with;
    ComputeStatistics(t, v, with);
    EXPECT_TRUE(std::equal(before.level, before.level + 12, with.level));
    EXPECT_TRUE(std::equal(before.slope, before.slope + 12, with.slope));
    EXPECT_TRUE(std::equal(before.aspect, before.aspect + 12, with.aspect));

    // a corner that is not a number leaves its triangle out
    t.nViewTriangles--;
    t.points[4].z = std::nan("");
    ModelStatistics nan;
    ComputeStatistics(t, v, nan);
    EXPECT_GE(sum(nan.level), 99);
    EXPECT_LE(sum(nan.level), 101);
}

// The only triangle is clockwise, so no area counts and there is nothing to divide by. The earlier
// shares stay, shown by the 42, until ClearStatistics empties them.
TEST(Statistics, ClockwiseModelKeepsTheOldShares)
{
    ModelStore s;
    makeStore(s, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{{0, 2, 1}}});
    ViewSettings v;
    ModelStatistics st;
    st.level[3] = 42;
    ComputeStatistics(s, v, st);
    EXPECT_EQ(st.level[3], 42);
    ClearStatistics(st);
    EXPECT_EQ(sum(st.level) + sum(st.slope) + sum(st.aspect), 0);
}

TEST(PenFile, LinesWithSixValuesGiveAColour)
{
    struct Row {
        const char* name;
        std::string text;
        std::vector<Colour> expected;
    };
    // Whatever stands before the first comma is the pen's name and is not a value. Of the six
    // values after it the last three are red, green and blue; a seventh is ignored. So
    // "1,2,3,0.5,255,0" has five values and gives no colour.
    const Row rows[] = {
        {"pure red", "1,2,3,0.5,255,0,0\n", {rgb(255, 0, 0)}},
        {"with the last value", "pen 7,1,0,0.25,0,128,255, 9\n", {rgb(0, 128, 255)}},
        {"five values are ignored", "1,2,3,0.5,255,0\n", {}},
        {"no comma is ignored", "2 3 0.5 255 0 0\n", {}},
        {"several lines in order", "a,1,1,1,10,20,30\nb,1,1,1,40,50,60\r\n", {rgb(10, 20, 30), rgb(40, 50, 60)}},
        {"a last line without a line feed counts", "x,1,1,1,1,2,3", {rgb(1, 2, 3)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(readPenText(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size()), r.expected);
    }
    // The list starts with an entry to show that a failed read empties it instead of leaving old
    // colours behind.
    std::vector<Colour> colours{1};
    EXPECT_FALSE(readPenFile("/nonexistent/plot1.pen", colours));
    EXPECT_TRUE(colours.empty());
}

// The members depend on one another: the statistics need the grid and its extents, so the
// constructor builds the store first. The plane rises from 100 to 110.
struct LegendScene {
    ModelStore store;
    ViewSettings settings;
    Palette palette;
    ModelStatistics statistics;
    LegendScene()
    {
        gridModel(store, [](double x, double y) { return 100 + 0.3 * x + 0.2 * y; });
        store.modelPath = "/jobs/hill.ut1";
        BuildPalette(settings, palette);
        ComputeStatistics(store, settings, statistics);
    }
    LegendInputs inputs() const { return {store, settings, palette, statistics}; }
};

TEST(Legend, SwatchesFrameAndTextsStandWhereTheyBelong)
{
    ensureGui();
    LegendScene scene;
    Surface s;
    ASSERT_TRUE(resizeSurface(s, kLegendWidth, kLegendHeight));
    const Colour background = rgb(255, 255, 255);
    fillSurface(s, background);
    DrawLegend(s, scene.inputs(), 1);
    const Palette& pal = scene.palette;
    struct Probe {
        const char* name;
        int x, y;
        Colour colour;
    };
    const Probe probes[] = {
        {"entry 0 swatch", 436 + 7, 334 + 8, pal.entry[0]},
        {"entry 20 swatch", 436 + 15 * 4 + 7, 318 + 8, pal.entry[20]},
        {"entry 250 swatch", 436 + 15 * 4 + 7, 286 + 8, pal.entry[250]},
        {"grey group", 160 + 15 * 3 + 7, 19 + 10, pal.entry[51]},
        {"group 0 first entry", 3 + 10, 11 * 21 + 40 + 10, pal.entry[64]},
        {"group 11 shade 14", 160 + 15 * 14 + 7, 40 + 10, pal.entry[64 + 15 * 11 + 14]},
        {"frame line", 300, 290, 0},
        {"shade column tick", 160 + 60 * 2, 100, 0},
        {"wheel centre is the north arrow", 542, 166, 0},
        {"empty corner", 745, 370, background},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(pixelAt(s, p.x, p.y), p.colour);
    }
    // some black text in the level range column and near the wheel
    auto blackIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pixelAt(s, x, y) == 0;
        return n;
    };
    EXPECT_GT(blackIn(20, 6, 106, 20), 10);     // "Level Range"
    EXPECT_GT(blackIn(10, 320, 300, 335), 10);  // the file line
    EXPECT_GT(blackIn(640, 120, 720, 210), 5);  // an aspect share east of the wheel
    writePng(s, std::string(TS_BINARY_DIR) + "/legend.png");  // kept in the build folder for a look
}

// Texts ran into their neighbours ("Level Range" into "percent", level ranges over the frame):
// every text's box, at the screen's scale and at a page's 300 dots per inch, lies inside its cell.
TEST(Legend, TextsLieInsideTheirCells)
{
    ensureGui();
    LegendScene scene;
    Surface s;
    ASSERT_TRUE(resizeSurface(s, kLegendWidth, kLegendHeight));
    DrawLegend(s, scene.inputs(), 1);  // the legend's own strings are there from now on
    const ModelStore& st = scene.store;
    const double base = st.minimum[2] - 0.1, step = (st.maximum[2] + 0.1 - base) / 12;
    char b[128];
    snprintf(b, sizeof b, "%.3f %s", scene.settings.camera.exag, moduleString(2031).c_str());
    const std::string exaggeration = b;
    struct Cell {
        std::string text;
        double left, right;  // legend units: the room of a text set flush right at `right`
    };
    std::vector<Cell> cells = {
        {moduleString(2036), 20, 106},   // Level Range, from the swatch column's line
        {moduleString(2037), 112, 156},  // percent, from the level column's line
        {moduleString(2034), 158, 216},  // flat, above the first slope column
    };
    for (int k = 0; k < 12; ++k) {
        snprintf(b, sizeof b, "%.2f to %.2f", base + k * step, base + (k + 1) * step);
        cells.push_back({b, 20, 106});
        snprintf(b, sizeof b, " %ld %%", long(scene.statistics.level[k]));
        cells.push_back({b, 112, 156});
    }
    for (double scale : {1.0, (2480 - 2 * 10 * 2480 / 210.0) / kLegendWidth}) {  // A4 at 300 dpi
        SCOPED_TRACE(scale);
        const int h = std::max(1, int(std::floor(13 * scale)));
        auto px = [&](double u) { return int(std::floor(u * scale)); };
        // the exaggeration line ends before the first slope share drawn right of it
        snprintf(b, sizeof b, " %ld %%", long(scene.statistics.slope[0]));
        const int shareLeft = px(216) - textExtent(b, h).x;
        EXPECT_LE(px(10) + textExtent(exaggeration, h).x, shareLeft) << exaggeration;
        for (const Cell& c : cells) {
            SCOPED_TRACE(c.text);
            const IPoint size = textExtent(c.text, h);
            EXPECT_LE(size.y, h);  // a text of height 13 is 13 units from its top to its lowest
            EXPECT_GE(px(c.right) - size.x, px(c.left));
        }
    }
}

TEST(Legend, PageScaleFitsTheMarginsAndCentres)
{
    ensureGui();
    LegendScene scene;
    Surface page;
    // an A4 page at 30 dpi (tiny, the same geometry): 248 x 351 pixels, 210 x 297 mm
    ASSERT_TRUE(resizeSurface(page, 248, 351));
    fillSurface(page, rgb(255, 255, 255));
    const double scale = DrawLegendPage(page, 210, 297, scene.inputs());
    // Margins of 10 mm on both sides take 20 * 248 / 210 = 23.6 pixels, leaving 224.4 for a legend
    // 750 wide: a scale of about 0.299. The height would allow about 0.87, so the width decides.
    const double expected = (248 - 20 * 248.0 / 210) / 750;
    EXPECT_DOUBLE_EQ(scale, expected);
    // This gives 224 x 112 pixels with the corner at (12, 119), so column 11 must still be white.
    const int w = int(750 * scale), h = int(375 * scale), left = (248 - w) / 2, top = (351 - h) / 2;
    EXPECT_EQ(pixelAt(page, left, top + h / 2), 0u);  // the frame
    EXPECT_EQ(pixelAt(page, left - 1, top + h / 2), rgb(255, 255, 255));
    EXPECT_EQ(pixelAt(page, left + w - 1, top + 1), 0u);
    Surface tiny;
    ASSERT_TRUE(resizeSurface(tiny, 10, 10));
    // On a page 3 mm wide the margins alone are wider than the paper, so nothing can be drawn and
    // the scale is 0.
    EXPECT_EQ(DrawLegendPage(tiny, 3, 3, scene.inputs()), 0);
}

TEST(Legend, SlopeScaleFollowsTheExaggeration)
{
    ensureGui();
    LegendScene a, b;
    // The exaggeration changes after the scene is built, so palette and statistics are the same in
    // both and any difference comes from the drawing.
    b.settings.camera.exag = 4;
    Surface sa, sb;
    ASSERT_TRUE(resizeSurface(sa, kLegendWidth, kLegendHeight));
    ASSERT_TRUE(resizeSurface(sb, kLegendWidth, kLegendHeight));
    fillSurface(sa, 0xFFFFFF);
    fillSurface(sb, 0xFFFFFF);
    DrawLegend(sa, a.inputs(), 1);
    DrawLegend(sb, b.inputs(), 1);
    // only the grade texts and the exaggeration line differ
    int differ = 0;
    for (int y = 0; y < kLegendHeight; ++y)
        for (int x = 0; x < kLegendWidth; ++x)
            if (pixelAt(sa, x, y) != pixelAt(sb, x, y)) {
                ++differ;
                // Changes may appear only in the top 20 rows and in a strip 16 pixels high left of
                // the shade columns.
                EXPECT_TRUE(y < 20 || (y >= 302 && y < 318 && x < 160)) << x << "," << y;
            }
    // Without this the test would also pass if the exaggeration had no effect at all.
    EXPECT_GT(differ, 0);
}

}  // namespace
