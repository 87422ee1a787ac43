// SPDX-License-Identifier: GPL-3.0-or-later
// The view computed over blocks against the same view computed triangle by triangle: the same
// triangles, in the same order, with the same depths, and the same picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/feature_lines.h"
#include "engine/model_load.h"
#include "tests/viewer/generated_scene.h"
#include "engine/palette.h"
#include "engine/parallel.h"
#include "engine/perspective.h"
#include "tests/engine/engine_fixture.h"
#include "platform/core/messages.h"
#include "tools/terrain_gen.h"
#include "viewer/view_file.h"

namespace {

// A generated model of 300 x 300 points 2 m apart, loaded as the viewer loads it.
struct Terrain : GeneratedScene {
    Terrain() : GeneratedScene(300, 150, "blocks") {}
};

struct Outcome {
    int nVisible = 0;
    std::vector<int32_t> order;
    std::vector<double> depth;
    std::vector<uint8_t> clip;
    std::vector<std::vector<Colour>> pictures;  // one for each kind of drawing in drawingsOf
    size_t blocksKept = 0;
};

// The settings drawn with, then the same with only the fill and the grid (as by default: the
// grid's directions kept between drawings, the second drawing recorded) and with the fill alone.
std::vector<ViewSettings> drawingsOf(const ViewSettings& s)
{
    ViewSettings gridOnly = s, fillOnly = s;
    for (ViewSettings* d : {&gridOnly, &fillOnly}) {
        DisplaySwitches& sw = d->show;
        sw.Shade = true;
        sw.edge = sw.brk = sw.ridge = sw.stream = sw.flow = sw.cont = false;
        sw.grid = d == &gridOnly;
    }
    return {s, gridOnly, fillOnly};
}

// Pixels of 1.5 mm by default: a field of 62 degrees across; larger pixels widen it. Plain: the
// store's blocks set aside by the caller, and every triangle drawn from its corners, projected
// afresh, its grid sliced afresh.
Outcome viewOf(ModelStore& store, const ViewSettings& s, const Palette& pal, const Camera& cam, int threads,
               double pixel = 0.0015, bool plain = false)
{
    SetEngineThreads(threads);
    Outcome r;
    ViewState v;
    setViewport(v, 320, 200);
    v.metresPerPixelX = v.metresPerPixelY = pixel;
    MakeView(store, cam, v);
    r.nVisible = v.nVisible;
    r.blocksKept = v.keptBlocks.size();
    for (int i = 0; i < v.nVisible; ++i) {
        const ViewTriangle& t = store.vTriangles[size_t(store.triMap[i])];
        r.order.push_back(store.triMap[i]);
        r.depth.push_back(v.sortItems[size_t(i)].depth);
        r.clip.push_back(t.clip);
    }
    if (plain) v.screenSemiWidth = v.screenSemiHeight = 0;
    for (const ViewSettings& d : drawingsOf(s)) {
        Surface picture;
        resizeSurface(picture, 320, 200);
        DrawScratch kept;
        for (int pass = 0; pass < 2; ++pass) {
            fillSurface(picture, pal.entry[BACKGROUND_INDEX]);
            DrawAll(picture, store, v, d, pal, nullptr, 0, plain ? nullptr : &kept);  // plain: the grid sliced afresh
        }
        r.pictures.push_back(picture.pixels);
    }
    SetEngineThreads(0);
    return r;
}

// Blocked on one and on several threads, then plain (the store's blocks set aside): all alike.
void expectSameAsPlain(ModelStore& store, const ViewSettings& s, const Palette& pal, const Camera& cam,
                       bool passesOverSome, double pixel = 0.0015)
{
    Outcome one = viewOf(store, s, pal, cam, 1, pixel);
    Outcome many = viewOf(store, s, pal, cam, 5, pixel);
    ViewBlocks blocks;
    std::swap(blocks, store.viewBlocks);
    Outcome plain = viewOf(store, s, pal, cam, 1, pixel, true);
    std::swap(blocks, store.viewBlocks);
    EXPECT_EQ(one.nVisible, plain.nVisible);
    if (one.nVisible != plain.nVisible) return;
    // drawing order: farthest first, equal depths in view-triangle order
    for (size_t i = 1; i < one.order.size(); ++i) {
        EXPECT_TRUE(one.depth[i - 1] > one.depth[i] ||
                    (one.depth[i - 1] == one.depth[i] && one.order[i - 1] < one.order[i]))
            << i;
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(one.order, plain.order);
    EXPECT_EQ(one.depth, plain.depth);
    EXPECT_EQ(one.clip, plain.clip);
    EXPECT_EQ(many.order, plain.order);
    for (size_t k = 0; k < plain.pictures.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "drawing " << k);
        EXPECT_TRUE(one.pictures[k] == plain.pictures[k]);
        EXPECT_TRUE(many.pictures[k] == plain.pictures[k]);
    }
    EXPECT_EQ(plain.blocksKept, 0u);
    if (passesOverSome) {
        EXPECT_LT(one.blocksKept, store.viewBlocks.blocks.size());
    }
}

TEST(ViewBlocks, SameViewAsTriangleByTriangleFromEveryKindOfCamera)
{
    static Terrain t;
    ASSERT_TRUE(t.ok);
    ASSERT_GT(t.store.viewBlocks.blocks.size(), 20u);
    const double* mn = t.store.minimum;
    const double* mx = t.store.maximum;
    const double midX = (mn[0] + mx[0]) / 2, midY = (mn[1] + mx[1]) / 2;
    const double top = mx[2], low = mn[2];
    struct Row {
        const char* what;
        double x, y, z, bear, pitch, farPlane, exag;
        bool passesOverSome;
    };
    const Row rows[] = {
        {"inside, low, looking east", midX, midY, top + 2, 90, -5, 0, 1, true},
        {"near the west edge, looking north", mn[0] + 3, mn[1] + 20, top + 5, 0, -10, 0, 1, true},
        {"on the south-west corner, looking in", mn[0], mn[1], top + 1, 45, -3, 0, 1, true},
        {"straight down from above the middle", midX, midY, top + 150, 0, -90, 0, 1, true},
        {"a far plane cutting the model", midX - 100, midY - 100, top + 5, 30, -8, 120, 1, true},
        {"a far plane nearer than the ground", midX, midY, top + 400, 0, -90, 50, 1, true},
        {"looking up from below the ground", midX, midY, low - 20, 200, 40, 0, 1, true},
        {"outside, looking away", mn[0] - 50, midY, top, 270, -5, 0, 1, true},
        {"exaggerated, looking south-west", mx[0] - 30, mx[1] - 30, top + 30, 225, -20, 0, 4, true},
        {"the whole model from afar", midX, mn[1] - 900, top + 600, 0, -30, 0, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Camera cam = t.s.camera;
        cam.eyeX = r.x, cam.eyeY = r.y, cam.eyeZ = r.z;
        cam.bear = r.bear, cam.pitch = r.pitch, cam.farPlane = r.farPlane, cam.exag = r.exag;
        expectSameAsPlain(t.store, t.s, t.pal, cam, r.passesOverSome);
    }
    expectSameAsPlain(t.store, t.s, t.pal, t.s.camera, false);  // the default view
}

// A small grid cut into blocks of a few triangles, with triangles from a damaged file (in no
// block) and furniture after the model's triangles, one of whose corners is a model point.
struct Damaged : testing::Test {
    ModelStore store;
    ViewSettings s;
    Palette pal;
    static constexpr int kSide = 24;
    void SetUp() override
    {
        std::vector<Vec3> pts;
        std::vector<TestTriangle> tris;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) pts.push_back({i * 2.0, j * 2.0, std::sin(i * 0.7) * std::cos(j * 0.4) * 3});
        pts.push_back({NAN, 10, 1});  // a point that is not a number
        const int bad = int(pts.size()) - 1;
        for (int j = 0; j + 1 < kSide; ++j)
            for (int i = 0; i + 1 < kSide; ++i) {
                int a = j * kSide + i;
                tris.push_back({{a, a + 1, a + kSide + 1}});
                tris.push_back({{a, a + kSide + 1, a + kSide}});
            }
        tris.push_back({{0, 1, 5000}});   // a corner outside the points
        tris.push_back({{-3, 1, 2}});
        tris.push_back({{bad, 1, 2}});
        makeStore(store, pts, tris);
        BuildViewBlocks(store, store.nViewTriangles, 16);
        // furniture: points after the model's and one free entry, corners there and one in the model
        const int32_t base = store.modelPointsUsed + 1;
        store.points[size_t(base)] = {20, 20, 8};
        store.points[size_t(base + 1)] = {26, 20, 8};
        static TriangleRecord record{};
        record.vertex[0] = 0;
        record.vertex[1] = -(base - 5 * kSide - 7);  // model point 5 * kSide + 7
        record.vertex[2] = 1;
        store.pointsUsed = base + 2;
        ViewTriangle& f = store.vTriangles[size_t(store.nViewTriangles++)];
        for (int k = 0; k < 3; ++k) f.corner[k] = base + record.vertex[k];
        f.sourceIndex = 0;
        f.isFurniture = 1;
        f.furnitureIndex = 0;
        store.furnitureSources = {{&record, 1}};
        applyDisplayDefaults(s, store);
        s.show.grid = s.show.edge = true;
        s.gspace = 3;
        BuildPalette(s, pal);
        ComputeBaseColours(store, s);
        ComputeShading(store, s, pal);
    }
};

TEST_F(Damaged, BlocksLeaveOutTheBadTrianglesAndTheFurniture)
{
    const ViewBlocks& vb = store.viewBlocks;
    EXPECT_EQ(vb.loose, (std::vector<int32_t>{2 * 23 * 23, 2 * 23 * 23 + 1, 2 * 23 * 23 + 2}));
    EXPECT_EQ(vb.covered, store.nViewTriangles - 1);
    // every good triangle once, ascending in its block, its corners in the block's box and
    // among the block's own or shared points
    std::vector<int> seen(size_t(vb.covered), 0);
    for (const ViewBlock& b : vb.blocks) {
        auto own = vb.points.begin() + b.firstPoint;
        for (int32_t j = 0; j < b.triangleCount; ++j) {
            const int32_t i = vb.triangles[size_t(b.firstTriangle + j)];
            ++seen[size_t(i)];
            if (j > 0) {
                EXPECT_LT(vb.triangles[size_t(b.firstTriangle + j - 1)], i);
            }
            for (int32_t p : store.vTriangles[size_t(i)].corner) {
                const PointRecord& q = store.points[size_t(p)];
                EXPECT_TRUE(q.x >= b.lo[0] && q.x <= b.hi[0] && q.y >= b.lo[1] && q.y <= b.hi[1] && q.z >= b.lo[2] &&
                            q.z <= b.hi[2]);
                bool listed = std::find(own, own + b.ownPoints, p) != own + b.ownPoints;
                for (int32_t k = 0; k < b.sharedPoints; ++k) listed |= vb.shared[size_t(b.firstShared + k)].point == p;
                EXPECT_TRUE(listed) << p;
            }
        }
    }
    for (int32_t i = 0; i < vb.covered; ++i) {
        const bool loose = std::count(vb.loose.begin(), vb.loose.end(), i) > 0;
        EXPECT_EQ(seen[size_t(i)], loose ? 0 : 1);
    }
    // each point has one owner
    std::vector<int> owners(size_t(store.modelPointsUsed), 0);
    for (int32_t p : vb.points) ++owners[size_t(p)];
    EXPECT_EQ(*std::max_element(owners.begin(), owners.end()), 1);
}

TEST_F(Damaged, SameViewAsTriangleByTriangle)
{
    ASSERT_GT(store.viewBlocks.blocks.size(), 30u);
    struct Row {
        const char* what;
        double x, y, z, bear, pitch, farPlane;
        bool seesFurniture;
    };
    const Row rows[] = {
        {"inside, low", 23, 23, 6, 60, -10, 0, false},
        {"over the furniture, looking down", 20, 17, 30, 0, -90, 0, true},
        {"a far plane of 15 m", 10, 10, 6, 45, -10, 15, false},
        {"near the edge, looking along it", 1, -1, 5, 0, -5, 0, false},
        {"at the furniture from the far corner", 44, 44, 25, 225, -25, 0, true},
    };
    const int32_t furniture = store.nViewTriangles - 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Camera cam;
        cam.eyeX = r.x, cam.eyeY = r.y, cam.eyeZ = r.z;
        cam.bear = r.bear, cam.pitch = r.pitch, cam.farPlane = r.farPlane;
        expectSameAsPlain(store, s, pal, cam, true);
        Outcome o = viewOf(store, s, pal, cam, 1);
        EXPECT_GT(o.nVisible, 10);
        if (r.seesFurniture) {
            EXPECT_NE(std::find(o.order.begin(), o.order.end(), furniture), o.order.end());
        }
    }
}

