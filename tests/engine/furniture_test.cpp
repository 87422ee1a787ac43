// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture: loading the object files and flights, placing onto the ground, editing the list,
// and the flight step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/furniture.h"
#include "engine/palette.h"
#include "engine/store_access.h"
#include "engine/model_load.h"
#include "platform/core/messages.h"
#include "tests/common/temp_dir.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Furniture is checked here from its files to the view triangles it becomes. The tests write small
// object and flight files to a temporary folder, name them in a table entry, and let
// refreshFurniture load them and append the placed points and triangles behind those of a flat
// two-triangle model. Results are read back from the shared store, so the expected indexes rest on
// the model's four points and two triangles. The flight tests feed elapsed seconds into the table
// and check that the object and its stored points move together. Loading has to come before a
// flight step or a draw, and a deletion has to leave the store in step with the shortened list.
struct ObjTri {
    int a, b, c;
    uint8_t flags = 1;
};

// Writes NAME.ut1 / NAME.up1: three reserved points, then `pts`; returns the triangle path.
std::string writeObject(const TempDir& dir, const std::string& name, const std::vector<Vec3>& pts,
                        const std::vector<ObjTri>& tris)
{
    // The three zeroed records at the head shift the indexes: pts[0] becomes record 3, so the
    // triangles of these tests name corners from 3 upwards.
    std::string points(3 * sizeof(PointRecord), '\0');
    for (const Vec3& p : pts) {
        PointRecord r{p.x, p.y, p.z};
        points.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    std::string triangles;
    for (const ObjTri& t : tris) {
        TriangleRecord r{};
        // A zeroed record would name triangle 0 as the neighbour across each edge; -1 stands for
        // no neighbour.
        for (int k = 0; k < 3; ++k) r.neighbour[k] = -1;
        r.vertex[0] = t.a;
        r.vertex[1] = t.b;
        r.vertex[2] = t.c;
        r.flags = t.flags;
        triangles.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    dir.write(name + ".up1", points);
    dir.write(name + ".ut1", triangles);
    // The path of the triangle file is what goes into terrainfile; the points file beside it is
    // found from the same name.
    return dir.file(name + ".ut1");
}

// A flat square model of 100 x 100 around the store origin, two triangles, offsets 1000/2000.
void flatModel(ModelStore& s)
{
    // Edge k lies opposite corner k, so the shared diagonal 0-2 is edge 1 of the first triangle
    // and edge 2 of the second. The neighbour fields must agree on both sides: the first names
    // triangle 1 and its edge 2, the second names triangle 0 and its edge 1.
    makeStore(s, {{-50, -50, 10}, {50, -50, 10}, {50, 50, 10}, {-50, 50, 10}},
              {{{0, 1, 2}, 0, {0, 0, 0}, {-1, 1, -1}, {0, 2, 0}}, {{0, 2, 3}, 0, {0, 0, 0}, {-1, -1, 0}, {0, 0, 1}}});
    // Places and flights are given in full coordinates while the store's points are relative to
    // these offsets, so a place at east 1000, north 2000 falls on the store origin.
    s.offsetEast = 1000;
    s.offsetNorth = 2000;
}

// One object with a single triangle: reference point, north point, east point (records 3, 4, 5).
FurnitureObject& oneObject(FurnitureTable& t, const std::string& file)
{
    // addFurniture sets current to the slot it filled, so a second call on the same table yields
    // the second object, not the first again.
    int current = 0;
    EXPECT_TRUE(addFurniture(t, current));
    FurnitureObject& o = t.objects[size_t(current)];
    o.terrainfile = file;
    // The place is the middle of flatModel at its ground level of 10, so a placed point's store
    // coordinates are its turned object coordinates, with 10 added to the level.
    o.place = {1000, 2000, 10, 0, 0, 0, 0};
    return o;
}

// Store point of object point `k` (record index in the object's file) of the first object.
PointRecord placed(const ModelStore& s, int k) { return s.points[size_t(s.modelPointsUsed + 1 + k)]; }

class Furniture : public testing::Test {
protected:
    void SetUp() override
    {
        setMessageEcho(false);
        // The message record is shared between tests, so it is emptied before each one.
        clearRecordedMessages();
        flatModel(store);
    }
    TempDir dir;
    ModelStore store;
    ViewSettings settings;
    FurnitureTable table;
};

// Every row places the same object with one change and looks at one record: 3 is the reference
// point, 4 the north point, 5 the east point and 6 the east point raised by 4.
TEST_F(Furniture, PlacementTurnsTiltsAndRaisesThePoints)
{
    // reference point at (0,0,0); 10 north, 10 east, and 10 east raised 4
    const std::string file =
        writeObject(dir, "box", {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 0, 4}}, {{3, 5, 4}});
    struct Row {
        const char* name;
        double bear, tilt, height;
        int point;
        double east, north, level;  // relative to the place (store origin, level 10)
    };
    // A tilt of 30 takes the point 10 east to 10 cos 30 = 8.660254 east and 10 sin 30 = 5 down.
    // The raised point gets the same east and a level of -5 + 4 = -1: its own level is added after
    // the tilt, not turned with it, since a full rotation would also have moved it east.
    const Row rows[] = {
        {"no turn", 0, 0, 0, 4, 0, 10, 0},
        {"bearing 90: north goes east", 90, 0, 0, 4, 10, 0, 0},
        {"bearing 180: north goes south", 180, 0, 0, 4, 0, -10, 0},
        {"tilt 30: east shortened and lowered", 0, 30, 0, 5, 8.660254, 0, -5},
        {"tilt 30 keeps the level's own part", 0, 30, 0, 6, 8.660254, 0, -1},
        {"height raises every point", 0, 0, 2.5, 3, 0, 0, 2.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FurnitureTable t;
        FurnitureObject& o = oneObject(t, file);
        o.bear = r.bear;
        o.tilt = r.tilt;
        o.height = r.height;
        ASSERT_TRUE(refreshFurniture(t, store, settings));
        const PointRecord p = placed(store, r.point);
        EXPECT_NEAR(p.x, r.east, 1e-5);
        EXPECT_NEAR(p.y, r.north, 1e-5);
        EXPECT_NEAR(p.z, 10 + r.level, 1e-5);
    }
}

// Six records go in and one comes out. The points file holds six records with the reserved ones,
// so valid corners run from 0 to 5; corner 9, corner -1 and the huge one must be rejected before
// they are used as an index.
TEST_F(Furniture, OnlyGoodAnticlockwiseActiveTrianglesAreDrawn)
{
    const std::string file = writeObject(dir, "tri", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}},
                                         {
                                             {3, 4, 5},         // anticlockwise: drawn
                                             {3, 5, 4},         // clockwise in plan: not drawn
                                             {3, 4, 9},         // corner past the object's points
                                             {-1, 4, 5},        // negative corner
                                             {3, 4, 5, 0},      // inactive
                                             {3, 4, 2000000000},  // far outside
                                         });
    oneObject(table, file);
    ASSERT_TRUE(refreshFurniture(table, store, settings));
    ASSERT_EQ(store.nViewTriangles, 3);  // two model triangles and one of the object's
    const ViewTriangle& v = store.vTriangles[2];
    EXPECT_EQ(v.isFurniture, 1);
    EXPECT_EQ(v.furnitureIndex, 0);
    // The view triangle leads back to the record inside the object's own array, not to a copy, so
    // that array has to outlive the view triangles.
    EXPECT_EQ(viewSource(store, v), &table.objects[0].triangles[0]);
    // Corners in the file count from the object's first record; in the view triangle they are
    // moved on by the object's base in the store.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v.corner[k], store.modelPointsUsed + 1 + table.objects[0].triangles[0].vertex[k]);
    EXPECT_EQ(store.pointsUsed, store.modelPointsUsed + 1 + 6);
}

