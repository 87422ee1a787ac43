// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "painter_engine/classes.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_tools.h"
#include "platform/core/messages.h"
#include "tests/common/temp_dir.h"
#include "paint2_mesh.h"

namespace {

// Checks how triangles are sorted into layers by level, slope, aspect or depth against a reference
// model, and how edits of the range table are undone. A test builds a Fixture from a grid mesh,
// fills rows of its RangeTable, runs a classification and reads the new layers from the fixture's
// own mesh. The model is attached to that member and not to the constructor's argument, so a
// copied Fixture would still have its model tied to the first one's mesh. The range editor tests
// need just a RangeTable and follow one order: push the old row, change it, undo.
struct Fixture {
    TestMesh mesh;
    PainterModel m;
    PainterTools tools;
    LayerPalette palette;
    RangeTable ranges;
    explicit Fixture(TestMesh mesh_) : mesh(std::move(mesh_)) { attachMesh(m, mesh); }
};

// One range in row `row` of `set`.
void setRange(RangeTable& t, RangeSet set, int row, double from, double to, int colour, int flag = 1)
{
    // Must come first: the row may lie beyond the present table, and growing it later would be too
    // late for the reference taken below.
    ensureRangeRoom(t, row + 1);
    RangeRow& r = t.rows[size_t(row)];
    r.from[set] = from, r.to[set] = to, r.colour[set] = colour, r.flag[set] = flag;
    // The count is raised but never lowered, so a shorter set of rows needs a fresh table.
    if (t.count[set] < row + 1) t.count[set] = row + 1;
}

void corner(const TestMesh& mesh, int32_t p, double out[3])
{
    out[0] = mesh.points[size_t(p)].x, out[1] = mesh.points[size_t(p)].y, out[2] = mesh.points[size_t(p)].z;
}

// Returns false when the triangle has no such value, as level ground has no aspect; v is then not
// to be used.
bool valueOf(const TestMesh& mesh, size_t t, bool aspect, double& v)
{
    double a[3], b[3], c[3];
    corner(mesh, mesh.triangles[t].vertex[0], a);
    corner(mesh, mesh.triangles[t].vertex[1], b);
    corner(mesh, mesh.triangles[t].vertex[2], c);
    return aspect ? triangleAspectValue(a, b, c, v) : triangleSlopeValue(a, b, c, v);
}

}  // namespace