TEST_F(Damaged, SameViewAsTriangleByTriangleFromCamerasAtRandom)
{
    // Eyes low in and around the grid, any direction, narrow to very wide fields, far planes from
    // nearer than the screen to beyond the grid: blocks partly behind the eye, whose corners
    // there are beyond the left plane and not the right, or the near plane and not the far.
    // The rows are such cameras that a cull on one plane's test alone got wrong.
    struct Row {
        const char* what;
        double x, y, z, bear, pitch, farPlane, pixel;
    };
    const Row rows[] = {
        {"a block right of the view with a corner behind, left of it", 11.744411024749425, 2.022148628656808,
         1.2776322282563761, 241.67939917296144, -35.765646373074055, 10, 0.02},
        {"a block above the view with a corner behind, below it", 29.62540496642675, 40.560777926064745,
         -1.5086614421878402, 91.851976134649263, -87.814761022826886, 0.3, 0.02},
        {"a block beyond a far plane nearer than the screen, a corner short of it", 35.234315511999107,
         17.989957920592527, 2.1841409672225351, 336.98582376344666, -89.745574661701113, 0.3, 0.02},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Camera cam;
        cam.eyeX = r.x, cam.eyeY = r.y, cam.eyeZ = r.z;
        cam.bear = r.bear, cam.pitch = r.pitch, cam.farPlane = r.farPlane;
        expectSameAsPlain(store, s, pal, cam, true, r.pixel);
    }
    std::mt19937 random(12);  // fixed seed
    auto between = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int k = 0; k < 800; ++k) {
        Camera cam;
        cam.eyeX = between(-10, 56), cam.eyeY = between(-10, 56), cam.eyeZ = between(-4, 5);
        cam.bear = between(0, 360);
        // half of them looking nearly straight up or down
        cam.pitch = k % 2 == 0 ? between(-90, 90) : (k % 4 == 1 ? 1 : -1) * between(80, 90);
        const double farPlanes[] = {0, 0.3, 2, 10, 30};
        cam.farPlane = farPlanes[k % 5];
        const double pixel = k % 3 == 0 ? 0.0015 : k % 3 == 1 ? 0.006 : 0.02;
        SCOPED_TRACE(testing::Message() << "camera " << k);
        expectSameAsPlain(store, s, pal, cam, false, pixel);
        if (HasFailure()) break;
    }
}

}  // namespace