// makeStore leaves room for four more points and four more view triangles, while each object here
// brings 603 point records and 200 triangles.
TEST_F(Furniture, ObjectsLargerThanTheArraysMakeThemGrow)
{
    std::vector<Vec3> pts;
    std::vector<ObjTri> tris;
    for (int k = 0; k < 200; ++k) {
        pts.push_back({double(k), 0, 0});
        pts.push_back({double(k), 1, 0});
        pts.push_back({double(k) + 1, 0, 0});
        // The second and third corners are swapped because the points were pushed as origin,
        // north, east; 3, 4, 5 would run clockwise in plan and the triangle would not be drawn.
        tris.push_back({3 + 3 * k, 5 + 3 * k, 4 + 3 * k});
    }
    const std::string file = writeObject(dir, "big", pts, tris);
    const int32_t pointsBefore = store.maxPoints, trysBefore = store.maxTrys;
    // Two objects are added so that the room has to be reckoned for their sum, not for the larger
    // one.
    oneObject(table, file);
    oneObject(table, file);
    ASSERT_TRUE(refreshFurniture(table, store, settings));
    EXPECT_GT(store.maxPoints, pointsBefore);
    EXPECT_GT(store.maxTrys, trysBefore);
    EXPECT_LE(store.pointsUsed, store.maxPoints);
    EXPECT_EQ(store.nViewTriangles, 2 + 2 * 200);
    EXPECT_LE(store.nViewTriangles, store.maxTrys);
    // the model's points survive the larger arrays
    EXPECT_EQ(store.points[2].x, 50);
}

