// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdlib>

#include "painter_engine/drainage.h"
#include "painter_fixture.h"

namespace {

// Only exact matches count: the comparison yields 0 or 1, which is added to n.
int countColour(const Surface& s, Colour c)
{
    int n = 0;
    for (Colour p : s.pixels) n += p == c;
    return n;
}

// Two triangles sharing the diagonal of a square; only the diagonal is flagged for drawing.
Mesh twoTriangles(uint8_t diagonalFlags)
{
    // A grid of 2 by 2 points has a single cell, hence two triangles. The flags that gridOf gave
    // the edges are cleared first, so that the outline of the square cannot add pixels to the
    // counts.
    Mesh mesh = gridOf(2, 2, 10);
    for (auto& t : mesh.triangles)
        for (uint8_t& f : t.edgeFlags) f = 0;
    mesh.flagEdge(0, 1, diagonalFlags);
    return mesh;
}

// Switches off what would put other colours over the edges under test. triangleEdges is left as it
// was, so a test that depends on it has to set it itself.
void plainOptions(DisplayOptions& o)
{
    o.shading = false, o.allPoints = false, o.blobs = false, o.breaklines = false;
}

TEST(PainterPlan, SharedEdgeIsDrawnExactlyOnce)
{
    // Flag 4 makes the edge drawn at all and flag 32 picks its pen; such an edge shows even when
    // triangleEdges is off.
    Loaded L(twoTriangles(4 | 32), 60, 60);
    ASSERT_TRUE(L.ok);
    plainOptions(L.e.view.options);
    ASSERT_TRUE(createPlanBitmap(L.e));
    // in exclusive-or a second drawing of the edge would wipe it out
    L.e.plan.mode = DrawMode::Xor;
    drawPlan(L.e);
    L.e.plan.mode = DrawMode::Copy;
    Colour background = L.e.palette.layerColours[BACKGROUND_INDEX];
    // An edge pixel written once in exclusive-or holds background ^ pen colour, while one written
    // twice is background again. The two counts must add up to all 3600 pixels, so a pixel of a
    // third colour fails the test as well.
    int drawn = countColour(L.e.plan, background ^ EDGE_FLAG32_COLOUR);
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(drawn + countColour(L.e.plan, background), 60 * 60);
}

TEST(PainterPlan, EdgeOptionAndPens)
{
    // The rows pin the order of the decisions. Without flag 4 nothing shows; with 4 and 32 the
    // edge shows whatever the option says; the remaining combinations wait for triangleEdges. The
    // last row has 32, 2 and 1 set together, and the pen of 32 wins.
    struct Row {
        uint8_t flags;
        bool triangleEdges;
        bool drawn;
        Colour colour;
    } rows[] = {
        {4 | 32, false, true, EDGE_FLAG32_COLOUR}, {4 | 2, false, false, 0},
        {4 | 2, true, true, EDGE_FLAG2_COLOUR},    {4 | 16, true, true, EDGE_FLAG8_16_COLOUR},
        {4 | 1, true, true, EDGE_FLAG1_COLOUR},    {4, true, true, EDGE_OTHER_COLOUR},
        {32, true, false, 0},  // without the drawn flag nothing shows
        {4 | 32 | 2 | 1, true, true, EDGE_FLAG32_COLOUR},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.flags));
        Loaded L(twoTriangles(r.flags), 60, 60);
        ASSERT_TRUE(L.ok);
        plainOptions(L.e.view.options);
        L.e.view.options.triangleEdges = r.triangleEdges;
        ASSERT_TRUE(createPlanBitmap(L.e));
        drawPlan(L.e);
        Colour background = L.e.palette.layerColours[BACKGROUND_INDEX];
        // An edge that is not drawn must leave the whole bitmap in the background colour. For a
        // drawn one the bound is loose, since the exact pixel count depends on the scale and the
        // pen.
        if (!r.drawn)
            EXPECT_EQ(countColour(L.e.plan, background), 60 * 60);
        else
            EXPECT_GT(countColour(L.e.plan, r.colour), 20);
    }
}

