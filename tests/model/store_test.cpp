// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model_load.h"
#include "model/model_store.h"
#include "model_test_util.h"
#include "platform/core/trace.h"
#include "tools/terrain_gen.h"

#include <cstring>

namespace {
// A generated terrain in every format under `dir`: base.ut1/up1, base.cm1, base.dtm.
TerrainGrid writeTerrain(const TempDir& dir, const char* base, TerrainRequest req)
{
    // The checks are EXPECT and not ASSERT because ASSERT returns without a value and this
    // function must return the grid.
    TerrainGrid grid;
    std::string error;
    EXPECT_TRUE(makeTerrain(req, grid, error)) << error;
    std::string b = dir.file(base);
    EXPECT_TRUE(writeBinaryPair(grid, req, b + ".ut1", error)) << error;
    EXPECT_TRUE(writeCmModel(grid, b + ".cm1", error)) << error;
    EXPECT_TRUE(writeDtmModel(grid, b + ".dtm", error)) << error;
    return grid;
}

// Only the size is set, and the other settings keep their defaults. The numbers count grid points,
// not cells: 4 by 3 points make 3 by 2 cells.
TerrainRequest sized(int columns, int rows)
{
    TerrainRequest s;
    s.columns = columns;
    s.rows = rows;
    return s;
}

std::string realExtents(const ModelStore& s)
{
    // Stored coordinates are relative to the offsets, which differ between formats, so they are
    // added back before models are compared. Heights have no offset.
    return fmt("%.3f %.3f %.3f / %.3f %.3f %.3f", s.minimum[0] + s.offsetEast, s.minimum[1] + s.offsetNorth,
               s.minimum[2], s.maximum[0] + s.offsetEast, s.maximum[1] + s.offsetNorth, s.maximum[2]);
}
}