TEST_F(Furniture, PlacingNeverPassesTheRoom)
{
    // The object has six point records. Its base is 4 + 1 = 5, so it would end at 11, past the 4 +
    // 4 = 8 points makeStore allows.
    const std::string file = writeObject(dir, "tri", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{3, 4, 5}});
    oneObject(table, file);
    ReloadFurniture(table);
    // arrays not sized for the object: it is left out rather than written past the end
    BuildViewTriangles(store, {settings, &table});
    PlaceFurniture(table, store, settings);
    // The two that remain are the model's; an object that does not fit is dropped whole, with no
    // triangle pointing at missing points.
    EXPECT_EQ(store.nViewTriangles, 2);
    EXPECT_LE(store.pointsUsed, int32_t(store.points.size()));
}

TEST_F(Furniture, FileProblemsLeaveTheObjectWithoutGeometry)
{
    // Exactly the three reserved records, so the object has no point of its own; the triangle file
    // beside it is long enough, which pins the failure on the points.
    dir.write("short.up1", std::string(3 * sizeof(PointRecord), '\0'));
    dir.write("short.ut1", std::string(sizeof(TriangleRecord), '\0'));
    // The reverse case: the points file is sufficient and the triangle file falls short of one
    // record, so points already read have to be given up again.
    dir.write("notri.up1", std::string(4 * sizeof(PointRecord), '\0'));
    dir.write("notri.ut1", std::string(31, '\0'));
    struct Row {
        std::string file, message;  // message empty: none shown
    };
    // The absent object is reported by its .up1 name although the .ut1 path was given: the points
    // file is tried first, and one failure gives one message. The name "none" means no object file
    // and is not an error.
    const Row rows[] = {
        {"none", ""},
        {dir.file("house.txt"), dir.file("house.txt") + ": Not a .ut file"},
        {dir.file("absent.ut1"), dir.file("absent.up1") + ": No such file or directory"},
        {dir.file("short.ut1"), dir.file("short.up1") + ": Not enough points"},
        {dir.file("notri.ut1"), dir.file("notri.ut1") + ": Not enough triangles"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        clearRecordedMessages();
        FurnitureTable t;
        oneObject(t, r.file);
        ReloadFurniture(t);
        const FurnitureObject& o = t.objects[0];
        // Both flags must be down even when one of the two files was good, so no later step sees
        // half an object.
        EXPECT_FALSE(o.pointsLoaded || o.trianglesLoaded);
        EXPECT_EQ(o.nObjPoints + o.nObjTriangles, 0);
        EXPECT_TRUE(o.points.empty() && o.triangles.empty());
        if (r.message.empty()) {
            EXPECT_TRUE(recordedMessages().empty());
        } else {
            ASSERT_EQ(recordedMessages().size(), 1u);
            EXPECT_EQ(recordedMessages()[0].text, r.message);
        }
    }
}

TEST(FlightFile, LinesOfThreeToFiveNumbersAddWayPoints)
{
    struct Row {
        const char* name;
        std::string text;
        std::vector<WayPoint> expected;
    };
    // The first piece of 511 characters is all blanks and adds nothing; the second holds the
    // remaining 89 blanks and the numbers, so one way point results.
    const std::string longLine = std::string(600, ' ') + "1,2,3\n";
    const Row rows[] = {
        {"five numbers", "1,2,3,4,5\n", {{1, 2, 3, 4, 5}}},
        {"missing values repeat the line before", "1,2,3,4,5\n6,7,8\n9,10,11,12\n",
         {{1, 2, 3, 4, 5}, {6, 7, 8, 4, 5}, {9, 10, 11, 12, 5}}},
        {"first line's missing values are 0", "1,2,3\n", {{1, 2, 3, 0, 0}}},
        {"two numbers add nothing", "1,2\n4,5,6\n", {{4, 5, 6, 0, 0}}},
        {"other text is skipped", "east,north\n\n1 ,2,3\n 7, 8, 9\n", {{7, 8, 9, 0, 0}}},
        {"a last line without a line feed counts", "1,2,3", {{1, 2, 3, 0, 0}}},
        {"a line past 511 characters is read in pieces", longLine, {{1, 2, 3, 0, 0}}},
        {"nothing usable", "hello\n", {}},
        {"values that are not finite skip their line", "1,2,3\nnan,2,3\n4,5,6,inf\n7,8,9\n",
         {{1, 2, 3, 0, 0}, {7, 8, 9, 0, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FurnitureObject o;
        // Text without a usable line still counts as read; the result is then a flight of no way
        // points.
        ASSERT_TRUE(readFlightText(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size(), o));
        ASSERT_EQ(o.flightCount, int(r.expected.size()));
        ASSERT_EQ(o.wayPoints.size(), r.expected.size());
        for (size_t k = 0; k < r.expected.size(); ++k) {
            const WayPoint &w = o.wayPoints[k], &e = r.expected[k];
            EXPECT_EQ(w.east, e.east);
            EXPECT_EQ(w.north, e.north);
            EXPECT_EQ(w.level, e.level);
            EXPECT_EQ(w.bear, e.bear);
            EXPECT_EQ(w.tilt, e.tilt);
        }
        EXPECT_GE(o.flightCapacity, o.flightCount);
    }
}

// A 10-point flight eastwards from (1000, 2000), 1 unit a second, start time 2, no repeat.
std::string tenPointFlight(const TempDir& dir)
{
    std::string text;
    // Way point k lies at east 960 + 4k with bearing 10k, so the last one, k = 9, is at 996 with
    // bearing 90. One way point is passed each second.
    for (int k = 0; k < 10; ++k) text += std::to_string(1000 - 40 + 4 * k) + ",2000,12," + std::to_string(10 * k) + ",0\n";
    dir.write("path.hf1", text);
    return dir.file("path.hf1");
}

TEST_F(Furniture, FlightFollowsTheWallClockAndStopsAtItsEnd)
{
    const std::string file = writeObject(dir, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{3, 4, 5}});
    FurnitureObject& o = oneObject(table, file);
    o.flightfile = tenPointFlight(dir);
    // The flight waits two seconds on its first way point, so the position along it is the clock
    // less 2.
    o.place.time = 2;
    o.options.repeat = false;
    o.options.terrain = false;
    ASSERT_TRUE(refreshFurniture(table, store, settings));
    ASSERT_TRUE(o.flightLoaded);
    ASSERT_EQ(o.flightCount, 10);
    Palette pal;
    BuildPalette(settings, pal);
    startFurnitureFlights(table);

    struct Step {
        double wallSeconds;  // since the last step
        bool flying;
        double east, bear;   // where the object is afterwards
    };
    // At 5.5 s the position is 3.5, giving east 960 + 14 = 974 and bearing 35; at 10.75 s it is
    // 8.75, giving 995 and 87.5. At 12 s it would be 10, past the last way point 9, so the object
    // is held at 996 and the call reports that nothing flies any more.
    const Step steps[] = {
        {1.0, true, 960, 0},        // 1 s: before the start time, at way point 0
        {4.0, true, 972, 30},       // 5 s: three seconds in, way point 3
        {0.5, true, 974, 35},       // 5.5 s: half-way to way point 4
        {0.25, true, 975, 37.5},    // a short frame moves a short way
        {5.0, true, 995, 87.5},     // 10.75 s: between way points 8 and 9
        {1.25, false, 996, 90},     // 12 s: the flight has ended at way point 9, the flights stop
    };
    double clock = 0;
    for (const Step& s : steps) {
        clock += s.wallSeconds;
        SCOPED_TRACE(clock);
        // The call takes the seconds since the last step, not the running clock, which serves here
        // as the trace label.
        EXPECT_EQ(advanceFurnitureFlights(table, store, settings, pal, s.wallSeconds), s.flying);
        EXPECT_NEAR(o.place.east, s.east, 1e-9);
        EXPECT_NEAR(o.bear, s.bear, 1e-9);
        EXPECT_EQ(o.place.north, 2000);
        // the furniture part of the view triangles follows the object
        ASSERT_EQ(store.nViewTriangles, 3);
        const int32_t base = store.modelPointsUsed + 1;  // the object's first point
        // Record 3 is the object's reference point at (0, 0), so turning does not shift it and its
        // store x is the place's east less the offset of 1000.
        EXPECT_NEAR(store.points[size_t(base + 3)].x, s.east - 1000, 1e-9);
    }
}

TEST_F(Furniture, FlightOptionsTerrainRotateAndGrade)
{
    const std::string file = writeObject(dir, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{3, 4, 5}});
    FurnitureObject& o = oneObject(table, file);
    o.flightfile = tenPointFlight(dir);
    o.options.rotate = false;
    o.options.grade = false;
    ASSERT_TRUE(refreshFurniture(table, store, settings));
    Palette pal;
    BuildPalette(settings, pal);
    // No start time is set, so 3.5 s is position 3.5, where the flight's own bearing would be 35;
    // with rotate off the object keeps its bearing of 0.
    EXPECT_TRUE(advanceFurnitureFlights(table, store, settings, pal, 3.5));
    EXPECT_EQ(o.bear, 0);
    EXPECT_EQ(o.tilt, 0);
    double ground = 0;
    int32_t search = 0;
    // The ground is asked for in store coordinates: the offset comes off the east, and north 2000
    // becomes 0.
    ASSERT_TRUE(GroundLevelAt(store, o.place.east - 1000, 0, ground, search));
    // The flight file gives level 12 and the ground is at 10, so equality shows that the level was
    // taken from the terrain, an option left at its default here.
    EXPECT_EQ(o.place.level, ground);
}

TEST_F(Furniture, FlyStepsWrapAndNeedAFlight)
{
    FurnitureObject o;
    EXPECT_FALSE(stepFurnitureFlight(o, +1));
    EXPECT_FALSE(stepFurnitureFlight(o, -1));
    const std::string text = "1,1,1\n2,2,2\n3,3,3\n";
    ASSERT_TRUE(readFlightText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), o));
    // readFlightText fills the way points but leaves this flag to its caller, and stepping refuses
    // an object without it.
    o.flightLoaded = true;
    // Three way points, starting at 0: forward goes 1, 2 and wraps to 0, then back wraps to 2 and
    // goes to 1.
    const int expected[] = {1, 2, 0, 2, 1};
    const int direction[] = {+1, +1, +1, -1, -1};
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(stepFurnitureFlight(o, direction[k]));
        EXPECT_EQ(o.flightPosition, expected[k]);
        EXPECT_EQ(o.place.east, expected[k] + 1);
    }
}