TEST(PainterPlan, HiddenFrozenAndBlobs)
{
    Mesh mesh = twoTriangles(4 | 2);
    // Two different layers let the second half freeze one triangle and hide the other, and count
    // their pixels apart.
    mesh.triangles[0].layer = 20;
    mesh.triangles[1].layer = 21;
    Loaded L(mesh, 60, 60);
    ASSERT_TRUE(L.ok);
    DisplayOptions& o = L.e.view.options;
    o.allPoints = false, o.breaklines = false;
    o.triangleEdges = false;
    ASSERT_TRUE(createPlanBitmap(L.e));
    drawPlan(L.e);
    // This reference sees the flags set further down, but the test changes no colours, so the
    // counts before and after compare the same colour.
    const LayerPalette& p = L.e.palette;
    int solid20 = countColour(L.e.plan, p.layerColours[20]);
    EXPECT_GT(solid20, 400);
    EXPECT_GT(countColour(L.e.plan, BLOB_COLOUR), 60);  // a blob on the crossing edge

    L.e.palette.frozen[20] = true;
    L.e.palette.hidden[21] = true;
    // The second drawing goes over the same bitmap and has to clear it first: pixels left from the
    // first pass would break the zero count for layer 21.
    drawPlan(L.e);
    int hatched = countColour(L.e.plan, p.layerColours[20]);
    EXPECT_GT(hatched, 20);
    // A frozen layer is cross-hatched in its own colour, so some pixels stay but fewer than half
    // of the solid fill.
    EXPECT_LT(hatched, solid20 / 2);
    EXPECT_EQ(countColour(L.e.plan, p.layerColours[21]), 0);
}

TEST(PainterPlan, LayerNumbersWinOverTriangleNumbers)
{
    Mesh mesh = gridOf(2, 2, 10);
    // Layer numbers unlike the triangle indices 0 and 1 are needed, or the two kinds of label
    // could give the same picture.
    mesh.triangles[0].layer = 57;
    mesh.triangles[1].layer = 88;
    // Loads a new engine for every picture, so no option or pixel carries over from the one
    // before. The pixels are returned as a copy because L ends with the call.
    auto draw = [&](bool triangleNumbers, bool layerNumbers) {
        Loaded L(mesh, 120, 120);
        DisplayOptions& o = L.e.view.options;
        plainOptions(o);
        o.triangleEdges = false;
        o.triangleNumbers = triangleNumbers, o.layerNumbers = layerNumbers;
        // An ASSERT cannot stand here: it returns without a value, and this lambda returns the
        // pixels.
        EXPECT_TRUE(createPlanBitmap(L.e));
        drawPlan(L.e);
        return L.e.plan.pixels;
    };
    auto both = draw(true, true), layers = draw(false, true), triangles = draw(true, false), none = draw(false, false);
    // With both switches on, the layer number replaces the triangle number instead of being
    // written over it, so the picture equals the one with layer numbers alone.
    EXPECT_TRUE(both == layers);
    EXPECT_FALSE(both == triangles);
    // Guards the comparisons above: if no labels were drawn, all four pictures would be equal and
    // the first check would pass for nothing.
    EXPECT_FALSE(triangles == none);
}

TEST(PainterPlan, ClippingOnTheWindowBounds)
{
    PainterView v;
    v.xmin = 0, v.xmax = 100, v.ymin = 0, v.ymax = 50;
    // The row from (-20, 40) to (20, 80) has one end left of the window and the other above it, so
    // the end codes share no side and cannot reject it at once. The line is y = x + 60, which
    // meets x = 0 at 60, above the upper bound of 50. The row after it is y = x + 10 and enters at
    // (0, 10).
    struct Row {
        double x0, y0, x1, y1;
        bool visible;
        double cx0, cy0, cx1, cy1;
    } rows[] = {
        {10, 10, 90, 40, true, 10, 10, 90, 40},
        {-50, 25, 150, 25, true, 0, 25, 100, 25},
        {50, -10, 50, 60, true, 50, 0, 50, 50},
        {-10, -10, -5, 60, false, 0, 0, 0, 0},       // both left
        {-20, 40, 20, 80, false, 0, 0, 0, 0},        // passes the corner outside
        {-10, 0, 10, 20, true, 0, 10, 10, 20},
        {100, 10, 120, 10, true, 100, 10, 100, 10},  // on the bound itself
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1);
        // clipLine moves the end points in place, so it works on copies and the row stays intact
        // for the checks.
        double x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
        bool visible = clipLine(v, x0, y0, x1, y1, clipCode(v, x0, y0), clipCode(v, x1, y1));
        ASSERT_EQ(visible, r.visible);
        // The end points of a rejected line are not compared; the zeros in those rows are only
        // fillers.
        if (!visible) continue;
        EXPECT_NEAR(x0, r.cx0, 1e-9);
        EXPECT_NEAR(y0, r.cy0, 1e-9);
        EXPECT_NEAR(x1, r.cx1, 1e-9);
        EXPECT_NEAR(y1, r.cy1, 1e-9);
    }
}