TEST(BinaryModel, BadFilesGiveTheirMessages)
{
    TempDir dir;
    writeTerrain(dir, "good", sized(4, 3));
    const std::string points = readBytes(dir.file("good.up1"));
    const std::string triangles = readBytes(dir.file("good.ut1"));
    // triangle 2 (0-based 1) gets a vertex past the last point
    std::string badVertex = triangles;
    // A point record takes 24 bytes. The 4 by 3 grid has 12 points and 3 reserved records in
    // front, so past is 15 and the valid indices run from 0 to 14.
    int32_t past = int32_t(points.size() / 24);
    // A triangle record takes 32 bytes and its corners start at byte 16. Skipping one record and
    // one corner of 4 bytes gives byte 52, the second corner of triangle 2. memcpy is used because
    // a byte string need not be aligned for an int32_t.
    memcpy(&badVertex[32 + 16 + 4], &past, 4);
    std::string negVertex = triangles;
    int32_t minus = -1;
    memcpy(&negVertex[16], &minus, 4);

    struct Row {
        const char* name;
        // "-" stands for a file that is not written, and "/" as points for a directory of that
        // name.
        std::string points, triangles;
        std::string message;  // with DIR for the folder
    } rows[] = {
        {"3 point records", points.substr(0, 72), triangles, "DIR/mdl1.up1: Not enough points"},
        {"no points file", "-", triangles, "DIR/mdl1.up1: No such file or directory"},
        {"no triangle file", points, "-", "DIR/mdl1.ut1: No such file or directory"},
        {"a directory in place of the points", "/", triangles, "DIR/mdl1.up1: Is a directory"},
        {"31 triangle bytes", points, triangles.substr(0, 31), "DIR/mdl1.ut1: Not enough triangles"},
        {"vertex past the points", points, badVertex,
         fmt("DIR/mdl1.ut1: Point index out of range <3, 15, 7>: 0..%d (triangle #2)", past - 1)},
        {"negative vertex", points, negVertex,
         fmt("DIR/mdl1.ut1: Point index out of range <-1, 4, 8>: 0..%d (triangle #1)", past - 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row reuses the same two names, so leftovers must go first. This remove also takes
        // away the empty directory that one row creates.
        std::filesystem::remove(dir.file("mdl1.up1"));
        std::filesystem::remove(dir.file("mdl1.ut1"));
        if (r.points == "/") std::filesystem::create_directory(dir.file("mdl1.up1"));
        else if (r.points != "-") writeBytes(dir.file("mdl1.up1"), r.points);
        if (r.triangles != "-") writeBytes(dir.file("mdl1.ut1"), r.triangles);
        // A new recorder for each row clears the list, so last() cannot return the message of the
        // row before.
        MessageRecorder rec;
        ModelStore store;
        ViewSettings view;
        EXPECT_FALSE(LoadModel(store, {view}, dir.file("mdl1.ut1")));
        std::string expected = r.message;
        // Replaces the three letters DIR at the start, so each expected message has to begin with
        // them.
        expected.replace(0, 3, dir.path);
        EXPECT_EQ(rec.last(), expected);
        EXPECT_EQ(store.nPoints, 0);
        EXPECT_EQ(store.nTriangles, 0);
        EXPECT_EQ(store.nViewTriangles, 0);
    }
}

TEST(BinaryModel, PartialRecordsAndNames)
{
    TempDir dir;
    // 100 bytes hold 4 whole records; one triangle over records 1..3 (reserved ones may be used)
    std::string points(100, '\0');
    TriangleRecord t{};
    // -1 marks an edge with no triangle on the other side.
    t.neighbour[0] = t.neighbour[1] = t.neighbour[2] = -1;
    t.vertex[0] = 1;
    t.vertex[1] = 2;
    t.vertex[2] = 3;
    t.flags = 1;
    // 100 bytes are four records of 24 and 4 bytes over, and the rest is ignored. Four is also the
    // smallest count that loads, since three records are refused above.
    writeBytes(dir.file("four.up1"), points);
    // The five letters after the 32-byte record are too few for a second triangle and must not be
    // counted as one.
    writeBytes(dir.file("four.ut1"), std::string(reinterpret_cast<const char*>(&t), sizeof t) + "extra");
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("four.ut1"))) << rec.last();
    EXPECT_EQ(store.nPoints, 4);
    EXPECT_EQ(store.nTriangles, 1);
    EXPECT_EQ(store.pointsPath, dir.file("four.up1"));

    // names that fail the extension test leave the loaded model alone
    for (const char* name : {"JOB.UT1", ".ut1", "ground.up1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LoadModel(store, {view}, dir.file(name)));
        // The message has the bare name although the full path was passed in.
        EXPECT_EQ(rec.last(), std::string(name) + ": Unknown file format");
        // The name is judged before the store is cleared, so the four points of the earlier model
        // are still there.
        EXPECT_EQ(store.nPoints, 4);
    }
}

TEST(ModelStoreLoad, SameTerrainSameRealExtentsInEveryFormat)
{
    TempDir dir;
    TerrainGrid grid = writeTerrain(dir, "same", sized(30, 20));
    MessageRecorder rec;
    std::string extents[3];
    const char* files[3] = {"same.ut1", "same.cm1", "same.dtm"};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(files[f]);
        ModelStore store;
        ViewSettings view;
        ASSERT_TRUE(LoadModel(store, {view}, dir.file(files[f]))) << rec.last();
        CheckReload(store, {view});
        // 30 by 20 points enclose 29 by 19 cells of two triangles each, 1102 in all.
        EXPECT_EQ(store.nTriangles, 2 * 29 * 19);
        EXPECT_EQ(store.nViewTriangles, 2 * 29 * 19);
        extents[f] = realExtents(store);
    }
    // The points lie 5 apart, so 29 cells reach 145 east and 19 cells reach 95 north. The grid
    // keeps its levels in centimetres, hence the division by 100.
    EXPECT_EQ(extents[0], fmt("2345000.000 6789000.000 %.3f / 2345145.000 6789095.000 %.3f",
                              grid.minLevelCm / 100.0, grid.maxLevelCm / 100.0));
    EXPECT_EQ(extents[1], extents[0]);
    EXPECT_EQ(extents[2], extents[0]);

    // binary offsets sit at the centre of the extents; the CM offsets are the header's whole units
    ModelStore binary, cm;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(binary, {view}, dir.file("same.ut1")));
    EXPECT_DOUBLE_EQ(binary.offsetEast, 2345072.5);
    EXPECT_DOUBLE_EQ(binary.offsetNorth, 6789047.5);
    // The extents are stored relative to the offset: 2345000 less 2345072.5 is -72.5.
    EXPECT_DOUBLE_EQ(binary.minimum[0], -72.5);
    EXPECT_DOUBLE_EQ(binary.points[3].x, -72.5);  // model points carry the offset
    // The step sizes follow the size of the model: two come from the diagonal of the extents and
    // cspace from the height range alone.
    EXPECT_DOUBLE_EQ(view.moveStep, 0.02 * extentsDiagonal(binary));
    EXPECT_DOUBLE_EQ(view.gspace, 0.01 * extentsDiagonal(binary));
    EXPECT_DOUBLE_EQ(view.cspace, 0.025 * (binary.maximum[2] - binary.minimum[2]));
    ASSERT_TRUE(LoadModel(cm, {view}, dir.file("same.cm1")));
    // The centre is 2345072.5 and the CM header holds whole units, so the half is missing here and
    // the stored coordinates differ from the binary ones by that much.
    EXPECT_DOUBLE_EQ(cm.offsetEast, 2345072);
    EXPECT_DOUBLE_EQ(cm.offsetNorth, 6789047);
}