TEST_F(Furniture, DeleteReleasesTheRecordEmptiesTheSlotAndRebuilds)
{
    const std::string a = writeObject(dir, "aaa", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{3, 4, 5}});
    const std::string b = writeObject(dir, "bbb", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, {{3, 4, 6}, {3, 6, 5}});
    oneObject(table, a);
    oneObject(table, b);
    ASSERT_TRUE(refreshFurniture(table, store, settings));
    ASSERT_EQ(store.nViewTriangles, 2 + 1 + 2);

    // With two objects the valid indexes are 0 and 1, so the index equal to the count is refused
    // just like a negative one.
    EXPECT_FALSE(deleteFurniture(table, 2, store, settings));
    EXPECT_FALSE(deleteFurniture(table, -1, store, settings));
    ASSERT_TRUE(deleteFurniture(table, 0, store, settings));
    EXPECT_EQ(table.count, 1);
    // Later objects move down a slot, so the second object is now at index 0.
    EXPECT_EQ(table.objects[0].terrainfile, b);
    // the vacated slot owns nothing
    EXPECT_TRUE(table.objects[1].points.empty() && table.objects[1].triangles.empty());
    EXPECT_FALSE(table.objects[1].pointsLoaded);
    // the view triangles point into the remaining object only
    ASSERT_EQ(store.nViewTriangles, 2 + 2);
    // The surviving triangles carried furniture index 1 before the deletion. They must now carry
    // 0, and their sources must lie within the two records of the remaining object.
    for (int k = 2; k < 4; ++k) {
        EXPECT_EQ(store.vTriangles[k].furnitureIndex, 0);
        EXPECT_GE(viewSource(store, store.vTriangles[k]), table.objects[0].triangles.data());
        EXPECT_LT(viewSource(store, store.vTriangles[k]), table.objects[0].triangles.data() + 2);
    }
    ASSERT_TRUE(deleteFurniture(table, 0, store, settings));
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(store.nViewTriangles, 2);
}