namespace {

Surface pictureOf(ModelStore& store, const ViewSettings& s, const Palette& pal, const Camera& cam, DrawScratch* scratch)
{
    ViewState v;
    setViewport(v, 320, 200);
    v.metresPerPixelX = v.metresPerPixelY = 0.0015;
    MakeView(store, cam, v);
    Surface picture;
    resizeSurface(picture, 320, 200);
    fillSurface(picture, pal.entry[BACKGROUND_INDEX]);
    DrawAll(picture, store, v, s, pal, nullptr, 0, scratch);
    return picture;
}

TEST(ViewBlocks, GridDirectionsKeptBetweenDrawingsGiveTheSamePicture)
{
    static Terrain t;
    ASSERT_TRUE(t.ok);
    ViewSettings s = t.s;
    s.show.cont = s.show.flow = s.show.edge = false;  // the grid alone, as by default
    Camera near = s.camera, far = s.camera;
    near.eyeX = (t.store.minimum[0] + t.store.maximum[0]) / 2;
    near.eyeY = (t.store.minimum[1] + t.store.maximum[1]) / 2;
    near.eyeZ = t.store.maximum[2] + 10;
    near.pitch = -20;
    DrawScratch kept;
    // a second view, then spacings changed between drawings: each picture as drawn without
    // anything kept
    const Colour grid = colourFromSetting(s.pens.grid);
    struct Row {
        const Camera* cam;
        double spacing;
    };
    const Row rows[] = {{&s.camera, 10}, {&s.camera, 10}, {&near, 10}, {&near, 7}, {&far, 7}, {&far, 25}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "spacing " << r.spacing);
        s.gspace = r.spacing;
        Surface fresh = pictureOf(t.store, s, t.pal, *r.cam, nullptr);
        Surface again = pictureOf(t.store, s, t.pal, *r.cam, &kept);
        EXPECT_GT(std::count(fresh.pixels.begin(), fresh.pixels.end(), grid), 50);
        EXPECT_TRUE(again.pixels == fresh.pixels);
    }
}