TEST(ModelStoreLoad, CapacitiesNeverShrink)
{
    TempDir dir;
    writeTerrain(dir, "bigm", sized(20, 20));
    writeTerrain(dir, "smal", sized(5, 4));
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("bigm.ut1")));
    CheckReload(store, {view});
    const int32_t maxPoints = store.maxPoints, maxTrys = store.maxTrys;
    // 400 grid points, 3 reserved records and 4 spare places make 407.
    EXPECT_EQ(maxPoints, 400 + 3 + 4);
    // 19 by 19 cells give 722 triangles, and 4 spare places make 726.
    EXPECT_EQ(maxTrys, 2 * 19 * 19 + 4);
    for (const char* small : {"smal.ut1", "smal.cm1", "smal.dtm"}) {
        SCOPED_TRACE(small);
        ASSERT_TRUE(LoadModel(store, {view}, dir.file(small))) << rec.last();
        CheckReload(store, {view});
        EXPECT_EQ(store.maxPoints, maxPoints);
        EXPECT_EQ(store.maxTrys, maxTrys);
        // The arrays keep the size of the large model, so entries past the current counts may be
        // left over from it. Loops must end at the counts and not at size().
        EXPECT_EQ(store.points.size(), size_t(maxPoints));
        EXPECT_EQ(store.vTriangles.size(), size_t(maxTrys));
        // 5 by 4 points make 4 by 3 cells, so 24 triangles are viewed although there is room for
        // 726.
        EXPECT_EQ(store.nViewTriangles, 2 * 4 * 3);  // only the new model is drawn
        for (int32_t i = 0; i < store.nViewTriangles; ++i)
            EXPECT_EQ(viewSource(store, store.vTriangles[size_t(i)]), &store.mTriangles[size_t(i)]);
    }
    // a failed load keeps the arrays too
    EXPECT_FALSE(LoadModel(store, {view}, dir.file("none.ut1")));
    EXPECT_EQ(store.maxPoints, maxPoints);
}

