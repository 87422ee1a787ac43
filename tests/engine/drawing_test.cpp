// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "engine/feature_lines.h"
#include "engine/perspective.h"
#include "engine_fixture.h"

namespace {

// Looking straight down from 10 above the origin at one pixel per metre: ground (x, y) lands
// on pixel (x + 12.5, 8.5 - y) of a 24 x 16 picture, truncated.
struct Picture : testing::Test {
    ModelStore store;
    ViewSettings s;
    ViewState view;
    Palette pal;
    Surface surface;
    std::vector<FurnitureDrawOptions> furniture;

    void SetUp() override
    {
        s.camera.eyeZ = 10;
        s.camera.pitch = -90;
        s.show = DisplaySwitches{};
        s.show.grid = false;
        s.show.aspect = true;
        BuildPalette(s, pal);
        setViewport(view, 24, 16);
        view.metresPerPixelX = view.metresPerPixelY = 0.04;
        resizeSurface(surface, 24, 16);
    }
    // view, then view triangle i filled with fills[i] (the last for the rest): 30 pale cyan, 35 blue
    std::string draw(std::vector<int> fills = {30}, const PerspectivePens* pens = nullptr)
    {
        MakeView(store, s.camera, view);
        for (int i = 0; i < store.nViewTriangles; ++i)
            store.vTriangles[i].colour = uint8_t(fills[std::min(size_t(i), fills.size() - 1)]);
        fillSurface(surface, pal.entry[BACKGROUND_INDEX]);
        DrawAll(surface, store, view, s, pal, furniture.data(), int(furniture.size()), nullptr, pens);
        PerspectivePens p = MakePens(s.pens);
        auto rows = pictureText(surface, {{pal.entry[BACKGROUND_INDEX], '.'},
                                          {pal.entry[30], '#'},
                                          {pal.entry[35], '@'},
                                          {p.edge.colour, 'e'},
                                          {p.breakline.colour, 'b'},
                                          {p.ridge.colour, 'r'},
                                          {p.stream.colour, 's'},
                                          {p.grid.colour, 'g'},
                                          {p.contour.colour, 'c'},
                                          {p.flow.colour, 'f'}});
        std::string text = "\n";
        for (auto& r : rows) text += r + "\n";
        return text;
    }
};

TEST_F(Picture, FilledTriangle)
{
    makeStore(store, {{-10, -6, 0}, {10, -6, 0}, {0, 6, 0}}, {{{0, 1, 2}}});
    EXPECT_EQ(draw(), R"(
........................
........................
........................
...........##...........
..........####..........
.........######.........
........########........
.......##########.......
.......##########.......
......############......
.....##############.....
....################....
...##################...
..####################..
........................
........................
)");
}

TEST_F(Picture, NothingButBackgroundWithShadeAndLinesOff)
{
    makeStore(store, {{-10, -6, 0}, {10, -6, 0}, {0, 6, 0}}, {{{0, 1, 2}}});
    s.show.Shade = false;
    std::string text = draw();
    EXPECT_EQ(text.find_first_not_of(".\n"), std::string::npos) << text;
}

// Two triangles over a square; the diagonal is a breakline, the south edge a ridge, the east
// edge a stream.       3-----2
//                      | t1 /|
//                      |  /  |
//                      |/ t0 |
//                      0-----1
struct EdgePicture : Picture {
    void SetUp() override
    {
        Picture::SetUp();
        TestTriangle t0{{0, 1, 2}}, t1{{0, 2, 3}};
        t0.edgeFlags = {EDGE_STREAM, EDGE_BREAKLINE, EDGE_RIDGE};  // edges 1-2, 2-0, 0-1
        t1.edgeFlags = {0, 0, EDGE_BREAKLINE};                     // edge 0-2
        makeStore(store, {{-9, -6, 0}, {9, -6, 0}, {9, 6, 0}, {-9, 6, 0}}, {t0, t1});
    }
};

TEST_F(EdgePicture, EdgeSwitchDrawsBreaklinesInTheirPenAndTheRestInTheEdgePen)
{
    s.show.edge = true;
    EXPECT_EQ(draw(), R"(
........................
........................
...eeeeeeeeeeeeeeeeeeeb.
...e###############bbbb.
...e##############bbbb..
...e############bbbb#e..
...e###########bbbb##e..
...e#########bbbb####e..
...e########bbbb#####e..
...e######bbbb#######e..
...e#####bbbb########e..
...e###bbbb##########e..
...e##bbbb###########e..
...ebbbb#############e..
...ebbbeeeeeeeeeeeeeee..
...bb...................
)");
}

// the page printed the screen's 2-pixel breaklines
TEST_F(EdgePicture, PrintPensDrawBreaklinesOnePixelWide)
{
    s.show.edge = true;
    const PerspectivePens print = MakePrintPens(s.pens);
    EXPECT_EQ(print.breakline.width, 1);
    EXPECT_EQ(print.stream.width, 2);
    EXPECT_EQ(print.ridge.width, 2);
    EXPECT_EQ(print.edge.width, 1);
    EXPECT_EQ(draw({30}, &print), R"(
........................
........................
...eeeeeeeeeeeeeeeeeee..
...e###############bbe..
...e##############b##e..
...e############bb###e..
...e###########b#####e..
...e#########bb######e..
...e########b########e..
...e######bb#########e..
...e#####b###########e..
...e###bb############e..
...e##b##############e..
...ebb###############e..
...eeeeeeeeeeeeeeeeeee..
........................
)");
}

TEST_F(EdgePicture, RidgeAndStreamPensFollowTheirSwitches)
{
    s.show.ridge = true;
    s.show.stream = true;
    EXPECT_EQ(draw(), R"(
........................
........................
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...##################ss.
...rrrrrrrrrrrrrrrrrrss.
...rrrrrrrrrrrrrrrrrrss.
)");
}

TEST_F(Picture, ClippedAtTheWindowEdge)
{
    // reaches 10 m past the left edge: filled and edged only inside the picture
    makeStore(store, {{-22, -6, 0}, {4, -6, 0}, {-9, 6, 0}}, {{{0, 1, 2}}});
    s.show.edge = true;
    EXPECT_EQ(draw(), R"(
........................
........................
..#e....................
.#e#e...................
#e###e..................
e#####e.................
#######e................
########e...............
#########ee.............
###########e............
############e...........
#############e..........
##############e.........
###############e........
eeeeeeeeeeeeeeeee.......
........................
)");
    EXPECT_EQ(store.vTriangles[0].clip, 1);
}

TEST_F(Picture, GridContoursAndFlowOnASlope)
{
    // level rises 1 per metre to the east: contours run north-south, flow runs west
    makeStore(store, {{-10, -7, -3}, {10, -7, 3}, {0, 7, 0}}, {{{0, 1, 2}}});
    s.show.grid = true;
    s.gspace = 5;
    EXPECT_EQ(draw(), R"(
........................
............g...........
...........#g...........
..........#ggg..........
..........##g##.........
.........###g###........
........####g####.......
........####g#####......
.......#ggggggggggg.....
......##g###g#####g.....
......##g###g#####g#....
.....###g###g#####g##...
....#gggg###g#####g###..
....g.##ggggggg###g####.
........g.##g##gggggg###
............g..###g##ggg
)");
    s.show.grid = false;
    s.show.cont = true;
    s.cspace = 2;
    s.show.flow = true;
    EXPECT_EQ(draw(), R"(
........................
............c...........
...........#c...........
..........##c#..........
..........##c##.........
.........###c###........
........####c####.......
........####c#####......
.......#####c#####......
......######c######.....
......fffffff#######....
.....#c#####c#######c...
....##c#####c#######c#..
......c#####c#######c##.
......c...##c#######c###
............c..#####c###
)");
}

TEST_F(Picture, NearerGroundHidesFartherLines)
{
    // a far square whose diagonal is a breakline, and a nearer triangle 5 m up over its middle
    TestTriangle a{{0, 1, 2}}, b{{0, 2, 3}}, nearT{{4, 5, 6}};
    a.edgeFlags = {0, EDGE_BREAKLINE, 0};
    b.edgeFlags = {0, 0, EDGE_BREAKLINE};
    makeStore(store, {{-10, -6, 0}, {10, -6, 0}, {10, 6, 0}, {-10, 6, 0}, {-3, -2, 5}, {3, -2, 5}, {0, 2, 5}},
              {a, b, nearT});
    s.show.brk = true;
    std::string got = draw({30, 30, 35});
    EXPECT_EQ(store.triMap[view.nVisible - 1], 2);  // the nearest last
    EXPECT_EQ(got, R"(
........................
........................
..####################bb
..##################bbbb
..################bbbbb.
..#########@@####bbbb#..
..########@@@@#bbbb###..
..#######@@@@@@bbb####..
..#######@@@@@@b######..
..######@@@@@@@@######..
..#####@@@@@@@@@@#####..
..####@@@@@@@@@@@@####..
..###bbbb#############..
..#bbbbb##############..
..bbbb..................
..bb....................
)");
}

TEST_F(Picture, FurnitureFollowsItsOwnOptions)
{
    makeStore(store, {{-10, -6, 0}, {10, -6, 0}, {0, 6, 0}}, {{{0, 1, 2}}});
    markFurniture(store, 0, 0);
    s.show.edge = true;  // the global switch does not apply to furniture
    furniture.push_back({});
    furniture[0].show = false;
    std::string hidden = draw();
    EXPECT_EQ(hidden.find_first_not_of(".\n"), std::string::npos) << hidden;
    furniture[0].show = true;
    std::string shown = draw();
    EXPECT_NE(shown.find('#'), std::string::npos);
    EXPECT_EQ(shown.find('e'), std::string::npos) << shown;
    store.vTriangles[0].furnitureIndex = 5;  // no such object: not drawn
    std::string missing = draw();
    EXPECT_EQ(missing.find_first_not_of(".\n"), std::string::npos);
}

TEST_F(Picture, PointsFromACorruptFileDrawWithoutHarm)
{
    const double inf = INFINITY, nan = std::nan(""), huge = 1e300;
    makeStore(store, {{-10, -6, 0}, {10, -6, 0}, {0, 6, 0}, {inf, 0, 0}, {nan, 1, 1}, {huge, -huge, huge},
                      {-huge, 3, -2}, {2, 2, inf}},
              {{{0, 1, 2}}, {{0, 1, 3}}, {{0, 4, 2}}, {{5, 1, 2}}, {{6, 1, 2}}, {{0, 1, 7}}, {{3, 5, 6}}});
    s.show.grid = s.show.cont = s.show.flow = s.show.edge = true;
    s.gspace = 1e-300;  // a spacing no slicing could finish
    s.cspace = 0.5;
    ComputeBaseColours(store, s);
    ComputeShading(store, s, pal);
    std::string text = draw();
    EXPECT_NE(text.find('#'), std::string::npos);  // the sound triangle is still drawn
}

TEST(DrawEdgeClipping, NearPlaneCutAndSharedOutsideBits)
{
    const double zFar = 100;
    TransformedPoint behind{0, 0, -1, ComputeOutcode(0, 0, -1, zFar)};
    TransformedPoint ahead{0, 2, 3, ComputeOutcode(0, 2, 3, zFar)};
    TransformedPoint cut = IntersectPlane(behind, ahead, CLIP_NEAR, zFar);
    EXPECT_DOUBLE_EQ(cut.z, 1);
    EXPECT_DOUBLE_EQ(cut.y, 1);
    EXPECT_EQ(cut.clipCode, 0u);
    TransformedPoint r = IntersectPlane({0, 0, 2, 0}, {10, 0, 2, CLIP_RIGHT}, CLIP_RIGHT, zFar);
    EXPECT_DOUBLE_EQ(r.x, 2);
    EXPECT_DOUBLE_EQ(r.z, 2);

    // both ends left of the window: nothing drawn
    ModelStore store;
    ViewSettings s;
    ViewState v;
    setViewport(v, 20, 10);
    Surface surface;
    resizeSurface(surface, 20, 10);
    fillSurface(surface, 0);
    DrawContext ctx{surface, store, v, s};
    Palette pal;
    InitDrawContext(ctx, pal);
    ctx.current = solidPen(rgb(255, 255, 255));
    DrawEdge(ctx, {-5, 0, 2, CLIP_LEFT}, {-6, 1, 3, CLIP_LEFT});
    for (Colour c : surface.pixels) ASSERT_EQ(c, 0u);
    // one end behind the eye: the rest of the segment is drawn, its visible end pixel included
    DrawEdge(ctx, behind, {0, 0, 3, 0});
    EXPECT_EQ(pixelAt(surface, 10, 5), rgb(255, 255, 255));
}

TEST(SliceTriangle, SlicingRules)
{
    struct Seg {
        Vec3 a, b;
    };
    auto slice = [](std::vector<Vec3> c, int axis, double sp, bool contours) {
        std::vector<Seg> out;
        SliceTriangle(c.data(), axis, sp, contours, [](void* ctx, Vec3 a, Vec3 b) {
            static_cast<std::vector<Seg>*>(ctx)->push_back({a, b});
        }, &out);
        return out;
    };
    // between two contour levels: none
    EXPECT_TRUE(slice({{0, 0, 1.2}, {1, 0, 1.5}, {0, 1, 1.9}}, 2, 1, true).empty());
    // one corner on a level, the others above: a segment of length zero at that corner
    auto onCorner = slice({{0, 0, 2}, {1, 0, 2.5}, {0, 1, 2.9}}, 2, 1, true);
    ASSERT_EQ(onCorner.size(), 1u);
    EXPECT_EQ(onCorner[0].a.x, 0);
    EXPECT_EQ(onCorner[0].b.x, 0);
    EXPECT_EQ(onCorner[0].a.z, 2);
    // a level triangle on a contour: all three edges; off a contour: nothing
    EXPECT_EQ(slice({{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}, 2, 1, true).size(), 3u);
    EXPECT_TRUE(slice({{0, 0, 3.5}, {1, 0, 3.5}, {0, 1, 3.5}}, 2, 1, true).empty());
    // top edge on a line (grid too); the bottom edge on a line is the first upper segment
    auto top = slice({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}}, 1, 2, false);
    ASSERT_EQ(top.size(), 2u);  // the bottom corner (north 0) and the top edge (north 2)
    EXPECT_EQ(top[1].a.y, 2);
    EXPECT_EQ(top[1].b.y, 2);
    // negative coordinates: lines at -4, -2 and 0 in a triangle from -5 to 1
    EXPECT_EQ(slice({{-5, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 2, false).size(), 3u);
    // spacings that cannot slice: nothing, and no endless loop
    for (double bad : {0.0, -1.0, std::nan("")}) EXPECT_TRUE(slice({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}, 0, bad, false).empty());
    EXPECT_LE(slice({{1e6, 0, 0}, {1e6 + 5, 0, 0}, {1e6, 5, 0}}, 0, 1e-12, false).size(), 100000u);
}

TEST(FlowLine, FromTheCentroidDownTheSlope)
{
    Vec3 from, to;
    // a plane falling to the east: due east to the boundary
    const Vec3 east[3] = {{0, 0, 10}, {9, 0, 1}, {0, 9, 10}};
    ASSERT_TRUE(FlowLineOf(east, from, to));
    EXPECT_NEAR(from.x, 3, 1e-12);
    EXPECT_NEAR(from.y, 3, 1e-12);
    EXPECT_NEAR(to.y, 3, 1e-9);
    EXPECT_NEAR(to.x, 6, 1e-9);  // on the hypotenuse x + y = 9
    EXPECT_LE(to.z, from.z);
    // a level range under 0.001: none
    const Vec3 level[3] = {{0, 0, 5}, {9, 0, 5.0005}, {0, 9, 5}};
    EXPECT_FALSE(FlowLineOf(level, from, to));
}

}  // namespace