TEST(PainterPlan, BreaklineEndsOutOfRangeAreSkipped)
{
    Mesh mesh = gridOf(3, 3, 10);
    // Grid points are numbered from 3, so this 3 by 3 grid has 3 to 11. The first breakline runs
    // from corner to corner; each of the others has one end outside that range (-5, 99999 and 1).
    mesh.breaklines = {{3, 11, 0}, {-5, 4, 0}, {4, 99999, 0}, {1, 5, 0}};
    Loaded L(mesh, 80, 80);
    ASSERT_TRUE(L.ok);
    DisplayOptions& o = L.e.view.options;
    o.shading = false, o.triangleEdges = false, o.allPoints = false;
    ASSERT_TRUE(createPlanBitmap(L.e));
    drawPlan(L.e);
    // The corner-to-corner breakline alone is long enough for this bound, so the valid entry must
    // still be drawn although bad ones follow it in the list.
    EXPECT_GT(countColour(L.e.plan, BREAKLINE_COLOUR), 40);
}

TEST(PainterPlan, AxisTripodInPlan)
{
    Surface s;
    ASSERT_TRUE(resizeSurface(s, 220, 220));
    fillSurface(s, rgb(255, 255, 255));
    // With both angles zero the arrows start near (100, 100). Screen y grows downwards, so north
    // is at the smaller y.
    drawAxisTripod(s, 0, 0);
    EXPECT_EQ(pixelAt(s, 190, 100), rgb(255, 0, 0));  // x to the east
    EXPECT_EQ(pixelAt(s, 100, 10), rgb(0, 255, 0));   // y to the north
    EXPECT_EQ(pixelAt(s, 150, 100), rgb(255, 0, 0));  // the arrow is drawn over its shadow
}

TEST(PainterPlan, IncrementalFillShowsAChangeAtOnce)
{
    Mesh mesh = gridOf(3, 3, 10);
    Loaded L(mesh, 80, 80);
    ASSERT_TRUE(L.ok);
    DisplayOptions& o = L.e.view.options;
    o.triangleEdges = false, o.allPoints = false;
    ASSERT_TRUE(createPlanBitmap(L.e));
    drawPlan(L.e);
    static int shown;  // a plain function pointer cannot capture
    // The static keeps its value when the test is repeated in the same process, hence the reset.
    // The callback is installed after the first drawPlan, so only calls made during the fill are
    // counted.
    shown = 0;
    L.e.onShowBitmap = [](PainterEngine&) { ++shown; };
    L.e.palette.currentLayer = 14;
    L.e.tools.toolMode = TOOL_FLOOD;
    IPoint c = L.screenOfModel(5, 2);
    plotLeftDown(L.e, c.x, c.y);
    EXPECT_GE(shown, 1);
    EXPECT_GT(countColour(L.e.plan, L.e.palette.layerColours[14]), 1000);  // before any full redraw
    // The fill has put its colour straight into the bitmap, but a full repaint is still owed and
    // must stay requested.
    EXPECT_TRUE(L.e.view.repaintPending);
}