TEST(ModelStoreLoad, InactiveTrianglesAreNotViewed)
{
    TempDir dir;
    TerrainRequest all = sized(6, 5);
    // 1 makes each triangle inactive, and the 4 used further down makes one in four inactive: of
    // 40 triangles 30 stay in view.
    all.inactiveEvery = 1;
    writeTerrain(dir, "none", all);
    TerrainRequest some = sized(6, 5);
    some.inactiveEvery = 4;
    writeTerrain(dir, "some", some);
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("none.ut1")));
    CheckReload(store, {view});
    EXPECT_EQ(store.nTriangles, 40);
    // Inactive triangles are loaded and counted in nTriangles, and only the view leaves them out.
    EXPECT_EQ(store.nViewTriangles, 0);
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("some.ut1")));
    CheckReload(store, {view});
    EXPECT_EQ(store.nViewTriangles, 30);
    for (int32_t i = 0; i < store.nViewTriangles; ++i) EXPECT_TRUE(triangleActive(*viewSource(store, store.vTriangles[size_t(i)])));
}

TEST(ModelStoreLoad, DtmAfterBinaryHasNoOffsets)
{
    TempDir dir;
    writeTerrain(dir, "mdl1", sized(8, 8));
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("mdl1.ut1")));
    // Makes sure that there is an offset to lose; without it the zeros after the DTM load would
    // prove nothing.
    EXPECT_NE(store.offsetEast, 0);
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("mdl1.dtm")));
    EXPECT_EQ(store.offsetEast, 0);
    EXPECT_EQ(store.offsetNorth, 0);
    // Eight columns 5 apart are 35 wide, so the eye is at the middle, 2345000 + 17.5.
    EXPECT_DOUBLE_EQ(view.camera.eyeX, 2345017.5);  // file coordinates
    EXPECT_EQ(view.flightFile, "mdl1.hfm");
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("mdl1.ut1")));
    EXPECT_EQ(view.flightFile, "mdl1.hf1");
}

TEST(ModelStoreLoad, DefaultViewOnLoadResetsTheDisplaySwitches)
{
    TempDir dir;
    writeTerrain(dir, "mdl1", sized(3, 3));
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    // These start out opposite to what the default view sets, so that the second load has
    // something to change.
    view.show.edge = view.show.grey = view.show.cont = true;
    view.show.grid = false;
    view.ltbear = 10;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("mdl1.ut1")));
    EXPECT_TRUE(view.show.edge);  // kept: the single-view file decides
    view.defaultViewOnLoad = true;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("mdl1.ut1")));
    EXPECT_FALSE(view.show.edge || view.show.grey || view.show.cont);
    EXPECT_TRUE(view.show.grid && view.show.Shade && view.show.aspect && view.show.Furniture);
    EXPECT_EQ(view.ltbear, 135);
    EXPECT_EQ(view.aboveGround, 5);
}

namespace {
// One furniture object already loaded: `points` points, `triangles` copies of one anticlockwise
// triangle, so a reload reads no file and every triangle is placed when there is room.
void loadedObject(FurnitureTable& table, int32_t points, int32_t triangles)
{
    table.count = 1;
    FurnitureObject& o = table.objects[0];
    // Marked as loaded, so the reload takes the points and triangles from memory.
    o.pointsLoaded = o.trianglesLoaded = true;
    o.nObjPoints = points;
    o.nObjTriangles = triangles;
    o.points.assign(size_t(points), PointRecord{0, 0, 0});
    // Keeps the two lines below from writing past the end of a shorter array. The corners (0,0),
    // (10,0) and (0,10) run anticlockwise.
    if (points >= 3) {
        o.points[1] = {10, 0, 0};
        o.points[2] = {0, 10, 0};
    }
    TriangleRecord t{};
    t.vertex[0] = 0;
    t.vertex[1] = 1;
    t.vertex[2] = 2;
    t.flags = 1;
    o.triangles.assign(size_t(triangles), t);
}
}