TEST_F(Furniture, DrawingAfterChangesReadsOnlyLiveRecords)
{
    // add, delete and draw at once, the picture drawn from the rebuilt triangles (the sanitizer
    // build sees any read of a released array)
    const std::string a = writeObject(dir, "aaa", {{0, 0, 0}, {30, 0, 0}, {0, 30, 0}}, {{3, 4, 5}});
    ViewState view;
    setViewport(view, 64, 48);
    settings.camera = {0, -150, 60, 0, -20, 0.4, 1, 0};
    Palette pal;
    BuildPalette(settings, pal);
    Surface picture;
    ASSERT_TRUE(resizeSurface(picture, 64, 48));
    std::vector<FurnitureDrawOptions> options;
    // Each round fills the slot the previous one emptied, so released and reused storage is passed
    // through three times.
    for (int round = 0; round < 3; ++round) {
        oneObject(table, a);
        ASSERT_TRUE(refreshFurniture(table, store, settings));
        // The refresh rebuilds the view triangles, so their colours are worked out again before
        // drawing.
        ComputeBaseColours(store, settings);
        ComputeShading(store, settings, pal);
        // The options are indexed by furnitureIndex and have to be rebuilt whenever the list
        // changes.
        furnitureDrawOptions(table, options);
        MakeView(store, settings.camera, view);
        DrawAll(picture, store, view, settings, pal, options.data(), int(options.size()));
        ASSERT_TRUE(deleteFurniture(table, 0, store, settings));
        furnitureDrawOptions(table, options);
        // The drawing order from the earlier view still names the deleted object's triangle, so
        // the view is made again before the next draw.
        MakeView(store, settings.camera, view);
        DrawAll(picture, store, view, settings, pal, options.data(), int(options.size()));
    }
    EXPECT_EQ(store.nViewTriangles, 2);
}

}  // namespace