TEST(Classes, AspectOfPlanesFallingEveryWay)
{
    // Aspect is the compass bearing of the uphill direction, clockwise from north. Ground falling
    // west rises east, which gives 90; a rise of 1 east and -1 north points south-east, which
    // gives 135.
    struct Case {
        const char* name;
        double gx, gy;  // rise per metre east and north
        double aspect;
    } cases[] = {
        {"falling south", 0, 1, 0},       {"falling west", 1, 0, 90},         {"falling north", 0, -1, 180},
        {"falling east", -1, 0, 270},     {"falling south-west", 1, 1, 45},   {"falling north-west", 1, -1, 135},
        {"falling north-east", -1, -1, 225}, {"falling south-east", -1, 1, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh mesh = gridMesh(3, 3, 10, [&](double x, double y) { return 50 + c.gx * x + c.gy * y; });
        for (size_t t = 0; t < mesh.triangles.size(); ++t) {
            // Lies outside both value ranges, so a function that returned true without setting v
            // would fail the comparison.
            double v = -1;
            ASSERT_TRUE(valueOf(mesh, t, true, v));
            EXPECT_NEAR(v, c.aspect, 1e-7) << "triangle " << t;
        }
    }
}

TEST(Classes, SlopeIsHundredTimesTheSineOfTheInclination)
{
    // Gradient 1 is 45 degrees and gives 100 * sin = 70.71, not 100; gradient 0.5 gives 44.72.
    // Level ground has a slope of 0, though it has no aspect.
    struct Case {
        double gradient;
        double slope;
    } cases[] = {{0, 0}, {1, 100 * std::sqrt(0.5)}, {0.5, 100 * 0.5 / std::sqrt(1.25)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gradient);
        TestMesh mesh = gridMesh(2, 2, 4, [&](double x, double) { return c.gradient * x; });
        for (size_t t = 0; t < mesh.triangles.size(); ++t) {
            double v = -1;
            ASSERT_TRUE(valueOf(mesh, t, false, v));
            EXPECT_NEAR(v, c.slope, 1e-9);
        }
    }
    // a 45-degree face falls into 70 .. 71
    Fixture f(gridMesh(2, 2, 4, [](double x, double) { return x; }));
    // Catches a slope taken as rise over run: 45 degrees would then be 100 and land in this row,
    // on layer 30.
    setRange(f.ranges, RANGE_SLOPE, 0, 99, 100, 30);
    setRange(f.ranges, RANGE_SLOPE, 1, 70, 71, 31);
    EXPECT_EQ(classifyBySlope(f.ranges, f.m, f.tools, f.palette), 2);
    EXPECT_EQ(f.mesh.triangles[0].layer, 31);
}

TEST(Classes, StartRangesGiveTheirLayers)
{
    RangeTable t;
    installDefaultRanges(t);
    for (int set : {RANGE_DEPTH, RANGE_SLOPE, RANGE_ASPECT, RANGE_LEVEL, RANGE_EDIT}) EXPECT_EQ(t.count[set], 5);
    EXPECT_EQ(t.applyMode, 0);
    EXPECT_EQ(t.focusRow, 1);
    EXPECT_EQ(t.rows[4].from[RANGE_EDIT], -99);
    struct Case {
        RangeSet set;
        double v;
        int layer;
    } cases[] = {{RANGE_SLOPE, 0.5, 64}, {RANGE_ASPECT, 100, 112}, {RANGE_LEVEL, 10, 112},
                 {RANGE_DEPTH, -0.5, 160}, {RANGE_ASPECT, 360, 208}, {RANGE_SLOPE, 5.5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.v);
        int row = matchRange(t, c.set, c.v);
        // matchRange gives a row index, negative when no row holds the value, as for slope 5.5.
        EXPECT_EQ(row < 0 ? -1 : t.rows[size_t(row)].colour[c.set], c.layer);
    }

    // a plane of slope 0.5 percent and one facing 100 degrees, classed as a whole
    Fixture f(gridMesh(3, 3, 100, [](double x, double) { return 0.005 * x; }));
    installDefaultRanges(f.ranges);
    f.ranges.applyMode = APPLY_SLOPE;
    // Slope and aspect modes need no reference model, so its two file names may be null. The 8 is
    // two triangles for each of 2 * 2 cells.
    EXPECT_EQ(applyClasses(f.ranges, f.m, f.tools, f.palette, nullptr, nullptr), 8);
    EXPECT_EQ(f.mesh.triangles[5].layer, 64);

    double rad = 100 * M_PI / 180;  // up-slope bearing 100: rising towards east-south-east
    Fixture g(gridMesh(3, 3, 10, [&](double x, double y) { return std::sin(rad) * x + std::cos(rad) * y; }));
    installDefaultRanges(g.ranges);
    g.ranges.applyMode = APPLY_ASPECT;
    applyClasses(g.ranges, g.m, g.tools, g.palette, nullptr, nullptr);
    EXPECT_EQ(g.mesh.triangles[0].layer, 112);
}

TEST(Classes, FirstActiveRowWinsAndBadRowsMatchNothing)
{
    Fixture f(gridMesh(2, 2, 10, [](double, double) { return 5.0; }));
    struct Case {
        const char* name;
        std::vector<std::tuple<double, double, int, int>> rows;  // from, to, colour, flag
        int layer;
    } cases[] = {
        {"overlapping: first wins", {{0, 10, 20, 1}, {4, 6, 21, 1}}, 20},
        {"inactive row skipped", {{0, 10, 20, 0}, {4, 6, 21, 1}}, 21},
        {"from above to", {{6, 4, 20, 1}}, 0},
        {"both ends inclusive", {{5, 5, 22, 1}}, 22},
        {"no active row", {{0, 10, 20, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& t : f.mesh.triangles) t.layer = 0;
        // Rows of the previous case would otherwise remain counted. The second row of "inactive
        // row skipped", 4 to 6, would still catch level 5 in the one-row cases after it.
        f.ranges = RangeTable{};
        for (size_t i = 0; i < c.rows.size(); ++i) {
            auto [from, to, colour, flag] = c.rows[i];
            setRange(f.ranges, RANGE_LEVEL, int(i), from, to, colour, flag);
        }
        classifyByLevel(f.ranges, f.m, f.tools, f.palette);
        EXPECT_EQ(f.mesh.triangles[0].layer, c.layer);
        EXPECT_EQ(f.mesh.triangles[1].layer, c.layer);
    }
}

TEST(Classes, FrozenLayersInvalidAndLevelTrianglesKeepTheirLayers)
{
    Fixture f(gridMesh(3, 2, 10, [](double x, double) { return x; }));
    f.mesh.triangles[0].layer = 9;
    f.palette.frozen[9] = true;
    f.mesh.triangles[1].flags = 0;
    setRange(f.ranges, RANGE_LEVEL, 0, -1000, 1000, 50);
    setRange(f.ranges, RANGE_SLOPE, 0, 0, 100, 51);
    setRange(f.ranges, RANGE_ASPECT, 0, 0, 360, 52);
    // The modes run on one mesh, so triangle 2 is repainted from 50 to 51 to 52 while the frozen
    // and the invalid triangle hold out through all three.
    for (int mode : {APPLY_LEVEL, APPLY_SLOPE, APPLY_ASPECT}) {
        SCOPED_TRACE(mode);
        f.ranges.applyMode = mode;
        applyClasses(f.ranges, f.m, f.tools, f.palette, nullptr, nullptr);
        EXPECT_EQ(f.mesh.triangles[0].layer, 9);
        EXPECT_EQ(f.mesh.triangles[1].layer, 0);
        // Relies on the level, slope and aspect modes being consecutive in this order, matching
        // colours 50, 51 and 52.
        EXPECT_EQ(f.mesh.triangles[2].layer, 50 + mode - APPLY_LEVEL);
    }
    // level ground has no aspect
    Fixture g(gridMesh(2, 2, 10, [](double, double) { return 3.0; }));
    setRange(g.ranges, RANGE_ASPECT, 0, 0, 360, 52);
    EXPECT_EQ(classifyByAspect(g.ranges, g.m, g.tools, g.palette), 0);
    EXPECT_EQ(g.mesh.triangles[0].layer, 0);
}

TEST(Classes, OneClassificationIsOneUndoGroup)
{
    Fixture f(gridMesh(3, 3, 10, [](double x, double) { return x; }));
    f.mesh.triangles[3].layer = 77;  // already the row's colour: still recorded
    // A leftover group number: the entries below start again at 0 instead of going on from 5.
    f.tools.undoGroup = 5;
    setRange(f.ranges, RANGE_LEVEL, 0, -1000, 1000, 77);
    EXPECT_EQ(classifyByLevel(f.ranges, f.m, f.tools, f.palette), 8);
    ASSERT_EQ(f.tools.undoStack.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(f.tools.undoStack[i].group, int32_t(i));
        EXPECT_EQ(f.tools.undoStack[i].triangle, int32_t(i));
    }
    EXPECT_EQ(f.tools.undoStack[3].previousLayer, 77);
    EXPECT_TRUE(f.m.modified);
    EXPECT_TRUE(f.m.areasChanged);
}

TEST(Classes, DepthAndReferenceModesUseTheReferenceModel)
{
    namespace fs = std::filesystem;
    TempDir scratch;
    fs::path dir = scratch.path;
    // reference: a plane at level 10 over x, y in 0..20, its triangles of layer 33
    TestMesh ref = gridMesh(3, 3, 10, [](double, double) { return 10.0; });
    for (auto& t : ref.triangles) t.layer = 33;
    std::string ut = (dir / "ref.ut1").string(), up = (dir / "ref.up1").string();
    ASSERT_TRUE(writeMeshFiles(ref, ut, up));

    // model: x in 0..30 at level 11.5, so the last column lies outside the reference
    Fixture f(gridMesh(4, 2, 10, [](double, double) { return 11.5; }));
    f.palette.frozen[0] = false;
    installDefaultRanges(f.ranges);
    f.ranges.applyMode = APPLY_DEPTH;
    // Of the six triangles the two with x from 20 to 30 have no reference under them and are not
    // counted.
    EXPECT_EQ(applyClasses(f.ranges, f.m, f.tools, f.palette, ut.c_str(), up.c_str()), 4);
    EXPECT_EQ(f.mesh.triangles[0].layer, 112);  // 1.5 above: row 1 to 2
    EXPECT_EQ(f.mesh.triangles[5].layer, 0);    // centroid outside the reference

    // mode 0 copies layers, frozen or not, without undo
    f.palette.frozen[112] = true;
    size_t undoBefore = f.tools.undoStack.size();
    // Cleared so that the check after the copy cannot see a mark left by the depth run.
    f.m.modified = false;
    f.ranges.applyMode = APPLY_REFERENCE;
    applyClasses(f.ranges, f.m, f.tools, f.palette, ut.c_str(), up.c_str());
    EXPECT_EQ(f.mesh.triangles[0].layer, 33);
    EXPECT_EQ(f.tools.undoStack.size(), undoBefore);
    EXPECT_FALSE(f.m.modified);

    // a reference triangle without area ends the classification with the warning, not the program
    TestMesh point;
    int32_t q = addPoint(point, 5, 5, 0);
    // One point used for all three corners gives a triangle of zero area.
    addTriangle(point, q, q, q);
    std::string put = (dir / "point.ut1").string(), pup = (dir / "point.up1").string();
    ASSERT_TRUE(writeMeshFiles(point, put, pup));
    f.ranges.applyMode = APPLY_DEPTH;
    // Messages pile up across tests, so the count of one below holds only after clearing.
    clearRecordedMessages();
    setMessageEcho(false);
    EXPECT_EQ(applyClasses(f.ranges, f.m, f.tools, f.palette, put.c_str(), pup.c_str()), 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Zero or negative area triangle (aborting)");

    // a missing reference classifies nothing
    std::string missing = (dir / "none.ut1").string();
    EXPECT_EQ(applyClasses(f.ranges, f.m, f.tools, f.palette, missing.c_str(), up.c_str()), 0);
}

TEST(RangeEditor, UndoRestoresEditsDeletionsInsertionsAndSorts)
{
    RangeTable t;
    installDefaultRanges(t);
    auto edit = [&](int row) { return t.rows[size_t(row)].from[RANGE_EDIT]; };

    // a value edit, pushed twice for the same row, undone once
    pushRangeEdit(t, 2, 0);
    pushRangeEdit(t, 2, 0);
    t.rows[2].from[RANGE_EDIT] = 42;
    EXPECT_EQ(t.undo.size(), 2u);
    EXPECT_EQ(undoRangeEdit(t), 1);
    EXPECT_EQ(edit(2), 0);
    EXPECT_EQ(t.focusRow, 2);

    // a deletion of row 1 comes back in place
    pushRangeEdit(t, 1, 1);
    // Closes the gap as a deletion does: 2, 1, 0, -1, -99 becomes 2, 0, -1, -99. Undo has to move
    // the rows down again before it puts the 1 back.
    for (int i = 1; i + 1 < 5; ++i) t.rows[size_t(i)].from[RANGE_EDIT] = t.rows[size_t(i) + 1].from[RANGE_EDIT];
    t.count[RANGE_EDIT] = 4;
    EXPECT_EQ(undoRangeEdit(t), 1);
    EXPECT_EQ(t.count[RANGE_EDIT], 5);
    EXPECT_EQ((std::vector<double>{edit(0), edit(1), edit(2), edit(3), edit(4)}),
              (std::vector<double>{2, 1, 0, -1, -99}));

    // an insertion at row 3 goes away again
    for (int i = 5; i > 3; --i) t.rows[size_t(i)] = t.rows[size_t(i) - 1];
    // Raised before the push, because a row outside the count would be stored as zeros. For an
    // insertion the push follows the change, unlike the other kinds.
    t.count[RANGE_EDIT] = 6;
    pushRangeEdit(t, 3, 2);
    EXPECT_EQ(undoRangeEdit(t), 1);
    EXPECT_EQ(t.count[RANGE_EDIT], 5);
    EXPECT_EQ(edit(4), -99);

    // a sort is undone in one step
    pushRangeEdit(t, 0, 3);
    // A sort touches the whole table, so the rows are pushed one by one under kind 3 before they
    // move. A single undo takes back the entire run, as the next call finds nothing left.
    for (int i = 0; i < 5; ++i) pushRangeEdit(t, i, 3);
    std::reverse(t.rows.begin(), t.rows.begin() + 5);
    EXPECT_EQ(undoRangeEdit(t), 1);
    EXPECT_EQ((std::vector<double>{edit(0), edit(1), edit(2), edit(3), edit(4)}),
              (std::vector<double>{2, 1, 0, -1, -99}));

    // down to the first entry, never below it
    EXPECT_EQ(undoRangeEdit(t), 0);
    EXPECT_EQ(t.undo.size(), 1u);
}

TEST(RangeEditor, RowsOutsideTheWorkingCountAreStoredAsZeros)
{
    RangeTable t;
    // Fills the rows past the working count too, so a zero in an entry proves that the count, and
    // not the table's size, decides what is stored.
    for (int i = 0; i < rangeCapacity(t); ++i) {
        RangeRow& r = t.rows[size_t(i)];
        r.from[RANGE_EDIT] = 10 + i, r.to[RANGE_EDIT] = 20 + i, r.colour[RANGE_EDIT] = 30 + i, r.flag[RANGE_EDIT] = 1;
    }
    t.count[RANGE_EDIT] = 5;
    struct Row {
        int row;
        bool stored;
    } rows[] = {{0, true}, {4, true}, {-1, false}, {5, false}, {8, false}, {15, false}, {16, false}, {1000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // The push succeeds even for a row that does not exist; the entry keeps the row number,
        // with zeros for the values.
        EXPECT_TRUE(pushRangeEdit(t, r.row, 2));
        const RangeEditEntry& e = t.undo.back();
        EXPECT_EQ(e.row, r.row);
        EXPECT_EQ(e.from, r.stored ? 10 + r.row : 0);
        EXPECT_EQ(e.to, r.stored ? 20 + r.row : 0);
        EXPECT_EQ(e.colour, r.stored ? 30 + r.row : 0);
        EXPECT_EQ(e.flag, r.stored ? 1 : 0);
    }
    EXPECT_TRUE(pushRangeEdit(t, 1000, 0));
    EXPECT_FALSE(pushRangeEdit(t, 1000, 0));  // a repeated value edit of one row is pushed once
}

TEST(RangeEditor, RestoredRowScrollsIntoView)
{
    RangeTable t;
    ensureRangeRoom(t, 30);
    t.count[RANGE_EDIT] = 30;
    t.firstRow = 0;
    pushRangeEdit(t, 25, 0);
    t.rows[25].colour[RANGE_EDIT] = 999;  // an edit after the push
    EXPECT_EQ(undoRangeEdit(t), 1);
    EXPECT_EQ(t.rows[25].colour[RANGE_EDIT], 0);
    // Ten rows are shown, so from 0 the view ends at row 9 and must move to bring 25 into sight.
    // Row 28 then lies within 25 to 34 and moves nothing.
    EXPECT_EQ(t.firstRow, 25);
    pushRangeEdit(t, 28, 0);
    EXPECT_EQ(undoRangeEdit(t), 1);
    EXPECT_EQ(t.firstRow, 25);  // already among the ten rows shown
    EXPECT_GE(rangeCapacity(t), 34);
}