TEST(ModelStoreLoad, FurnitureSwitchDecidesWhatIsViewed)
{
    TempDir dir;
    writeTerrain(dir, "mdl1", sized(4, 4));
    MessageRecorder rec;
    FurnitureTable furniture;
    loadedObject(furniture, 5, 2);
    ModelStore store;
    ViewSettings view;
    view.show.Furniture = false;
    // The parts refer to the view and do not copy it, so the switch changed further down is seen
    // through the same object.
    const ViewParts parts{view, &furniture};
    ASSERT_TRUE(LoadModel(store, parts, dir.file("mdl1.ut1")));
    EXPECT_FALSE(view.show.Furniture);  // the load leaves the switch as it was
    // The object's 5 points and 2 triangles are given room even while the switch is off, 28 points
    // and 24 triangles in all. Turning furniture on later then needs no new load.
    EXPECT_EQ(store.maxPoints, 16 + 3 + 4 + 5);
    EXPECT_EQ(store.maxTrys, 18 + 4 + 2);

    CheckReload(store, parts);
    EXPECT_EQ(store.nViewTriangles, 18);
    EXPECT_EQ(store.pointsUsed, store.modelPointsUsed);

    view.show.Furniture = true;
    // Rebuilding the view is enough here: the 18 model triangles are joined by the 2 of the
    // object.
    BuildViewTriangles(store, parts);
    EXPECT_EQ(store.nViewTriangles, 20);
    // Placing the object uses one point more than its own 5.
    EXPECT_EQ(store.pointsUsed, store.modelPointsUsed + 1 + 5);
    EXPECT_LE(store.pointsUsed, store.maxPoints);
}

TEST(ModelStoreLoad, TextModelPointsSurviveGrowingArrays)
{
    TempDir dir;
    writeTerrain(dir, "mdl1", sized(4, 4));
    MessageRecorder rec;
    FurnitureTable furniture;
    ModelStore store;
    ViewSettings view;
    const ViewParts parts{view, &furniture};
    ASSERT_TRUE(LoadModel(store, parts, dir.file("mdl1.cm1")));
    // A copy and not a reference, because the array may move when it grows and a reference into it
    // would then dangle.
    const PointRecord last = store.points[15];
    // an object added later makes the reload grow the arrays; the model's points must stay
    loadedObject(furniture, 1000, 500);
    // The object was added outside a load, so the reload has to be asked for by hand before
    // CheckReload.
    store.reloadPending = true;
    CheckReload(store, parts);
    EXPECT_GE(store.maxPoints, 16 + 4 + 1000);
    EXPECT_EQ(store.points[15].x, last.x);
    EXPECT_EQ(store.points[15].z, last.z);
    EXPECT_EQ(store.nViewTriangles, 18 + 500);
}

TEST(ModelStoreLoad, NewModelRecomputesColours)
{
    TempDir dir;
    writeTerrain(dir, "mdl1", sized(3, 3));
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    const ViewParts parts{view, nullptr, nullptr, true};
    ASSERT_TRUE(LoadModel(store, parts, dir.file("mdl1.ut1")));
    CheckReload(store, parts);
    EXPECT_TRUE(store.baseColoursComputed);
    // the flags of the old model must not stop the CM load from colouring its own triangles
    for (int32_t i = 0; i < store.nViewTriangles; ++i) store.vTriangles[size_t(i)].aspectBase = 0;
    ASSERT_TRUE(LoadModel(store, parts, dir.file("mdl1.cm1")));
    // Without this check the loop below would pass on an empty view.
    ASSERT_GT(store.nViewTriangles, 0);
    // The zeros written before the load are below 49, so a value left from the old model fails
    // here.
    for (int32_t i = 0; i < store.nViewTriangles; ++i)
        EXPECT_GE(store.vTriangles[size_t(i)].aspectBase, 49) << "triangle " << i;
}