// Small plan pictures kept as PPM files; TS_UPDATE_GOLDEN=1 writes them anew.
void expectGolden(const Surface& s, const std::string& name)
{
    std::string path = std::string(TS_DATA_DIR) + "/painter/" + name;
    // A binary PPM starts with P6, the width, the height and the largest channel value, then a
    // single line break. After that come three raw bytes per pixel, row after row without padding.
    std::string bytes = "P6\n" + std::to_string(s.width) + " " + std::to_string(s.height) + "\n255\n";
    for (Colour c : s.pixels) bytes += {char(colourR(c)), char(colourG(c)), char(colourB(c))};
    // In update mode the file is written and nothing is compared, so such a run says nothing about
    // the drawing.
    if (std::getenv("TS_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    std::string golden = readBytes(path);
    // This leaves only the helper; the calling test carries on with its next picture.
    ASSERT_FALSE(golden.empty()) << "missing " << path;
    // Comparing inside EXPECT_TRUE keeps the raw bytes of both pictures out of the failure
    // message.
    EXPECT_TRUE(golden == bytes) << name << " differs from the kept picture";
}

Mesh goldenModel()
{
    // The height is a twisted surface, from 0 along two sides up to 18 at (30, 30), so a tilted
    // view bends the grid instead of merely squeezing it.
    Mesh mesh = gridOf(4, 4, 10, [](double x, double y) { return 0.2 * x * y / 10; });
    // The 18 triangles get layers 64, 79, 94 and so on up to 229, then start again at 64 from
    // triangle 12. Changing this or the flags below changes the kept pictures, which must then be
    // written anew.
    for (size_t t = 0; t < mesh.triangles.size(); ++t) mesh.triangles[t].layer = uint8_t(64 + 15 * (t % 12));
    mesh.triangles[4].layer = 14;
    mesh.flagEdge(cellLower(4, 1, 1), 0, 4 | 1);   // a breakline edge
    mesh.flagEdge(cellLower(4, 0, 1), 1, 4 | 2 | 32);
    mesh.flagEdge(cellLower(4, 2, 0), 0, 4 | 2);  // crossing edge with a blob
    // Points count from 3 in rows of four: index 8 is row 1, column 1 at (10, 10), and 17 is row
    // 3, column 2 at (20, 30). The breakline thus cuts through triangles instead of following a
    // grid edge.
    mesh.breaklines = {{3 + 4 * 1 + 1, 3 + 4 * 3 + 2, 0}};
    return mesh;
}

TEST(PainterPlan, GoldenPlanPictures)
{
    {
        // Width and height differ, so a mix-up of the two would show in the picture.
        Loaded L(goldenModel(), 64, 56);
        ASSERT_TRUE(L.ok);
        L.e.palette.frozen[14] = true;
        ASSERT_TRUE(createPlanBitmap(L.e));
        drawPlan(L.e);
        expectGolden(L.e.plan, "plan_default.ppm");
    }
    {
        Loaded L(goldenModel(), 64, 56);
        ASSERT_TRUE(L.ok);
        L.e.view.bearing = 30, L.e.view.tilt = 50;
        // The angles were written directly into the view, so it has to be marked dirty before
        // refreshGeometry for the rotated positions to be worked out again.
        L.e.view.geometryDirty = true;
        refreshGeometry(L.e.view, L.e.model);
        L.e.view.options.allPoints = false;
        ASSERT_TRUE(createPlanBitmap(L.e));
        drawPlan(L.e);
        expectGolden(L.e.plan, "plan_tilted.ppm");
    }
}

TEST(PainterPlan, OverviewFillsFrozenSolidAndOutlinesTheView)
{
    Mesh mesh = gridOf(3, 3, 10);
    for (auto& t : mesh.triangles) t.layer = 20;
    Loaded L(mesh, 80, 80);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    L.e.palette.frozen[20] = true;
    ASSERT_TRUE(resizeSurface(L.e.overview, 50, 50));
    // The overview mapping is set by hand: model point (10, 10) lies at pixel (25, 25), at 2
    // pixels per unit. Half the width is 25 / 2 = 12.5 units, which gives the bounds -2.5 and 22.5
    // on the next line.
    v.ox = 10, v.oy = 10, v.oScaleX = v.oScaleY = 2, v.oCx = v.oCy = 25;
    v.oxmin = -2.5, v.oxmax = 22.5, v.oymin = -2.5, v.oymax = 22.5;
    drawOverview(L.e);
    // Unlike the main plan, the overview fills a frozen layer solid and in the colour of entry 3.
    // The model covers about 40 by 40 pixels, well above the bound.
    EXPECT_GT(countColour(L.e.overview, L.e.palette.layerColours[3]), 300);
    EXPECT_EQ(countColour(L.e.overview, L.e.palette.layerColours[20]), 0);

    Surface window;
    std::string title;
    ASSERT_TRUE(paintOverview(L.e, window, title));
    EXPECT_GT(countColour(window, OVERVIEW_FRAME_COLOUR), 50);
    // rfind with start position 0 can match only at the beginning, so this checks the prefix and
    // leaves the rest of the title free.
    EXPECT_EQ(title.rfind("Corvanis Plan ", 0), 0u);

    Surface none;
    L.e.overview = Surface{};
    // Emptying the record first ensures that the message found below comes from this call.
    clearRecordedMessages();
    EXPECT_FALSE(paintOverview(L.e, none, title));
    ASSERT_FALSE(recordedMessages().empty());
    EXPECT_EQ(recordedMessages().back().text, "help bitmap not set");
}

}  // namespace

namespace {

TEST(PainterPlan, RubberBandLeavesTheBitmapAsItWas)
{
    Mesh mesh = gridOf(5, 5, 10);
    Loaded L(mesh, 100, 100);
    ASSERT_TRUE(L.ok);
    ASSERT_TRUE(createPlanBitmap(L.e));
    drawPlan(L.e);
    // A copy of the pixels from before the drag; the band has to be removed without a trace, so
    // whole bitmaps are compared.
    std::vector<Colour> before = L.e.plan.pixels;
    L.e.tools.toolMode = TOOL_PAINT;
    L.e.palette.currentLayer = 0;  // every triangle already has it: nothing is painted
    plotLeftDown(L.e, 20, 20);
    // The band from (20, 20) to (60, 70) is 40 by 50 pixels, large enough to be shown, and it is
    // drawn into the plan bitmap itself.
    plotMouseMove(L.e, 60, 70, true);
    EXPECT_TRUE(L.e.tools.bandShown);
    EXPECT_FALSE(L.e.plan.pixels == before);
    plotMouseMove(L.e, 25, 60, true);  // 5 wide: no band
    EXPECT_FALSE(L.e.tools.bandShown);
    EXPECT_TRUE(L.e.plan.pixels == before);
    // Brings the band back, so that the release has one to erase.
    plotMouseMove(L.e, 70, 80, true);
    plotLeftUp(L.e, 70, 80);
    EXPECT_TRUE(L.e.plan.pixels == before);
    EXPECT_FALSE(L.e.view.busy);
    EXPECT_TRUE(L.e.tools.undoStack.empty());
}

TEST(PainterPlan, OverviewClickRecentresTheMainView)
{
    Mesh mesh = gridOf(5, 5, 10);
    Loaded L(mesh, 100, 100);
    ASSERT_TRUE(L.ok);
    PainterView& v = L.e.view;
    v.ox = 20, v.oy = 20, v.oScaleX = v.oScaleY = 1, v.oCx = v.oCy = 25;
    // The click is 35 - 25 = 10 pixels right of the centre and 25 - 20 = 5 above it. At one pixel
    // per unit that gives 20 + 10 = 30 and 20 + 5 = 25.
    overviewClick(L.e, 35, 20);  // 10 east and 5 north of the overview centre
    EXPECT_NEAR(v.cx, 30, 1e-9);
    EXPECT_NEAR(v.cy, 25, 1e-9);
    // The window bounds must follow the new centre.
    EXPECT_NEAR(v.xmin, 30 - v.pixCx / v.scaleX, 1e-9);
}

}  // namespace

namespace {

// The plan writes a one-step edge as its first pixel: that must stay what a line draws.
TEST(PainterPlan, OneStepLineIsItsFirstPixel)
{
    // Covers the eight neighbours of the start pixel; a step of (0, 0) is no line and is left out.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (!dx && !dy) continue;
            SCOPED_TRACE(testing::Message() << dx << "," << dy);
            Surface s;
            ASSERT_TRUE(resizeSurface(s, 8, 8));
            fillSurface(s, 0);
            drawLine(s, 4, 4, 4 + dx, 4 + dy, solidPen(rgb(1, 2, 3)));
            // The end pixel of a line is not drawn, so a line of one step sets its start and
            // nothing else.
            EXPECT_EQ(countColour(s, rgb(1, 2, 3)), 1);
            EXPECT_EQ(pixelAt(s, 4, 4), rgb(1, 2, 3));
        }
}

}  // namespace

