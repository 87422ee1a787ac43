// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "engine/view_compute.h"
#include "engine/view_geometry.h"
#include "engine_fixture.h"

namespace {

// Checks the camera and ground arithmetic against values worked out by hand: the matrix toolkit,
// the view built from a Camera, the reset of a view to a model, and the walk over triangles that
// finds a ground level. BuildViewMatrix returns the matrix and also writes zFar into the
// ViewState, so viewOf rebuilds it for each point and leaves the state of its last camera in v.
// The view tests set the viewport on v first. The store tests use models of one or two triangles
// built in memory.
Vec3 viewOf(const Camera& cam, ViewState& v, Vec3 p) { return TransformPoint(p, BuildViewMatrix(cam, v)); }

TEST(MatrixToolkit, ProductAppliesLeftFirstAndTranslationBuilderAddsToTheRow)
{
    Mat43 m;
    RotateZ(m, kPi / 2);  // (1,0,0) -> (0,1,0)
    // The offset is added after the turn and is not turned itself, giving (5, 1, 0). The other
    // order would turn (6, 0, 0) into (0, 6, 0).
    Translate(m, {5, 0, 0});
    Vec3 p = TransformPoint({1, 0, 0}, m);
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    Mat43 a = TranslationMatrix({1, 2, 3}), b = ScaleMatrix(2, 3, 4);
    // (1,1,1) moves to (2,3,4) and scales to (4,9,16); with the factors swapped the result would
    // be (3,5,7).
    Vec3 q = TransformPoint({1, 1, 1}, Multiply(a, b));  // translate, then scale
    EXPECT_DOUBLE_EQ(q.x, 4);
    EXPECT_DOUBLE_EQ(q.y, 9);
    EXPECT_DOUBLE_EQ(q.z, 16);
    // A zero vector has no direction, and dividing by its length would give NaN; the result must
    // stay 0.
    EXPECT_DOUBLE_EQ(Normalise({0, 0, 0}).x, 0);
    // Corners in counter-clockwise order give a positive cross product.
    EXPECT_GT(PlanCross({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0);
}

TEST(ViewTransform, CameraCases)
{
    ViewState v;
    setViewport(v, 200, 100);
    struct Row {
        const char* name;
        Camera cam;
        Vec3 point;
        // An offset of 10 at distance 100 moves the pixel by 40: from 100 to 140 going east, and
        // from 50 to 10 going up, since rows count downwards.
        int sx, sy;  // expected pixel
    };
    Camera east;
    east.bear = 90;
    Camera down;
    down.pitch = -90;
    Camera up;
    up.pitch = 30;
    const Row rows[] = {
        {"north ahead at bear 0", Camera{}, {0, 100, 0}, 100, 50},
        {"east ahead at bear 90 lands on the centre column", east, {100, 0, 0}, 100, 50},
        {"east at bear 0 is right of centre", Camera{}, {10, 100, 0}, 140, 50},
        {"pitch -90: north is screen up", down, {0, 10, -100}, 100, 10},
        {"pitch 30 looks up along the raised line", up, {0, 100 * std::cos(kPi / 6), 100 * std::sin(kPi / 6)}, 100, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Vec3 p = viewOf(r.cam, v, r.point);
        // Depth 1 is the screen plane; each point must lie on or beyond it before it is projected.
        ASSERT_GE(p.z, 1);
        ScreenPoint s = ProjectToScreen(p, v);
        EXPECT_EQ(s.x, r.sx);
        EXPECT_EQ(s.y, r.sy);
    }
}

TEST(ViewTransform, DepthIsDistanceOverFocalAndFarPlaneDefaults)
{
    ViewState v;
    setViewport(v, 200, 100);
    Camera cam;
    // Depth is the distance ahead divided by 0.4, so 0.4 gives 1 and 10 gives 25.
    EXPECT_NEAR(viewOf(cam, v, {0, 0.4, 0}).z, 1, 1e-12);  // the screen plane
    EXPECT_NEAR(viewOf(cam, v, {0, 10, 0}).z, 25, 1e-12);
    for (double far : {0.0, -5.0}) {
        cam.farPlane = far;
        // Called for its effect on v.zFar; the returned matrix is not needed here.
        BuildViewMatrix(cam, v);
        EXPECT_DOUBLE_EQ(v.zFar, 1000000 / 0.4) << far;
    }
    cam.farPlane = 200;
    BuildViewMatrix(cam, v);
    EXPECT_NEAR(v.zFar, 500, 1e-12);
    EXPECT_NEAR(viewOf(cam, v, {0, 200, 0}).z, v.zFar, 1e-9);
}

TEST(ViewTransform, ExaggerationScalesLevelsAboutTheEye)
{
    ViewState v;
    setViewport(v, 200, 100);
    Camera one, two;
    one.eyeZ = two.eyeZ = 50;
    two.exag = 2;
    // Both eyes stand at level 50, so a point at that level has no height difference to stretch
    // and must look the same at either exaggeration.
    Vec3 level1 = viewOf(one, v, {0, 100, 50}), level2 = viewOf(two, v, {0, 100, 50});
    EXPECT_NEAR(level1.y, level2.y, 1e-9);
    // 10 above the eye at exag 2 looks like 20 above at exag 1
    EXPECT_NEAR(viewOf(two, v, {0, 100, 60}).y, viewOf(one, v, {0, 100, 70}).y, 1e-9);
    EXPECT_NEAR(viewOf(two, v, {0, 100, 40}).y, viewOf(one, v, {0, 100, 30}).y, 1e-9);
}

TEST(ResetView, PlacesTheEyeSouthAboveAndLooksAtTheCentre)
{
    ModelStore store;
    // The model spans 100 east, 40 north and levels 10 to 30, so its centre is (0, 0, 20).
    makeStore(store, {{-50, -20, 10}, {50, -20, 10}, {0, 20, 30}}, {{{0, 1, 2}}});
    ViewSettings s;
    s.ltbear = 10;
    s.gspace = 3;
    EXPECT_TRUE(ResetView(s, store));  // the light was moved
    EXPECT_EQ(s.ltbear, 135);
    EXPECT_EQ(s.ltpitch, -60);
    EXPECT_DOUBLE_EQ(s.camera.eyeX, 0);
    EXPECT_DOUBLE_EQ(s.camera.eyeY, -20);
    EXPECT_DOUBLE_EQ(s.camera.eyeZ, 40);
    // The eye is 20 south of the centre and 20 above it, which makes the pitch -45 degrees.
    EXPECT_NEAR(s.camera.pitch, std::atan2(20 - 40, 20.0) * kRadToDeg, 1e-12);
    EXPECT_EQ(s.gspace, 10);
    EXPECT_EQ(s.driveSpeed, 30);
    // The plan extent has a margin of a twentieth of each span: 5 on 100 east and 2 on 40 north.
    EXPECT_DOUBLE_EQ(s.planExtent.minEast, -55);
    EXPECT_DOUBLE_EQ(s.planExtent.maxNorth, 22);
    EXPECT_FALSE(ResetView(s, store));  // light already there

    ModelStore flat;
    makeStore(flat, {{0, 0, 7}, {10, 0, 7}, {0, 10, 7}}, {{{0, 1, 2}}});
    ResetView(s, flat);
    // With no range of levels the eye stays at level 7, and looking at a centre of the same level
    // needs no pitch.
    EXPECT_EQ(s.camera.eyeZ, 7);
    EXPECT_EQ(s.camera.pitch, 0);
}

// Two triangles over the unit square split along 1-2:   2---3
//   t0 = (0, 1, 2), t1 = (1, 3, 2); t0 edge 0 (1-2)      | \ |
//   is t1 edge 1 (2-1).                                 0---1
ModelStore& squareStore(ModelStore& s, uint8_t t1Flags = 1)
{
    TestTriangle t0{{0, 1, 2}};
    // Edge k lies opposite corner k. neighbour[k] is the triangle across it, or -1 at the border,
    // and neighbourEdge[k] is the number the shared edge has in that other triangle.
    t0.neighbour = {1, -1, -1};
    t0.neighbourEdge = {1, 0, 0};
    TestTriangle t1{{1, 3, 2}};
    t1.neighbour = {-1, 0, -1};
    t1.neighbourEdge = {0, 0, 0};
    t1.flags = t1Flags;
    // Each corner's level equals its easting, so the ground is the plane level = east and expected
    // values can be read off directly.
    makeStore(s, {{0, 0, 0}, {10, 0, 10}, {0, 10, 0}, {10, 10, 10}}, {t0, t1});
    return s;
}

TEST(GroundLevelAt, WalksToTheTriangleAndInterpolates)
{
    ModelStore s;
    squareStore(s);
    struct Row {
        const char* name;
        double e, n;
        bool found;
        double level;  // expected, or the untouched -1
        int32_t start;
    };
    // The level handed back is the ground plus 2, so (8, 8) gives 10. The split runs along east +
    // north = 10, which puts (2, 3) in t0, (8, 7) in t1 and (5, 5) on the edge itself.
    const Row rows[] = {
        {"inside the start triangle", 2, 2, true, 2 + 2, 0},
        {"across the shared edge", 8, 8, true, 8 + 2, 0},
        {"found from the other side", 2, 3, true, 2 + 2, 1},
        {"a start index out of range starts at 0", 8, 7, true, 8 + 2, 99},
        {"on the shared edge: the first triangle reached", 5, 5, true, 5 + 2, 0},
        {"outside the model", 20, 5, false, -1, 0},
        {"south of the model", 5, -3, false, -1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        double level = -1;
        int32_t last = r.start;
        EXPECT_EQ(GroundLevelAt(s, r.e, r.n, level, last), r.found);
        EXPECT_NEAR(level, r.level, 1e-9);
    }
}

TEST(GroundLevelAt, InactiveTriangleLeavesTheLevel)
{
    ModelStore s;
    squareStore(s, 0);
    double level = -1;
    int32_t last = 0;
    // The point lies in t1, whose flags are now 0: the walk still reports it as found, but writes
    // no level.
    EXPECT_TRUE(GroundLevelAt(s, 8, 8, level, last));
    EXPECT_EQ(level, -1);
}

TEST(GroundLevelAt, CorruptNeighboursEndTheWalk)
{
    // every neighbour points back into a cycle of two triangles that never contain the point
    ModelStore s;
    squareStore(s);
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            // 1 - t makes each triangle name the other across all its edges, so the walk must end
            // by itself instead of going round for good.
            s.mTriangles[t].neighbour[k] = 1 - t;
            s.mTriangles[t].neighbourEdge[k] = int8_t(k);
        }
    double level = -1;
    int32_t last = 0;
    EXPECT_FALSE(GroundLevelAt(s, 50, 50, level, last));
    EXPECT_EQ(level, -1);

    // Seen from triangle 0, the point (8, 8) lies beyond edge 0 alone, which is the edge spoiled
    // here.
    s.mTriangles[0].neighbour[0] = 1000;  // out of range: no neighbour
    s.mTriangles[0].neighbourEdge[0] = 7;
    EXPECT_FALSE(GroundLevelAt(s, 8, 8, level, last));
    s.mTriangles[0].vertex[1] = 1 << 30;  // a corner outside the points
    EXPECT_FALSE(GroundLevelAt(s, 2, 2, level, last));
}

}  // namespace