TEST(GeneratedModel, NeighboursAreSymmetricAndCornersAnticlockwise)
{
    TempDir dir;
    // 7 by 5 points make 6 by 4 cells and 48 triangles. Column 3 and row 2 lie inside the grid and
    // row 0 on its boundary, so break edges with and without a neighbour both occur.
    TerrainRequest req = sized(7, 5);
    req.breakColumns = {3};
    req.breakRows = {0, 2};
    req.layerBand = 5;
    writeTerrain(dir, "grid", req);
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("grid.ut1")));
    const int32_t n = store.nTriangles;
    int breakEdges = 0, boundaryEdges = 0;
    for (int32_t i = 0; i < n; ++i) {
        const TriangleRecord& t = store.mTriangles[size_t(i)];
        const PointRecord &a = store.points[size_t(t.vertex[0])], &b = store.points[size_t(t.vertex[1])],
                          &c = store.points[size_t(t.vertex[2])];
        // This is twice the signed area, which is above 0 only for anticlockwise corners that do
        // not lie on one line.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0) << "triangle " << i;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t.edgeFlags[k] & 4, 4);
            // Each triangle counts its own edges, so a break edge inside the grid is counted twice
            // and one on the boundary once.
            if (t.edgeFlags[k] & 1) ++breakEdges;
            if (!hasNeighbour(t, k, n)) {
                EXPECT_EQ(t.neighbour[k], -1);
                ++boundaryEdges;
                // A boundary edge has -1 as neighbour, which must not be used as an index below.
                continue;
            }
            const TriangleRecord& u = store.mTriangles[size_t(t.neighbour[k])];
            // Edge k lies opposite corner k and joins corners k+1 and k+2, counted round. With k =
            // 0 and back = 1, corners 1 and 2 here must be corners 0 and 2 of the neighbour.
            int back = t.neighbourEdge[k];
            EXPECT_EQ(u.neighbour[back], i) << "triangle " << i << " edge " << k;
            EXPECT_EQ(u.neighbourEdge[back], k);
            // the shared edge joins the same two points, the other way round
            EXPECT_EQ(t.vertex[(k + 1) % 3], u.vertex[(back + 2) % 3]);
            EXPECT_EQ(t.vertex[(k + 2) % 3], u.vertex[(back + 1) % 3]);
            EXPECT_EQ(t.edgeFlags[k] & 1, u.edgeFlags[back] & 1);
        }
    }
    // The border is 6 edges long on two sides and 4 on the other two. Each border edge belongs to
    // one triangle, so the sum is 20.
    EXPECT_EQ(boundaryEdges, 2 * (6 + 4));
    // column 3: 4 cells high, both sides; row 2: 6 cells wide, both sides; row 0 on the boundary: 6
    EXPECT_EQ(breakEdges, 2 * 4 + 2 * 6 + 6);
}

TEST(ModelStoreLoad, TraceLinesOfABinaryLoadInOrder)
{
    TempDir dir;
    writeTerrain(dir, "trce", sized(3, 3));
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    traceOpen(dir.file("Snr.txt").c_str(), "start");
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("trce.ut1")));
    CheckReload(store, {view});
    // The trace is closed before the file is read back.
    traceClose("");
    std::string trace = readBytes(dir.file("Snr.txt"));
    // The numbers follow from 3 by 3 points: 9 and 3 reserved make 12, and 4 spare places make 16.
    // The 8 triangles and 4 spare places give the other 12.
    const std::string lines[] = {
        "\nload Orvel file here\n<trce.hf1>",
        "\nBase points file <" + dir.file("trce.up1") + "> has 12 points",
        "\n\nMakeView calculates 16 points and 12 trys",
        "\nMakeview 16 max points and 12 used points",
        "\nMakeview max trys 12 used\n",
        "\nExtents model 12 points 2345005.00 6789005.00",
        "\nLoading 12 model points with offset",
        " phase 2",
        "\n help 1\nhelp\n",
        "\nCheck reload",
        "\nLoad Model Furniture\n",
        "\nLoading 8 visible trys from 8",
        "\nViewing triangles 8 loaded",
        "\nreload applied in perspective\n",
        "\nPoints 12 trys 8",
    };
    // Each search starts where the last match ended, so the lines must come in this order, though
    // other text may stand between them.
    size_t at = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        size_t found = trace.find(line, at);
        // Must stop the test here: adding to npos would wrap round and give the next search a
        // wrong start.
        ASSERT_NE(found, std::string::npos) << trace;
        at = found + line.size();
    }
}
