// SPDX-License-Identifier: GPL-3.0-or-later
// Polygon coverage, lines of each width and clipping of far coordinates.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "surface_test_util.h"

namespace {

// Fills every triangle alone and counts how often each pixel was painted.
std::vector<int> coverageCounts(int w, int h, const std::vector<std::array<IPoint, 3>>& tris)
{
    // One counter per pixel, row by row, in the same order as the surface's pixels, so one index
    // serves both.
    std::vector<int> count(size_t(w) * h, 0);
    Surface s;
    resizeSurface(s, w, h);
    for (const auto& t : tris) {
        // The surface is cleared before each triangle. Painted over one another, two overlapping
        // triangles would look like one; counted alone, an overlap gives 2 and a gap gives 0.
        fillSurface(s, kBack);
        fillPolygon(s, t.data(), 3, solidBrush(kInk), nullPen);
        for (size_t i = 0; i < count.size(); ++i) count[i] += s.pixels[i] == kInk;
    }
    return count;
}

}  // namespace

TEST(SurfaceFill, SmallTriangleTakesCentresInsideLeftEdgesNotRightEdges)
{
    Surface s = blankSurface(9, 8);
    // In row 1 the centres lie at y = 1.5, where the hypotenuse is at x = 6.5. The centres 1.5 to
    // 5.5 are inside and 6.5 lies on the edge, so pixels 1 to 5 are painted.
    IPoint t[3] = {{1, 1}, {7, 1}, {1, 7}};
    fillPolygon(s, t, 3, solidBrush(kInk), nullPen);
    // row y samples y + 0.5; the hypotenuse x + y = 8 keeps the pixel whose centre lies on it out
    EXPECT_EQ(art(s), rows({".........",
                            ".#####...",
                            ".####....",
                            ".###.....",
                            ".##......",
                            ".#.......",
                            ".........",
                            "........."}));
}

TEST(SurfaceFill, SquareCoversItsBoxAndOutlineRunsOnTheBorderPixels)
{
    Surface s = blankSurface(7, 6);
    // Filled alone, the square takes columns 1 to 4 and rows 1 to 3, because the centres of column
    // 5 and row 4 lie beyond its right and bottom edges.
    IPoint q[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    fillPolygon(s, q, 4, solidBrush(kFill), nullPen);
    EXPECT_EQ(art(s), rows({".......",
                            ".FFFF..",
                            ".FFFF..",
                            ".FFFF..",
                            ".......",
                            "......."}));
    // The outline is walked through the vertices themselves, so it also takes column 5 and row 4,
    // which the fill leaves out. On the left and top it replaces fill pixels, leaving three by two
    // of them visible.
    fillPolygon(s, q, 4, solidBrush(kFill), solidPen(kLine));
    EXPECT_EQ(art(s), rows({".......",
                            ".OOOOO.",
                            ".OFFFO.",
                            ".OFFFO.",
                            ".OOOOO.",
                            "......."}));
}

TEST(SurfaceFill, JitteredMeshPaintsEveryPixelExactlyOnce)
{
    // a grid of quads split into triangles, inner vertices jittered, both diagonals mixed;
    // the border vertices stay on the surface border so the mesh covers it exactly
    const int W = 61, H = 47, N = 6;
    std::mt19937 gen(42);  // fixed seed
    std::uniform_int_distribution<int> jitter(-3, 3);  // cells are 10 x 7: no triangle flips
    IPoint v[N + 1][N + 1];
    for (int j = 0; j <= N; ++j)
        for (int i = 0; i <= N; ++i) {
            // Multiplying before dividing puts the last vertex exactly on the far border: 6 * 61 /
            // 6 is 61. Dividing first would give 6 * 10 = 60 and leave the last column uncovered.
            int x = i * W / N, y = j * H / N;
            // Each coordinate is moved only when it is not on its own border. A vertex on the left
            // border keeps x = 0 but may slide up or down, so the mesh still ends exactly at the
            // surface's edge.
            if (i > 0 && i < N) x += jitter(gen);
            if (j > 0 && j < N) y += jitter(gen);
            v[j][i] = {x, y};
        }
    std::vector<std::array<IPoint, 3>> tris;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            IPoint a = v[j][i], b = v[j][i + 1], c = v[j + 1][i + 1], d = v[j + 1][i];
            // Odd cells are cut along a-c and even ones along b-d, so shared edges of both slopes
            // are tested.
            if ((i + j) % 2) {
                tris.push_back({a, b, c});
                tris.push_back({a, c, d});
            } else {
                tris.push_back({a, b, d});
                tris.push_back({d, c, b});  // clockwise on purpose: winding must not matter
            }
        }
    std::vector<int> count = coverageCounts(W, H, tris);
    // Neighbouring triangles share edges, so a centre on such an edge must go to exactly one of
    // them. A count of 0 is a gap and 2 is a pixel painted twice.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(count[size_t(y) * W + x], 1) << "pixel " << x << "," << y;
}