TEST(ViewBlocks, GridDirectionsKeptAreForgottenWithANewModel)
{
    // the same triangles over points moved east by 3 m: other triangles meet the grid lines
    std::vector<TestTriangle> tris;
    const int side = 30;
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            int a = j * side + i;
            tris.push_back({{a, a + 1, a + side + 1}});
            tris.push_back({{a, a + side + 1, a + side}});
        }
    DrawScratch kept;
    for (double east : {0.0, 3.0}) {
        SCOPED_TRACE(east);
        std::vector<Vec3> pts;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) pts.push_back({east + i * 2.0, j * 2.0, 0.3 * std::sin(i + j)});
        ModelStore store;
        makeStore(store, pts, tris);
        ViewSettings s;
        applyDisplayDefaults(s, store);
        s.gspace = 10;
        Palette pal;
        BuildPalette(s, pal);
        ComputeBaseColours(store, s);
        ComputeShading(store, s, pal);
        Camera cam;
        cam.eyeX = 30, cam.eyeY = -20, cam.eyeZ = 30;
        cam.pitch = -40;
        Surface fresh = pictureOf(store, s, pal, cam, nullptr);
        Surface again = pictureOf(store, s, pal, cam, &kept);
        EXPECT_TRUE(again.pixels == fresh.pixels);
    }
}

