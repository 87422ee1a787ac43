// SPDX-License-Identifier: GPL-3.0-or-later
#include <set>

#include "painter_fixture.h"

namespace {

// A strip of 5 cells (10 triangles) along x, 10 units square each; cell c holds 2c and 2c+1.
Mesh strip() { return gridOf(6, 2, 10); }
// Counts over the loaded model, not the mesh it came from, so it sees what the tools have painted
// since.
int countLayer(const Loaded& L, int layer)
{
    int n = 0;
    for (int32_t t = 0; t < L.e.model.nTriangles; ++t) n += L.layerOf(t) == layer;
    return n;
}
// Starts at (7, 2), inside triangle 0, the lower half of cell 0, and clear of its edges.
// beginStroke opens a new undo group, so one undo takes back this fill and nothing earlier.
// Returns the number of triangles whose layer changed.
int floodFromCell0(Loaded& L, int layer)
{
    L.e.palette.currentLayer = layer;
    IPoint p = L.screenOfModel(7, 2);
    beginStroke(L.e);
    return floodAt(L.e, p.x, p.y);
}

TEST(PainterFlood, EdgeBarriersByFlagsAndSwitches)
{
    // A fill stopped at the flagged edge covers cells 0 to 2, six triangles; an open edge lets it
    // take all ten. Flag 1 stops it only together with flag 4, while flag 2 needs no 4; both
    // depend on the breaklines switch. Flag 64 with 4, and 192 without it, obey the catchment
    // switch. Flag 128 with 4 never stops the fill.
    struct Row {
        const char* name;
        uint8_t flags;
        bool breaklines, catchment;
        int filled;
    } rows[] = {
        {"breakline alone", 1 | 0, true, false, 10},     {"breakline drawn", 1 | 4, true, false, 6},
        {"breakline hidden", 1 | 4, false, false, 10},   {"crossing edge", 2, true, false, 6},
        {"crossing hidden", 2, false, false, 10},        {"ridge", 64 | 4, false, true, 6},
        {"ridge, switch off", 64 | 4, true, false, 10},  {"border 192", 192, false, true, 6},
        {"stream", 128 | 4, true, true, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Mesh mesh = strip();
        mesh.flagEdge(4, 0, r.flags);  // between cells 2 and 3
        Loaded L(mesh);
        ASSERT_TRUE(L.ok);
        L.e.view.options.breaklines = r.breaklines;
        L.e.view.options.catchment = r.catchment;
        EXPECT_EQ(floodFromCell0(L, 12), r.filled);
        // Checks the returned count against the layers in the model, so neither can drift from the
        // other.
        EXPECT_EQ(countLayer(L, 12), r.filled);
    }
}

TEST(PainterFlood, FrozenLayersInvalidTrianglesAndSeeds)
{
    {
        SCOPED_TRACE("frozen region stops the fill and stays");
        Mesh mesh = strip();
        // Triangles 6 and 7 are cell 3, the only way from the seed to cell 4.
        mesh.triangles[6].layer = mesh.triangles[7].layer = 5;
        Loaded L(mesh);
        ASSERT_TRUE(L.ok);
        L.e.palette.frozen[5] = true;
        EXPECT_EQ(floodFromCell0(L, 12), 6);
        EXPECT_EQ(L.layerOf(6), 5);
        // Cell 4 is not frozen itself but lies behind the frozen cell, so the fill never gets
        // there.
        EXPECT_EQ(L.layerOf(8), 0);
    }
    {
        SCOPED_TRACE("seed of a frozen layer does nothing");
        Mesh mesh = strip();
        mesh.triangles[0].layer = 5;
        Loaded L(mesh);
        L.e.palette.frozen[5] = true;
        EXPECT_EQ(floodFromCell0(L, 12), 0);
        // A refused seed must leave no trace: an undo entry or a modified mark would claim a
        // change that was not made.
        EXPECT_TRUE(L.e.tools.undoStack.empty());
        EXPECT_FALSE(L.e.model.modified);
    }
    {
        SCOPED_TRACE("triangles not drawn filled are barriers");
        Mesh mesh = strip();
        // Without flags these two triangles of cell 3 are not drawn filled, so the fill neither
        // paints nor passes them.
        mesh.triangles[6].flags = mesh.triangles[7].flags = 0;
        Loaded L(mesh);
        EXPECT_EQ(floodFromCell0(L, 12), 6);
        EXPECT_EQ(L.layerOf(6), 0);
    }
    {
        SCOPED_TRACE("backPoly set for a cell");
        Mesh mesh = strip();
        Loaded L(mesh);
        // Marks both triangles of cell 2, which leaves only the four of cells 0 and 1 within
        // reach.
        L.e.model.backPoly[4] = L.e.model.backPoly[5] = 1;
        EXPECT_EQ(floodFromCell0(L, 12), 4);
    }
    {
        SCOPED_TRACE("off the model");
        Mesh mesh = strip();
        Loaded L(mesh);
        L.e.palette.currentLayer = 12;
        // The strip ends at y = 10, so this point lies above it and there is no seed triangle.
        IPoint p = L.screenOfModel(25, 30);
        EXPECT_EQ(floodAt(L.e, p.x, p.y), 0);
    }
}

TEST(PainterFlood, SpreadsAcrossLayersAndOneUndoReversesIt)
{
    Mesh mesh = strip();
    for (auto& t : mesh.triangles) t.layer = 40;
    // Cell 1 spans the full width of the strip, so the fill must walk through triangles that
    // already have the target layer in order to reach cells 2 to 4.
    mesh.triangles[2].layer = mesh.triangles[3].layer = 12;  // already the current layer
    mesh.triangles[9].layer = 41;
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);

    // an earlier operation: a paint click on cell 4
    L.e.palette.currentLayer = 50;
    L.e.tools.toolMode = TOOL_PAINT;
    IPoint c4 = L.screenOfModel(43, 2);
    plotLeftDown(L.e, c4.x, c4.y);
    plotLeftUp(L.e, c4.x, c4.y);
    EXPECT_EQ(L.layerOf(8), 50);

    L.e.view.options.breaklines = false;
    EXPECT_EQ(floodFromCell0(L, 12), 8);  // all but the two already of layer 12, whatever their layer
    EXPECT_EQ(countLayer(L, 12), 10);
    // One entry comes from the click and eight from the fill; the two triangles that already had
    // layer 12 are not recorded.
    EXPECT_EQ(L.e.tools.undoStack.size(), 1u + 8u);

    // One undo takes back all eight entries of the fill's group. Triangle 8 returns to 50, the
    // layer the click had given it, and not to its original 40.
    EXPECT_TRUE(undo(L.e));
    EXPECT_EQ(L.layerOf(0), 40);
    EXPECT_EQ(L.layerOf(2), 12);
    EXPECT_EQ(L.layerOf(9), 41);
    EXPECT_EQ(L.layerOf(8), 50);  // the paint click is a separate operation
    EXPECT_TRUE(undo(L.e));
    EXPECT_EQ(L.layerOf(8), 40);
    // Both groups are used up, so there is nothing left to undo.
    EXPECT_FALSE(undo(L.e));
}

TEST(PainterUndo, EmptyStackStillRedraws)
{
    // A bare engine without a loaded model: undo on an empty stack has to work even then.
    PainterEngine e;
    int requests = 0;
    e.view.onRequestRedraw = [&] { ++requests; };
    e.view.repaintPending = false;
    // A value other than zero, so that the check below sees undo reset the group even with nothing
    // to take back.
    e.tools.undoGroup = 7;
    EXPECT_FALSE(undo(e));
    EXPECT_EQ(e.tools.undoGroup, 0);
    EXPECT_TRUE(e.view.repaintPending);
    EXPECT_EQ(requests, 1);
}

TEST(PainterFlood, LargeFillNeedsNoRecursion)
{
    Mesh mesh = gridOf(200, 200, 1);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.palette.currentLayer = 3;
    // Clear of the grid lines and of the diagonal of its cell, so the seed does not depend on how
    // an edge hit is decided.
    IPoint p = L.screenOfModel(100.3, 100.2);
    beginStroke(L.e);
    // 199 by 199 cells of two triangles make 79202. A fill that called itself for every neighbour
    // could run out of call stack here, which is why the pending frames live in floodStack.
    EXPECT_EQ(floodAt(L.e, p.x, p.y), 199 * 199 * 2);
}

TEST(PainterFlood, StackIsEmptyBetweenFillsAndKeepsItsRoom)
{
    Loaded L(strip());
    ASSERT_TRUE(L.ok);
    L.e.view.options.breaklines = false;
    EXPECT_EQ(floodFromCell0(L, 12), 10);
    EXPECT_TRUE(L.e.tools.floodStack.empty());
    ASSERT_GT(L.e.tools.floodStack.capacity(), 0u);
    // The address of the buffer after the first fill. If it is unchanged after the second, the
    // vector was emptied without giving up its memory and did not have to grow again.
    const FloodFrame* room = L.e.tools.floodStack.data();
    // After the first fill all ten triangles have layer 12, so changing to 13 takes the same path
    // and needs no more room.
    EXPECT_EQ(floodFromCell0(L, 13), 10);  // the same walk again, on the room of the first
    EXPECT_TRUE(L.e.tools.floodStack.empty());
    EXPECT_EQ(L.e.tools.floodStack.data(), room);
}

TEST(PainterBrush, StrokeCrossingTwiceRecordsOnce)
{
    Mesh mesh = strip();
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.palette.currentLayer = 20;
    L.e.tools.toolMode = TOOL_BRUSH;
    // At y = 3 the line runs from the upper triangle of cell 0 to the lower one of cell 3, eight
    // triangles in all.
    IPoint a = L.screenOfModel(2, 3), b = L.screenOfModel(38, 3);
    plotLeftDown(L.e, a.x, a.y);
    plotMouseMove(L.e, b.x, b.y, true);
    plotMouseMove(L.e, a.x, a.y, true);  // back over the same triangles
    plotLeftUp(L.e, b.x, b.y);
    std::set<int32_t> changed;
    for (const UndoEntry& u : L.e.tools.undoStack) changed.insert(u.triangle);
    // The set drops repeated triangles, so equal sizes mean none was recorded twice although the
    // stroke went back over them.
    EXPECT_EQ(changed.size(), L.e.tools.undoStack.size());
    EXPECT_EQ(countLayer(L, 20), int(changed.size()));
    // One less than the eight triangles on the exact line, which leaves room for the rounding of
    // the end points to whole pixels.
    EXPECT_GE(changed.size(), 7u);  // the line crosses cells 0..3
    // Cell 4 lies beyond the end of the stroke and must stay untouched.
    EXPECT_EQ(L.layerOf(9), 0);
    // The press, both moves and the release form one group, so a single undo clears the whole
    // stroke.
    undo(L.e);
    EXPECT_EQ(countLayer(L, 20), 0);
}

TEST(PainterPaint, ClickAndRectangle)
{
    Mesh mesh = gridOf(5, 5, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.tools.toolMode = TOOL_PAINT;

    // a click paints the one triangle under it; again on the same layer records nothing
    L.e.palette.currentLayer = 0;
    IPoint p = L.screenOfModel(7, 2);
    plotLeftDown(L.e, p.x, p.y);
    plotLeftUp(L.e, p.x, p.y);
    EXPECT_FALSE(L.e.model.modified);
    EXPECT_TRUE(L.e.tools.undoStack.empty());
    L.e.palette.currentLayer = 14;
    plotLeftDown(L.e, p.x, p.y);
    plotLeftUp(L.e, p.x, p.y);
    EXPECT_EQ(countLayer(L, 14), 1);
    EXPECT_EQ(L.layerOf(0), 14);
    undo(L.e);

    // a rectangle around the point (20, 20) only: the six triangles meeting there
    IPoint a = L.screenOfModel(17, 23), b = L.screenOfModel(23, 17);
    plotLeftDown(L.e, a.x, a.y);
    plotMouseMove(L.e, b.x, b.y, true);
    plotLeftUp(L.e, b.x, b.y);
    std::set<int32_t> painted;
    for (int32_t t = 0; t < L.e.model.nTriangles; ++t)
        if (L.layerOf(t) == 14) painted.insert(t);
    // Point (20, 20) is the upper right corner of cell (1, 1) and the lower left of cell (2, 2).
    // The diagonals of these cells end there, so both halves touch it. Cell (2, 1) touches it only
    // with its upper half and cell (1, 2) only with its lower.
    std::set<int32_t> expected = {cellLower(5, 1, 1), cellLower(5, 1, 1) + 1, cellLower(5, 2, 1) + 1,
                                  cellLower(5, 2, 2), cellLower(5, 2, 2) + 1, cellLower(5, 1, 2)};
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(L.e.tools.undoStack.size(), 6u);
    // the window bounds are back
    EXPECT_NEAR(L.e.view.xmin, L.e.view.cx - L.e.view.pixCx / L.e.view.scaleX, 1e-9);
    undo(L.e);
    EXPECT_EQ(countLayer(L, 14), 0);
}

TEST(PainterSection, RecordsAlongALine)
{
    // A plane, so interpolating heights along triangle edges is exact and z can be compared with
    // the formula at every record.
    auto plane = [](double x, double y) { return 10 + 0.5 * x + 0.25 * y; };
    Mesh mesh = gridOf(5, 2, 10, plane);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterModel& m = L.e.model;
    // The line y = 4 leaves triangles at x = 4, 10, 14, 20, 24, 30 and 34, seven exits. It ends at
    // x = 37 in the lower half of cell 3.
    int n = sectionAlong(m, 1, 4, 37, 4);
    // start (above the first diagonal), an exit from each of the 7 triangles left, end
    ASSERT_EQ(n, 2 + 7);
    EXPECT_EQ(m.sections[0].triangle, 1);
    EXPECT_EQ(m.sections[0].chainage, 0);
    EXPECT_EQ(m.sections[size_t(n - 1)].triangle, cellLower(5, 3, 0) + 0);
    EXPECT_NEAR(m.sections[size_t(n - 1)].chainage, 36, 1e-9);
    for (int i = 0; i < n; ++i) {
        const SectionRecord& s = m.sections[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.z, plane(s.x, s.y), 1e-9);
        EXPECT_NEAR(s.y, 4, 1e-9);
        // The line runs parallel to x from x = 1, so the distance from the start is simply x - 1,
        // and 36 at the end.
        EXPECT_NEAR(s.chainage, s.x - 1, 1e-9);
        if (i > 0) {
            EXPECT_GE(s.chainage, m.sections[size_t(i - 1)].chainage);
        }
        EXPECT_EQ(s.flags, 1);
    }
    // exits of cell 0: the diagonal at x = 4, then the east side at x = 10
    EXPECT_NEAR(m.sections[1].x, 4, 1e-9);
    // An exit record names the triangle being left, not the one entered: the diagonal belongs to
    // triangle 1 and the east side to triangle 0.
    EXPECT_EQ(m.sections[1].triangle, 1);
    EXPECT_NEAR(m.sections[2].x, 10, 1e-9);
    EXPECT_EQ(m.sections[2].triangle, 0);
}

TEST(PainterSection, StartOffTheModelAndWhollyOutside)
{
    // one triangle: (0,0) (10,0) (10,10); (1, 8) lies in the extents but off the model
    Mesh mesh;
    int32_t a = mesh.point(0, 0, 0), b = mesh.point(10, 0, 0), c = mesh.point(10, 10, 0);
    mesh.triangle(a, b, c);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterModel& m = L.e.model;
    // No walk can begin from a start off the model, so only the end record remains, with its own
    // triangle and position.
    ASSERT_EQ(sectionAlong(m, 1, 8, 9, 2), 1);
    EXPECT_EQ(m.sections[0].x, 9);
    EXPECT_EQ(m.sections[0].triangle, 0);
    // A line wholly outside the extents gives no records at all.
    EXPECT_EQ(sectionAlong(m, 20, 20, 30, 30), 0);
    // With no length no edge is crossed, yet the start and the end are still recorded separately.
    EXPECT_EQ(sectionAlong(m, 5, 2, 5, 2), 2);  // a point: start and end records
}

TEST(PainterSection, LongSectionGrowsTheBuffer)
{
    Mesh mesh = gridOf(101, 2, 1);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    // The line starts in the upper half of the first cell and ends in the lower half of the last,
    // so it passes all 200 triangles and leaves 199 of them.
    int n = sectionAlong(L.e.model, 0.1, 0.3, 99.9, 0.3);
    EXPECT_EQ(n, 2 + 199);
    EXPECT_GE(L.e.model.sectionCapacity, n);
}

TEST(PainterPick, PlanAndTiltedView)
{
    auto hill = [](double x, double y) { return 20 + 5 * std::sin(x / 15) + 0.1 * y; };
    Mesh mesh = gridOf(11, 11, 10, hill);
    // The 200 triangles get the layers 1 to 200, all different, so a pick of the wrong triangle
    // shows up as a wrong layer. Layer 250 stays free for the check at the end.
    for (size_t t = 0; t < mesh.triangles.size(); ++t) mesh.triangles[t].layer = uint8_t(t % 200 + 1);
    Loaded L(mesh, 400, 400);
    ASSERT_TRUE(L.ok);

    int32_t t;
    double x, y, z;
    IPoint p = L.screenOfModel(33, 47);
    ASSERT_TRUE(pickModelPoint(L.e, p.x, p.y, t, x, y, z));
    // The tolerance allows for the screen position having been rounded to whole pixels.
    EXPECT_NEAR(x, 33, 0.5);
    EXPECT_NEAR(y, 47, 0.5);
    EXPECT_TRUE(pickLayer(L.e, p.x, p.y));
    EXPECT_EQ(L.e.palette.currentLayer, L.layerOf(L.e.model.currentTriangle));

    L.e.view.bearing = 25;
    L.e.view.tilt = 35;
    // Changed angles take effect only once the view is marked dirty and refreshed.
    L.e.view.geometryDirty = true;
    refreshGeometry(L.e.view, L.e.model);
    ASSERT_TRUE(L.e.view.rotated);
    for (auto q : {std::pair{33.0, 47.0}, std::pair{71.0, 12.0}, std::pair{55.0, 88.0}}) {
        SCOPED_TRACE(testing::Message() << q.first << "," << q.second);
        // In a tilted view the height shifts the point on the screen, so the surface height must
        // go into the projection.
        IPoint s = L.screenOfModel(q.first, q.second, hill(q.first, q.second));
        ASSERT_TRUE(pickModelPoint(L.e, s.x, s.y, t, x, y, z));
        // within a pixel or two of the point along the line of sight
        EXPECT_NEAR(x, q.first, 2.0);
        EXPECT_NEAR(y, q.second, 2.0);
        double xr, yr, d;
        // Projects the picked point again: whatever part of the surface was hit, it must land
        // within one pixel of the place that was clicked.
        rotatePoint(L.e.view, x, y, z, xr, yr, d);
        EXPECT_LE(std::abs(screenY(L.e.view, yr) - s.y), 1);
        EXPECT_LE(std::abs(screenX(L.e.view, xr) - s.x), 1);
    }
    // a line of sight that misses the model gives nothing and paints nothing
    EXPECT_FALSE(pickModelPoint(L.e, 2, 2, t, x, y, z));
    L.e.palette.currentLayer = 250;
    beginStroke(L.e);
    // A segment of a single point whose line of sight misses the model, so the brush finds no
    // triangle to paint.
    brushSegment(L.e, 2, 2, 2, 2);
    EXPECT_EQ(countLayer(L, 250), 0);
}

TEST(PainterLayers, FreezeHideAndOops)
{
    Mesh mesh = strip();
    for (auto& t : mesh.triangles) t.layer = 30;
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    LayerPalette& p = L.e.palette;
    PainterTools& tools = L.e.tools;
    p.currentLayer = 8;
    IPoint c = L.screenOfModel(7, 2);

    freezeAt(L.e, c.x, c.y);
    EXPECT_TRUE(p.frozen[30]);
    // Freezing acts on the layer under the pointer and leaves the current layer alone.
    EXPECT_EQ(p.currentLayer, 8);
    freezeAt(L.e, c.x, c.y);  // already frozen: no second entry
    EXPECT_EQ(tools.layerHistory.size(), 1u);
    hideAt(L.e, c.x, c.y);
    EXPECT_TRUE(p.hidden[30] && p.frozen[30]);
    // oops returns 1 when it changed the visibility of a layer. This takes back the hide; the
    // entry of the freeze stays on the stack and is used at the end of the test.
    EXPECT_EQ(oops(tools, p), 1);
    EXPECT_FALSE(p.hidden[30] || p.frozen[30]);  // kind 10 thaws and shows

    // selections: a repeat of the top entry is skipped
    pushLayerHistory(tools, 2, 17);
    pushLayerHistory(tools, 2, 17);
    pushLayerHistory(tools, 3, 22);
    // The entry of the freeze plus two selections, since the repeated push of slot 2 and layer 17
    // added nothing.
    EXPECT_EQ(tools.layerHistory.size(), 3u);
    // A selection returns 0. Layer 8 was current, so the top entry still brings a change and is
    // applied: slot 3 with layer 22.
    EXPECT_EQ(oops(tools, p), 0);
    EXPECT_EQ(p.currentLayer, 22);
    EXPECT_EQ(tools.selectedSlot, 3);
    EXPECT_EQ(tools.slotLayer[3], 22);
    // the top entry now only repeats the current state: it is passed over
    pushLayerHistory(tools, 3, 22);
    EXPECT_EQ(oops(tools, p), 0);
    EXPECT_EQ(p.currentLayer, 17);
    EXPECT_EQ(tools.selectedSlot, 2);
    EXPECT_EQ(oops(tools, p), 1);  // the freeze of layer 30
    // An empty history returns 0 just as a selection does, so callers cannot tell the two apart by
    // the result.
    EXPECT_EQ(oops(tools, p), 0);  // empty
}

TEST(PainterPick, PickToolRecordsHistoryAndSlot)
{
    Mesh mesh = strip();
    mesh.triangles[0].layer = 66;
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.tools.selectedSlot = 1;
    L.e.palette.currentLayer = 31;
    IPoint c = L.screenOfModel(7, 2);
    // No tool mode is set here: picking is what a press does by default.
    plotLeftDown(L.e, c.x, c.y);
    EXPECT_EQ(L.e.palette.currentLayer, 66);
    EXPECT_EQ(L.e.tools.slotLayer[1], 66);
    // The layer in use before the pick goes in first and the picked one on top, so stepping back
    // through the history can return to 31.
    ASSERT_EQ(L.e.tools.layerHistory.size(), 2u);
    EXPECT_EQ(L.e.tools.layerHistory[0].layer, 31);
    EXPECT_EQ(L.e.tools.layerHistory[1].layer, 66);
    // Picking only reads the model and must not mark it as changed.
    EXPECT_FALSE(L.e.model.modified);
}

// What each tool's press, drag and release tell the window, so it need not ask the tool again.
TEST(PainterActions, EachToolSaysWhatItChanged)
{
    // Painting and brushing report no layer change on the press, only a capture, because the
    // stroke is still open; the release reports it. The other tools finish on the press and take
    // no capture.
    struct Row {
        int tool;
        bool offModel;  // the press misses the model
        bool layer, visibility, redraw, capture;
    } rows[] = {
        {TOOL_PICK, false, true, false, false, false},
        {TOOL_PICK, true, false, false, false, false},  // nothing picked: nothing to follow
        {TOOL_PAINT, false, false, false, false, true},
        {TOOL_BRUSH, false, false, false, false, true},
        {TOOL_FLOOD, false, true, false, false, false},
        {TOOL_FREEZE, false, true, true, true, false},
        {TOOL_HIDE, false, true, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "tool " << r.tool << (r.offModel ? " off the model" : ""));
        Mesh mesh = strip();
        mesh.triangles[0].layer = 66;
        Loaded L(mesh);
        ASSERT_TRUE(L.ok);
        L.e.tools.toolMode = r.tool;
        L.e.palette.currentLayer = 31;
        // A point far outside the window, where no triangle can be hit.
        IPoint c = r.offModel ? IPoint{-500, -500} : L.screenOfModel(7, 2);
        ActionResult down = plotLeftDown(L.e, c.x, c.y);
        EXPECT_EQ(down.layerChanged, r.layer);
        EXPECT_EQ(down.visibilityChanged, r.visibility);
        EXPECT_EQ(down.redraw, r.redraw);
        EXPECT_EQ(down.capture, r.capture);
        EXPECT_FALSE(down.release);
        EXPECT_EQ(L.e.tools.dragging, r.capture);
        // The drag is sent for all tools. After a press that started no stroke it must not begin
        // one or report a layer change.
        ActionResult move = plotMouseMove(L.e, c.x + 20, c.y, true);
        EXPECT_FALSE(move.layerChanged || move.capture || move.release);
        ActionResult up = plotLeftUp(L.e, c.x + 20, c.y);
        EXPECT_EQ(up.release, r.capture);  // only a stroke under way is let go
        // A finished stroke reports the layer change here, on the release; for the remaining tools
        // the release reports nothing.
        EXPECT_EQ(up.layerChanged, r.capture);
        EXPECT_FALSE(L.e.tools.dragging);
    }
}

// A selection makes the layer current, masked, with the history entry and the slot as asked.
TEST(PainterLayers, SelectLayerDoesThePartsAsked)
{
    // Slot 1 holds 31 in new tools, so 31 in the slot column means the slot was left alone. Layer
    // 256 + 7 = 263 is cut to its low eight bits, 7. In the last row layer 8 is already current:
    // the result is false, but the history entry is still made.
    struct Row {
        int layer;
        unsigned parts;
        int current;
        size_t history;
        int slot;
        bool changed;
    } rows[] = {
        {40, 0, 40, 0, 31, true},
        {40, SELECT_HISTORY, 40, 1, 31, true},
        {40, SELECT_SLOT, 40, 0, 40, true},
        {40, SELECT_HISTORY | SELECT_SLOT, 40, 1, 40, true},
        {256 + 7, SELECT_SLOT, 7, 0, 7, true},
        {8, SELECT_HISTORY, 8, 1, 31, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.layer << " parts " << r.parts);
        LayerPalette p;
        PainterTools tools;
        tools.selectedSlot = 1;
        p.currentLayer = 8;
        EXPECT_EQ(selectLayer(p, tools, r.layer, r.parts), r.changed);
        EXPECT_EQ(p.currentLayer, r.current);
        EXPECT_EQ(tools.layerHistory.size(), r.history);
        // Rows without a history entry skip this, since back() on an empty vector is undefined.
        if (r.history) {
            EXPECT_EQ(tools.layerHistory.back().layer, r.current);
        }
        EXPECT_EQ(tools.slotLayer[1], r.slot);
    }
}

// The character keys of the main plan: what each changes and what the window must follow.
TEST(PainterActions, CharacterKeysSayWhatTheyChanged)
{
    // Freezing with E sets only the frozen flag, whereas h sets frozen and hidden together. Keys
    // that are not handled here must return a result with nothing set, so that the window knows to
    // deal with them itself.
    struct Row {
        char32_t key;
        bool refresh, whenIdle, layer;
        bool frozen, hidden;  // of the current layer afterwards
    } rows[] = {
        {'+', true, false, true, false, false},
        {'E', true, true, true, true, false},
        {'h', true, true, true, true, true},
        {'b', true, true, false, false, false},
        {'g', true, false, false, false, false},
        {'3', false, false, false, false, false},  // a menu command: the window's
        {'x', false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(1, char(r.key)));
        // Loads a new engine for every key, because the flags set by one key would otherwise still
        // be there for the next row.
        Loaded L(strip());
        ASSERT_TRUE(L.ok);
        L.e.palette.currentLayer = 9;
        ActionResult a = plotCharacter(L.e, r.key);
        EXPECT_EQ(a.refresh, r.refresh);
        EXPECT_EQ(a.refreshWhenIdle, r.whenIdle);
        EXPECT_EQ(a.layerChanged, r.layer);
        EXPECT_EQ(L.e.palette.frozen[9], r.frozen);
        EXPECT_EQ(L.e.palette.hidden[9], r.hidden);
    }
    Loaded L(strip());
    ASSERT_TRUE(L.ok);
    bool before = L.e.view.options.catchment;
    plotCharacter(L.e, 'G');
    EXPECT_NE(L.e.view.options.catchment, before);
    // The key switches both options together: ridges takes the new value of catchment and is not
    // toggled on its own, so the two cannot end up opposite.
    EXPECT_EQ(L.e.view.options.ridges, L.e.view.options.catchment);
}

}  // namespace