TEST(SurfaceFill, FanWithFarVerticesPaintsEveryPixelOnceAndDoesNotHang)
{
    // a centre inside the surface and a ring of vertices around it up to the int limits
    const int W = 40, H = 30;
    IPoint c{17, 11};
    // The differences between these points do not all fit in an int: INT_MIN - 17, from the centre
    // to the sixth vertex, is already out of range. Walking such edges row by row from their far
    // ends would take billions of steps.
    std::vector<IPoint> ring = {{-1000000000, -1000000000}, {3, -2000000000}, {INT_MAX, -7}, {INT_MAX, INT_MAX},
                                {25, 1500000000},           {INT_MIN, INT_MAX}, {-1234567890, 9}};
    std::vector<std::array<IPoint, 3>> tris;
    // The remainder closes the ring by joining the last vertex to the first. Without that triangle
    // a wedge of the surface would stay unpainted.
    for (size_t i = 0; i < ring.size(); ++i) tris.push_back({c, ring[i], ring[(i + 1) % ring.size()]});
    std::vector<int> count = coverageCounts(W, H, tris);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(count[size_t(y) * W + x], 1) << "pixel " << x << "," << y;
}

TEST(SurfaceFill, TrianglesOfEverySizeFollowTheCentreRule)
{
    // reference: a pixel is painted when its centre is inside, or on an edge with the inside to
    // its right; small and large triangles take different code paths and must agree with it
    std::mt19937 gen(3);  // fixed seed
    const int W = 90, H = 70;
    // The largest span exceeds the 90 x 70 surface, so clipping is tested along with size.
    const int spans[] = {3, 6, 12, 40, 120};
    for (int span : spans)
        for (int round = 0; round < 60; ++round) {
            std::uniform_int_distribution<int> coord(-span / 4, span);
            // Origins start at -10 and reach to within 10 pixels of the far borders, so some
            // triangles cross a border or lie wholly outside.
            int ox = std::uniform_int_distribution<int>(-10, W - 10)(gen), oy = std::uniform_int_distribution<int>(-10, H - 10)(gen);
            IPoint t[3];
            // Values in braces are evaluated left to right, so x is drawn before y and the fixed
            // seed gives the same triangles on each run. Function arguments would not promise that
            // order.
            for (IPoint& p : t) p = {ox + coord(gen), oy + coord(gen)};
            SCOPED_TRACE(testing::Message() << "(" << t[0].x << "," << t[0].y << ") (" << t[1].x << "," << t[1].y
                                            << ") (" << t[2].x << "," << t[2].y << ")");
            Surface s = blankSurface(W, H);
            fillPolygon(s, t, 3, solidBrush(kInk), nullPen);
            Surface hatched = blankSurface(W, H);
            fillPolygon(hatched, t, 3, hatchBrush(kInk), nullPen);
            Surface toggled = blankSurface(W, H);
            toggled.mode = DrawMode::Xor;
            // On the kBack background, exclusive-or with kBack ^ kInk gives kInk. A pixel painted
            // twice would turn back to kBack, so this surface also catches double painting that a
            // plain fill hides.
            fillPolygon(toggled, t, 3, solidBrush(kBack ^ kInk), nullPen);
            // Twice the signed area. Its sign gives the winding, positive for clockwise on a
            // surface whose y grows downwards, and zero means that no pixel may be painted.
            long area = long(t[1].x - t[0].x) * (t[2].y - t[0].y) - long(t[1].y - t[0].y) * (t[2].x - t[0].x);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    bool in = area != 0;
                    for (int i = 0; i < 3 && in; ++i) {
                        IPoint p = t[i], q = t[(i + 1) % 3];
                        // All coordinates are doubled so that the centre x + 0.5 becomes the whole
                        // number 2x + 1 and the test stays exact. For the edge from (2,0) to (0,2)
                        // and pixel (1,0), e is -4 * 1 - 4 * (3 - 4) = 0: the centre lies on the
                        // edge.
                        long dx = 2 * (q.x - p.x), dy = 2 * (q.y - p.y);
                        long e = dx * (2 * y + 1 - 2 * p.y) - dy * (2 * x + 1 - 2 * p.x);
                        // For the other winding both signs are turned, so that inside is positive
                        // and an edge with dy < 0 is a left edge, which owns the centres on it.
                        // Horizontal edges need no rule: vertices lie on whole numbers and centres
                        // on halves, so no centre can lie on one.
                        if (area < 0) e = -e, dy = -dy;
                        in = e > 0 || (e == 0 && dy < 0);
                    }
                    ASSERT_EQ(pixelAt(s, x, y) == kInk, in) << "pixel " << x << "," << y;
                    ASSERT_EQ(pixelAt(toggled, x, y) == kInk, in) << "exclusive-or, pixel " << x << "," << y;
                    // The hatch runs along both diagonals, every 8 pixels, and is fixed to the
                    // surface and not to the triangle. A negative x - y does no harm, since a
                    // remainder is zero for multiples of 8 whatever the sign.
                    bool onHatch = (x + y) % 8 == 0 || (x - y) % 8 == 0;
                    ASSERT_EQ(pixelAt(hatched, x, y) == kInk, in && onHatch) << "hatch, pixel " << x << "," << y;
                }
        }
}