TEST(ViewBlocks, ScreenPositionsKeptByTheViewDrawAsProjectedOnes)
{
    static Terrain t;
    ASSERT_TRUE(t.ok);
    Camera low = t.s.camera;
    low.eyeX = (t.store.minimum[0] + t.store.maximum[0]) / 2;
    low.eyeY = t.store.minimum[1] + 100;
    low.eyeZ = t.store.maximum[2] + 3;
    low.pitch = -5;
    for (const Camera& cam : {t.s.camera, low}) {
        ViewState v;
        setViewport(v, 320, 200);
        v.metresPerPixelX = v.metresPerPixelY = 0.0015;
        MakeView(t.store, cam, v);
        ASSERT_EQ(v.screenSemiWidth, 160);
        Surface kept, projected;
        for (Surface* p : {&kept, &projected}) {
            if (p == &projected) v.screenSemiWidth = v.screenSemiHeight = 0;  // as if not kept
            resizeSurface(*p, 320, 200);
            fillSurface(*p, t.pal.entry[BACKGROUND_INDEX]);
            DrawAll(*p, t.store, v, t.s, t.pal);
        }
        EXPECT_TRUE(kept.pixels == projected.pixels);
    }
}

}  // namespace

namespace {

// A mesh of 2 m squares whose grid lines, by spacing and offset, run along its edges, through
// its points, across its triangles, several to a triangle, or through points at -0.
TEST(GridCodes, DrawnFromTheKeptCodesAsSlicedAfresh)
{
    struct Row {
        const char* what;
        double east, spacing;
        bool negativeZero;
    };
    const Row rows[] = {
        {"along every mesh line", 0, 2, false},
        {"along every other mesh line", 0, 4, false},
        {"through points, across triangles", 0, 3, false},
        {"not on the mesh", 0.3, 4, false},
        {"several to a triangle", 0.1, 0.7, false},
        {"through points at -0", -24, 4, true},
    };
    constexpr int side = 25;
    std::vector<TestTriangle> tris;
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = j * side + i;
            tris.push_back({{a, a + 1, a + side + 1}});
            tris.push_back({{a, a + side + 1, a + side}});
        }
    // what the codes held over all rows, and the triangles that took the one-pixel path
    int nothing = 0, general = 0, point = 0, edge = 0, inOnePixel = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<Vec3> pts;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                Vec3 p{r.east + i * 2.0, j * 2.0 - 24, 2 * std::sin(i * 0.5) * std::cos(j * 0.3)};
                if (r.negativeZero && p.x == 0) p.x = -0.0;
                if (r.negativeZero && p.y == 0) p.y = -0.0;
                if (j % 6 == 0) p.z = 1;  // level rows: lines along level edges
                pts.push_back(p);
            }
        ModelStore store;
        makeStore(store, pts, tris);
        BuildViewBlocks(store, store.nViewTriangles, 16);
        ViewSettings s;
        applyDisplayDefaults(s, store);
        s.show.grid = true;
        s.show.edge = s.show.cont = s.show.flow = false;
        s.gspace = r.spacing;
        Palette pal;
        BuildPalette(s, pal);
        ComputeBaseColours(store, s);
        ComputeShading(store, s, pal);
        std::mt19937 random(24);  // fixed seed
        auto between = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        for (int k = 0; k < 120; ++k) {
            Camera cam;
            cam.eyeX = between(-20, 70) + r.east, cam.eyeY = between(-45, 45), cam.eyeZ = between(2, 60);
            cam.bear = between(0, 360), cam.pitch = between(-90, 0);
            cam.farPlane = k % 4 == 0 ? 40 : 0;
            // pixels of 0.6 mm to 10 cm: from triangles across the picture to dozens in a pixel
            const double pixel = 0.0006 * std::pow(10, between(0, 2.2));
            SCOPED_TRACE(testing::Message() << "camera " << k);
            ViewState v;
            setViewport(v, 320, 200);
            v.metresPerPixelX = v.metresPerPixelY = pixel;
            MakeView(store, cam, v);
            DrawScratch kept;
            Surface fromCodes, sliced;
            for (Surface* p : {&fromCodes, &sliced}) {
                resizeSurface(*p, 320, 200);
                for (int pass = 0; pass < 2; ++pass) {
                    fillSurface(*p, pal.entry[BACKGROUND_INDEX]);
                    if (p == &fromCodes && k % 5 == 4) p->mode = DrawMode::Xor;  // the codes, not the pixel path
                    DrawAll(*p, store, v, s, pal, nullptr, 0, p == &fromCodes ? &kept : nullptr);
                    p->mode = DrawMode::Copy;
                }
            }
            if (k % 5 == 4) {  // the same drawn by exclusive or, sliced afresh
                sliced.mode = DrawMode::Xor;
                fillSurface(sliced, pal.entry[BACKGROUND_INDEX]);
                DrawAll(sliced, store, v, s, pal);
                fillSurface(sliced, pal.entry[BACKGROUND_INDEX]);
                DrawAll(sliced, store, v, s, pal);
                sliced.mode = DrawMode::Copy;
            }
            ASSERT_TRUE(fromCodes.pixels == sliced.pixels);
            DrawContext ctx{fromCodes, store, v, s};
            InitDrawContext(ctx, pal);
            for (int i = 0; i < v.nVisible; ++i) {
                const ViewTriangle& t = store.vTriangles[size_t(store.triMap[i])];
                TransformedPoint c[3];
                for (int q = 0; q < 3; ++q) c[q] = store.tPoints[size_t(t.corner[q])];
                inOnePixel += GridInOnePixel(ctx, c);
            }
            for (uint8_t code : kept.gridCodes)
                for (unsigned d : {code & 15u, unsigned(code) >> 4}) {
                    nothing += d == GRID_NOTHING;
                    general += d == GRID_GENERAL;
                    point += d >= GRID_CORNERS && (d - GRID_CORNERS) / 3 == (d - GRID_CORNERS) % 3;
                    edge += d >= GRID_CORNERS && (d - GRID_CORNERS) / 3 != (d - GRID_CORNERS) % 3;
                }
        }
    }
    EXPECT_GT(nothing, 0);
    EXPECT_GT(general, 0);
    EXPECT_GT(point, 0);
    EXPECT_GT(edge, 0);
    EXPECT_GT(inOnePixel, 0);
}