namespace {

// A single long step jumps over the end of the flight. The object must still land on the last way
// point, whether or not the flight repeats.
TEST_F(Furniture, SlowFramesPastTheEndStillEndTheFlight)
{
    const std::string file = writeObject(dir, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{3, 4, 5}});
    FurnitureObject& o = oneObject(table, file);
    o.flightfile = tenPointFlight(dir);
    o.place.time = 2;
    o.options.terrain = false;
    ASSERT_TRUE(refreshFurniture(table, store, settings));
    Palette pal;
    BuildPalette(settings, pal);
    struct Row {
        bool repeat;
        bool flying;
    };
    for (const Row r : {Row{false, false}, Row{true, true}}) {
        SCOPED_TRACE(r.repeat);
        o.options.repeat = r.repeat;
        startFurnitureFlights(table);
        // At 10.5 s the position is 8.5, still short of way point 9; the next 3 s carry it to
        // 11.5, well past the end.
        EXPECT_TRUE(advanceFurnitureFlights(table, store, settings, pal, 10.5));
        EXPECT_EQ(advanceFurnitureFlights(table, store, settings, pal, 3.0), r.flying);  // 13.5 s
        // This is the last way point, not the 994 reached by the step before.
        EXPECT_EQ(o.place.east, 996);
        EXPECT_EQ(o.flightClock, 0);  // a repeating flight starts again
    }
}

}  // namespace