TEST(SurfaceFill, DegenerateAndOutsidePolygonsPaintNothing)
{
    struct Case {
        const char* name;
        std::vector<IPoint> pts;
    };
    // The first three shapes have no area, and the two far ones have area but lie wholly outside
    // the 10 x 10 surface.
    const Case cases[] = {
        {"flat", {{1, 1}, {5, 1}, {9, 1}}},
        {"on a line", {{0, 0}, {4, 4}, {8, 8}}},
        {"one point", {{3, 3}, {3, 3}, {3, 3}}},
        {"far left", {{-2000000000, 0}, {-1999999000, 5}, {-2000000000, 9}}},
        {"far below", {{0, 2000000000}, {9, 2000000000}, {5, 2100000000}}},
        {"too many vertices", std::vector<IPoint>(kMaxPolygonVertices + 1, IPoint{4, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = blankSurface(10, 10);
        fillPolygon(s, c.pts.data(), int(c.pts.size()), solidBrush(kInk), nullPen);
        EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kInk), 0);
    }
}

TEST(SurfaceFill, NineVerticesConcaveFillsEvenOdd)
{
    // a "U": the notch between the arms stays empty
    Surface s = blankSurface(8, 6);
    // Row 1 crosses vertical edges at x = 1, 3, 5 and 7. Taken in pairs they fill 1 to 3 and 5 to
    // 7, which leaves the notch. From row 3 on only 1 and 7 are crossed, so the whole width is
    // filled.
    IPoint u[8] = {{1, 1}, {3, 1}, {3, 3}, {5, 3}, {5, 1}, {7, 1}, {7, 5}, {1, 5}};
    fillPolygon(s, u, 8, solidBrush(kInk), nullPen);
    EXPECT_EQ(art(s), rows({"........",
                            ".##..##.",
                            ".##..##.",
                            ".######.",
                            ".######.",
                            "........"}));
}

// ---- lines ----

TEST(SurfaceLines, OnePixelWalkExcludesTheEndPixel)
{
    Surface s = blankSurface(8, 5);
    // The longer side gives 5 steps, and y rises by 2/5 per step, rounded: 0, 0, 1, 1, 2. The walk
    // ends at (5,3), one pixel short of the given end (6,3).
    drawLine(s, 1, 1, 6, 3, solidPen(kInk));
    EXPECT_EQ(art(s), rows({"........",
                            ".##.....",
                            "...##...",
                            ".....#..",
                            "........"}));
    Surface v = blankSurface(5, 6);
    drawLine(v, 2, 0, 2, 5, solidPen(kInk));  // vertical, end (2, 5) not drawn
    EXPECT_EQ(art(v), rows({"..#..", "..#..", "..#..", "..#..", "..#..", "....."}));
}

TEST(SurfaceLines, TwoPixelPenIsTheUnionOfSquareStamps)
{
    Surface s = blankSurface(9, 6);
    // Row 2 takes columns 1 to 3 from the first two squares and 3 to 5 from the next two, so their
    // union is 1 to 5.
    drawLine(s, 1, 1, 6, 3, solidPen(kInk, 2));
    // walk (1,1) (2,1) (3,2) (4,2) (5,3), each a 2 x 2 square to the right and below
    EXPECT_EQ(art(s), rows({".........",
                            ".###.....",
                            ".#####...",
                            "...####..",
                            ".....##..",
                            "........."}));
}

TEST(SurfaceLines, EveryWidthAndDirectionMatchesNaiveStamping)
{
    // reference: walk by the same rounding written out naively, stamp every square into a set
    const IPoint ends[] = {{0, 0}, {13, 2}, {2, 13}, {-5, 17}, {20, -3}, {9, 9}, {3, 8}, {8, 3}, {14, 14}};
    for (int width = 1; width <= 4; ++width)
        for (IPoint a : ends)
            for (IPoint b : ends) {
                // A line from a point to itself has no steps, and NullPenAndZeroLengthDrawNothing
                // covers it.
                if (a.x == b.x && a.y == b.y) continue;
                SCOPED_TRACE(testing::Message() << "width " << width << " from " << a.x << "," << a.y << " to "
                                                << b.x << "," << b.y);
                std::set<std::pair<int, int>> want;
                int dx = b.x - a.x, dy = b.y - a.y;
                int n = std::max(std::abs(dx), std::abs(dy));
                // The square reaches from -h to width - h - 1 around the walked pixel: 0 to 1 for
                // width 2, -1 to 1 for width 3 and -1 to 2 for width 4. Even widths have their
                // extra pixel to the right and below.
                int h = (width - 1) / 2;
                for (int i = 0; i < n; ++i) {
                    // nearest pixel to the exact point, halves rounded away from the start
                    auto step = [&](int d) {
                        int m = std::abs(d);
                        // Adding n before dividing by 2n rounds i * m / n to the nearest whole
                        // number. With m = 1, n = 2 and i = 1 it is (2 + 2) / 4 = 1, so the half
                        // goes up. The sign is put back afterwards, which makes opposite
                        // directions mirror images.
                        int k = (2 * i * m + n) / (2 * n);
                        return d < 0 ? -k : k;
                    };
                    int x = a.x + step(dx), y = a.y + step(dy);
                    for (int oy = -h; oy < width - h; ++oy)
                        for (int ox = -h; ox < width - h; ++ox)
                            if (x + ox >= 0 && x + ox < 16 && y + oy >= 0 && y + oy < 16) want.insert({x + ox, y + oy});
                }
                Surface s = blankSurface(16, 16);
                drawLine(s, a.x, a.y, b.x, b.y, solidPen(kInk, width));
                std::set<std::pair<int, int>> got;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        if (pixelAt(s, x, y) == kInk) got.insert({x, y});
                ASSERT_EQ(got, want);
            }
}

TEST(SurfaceLines, ClippedLineMatchesTheSameLineOnALargerSurface)
{
    // the small surface is a window of the large one; shifting the line shifts its walk
    const int ox = 700, oy = 400, w = 50, h = 40;
    // Each end lies on the large surface, while most ends fall outside the small one. Clipping
    // must keep the rounding counted from the true start: a walk restarted at the window's border
    // could step to the next row at another column.
    const std::pair<IPoint, IPoint> lines[] = {
        {{0, 0}, {1499, 863}}, {{1499, 5}, {3, 870}}, {{690, 0}, {760, 899}}, {{0, 899}, {1400, 1}},
        {{650, 380}, {760, 450}}, {{0, 421}, {1499, 419}},
    };
    for (int width = 1; width <= 3; ++width)
        for (auto [a, b] : lines) {
            SCOPED_TRACE(testing::Message() << "width " << width << " " << a.x << "," << a.y << " " << b.x << ","
                                            << b.y);
            Surface big = blankSurface(1500, 900);
            drawLine(big, a.x, a.y, b.x, b.y, solidPen(kInk, width));
            Surface small = blankSurface(w, h);
            drawLine(small, a.x - ox, a.y - oy, b.x - ox, b.y - oy, solidPen(kInk, width));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(pixelAt(small, x, y), pixelAt(big, x + ox, y + oy)) << x << "," << y;
        }
}

TEST(SurfaceLines, FarEndsDrawOnlyTheVisiblePixelsWithoutHanging)
{
    struct Case {
        const char* name;
        IPoint a, b;
        int width;
        int expected;  // ink pixels on a 16 x 12 surface
    };
    // Expected counts follow from the 16 x 12 size: the diagonal leaves after 12 rows, the row has
    // 16 pixels, and the column is 3 wide and 12 high, which makes 36.
    const Case cases[] = {
        {"diagonal through the corner", {-1000000000, -1000000000}, {1000000000, 1000000000}, 1, 12},
        {"row 3 across", {INT_MIN, 3}, {INT_MAX, 3}, 1, 16},
        {"column 5 down, wide", {5, -2000000000}, {5, 2000000000}, 3, 36},
        {"all outside left", {-2000000000, 0}, {-5, 11}, 2, 0},
        {"passes beside", {-1000000000, 1000000000}, {1000000000, 1000000001}, 4, 0},
        {"int limits", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 2, -1},  // some pixels, count not fixed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = blankSurface(16, 12);
        drawLine(s, c.a.x, c.a.y, c.b.x, c.b.y, solidPen(kInk, c.width));
        long n = std::count(s.pixels.begin(), s.pixels.end(), kInk);
        if (c.expected >= 0)
            EXPECT_EQ(n, c.expected);
        else
            EXPECT_GT(n, 0);
    }
    Surface s = blankSurface(16, 12);
    // The count alone would accept a diagonal shifted sideways, so each pixel is checked too. Both
    // sides are equally long, hence x and y must stay equal after a billion clipped steps.
    drawLine(s, -1000000000, -1000000000, 1000000000, 1000000000, solidPen(kInk));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pixelAt(s, i, i), kInk) << i;
}

