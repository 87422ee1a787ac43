// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/plan_view.h"
#include "engine_fixture.h"
#include "platform/core/messages.h"
#include "platform/core/trace.h"
#include "tests/common/temp_dir.h"

namespace {

// Pens in colours no fill uses, so a pixel's colour tells which pen drew it.
SystemPens distinctPens()
{
    SystemPens p;
    p.marker = 0x010203, p.travel = 0x040506, p.grid = 0x070809, p.edge = 0x0A0B0C;
    p.breakline = 0x0D0E0F, p.ridge = 0x101112, p.stream = 0x131415;
    return p;
}

size_t countColour(const Surface& s, Colour c) { return size_t(std::count(s.pixels.begin(), s.pixels.end(), c)); }

struct Plan : testing::Test {
    ModelStore store;
    ViewSettings s;
    ViewState view;
    Palette pal;
    PlanView pv;
    Surface screen;
    std::vector<FurnitureDrawOptions> furniture;

    void SetUp() override
    {
        s.show = DisplaySwitches{};
        s.pens = distinctPens();
        BuildPalette(s, pal);
        view.metresPerPixelX = view.metresPerPixelY = 0.001;  // 1 mm pixels
        setMessageEcho(false);
        clearRecordedMessages();
    }
    PlanInputs in() const { return {store, s, view, pal, furniture.data(), int(furniture.size())}; }
    // Rectangle model of w x d units, two triangles, with its south-west corner at the origin.
    void rectangleModel(double w, double d)
    {
        makeStore(store, {{0, 0, 0}, {w, 0, 0}, {w, d, 0}, {0, d, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    }
    bool redraw(int w, int h)
    {
        if (!resizeSurface(screen, w, h)) return false;
        return ResizePlan(pv, w, h, in()) && RedrawPlan(pv, screen, in());
    }
    Colour pen(unsigned setting) const { return colourFromSetting(setting); }
};

// ---- plan scale

struct ScaleCase {
    const char* name;
    double east, north;  // model extent
    int width, height;   // window
    double mppX, mppY;
    double scaleX, scaleY;  // pixels per model unit
    int originX, originY;
};

TEST_F(Plan, ScaleFitsTheModelLessAMarginAndCentresIt)
{
    // 0.8 mm pixels keep the 3 cm margin off whole pixels, so no origin lands on a rounding edge
    const double fit300 = (0.4 - 0.03) / 300;  // metres of screen per unit when 300 units fill 0.4 m
    const ScaleCase cases[] = {
        // 0.37 m of 0.4 for 300 units east; north uses the same scale and is centred
        {"three times as wide as deep", 300, 100, 500, 500, 0.0008, 0.0008, fit300 / 0.0008, fit300 / 0.0008, 18, 327},
        {"deep model in a wide window", 100, 300, 1000, 500, 0.0008, 0.0008, fit300 / 0.0008, fit300 / 0.0008, 422, 481},
        // less than 3 cm of screen: the model is made 3 cm across and overflows the window
        {"tiny window", 300, 100, 21, 21, 0.001, 0.001, 0.1, 0.1, -4, 15},
        {"tall pixels", 300, 100, 500, 250, 0.0008, 0.0016, fit300 / 0.0008, fit300 / 0.0016, 18, 163},
        // no east extent: the north extent sets the scale, the strip stays in the middle
        {"zero east extent", 0, 100, 200, 200, 0.0008, 0.0008, 1.625, 1.625, 100, 181},
        {"zero north extent", 100, 0, 200, 200, 0.0008, 0.0008, 1.625, 1.625, 18, 100},
        {"a single point", 0, 0, 200, 200, 0.001, 0.001, 170, 170, 100, 100},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        rectangleModel(c.east, c.north);
        view.metresPerPixelX = c.mppX;
        view.metresPerPixelY = c.mppY;
        pv.width = c.width;
        pv.height = c.height;
        ComputePlanScale(pv, store, view);
        EXPECT_NEAR(pv.planScaleX, c.scaleX, 1e-9);
        EXPECT_NEAR(pv.planScaleY, c.scaleY, 1e-9);
        EXPECT_EQ(pv.planOriginX, c.originX);
        EXPECT_EQ(pv.planOriginY, c.originY);
        EXPECT_TRUE(std::isfinite(pv.planScaleX) && std::isfinite(pv.planScaleY));
    }
}

TEST_F(Plan, StorePositionsMapThroughTheTransform)
{
    rectangleModel(300, 100);
    view.metresPerPixelX = view.metresPerPixelY = 0.0008;
    pv.width = pv.height = 500;
    ComputePlanScale(pv, store, view);
    IPoint sw = PlanPixel(pv, store, 0, 0), inner = PlanPixel(pv, store, 100, 50);
    EXPECT_EQ(sw.x, 18);
    EXPECT_EQ(sw.y, 327);
    EXPECT_EQ(inner.x, 18 + 154);   // trunc(100 * 1.5417)
    EXPECT_EQ(inner.y, 327 - 77);   // trunc(50 * 1.5417)
    IPoint far = PlanPixel(pv, store, 1e300, -INFINITY), bad = PlanPixel(pv, store, std::nan(""), 0);
    EXPECT_LT(std::abs(far.x), 2000000000);
    EXPECT_LT(std::abs(far.y), 2000000000);
    EXPECT_LT(std::abs(bad.x), 2000000000);
}

// ---- the picture

TEST_F(Plan, NoViewTrianglesClearTheScreenToTheBackground)
{
    resizeSurface(screen, 30, 20);
    fillSurface(screen, rgb(1, 2, 3));
    EXPECT_TRUE(RedrawPlan(pv, screen, in()));
    EXPECT_EQ(countColour(screen, pal.entry[BACKGROUND_INDEX]), 600u);
    EXPECT_FALSE(pv.markerDrawn);
    WindowRect changed;
    EXPECT_FALSE(UpdateEyeMarker(pv, screen, in(), changed));  // no plan picture yet
}

TEST_F(Plan, ResizeTracesItsStepsAndReportsAPictureItCannotMake)
{
    rectangleModel(100, 100);
    TempDir dir;
    traceOpen(dir.file("Snr.txt").c_str(), "start");
    EXPECT_TRUE(ResizePlan(pv, 40, 30, in()));
    EXPECT_TRUE(ResizePlan(pv, 0, 0, in()));  // minimised: nothing to make, no message
    traceClose("");
    std::ifstream f(dir.file("Snr.txt"), std::ios::binary);
    std::string trace((std::istreambuf_iterator<char>(f)), {});
    EXPECT_NE(trace.find("\nPlan resize 1\nPlan resize 2\nPlan resize 3\nPlan resize 4"), std::string::npos)
        << trace;
    EXPECT_TRUE(recordedMessages().empty());

    EXPECT_FALSE(ResizePlan(pv, 1 << 16, 40, in()));
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "CreateCompatibleBitmap() for planBitmap failed.");
    EXPECT_TRUE(pv.planBitmap.pixels.empty());
}

TEST_F(Plan, TrianglesFillInTheirColoursAndCornersOutsideThePointsAreSkipped)
{
    rectangleModel(100, 100);
    store.vTriangles[0].colour = 70;
    store.vTriangles[1].colour = 100;
    ASSERT_TRUE(redraw(140, 140));
    // 100 units at 1.1 px: each half of the square about 6000 pixels
    EXPECT_GT(countColour(pv.planBitmap, pal.entry[70]), 5500u);
    EXPECT_GT(countColour(pv.planBitmap, pal.entry[100]), 5500u);

    store.vTriangles[1].corner[2] = 99;  // outside the points in use
    ASSERT_TRUE(RedrawPlan(pv, screen, in()));
    EXPECT_EQ(countColour(pv.planBitmap, pal.entry[100]), 0u);
    EXPECT_GT(countColour(pv.planBitmap, pal.entry[70]), 5500u);
}

// A model triangle on the left, a furniture triangle (object 0) on the right; both carry a
// breakline on edge 2, a ridge on edge 0 and a stream on edge 1.
struct PlanLines : Plan {
    void SetUp() override
    {
        Plan::SetUp();
        TestTriangle model{{0, 1, 2}}, object{{3, 4, 5}};
        model.edgeFlags = object.edgeFlags = {EDGE_RIDGE, EDGE_STREAM, EDGE_BREAKLINE};
        makeStore(store, {{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {60, 0, 0}, {100, 0, 0}, {60, 40, 0}}, {model, object});
        store.vTriangles[0].colour = 70;
        store.vTriangles[1].colour = 100;
        markFurniture(store, 1, 0);
        furniture.push_back({});
    }
};

struct LineCase {
    const char* name;
    DisplaySwitches show;
    FurnitureDrawOptions object;
    int objectIndex;
    bool modelFill, objectFill, edge, breakline, ridge, stream;
};

DisplaySwitches switches(bool Shade, bool edge, bool brk, bool ridge, bool stream)
{
    DisplaySwitches d;
    d.Shade = Shade, d.edge = edge, d.brk = brk, d.ridge = ridge, d.stream = stream;
    return d;
}
FurnitureDrawOptions options(bool show, bool shade, bool edge, bool breakline, bool flow)
{
    FurnitureDrawOptions o;
    o.show = show, o.shade = shade, o.edge = edge, o.breakline = breakline, o.flow = flow;
    return o;
}

TEST_F(PlanLines, EachTriangleFollowsItsSwitchesOrItsObjectsOptions)
{
    const DisplaySwitches plain = switches(true, false, false, false, false);
    const FurnitureDrawOptions shown = options(true, true, false, false, false);
    const LineCase cases[] = {
        // name                         show                                    object                                  index  mFill  oFill  edge   brk    ridge  stream
        {"fills only", plain, shown, 0, true, true, false, false, false, false},
        {"model not shaded", switches(false, false, false, false, false), shown, 0, false, true, false, false, false, false},
        // the edge switch sets the breakline bit: that edge keeps its own pen
        {"model edges", switches(true, true, false, false, false), shown, 0, true, true, true, true, false, false},
        {"model breaklines", switches(true, false, true, false, false), shown, 0, true, true, false, true, false, false},
        {"model ridges", switches(true, false, false, true, false), shown, 0, true, true, false, false, true, false},
        {"model streams", switches(true, false, false, false, true), shown, 0, true, true, false, false, false, true},
        {"object hidden", plain, options(false, true, true, true, true), 0, true, false, false, false, false, false},
        {"object not shaded", plain, options(true, false, false, false, false), 0, true, false, false, false, false, false},
        // in plan an object's edge option sets no breakline bit: every edge in the edge pen
        {"object edges", plain, options(true, true, true, false, false), 0, true, true, true, false, false, false},
        {"object breaklines", plain, options(true, true, false, true, false), 0, true, true, false, true, false, false},
        {"object flow", plain, options(true, true, false, false, true), 0, true, true, false, false, true, true},
        {"no such object", plain, options(true, true, true, true, true), 7, true, false, false, false, false, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.show = c.show;
        furniture[0] = c.object;
        store.vTriangles[1].furnitureIndex = uint16_t(c.objectIndex);
        ASSERT_TRUE(redraw(120, 80));
        const Surface& p = pv.planBitmap;
        EXPECT_EQ(countColour(p, pal.entry[70]) > 0, c.modelFill);
        EXPECT_EQ(countColour(p, pal.entry[100]) > 0, c.objectFill);
        EXPECT_EQ(countColour(p, pen(s.pens.edge)) > 0, c.edge);
        EXPECT_EQ(countColour(p, pen(s.pens.breakline)) > 0, c.breakline);
        EXPECT_EQ(countColour(p, pen(s.pens.ridge)) > 0, c.ridge);
        EXPECT_EQ(countColour(p, pen(s.pens.stream)) > 0, c.stream);
    }
}

// Small plan pictures kept as PPM files; TS_UPDATE_GOLDEN=1 writes them anew.
void expectGolden(const Surface& s, const std::string& name)
{
    std::string path = std::string(TS_DATA_DIR) + "/engine/" + name;
    std::string bytes = "P6\n" + std::to_string(s.width) + " " + std::to_string(s.height) + "\n255\n";
    for (Colour c : s.pixels) bytes += {char(colourR(c)), char(colourG(c)), char(colourB(c))};
    if (std::getenv("TS_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string golden((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(golden.empty()) << "missing " << path;
    EXPECT_TRUE(golden == bytes) << name << " differs from the kept picture";
}

// A 3 x 3-point model 60 x 40 with a breakline, a ridge and a stream, a furniture triangle with
// its edges, and the eye in the middle looking north-east with a short trail, on 2 mm pixels.
TEST_F(Plan, GoldenPlanPicture)
{
    std::vector<Vec3> pts;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) pts.push_back({30.0 * i, 20.0 * j, 0});
    pts.insert(pts.end(), {{8, 4, 0}, {22, 4, 0}, {15, 16, 0}});
    std::vector<TestTriangle> tris;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int a = 3 * j + i;
            tris.push_back({{a, a + 1, a + 4}});
            tris.push_back({{a, a + 4, a + 3}});
        }
    tris[1].edgeFlags[1] = EDGE_BREAKLINE;  // corner 2 to 0 of the lower left square's upper half
    tris[2].edgeFlags[2] = EDGE_RIDGE;
    tris[7].edgeFlags[0] = EDGE_STREAM;
    tris.push_back({{9, 10, 11}});
    makeStore(store, pts, tris);
    for (int i = 0; i < 8; ++i) store.vTriangles[i].colour = uint8_t(64 + 15 * i + 7);
    store.vTriangles[8].colour = 240;
    markFurniture(store, 8, 0);
    furniture.push_back(options(true, true, true, false, false));
    s.show.brk = s.show.ridge = s.show.stream = true;
    s.pens = SystemPens{};
    view.metresPerPixelX = view.metresPerPixelY = 0.002;
    s.camera.bear = 45;
    s.bTravel = 90;
    for (Vec3 p : {Vec3{40, 8, 0}, Vec3{36, 14, 0}}) AddTrailPosition(pv.trail, p);
    s.camera.eyeX = 30, s.camera.eyeY = 20;
    ASSERT_TRUE(redraw(80, 64));
    expectGolden(screen, "plan_small.ppm");
}

// ---- the eye marker

TEST_F(Plan, MarkerUpdateTouchesOnlyTheRectangleItReturns)
{
    rectangleModel(100, 100);
    store.vTriangles[0].colour = 70;
    store.vTriangles[1].colour = 100;
    s.camera.eyeX = 20, s.camera.eyeY = 30;
    ASSERT_TRUE(redraw(160, 140));
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        const Surface before = screen;
        s.camera.eyeX += 17;
        s.camera.eyeY += 9;
        s.camera.bear += 70;
        WindowRect r;
        ASSERT_TRUE(EyeMoved(pv, screen, in(), s, false, r));
        EXPECT_LT(r.left, r.right);
        size_t changedInside = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const bool differs = pixelAt(screen, x, y) != pixelAt(before, x, y);
                if (!inside) {
                    ASSERT_FALSE(differs) << x << "," << y;
                }
                changedInside += differs;
            }
        EXPECT_GT(changedInside, 0u);
    }
}

TEST_F(Plan, AMovedMarkerLeavesThePictureAFullRedrawWouldGive)
{
    rectangleModel(100, 100);
    store.vTriangles[0].colour = 70;
    store.vTriangles[1].colour = 100;
    pv.showTrail = false;  // the trail outside the erased square stays until the next full redraw
    s.camera.eyeX = 20, s.camera.eyeY = 30;
    ASSERT_TRUE(redraw(160, 140));
    s.camera.eyeX = 70, s.camera.eyeY = 60, s.camera.bear = 200;
    WindowRect r;
    ASSERT_TRUE(EyeMoved(pv, screen, in(), s, false, r));
    Surface fresh;
    resizeSurface(fresh, 160, 140);
    PlanView again = pv;
    ASSERT_TRUE(RedrawPlan(again, fresh, in()));
    EXPECT_TRUE(fresh.pixels == screen.pixels);
    EXPECT_EQ(pv.trail.count, 0);
    // the view line points at the bearing, the travel line at bTravel, 15 mm long
    const IPoint eye = PlanPixel(pv, store, 70, 60);
    EXPECT_EQ(pv.eyePixelX, eye.x);
    EXPECT_EQ(pv.eyePixelY, eye.y);
    EXPECT_EQ(s.bTravel, 200);
    const double a = (90 - 200) * kDegToRad;
    EXPECT_EQ(pixelAt(screen, eye.x + int(std::cos(a) * 7), eye.y - int(std::sin(a) * 7)), pen(s.pens.marker));
}

TEST_F(Plan, TravellingKeepsTheTravelBearing)
{
    rectangleModel(100, 100);
    ASSERT_TRUE(redraw(160, 140));
    s.bTravel = 10;
    s.camera.bear = 100;
    WindowRect r;
    ASSERT_TRUE(EyeMoved(pv, screen, in(), s, true, r));
    EXPECT_EQ(s.bTravel, 10);
    // the travel line goes north-north-east, the view line east
    const int ex = pv.eyePixelX, ey = pv.eyePixelY;
    EXPECT_EQ(pixelAt(screen, ex + 14, ey + 2), pen(s.pens.marker));  // bear 100: a little south of east
    EXPECT_EQ(pixelAt(screen, ex + 3, ey - 14), pen(s.pens.travel));
}

struct PointCase {
    const char* name;
    int dx, dy;  // pixels from the eye, y down
    double bear;
};

TEST_F(Plan, ClickSetsTheBearingFromTheEye)
{
    pv.eyePixelX = 100, pv.eyePixelY = 80;
    const PointCase cases[] = {
        {"on the marker", 0, 0, 33},  {"within 2 mm", 2, -2, 33}, {"due east", 40, 0, 90},
        {"due north", 0, -40, 0},     {"due south", 0, 40, 180},  {"due west", -40, 0, 270},
        {"south-west", -30, 30, 225}, {"just past 2 mm", 3, 0, 90},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.camera.bear = 12;
        BearingFromPlanPoint(pv, view, 100 + c.dx, 80 + c.dy, 33, s);
        EXPECT_NEAR(s.camera.bear, c.bear, 1e-9);
    }
}

// ---- the trail

TEST_F(Plan, TheThousandthPositionLeavesTheNewestFiveHundred)
{
    PlanTrail t;
    for (int k = 1; k <= 999; ++k) AddTrailPosition(t, {double(k), 0, 0});
    EXPECT_EQ(t.count, 999);
    AddTrailPosition(t, {1000, 0, 0});
    ASSERT_EQ(t.count, 500);
    EXPECT_EQ(t.positions[0].x, 501);
    EXPECT_EQ(t.positions[499].x, 1000);
    AddTrailPosition(t, {1001, 0, 0});
    EXPECT_EQ(t.count, 501);
    EXPECT_EQ(t.positions[500].x, 1001);
    EXPECT_EQ(t.positions.size(), 1000u);  // never more than the limit, never shrunk
}

TEST_F(Plan, EveryMarkerDrawingRecordsTheEyeWhileTheTrailIsOn)
{
    rectangleModel(100, 100);
    ASSERT_TRUE(redraw(160, 140));
    EXPECT_EQ(pv.trail.count, 1);
    WindowRect r;
    s.camera.eyeX = 10, s.camera.eyeY = 20, s.camera.eyeZ = 7;
    ASSERT_TRUE(UpdateEyeMarker(pv, screen, in(), r));
    ASSERT_EQ(pv.trail.count, 2);
    EXPECT_EQ(pv.trail.positions[1].z, 7);
    ClearTrail(pv);
    EXPECT_EQ(pv.trail.count, 0);
    pv.showTrail = false;
    ASSERT_TRUE(UpdateEyeMarker(pv, screen, in(), r));
    EXPECT_EQ(pv.trail.count, 0);
    // positions of a restored record beyond what is held are not read
    pv.showTrail = true;
    pv.trail.count = 5000;
    ASSERT_TRUE(UpdateEyeMarker(pv, screen, in(), r));
    EXPECT_LE(size_t(pv.trail.count), pv.trail.positions.size());
}

}  // namespace