// The one-pixel path only where no rounding of a point between the corners can reach another
// pixel or leave the view: corners at given pixel positions (before they are cut to whole
// pixels) 10 m ahead.
TEST(GridCodes, OnePixelOnlyWellInsideAPixelAndTheView)
{
    ModelStore store;
    ViewSettings s;
    ViewState v;
    setViewport(v, 320, 200);
    v.screenSemiWidth = v.semiWidth, v.screenSemiHeight = v.semiHeight;
    v.zFar = 1000;
    Surface picture;
    resizeSurface(picture, 320, 200);
    struct Row {
        const char* what;
        double x[3], y[3], z;
        bool onePixel;
        uint32_t clip = 0;
        bool xorMode = false;
        int penWidth = 1;
        double shift = 0;  // of the view matrix: large ones round coarsely
    };
    const Row rows[] = {
        {"inside a pixel", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.9}, 10, true},
        {"a corner just past a pixel's left side", {100.0004, 100.7, 100.5}, {50.3, 50.6, 50.9}, 10, false},
        {"a corner just short of its right side", {100.2, 100.9996, 100.5}, {50.3, 50.6, 50.9}, 10, false},
        {"a corner just past its top", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.0004}, 10, false},
        {"in the first column, at the view's left plane", {0.5001, 0.7, 0.9}, {50.3, 50.6, 50.9}, 10, false},
        {"in the first column, inside", {0.6, 0.7, 0.9}, {50.3, 50.6, 50.9}, 10, true},
        {"in the last row, at the view's lower plane", {100.2, 100.7, 100.5}, {200.3, 200.4, 200.4999}, 10, false},
        {"corners in two pixels", {100.2, 101.2, 100.5}, {50.3, 50.6, 50.9}, 10, false},
        {"on the screen plane", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.9}, 1, false},
        {"a corner beyond the far plane", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.9}, 10, false, CLIP_FAR},
        {"drawn by exclusive or", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.9}, 10, false, 0, true},
        {"a wider grid pen", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.9}, 10, false, 0, false, 2},
        {"coordinates too large to round finely", {100.2, 100.7, 100.5}, {50.3, 50.6, 50.9}, 10, false, 0, false, 1,
         1e14},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        v.viewMatrix = Mat43{};
        v.viewMatrix.T = {r.shift, 0, 0};
        picture.mode = r.xorMode ? DrawMode::Xor : DrawMode::Copy;
        DrawContext ctx{picture, store, v, s};
        InitDrawContext(ctx, Palette{});
        ctx.pens.grid.width = r.penWidth;
        TransformedPoint c[3];
        for (int k = 0; k < 3; ++k) {
            // the inverse of ProjectToScreen
            const double x = ((r.x[k] - 0.5) / v.semiWidth - 1) * r.z, y = (1 - (r.y[k] - 0.5) / v.semiHeight) * r.z;
            const ScreenPoint p = ProjectToScreen({x, y, r.z}, v);
            c[k] = {x, y, r.z, k == 2 ? r.clip : 0, int16_t(p.x), int16_t(p.y)};
        }
        EXPECT_EQ(GridInOnePixel(ctx, c), r.onePixel);
    }
}

}  // namespace