TEST(SurfaceLines, NullPenAndZeroLengthDrawNothing)
{
    Surface s = blankSurface(8, 8);
    drawLine(s, 1, 1, 6, 6, nullPen);
    // Even a wide pen stamps no square here, because the walk leaves out its end pixel and here
    // the start is the end.
    drawLine(s, 3, 3, 3, 3, solidPen(kInk, 3));
    IPoint p[3] = {{0, 0}, {7, 0}, {7, 7}};
    drawPolyline(s, p, 3, nullPen);
    fillPolygon(s, p, 3, Brush{}, nullPen);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kBack), 64);
}

TEST(SurfaceLines, PolylineDrawsEachJointOnceAndNotTheLastPoint)
{
    // what the perspective edges rely on: start, end, one pixel right of the end
    Surface s = blankSurface(7, 5);
    IPoint p[3] = {{1, 1}, {4, 3}, {5, 3}};
    drawPolyline(s, p, 3, solidPen(kInk));
    // (1,1) (2,2) (3,2), then (4,3); (5,3) is not drawn
    EXPECT_EQ(art(s), rows({".......",
                            ".#.....",
                            "..##...",
                            "....#..",
                            "......."}));
    s.mode = DrawMode::Xor;  // a joint drawn twice would vanish
    fillSurface(s, 0);
    // The closing point repeats the first. Each side leaves its end to the next one, so the sides
    // give 4 + 2 + 4 + 2 = 12 pixels and each corner is drawn once.
    IPoint sq[5] = {{1, 1}, {5, 1}, {5, 3}, {1, 3}, {1, 1}};
    drawPolyline(s, sq, 5, solidPen(kInk ^ 0xFFFFFF));
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), Colour(0xFFFFFF)), 12);
}
