// SPDX-License-Identifier: GPL-3.0-or-later
// The plan and the tools' fills on a generated model large enough to be drawn on several
// threads: every picture, the triangle file and the undo record are the ones one thread makes.
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/parallel.h"
#include "painter_fixture.h"
#include "tools/terrain_gen.h"

namespace {

constexpr int PLAN_W = 640, PLAN_H = 400;

// A generated model of side x side points with layers by level, some inactive triangles, edges
// flagged for every pen and blob, and breaklines (some crossing the whole model, some with
// point numbers out of range); loaded and fitted as the painter opens it.
struct Generated {
    TempDir dir;
    PainterEngine e;
    bool ok = false;
    explicit Generated(int side = 370)
    {
        setMessageEcho(false);
        TerrainRequest req;
        req.columns = req.rows = side;
        req.spacing = 2;
        req.layerBand = 3;
        req.inactiveEvery = 97;
        TerrainGrid grid;
        std::string error, path = dir.file("gen.ut1");
        if (!makeTerrain(req, grid, error) || !writeBinaryPair(grid, req, path, error)) return;
        const int32_t np = int32_t(terrainPointCount(grid)) + 3;
        std::vector<BreaklineRecord> lines = {{3, np - 1, 0}, {3 + side - 1, np - side, 0}, {2, 40, 0},
                                              {50, np + 5, 0}, {3 + side * (side / 2), 3 + side * (side / 2) + side - 1, 0}};
        writeRecords(dir.file("gen.ub1"), lines);
        if (!openForPlan(e, path, PLAN_W, PLAN_H)) return;
        for (int32_t t = 0; t < e.model.nTriangles; t += 37) {
            uint8_t extra[] = {2, 32, 8, 16, 1, 2 | 32};
            e.model.triangles[t].edgeFlags[t % 3] |= extra[(t / 37) % 6];
        }
        ok = createPlanBitmap(e);
    }
    ~Generated() { releaseModel(e.model); }
    void turn(double bearing, double tilt, int zoomIns)
    {
        e.view.bearing = bearing, e.view.tilt = tilt;
        e.view.geometryDirty = true;
        zoomExtents(e.view, e.model, false);
        for (int i = 0; i < zoomIns; ++i) zoomIn(e.view, e.model);
    }
    std::string triangleBytes() const { return readBytes(dir.file("gen.ut1")); }
};

struct ViewCase {
    const char* name;
    double bearing, tilt;
    int zoomIns;
};
// whole plan; tilted so that triangles overlap; steep from behind; zoomed in so that edges and
// breaklines are clipped at the window bounds
const ViewCase views[] = {{"plan", 0, 0, 0}, {"tilted", 30, 40, 0}, {"steep", 200, 70, 0}, {"zoomed", 120, 35, 1}};

struct OptionCase {
    const char* name;
    void (*apply)(PainterEngine&);
};
const OptionCase options[] = {
    {"defaults", [](PainterEngine&) {}},
    {"frozen and hidden layers", [](PainterEngine& e) {
         e.palette.frozen[e.model.triangles[e.model.nTriangles / 2].layer] = true;
         e.palette.hidden[e.model.triangles[e.model.nTriangles / 3].layer] = true;
     }},
    {"no fills, edges of flag 32 only", [](PainterEngine& e) {
         e.view.options.shading = false;
         e.view.options.triangleEdges = false;
     }},
    {"exclusive-or", [](PainterEngine& e) { e.plan.mode = DrawMode::Xor; }},
};

Surface planWith(Generated& g, int threads)
{
    SetEngineThreads(threads);
    drawPlan(g.e);
    SetEngineThreads(0);
    return g.e.plan;
}

TEST(PainterPlanThreads, SamePictureForAnyNumberOfThreads)
{
    Generated g;
    ASSERT_TRUE(g.ok);
    for (const ViewCase& view : views) {
        for (const OptionCase& option : options) {
            SCOPED_TRACE(std::string(view.name) + ", " + option.name);
            g.e.palette = LayerPalette{};
            selectColourScheme(g.e.palette);
            g.e.view.options = DisplayOptions{};
            g.e.plan.mode = DrawMode::Copy;
            option.apply(g.e);
            g.turn(view.bearing, view.tilt, view.zoomIns);
            Surface one = planWith(g, 1);
            for (int threads : {2, 5, 8}) {
                SCOPED_TRACE(threads);
                g.e.bands.parts = 0;
                Surface many = planWith(g, threads);
                EXPECT_GT(g.e.bands.parts, 1);  // drawn in bands, not on one thread
                EXPECT_TRUE(many.pixels == one.pixels);
            }
        }
    }
}

// What a fill tool leaves: the plan bitmap, the triangle file and the undo record.
struct ToolResult {
    Surface plan;
    std::string triangles;
    std::vector<int32_t> undoTriangles;
    int changed = 0;
};

ToolResult floodWith(int threads, const ViewCase& view, bool rectangle)
{
    Generated g;
    EXPECT_TRUE(g.ok);
    ToolResult r;
    if (!g.ok) return r;
    g.turn(view.bearing, view.tilt, view.zoomIns);
    drawPlan(g.e);
    g.e.view.options.breaklines = false;
    g.e.palette.frozen[g.e.model.triangles[g.e.model.nTriangles / 4].layer] = true;  // islands stay
    g.e.palette.currentLayer = 200;
    SetEngineThreads(threads);
    beginStroke(g.e);
    if (rectangle)
        paintRectangle(g.e, 20, 30, PLAN_W - 40, PLAN_H - 10);
    else
        r.changed = floodAt(g.e, PLAN_W / 2, PLAN_H / 2);
    SetEngineThreads(0);
    r.plan = g.e.plan;
    r.triangles = g.triangleBytes();
    for (const UndoEntry& u : g.e.tools.undoStack) r.undoTriangles.push_back(u.triangle);
    return r;
}

TEST(PainterPlanThreads, FillsOfAFloodOrRectangleAreTheOnesOneThreadMakes)
{
    for (const ViewCase& view : {views[0], views[1], views[3]}) {
        for (bool rectangle : {false, true}) {
            SCOPED_TRACE(std::string(view.name) + (rectangle ? ", rectangle" : ", flood"));
            ToolResult one = floodWith(1, view, rectangle);
            ASSERT_GT(one.undoTriangles.size(), size_t(2 * 32768));  // enough for several parts
            if (!rectangle) EXPECT_EQ(one.changed, int(one.undoTriangles.size()));
            ToolResult many = floodWith(5, view, rectangle);
            EXPECT_TRUE(many.plan.pixels == one.plan.pixels);
            EXPECT_TRUE(many.triangles == one.triangles);
            EXPECT_EQ(many.undoTriangles, one.undoTriangles);
        }
    }
}

// A fill after the view moved, before the plan was drawn again, is placed in the new view.
TEST(PainterIncremental, FillAfterTheViewMovedUsesTheNewView)
{
    Loaded L(gridOf(3, 3, 10), 80, 80);
    ASSERT_TRUE(L.ok);
    DisplayOptions& o = L.e.view.options;
    o.triangleEdges = false, o.allPoints = false;
    ASSERT_TRUE(createPlanBitmap(L.e));
    drawPlan(L.e);
    panQuarter(L.e.view, L.e.model, PanKey::Left);  // no redraw yet: the bitmap shows the old view
    L.e.palette.currentLayer = 14;
    IPoint c = L.screenOfModel(12, 8);
    beginStroke(L.e);
    ASSERT_EQ(floodAt(L.e, c.x, c.y), 8);
    Surface filled = L.e.plan;
    drawPlan(L.e);  // the whole model of layer 14, drawn afresh in the new view
    const Colour layer14 = L.e.palette.layerColours[14];
    int shown = 0;
    for (size_t i = 0; i < filled.pixels.size(); ++i) {
        ASSERT_EQ(filled.pixels[i] == layer14, L.e.plan.pixels[i] == layer14) << i;
        shown += filled.pixels[i] == layer14;
    }
    EXPECT_GT(shown, 1000);
}

}  // namespace