TEST(PainterPlan, DrainageAndFlowArrowsAreDrawnWithTheirSwitches)
{
    // The ridge colour needs both the catchment and the ridges switch, whereas the flow arrows
    // depend on their own switch alone.
    struct Row {
        const char* name;
        bool catchment, ridges, flowDirection;
        bool ridgeDrawn, arrowsDrawn;
    } rows[] = {
        {"all off", false, false, false, false, false},
        {"ridges without the catchment switch", false, true, false, false, false},
        {"catchment and ridges", true, true, false, true, false},
        {"flow arrows", false, false, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // a roof along x = 20: the edges on the crest are ridges, both sides fall away
        Mesh mesh = gridOf(5, 3, 10, [](double x, double) { return 100 - std::fabs(x - 20); });
        // The crest at x = 20 falls on the middle column of grid points, so it coincides with
        // triangle edges that can be classed as ridges.
        Loaded L(mesh, 100, 100);
        ASSERT_TRUE(L.ok);
        // The classes have to be in the model before the plan is drawn, since the drawing switches
        // only select among them.
        classifyDrainage(L.e.model);
        plainOptions(L.e.view.options);
        L.e.view.options.triangleEdges = false;
        L.e.view.options.catchment = r.catchment;
        L.e.view.options.ridges = r.ridges;
        L.e.view.options.flowDirection = r.flowDirection;
        ASSERT_TRUE(createPlanBitmap(L.e));
        drawPlan(L.e);
        // Only presence is compared, as a truth value; the number of pixels does not matter.
        EXPECT_EQ(countColour(L.e.plan, RIDGE_PEN.colour) > 0, r.ridgeDrawn);
        EXPECT_EQ(countColour(L.e.plan, FLOW_ARROW_PEN.colour) > 0, r.arrowsDrawn);
    }
}
