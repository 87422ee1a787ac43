// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes, ellipses, hatching, exclusive-or, text, sizing and the indexed read-back.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <random>
#include <thread>

#include "surface_test_util.h"

// Draws into small in-memory surfaces and compares the resulting pixels, either as text pictures
// made by art() and rows(), as counts of one colour, or as whole pixel buffers. Two settings
// outlive a drawing call and shape what the next one does: the mode stored in the surface, and the
// band of rows chosen by setDrawingBand. Tests that change the band widen it again before they
// draw without one. Random scenes come from generators with fixed seeds, so a failing round comes
// back on the next run.
TEST(SurfaceBoxes, RectangleOutlineOnTheBorderFillInsideNullPenFillsTheBox)
{
    // Boxes are half open: corners (1,1) and (6,5) cover columns 1 to 5 and rows 1 to 4. The right
    // and bottom coordinates are never painted by a one-pixel pen.
    Surface s = blankSurface(8, 7);
    drawRectangle(s, 1, 1, 6, 5, solidBrush(kFill), solidPen(kLine));
    EXPECT_EQ(art(s), rows({"........",
                            ".OOOOO..",
                            ".OFFFO..",
                            ".OFFFO..",
                            ".OOOOO..",
                            "........",
                            "........"}));
    fillSurface(s, kBack);
    // With the null pen there is no outline to keep free, so the fill takes the border pixels too
    // and covers the same 5 x 4 box.
    drawRectangle(s, 6, 5, 1, 1, solidBrush(kFill), nullPen);  // corners in any order
    EXPECT_EQ(art(s), rows({"........",
                            ".FFFFF..",
                            ".FFFFF..",
                            ".FFFFF..",
                            ".FFFFF..",
                            "........",
                            "........"}));
    fillSurface(s, kBack);
    // Each outline pixel of a width 2 pen also covers the pixel to its right and the one below.
    // The sides at columns 1 and 5 become 1-2 and 5-6, the rows 1 and 4 become 1-2 and 4-5, which
    // leaves the hole at columns 3-4 of row 3.
    drawRectangle(s, 1, 1, 6, 5, Brush{}, solidPen(kLine, 2));  // the rubber band's pen
    EXPECT_EQ(art(s), rows({"........",
                            ".OOOOOO.",
                            ".OOOOOO.",
                            ".OO..OO.",
                            ".OOOOOO.",
                            ".OOOOOO.",
                            "........"}));
}

TEST(SurfaceBoxes, EllipseTakesPixelCentresInsideItsBox)
{
    // box 7 x 5: centre (3.5, 2.5), half-axes 3.5 and 2.5; the ring is the ellipse less the one
    // inset by a pixel on every side
    Surface s = blankSurface(7, 5);
    // Pixel (0,0) has its centre 3 and 2 away from the middle: (3/3.5)² + (2/2.5)² is about 1.37,
    // outside. Pixel (1,0) gives about 0.97, inside, hence the single missing corner pixels.
    drawEllipse(s, 0, 0, 7, 5, solidBrush(kFill), nullPen);
    EXPECT_EQ(art(s), rows({".FFFFF.", "FFFFFFF", "FFFFFFF", "FFFFFFF", ".FFFFF."}));
    // The inner ellipse has half-axes 2.5 and 1.5. Pixel (1,1) gives (2/2.5)² + (1/1.5)², about
    // 1.08, so it belongs to the ring, while (2,1) gives about 0.60 and is fill.
    drawEllipse(s, 0, 0, 7, 5, solidBrush(kFill), solidPen(kLine));
    EXPECT_EQ(art(s), rows({".OOOOO.", "OOFFFOO", "OFFFFFO", "OOFFFOO", ".OOOOO."}));
}

TEST(SurfaceBoxes, FarAndDegenerateBoxesAreClippedOrEmpty)
{
    // 10 x 6 is the 60 pixels that each count below expects.
    Surface s = blankSurface(10, 6);
    // The sides are 4000000000 long, more than a 32-bit int holds, so a width computed as right
    // minus left in int would overflow. The outline lies far outside and only fill reaches the
    // surface.
    drawRectangle(s, -2000000000, -2000000000, 2000000000, 2000000000, solidBrush(kFill), solidPen(kLine, 4));
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kFill), 60);
    fillSurface(s, kBack);
    drawEllipse(s, -1000000000, -1000000000, 1000000000, 1000000000, solidBrush(kFill), solidPen(kLine));
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kFill), 60);
    fillSurface(s, kBack);
    // A box with equal left and right edges is empty even though it is 6 high, and the pen draws
    // nothing for it either.
    drawEllipse(s, 3, 3, 3, 9, solidBrush(kFill), solidPen(kLine));
    drawRectangle(s, 4, 4, 4, 4, solidBrush(kFill), nullPen);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kBack), 60);
}

TEST(SurfaceHatch, DiagonalCrossEveryEightPixelsBackgroundShowsBetween)
{
    // Row 1 shows the rule: x - y is 0 at column 1 and 8 at column 9, and x + y is 8 at column 7.
    // Since the pattern hangs on surface coordinates, hatched shapes side by side continue each
    // other's lines.
    Surface s = blankSurface(12, 10);
    IPoint box[4] = {{1, 1}, {11, 1}, {11, 9}, {1, 9}};
    fillPolygon(s, box, 4, hatchBrush(kInk), nullPen);
    // the pattern is fixed to the surface: x + y or x - y a multiple of 8
    EXPECT_EQ(art(s), rows({"............",
                            ".#.....#.#..",
                            "..#...#...#.",
                            "...#.#......",
                            "....#.......",
                            "...#.#......",
                            "..#...#...#.",
                            ".#.....#.#..",
                            "........#...",
                            "............"}));
}

TEST(SurfaceXor, DrawingEverythingTwiceRestoresThePicture)
{
    Surface s;
    resizeSurface(s, 40, 30);
    std::mt19937 gen(7);  // fixed seed
    // The mask leaves the top byte zero, as in the colours rgb() builds here, with random pixels
    // below so that a wrong toggle cannot hide in a uniform background.
    for (Colour& c : s.pixels) c = gen() & 0xFFFFFF;
    const std::vector<Colour> before = s.pixels;
    s.mode = DrawMode::Xor;
    IPoint tri[3] = {{-5, 2}, {30, 8}, {12, 40}};
    IPoint path[4] = {{1, 1}, {38, 5}, {20, 28}, {2, 20}};
    auto drawAll = [&] {
        fillPolygon(s, tri, 3, solidBrush(0x123456), solidPen(0xFF00FF, 2));
        fillPolygon(s, path, 4, hatchBrush(0x00FF00), nullPen);
        for (int w = 1; w <= 4; ++w) drawPolyline(s, path, 4, solidPen(0x0F0F0F * w, w));
        drawRectangle(s, 3, 3, 25, 18, solidBrush(0x777777), solidPen(0x007F7F, 2));
        drawEllipse(s, 5, 2, 33, 27, hatchBrush(0xABCDEF), solidPen(0x010203, 3));
        setPixel(s, 7, 7, 0xFFFFFF);
    };
    drawAll();
    // Without this check a drawAll that painted nothing would pass the comparison after the second
    // round.
    EXPECT_NE(s.pixels, before);
    // Exclusive-or undoes itself, provided the second pass touches each pixel exactly as often as
    // the first. Clipping of the triangle's outside corners must therefore give the same pixels
    // both times.
    drawAll();
    EXPECT_EQ(s.pixels, before);
}

TEST(SurfaceXor, WidePenLineIsVisibleNotToggledByOverlappingStamps)
{
    // The restore test above cannot see a pixel toggled twice within one stroke, because that also
    // cancels out. Here such a pixel would stay white and lower the count.
    Surface s = blankSurface(12, 8);
    s.mode = DrawMode::Xor;
    // The end point is left out, so the stamps sit at columns 1 to 9 and together reach columns 0
    // to 11.
    drawLine(s, 1, 2, 10, 2, solidPen(0xFFFFFF, 4));  // white ^ white = black, once per pixel
    // 9 steps, each stamping columns -1 .. +2 and rows 1 .. 4: 12 x 4 pixels
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), Colour(0)), 12 * 4);
}

TEST(SurfaceSize, ResizeKeepsCapacityAndRefusesBadSizes)
{
    Surface s;
    ASSERT_TRUE(resizeSurface(s, 200, 100));
    size_t cap = s.pixels.capacity();
    ASSERT_TRUE(resizeSurface(s, 20, 10));
    // Shrinking must keep the allocation, so a surface that changes size often does not go back to
    // the allocator for sizes it already had.
    EXPECT_EQ(s.pixels.capacity(), cap);
    EXPECT_EQ(s.pixels.size(), 200u);
    // 1 << 20 squared is 2 to the 40th and overflows a 32-bit product. 30000 x 30000 is 900000000,
    // which fits an int, so it is refused by a size limit and not by an overflow check.
    const int bad[][2] = {{0, 10}, {10, 0}, {-1, 5}, {1 << 20, 1 << 20}, {30000, 30000}};
    for (auto& b : bad) {
        SCOPED_TRACE(testing::Message() << b[0] << " x " << b[1]);
        EXPECT_FALSE(resizeSurface(s, b[0], b[1]));
        EXPECT_EQ(s.width, 20);  // unchanged
        EXPECT_EQ(s.height, 10);
    }
    Surface empty;  // drawing on a surface never sized does nothing
    IPoint t[3] = {{0, 0}, {5, 0}, {0, 5}};
    fillPolygon(empty, t, 3, solidBrush(kInk), solidPen(kInk));
    drawLine(empty, 0, 0, 5, 5, solidPen(kInk, 3));
    drawEllipse(empty, 0, 0, 5, 5, solidBrush(kInk), solidPen(kInk));
    setPixel(empty, 0, 0, kInk);
    EXPECT_TRUE(empty.pixels.empty());
}

TEST(SurfaceReadIndexed, ExactColoursGiveTheirLowestIndexOthersTheNearest)
{
    Colour pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = rgb(i, 0, 0);
    pal[9] = rgb(255, 255, 255);
    pal[200] = rgb(255, 255, 255);  // repeated: 9 wins
    pal[40] = rgb(0, 0, 200);
    Surface s;
    resizeSurface(s, 5, 1);
    // The third pixel matches no entry; entry 40 is off by only 10 in each channel and wins. The
    // last one carries a set top byte, which must be ignored for it to match entry 33 exactly.
    s.pixels = {rgb(255, 255, 255), rgb(77, 0, 0), rgb(10, 10, 190), rgb(100, 3, 0), 0xFF000000 | rgb(33, 0, 0)};
    std::vector<uint8_t> idx;
    readIndexed(s, pal, idx);
    EXPECT_EQ(idx, (std::vector<uint8_t>{9, 77, 40, 100, 33}));
}

TEST(SurfaceText, DrawsInsideItsExtentInTheExactColour)
{
    IPoint ext = textExtent("Ag 12", 16);
    // Stops here when no font can be loaded, since the checks that follow would then fail for a
    // reason unrelated to drawing.
    ASSERT_GT(ext.x, 0) << "no font available";
    EXPECT_GE(ext.y, 16);
    EXPECT_LT(ext.y, 32);
    EXPECT_GT(textExtent("Ag 12 wider", 16).x, ext.x);
    EXPECT_GT(textExtent("Ag 12", 30).x, ext.x);
    EXPECT_EQ(textExtent("", 16).x, 0);

    Surface s = blankSurface(120, 60);
    // The position is the top left corner of the extent, not the baseline: ink is accepted only in
    // columns from 10 and rows from 20, up to the measured size.
    drawText(s, 10, 20, "Ag 12", 16, kInk);
    int inked = 0, other = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            Colour c = pixelAt(s, x, y);
            if (c == kBack) continue;
            if (c != kInk) ++other;  // antialiasing or a stray top byte
            ++inked;
            EXPECT_TRUE(x >= 10 && x < 10 + ext.x && y >= 20 && y < 20 + ext.y) << x << "," << y;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(other, 0);

    const std::vector<Colour> before = s.pixels;
    // Near INT_MAX, adding the text's width or height to the position overflows an int, so
    // clipping has to happen without that sum.
    const int far[][2] = {{-5000, 1000000}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {0, INT_MAX - 3}, {INT_MIN, 5}};
    for (auto& f : far) drawText(s, f[0], f[1], "off the surface", 12, kInk);  // clipped, no crash
    EXPECT_EQ(s.pixels, before);
    // The explicit length 15 takes in all the bytes, two of which can never occur in UTF-8.
    // Nothing is compared afterwards; the call just has to return.
    drawText(s, 0, 0, std::string("\xff\xfe broken utf-8", 15), 12, kInk);
}

TEST(SurfaceRobust, ExtremeCoordinatesNeverWriteOutsideTheSurface)
{
    // every primitive with corners drawn from the awkward values, near the int limits and the
    // surface's sides: no hang, no crash (the sanitizer build catches any write past the buffer)
    const int vals[] = {INT_MIN, INT_MIN + 1, -1000000000, -70000, -65, -1, 0, 1, 7, 16, 22, 23, 24, 100000,
                        1000000000, INT_MAX - 1, INT_MAX};
    std::mt19937 gen(11);  // fixed seed
    std::uniform_int_distribution<int> pick(0, int(std::size(vals)) - 1);
    // Moves the chosen value by -1, 0 or +1 to hit both sides of each edge. The two values at
    // either end of the int range are left as they are, because the step could overflow there.
    auto coord = [&] {
        int v = vals[pick(gen)], d = int(gen() % 3) - 1;
        return v > INT_MIN + 1 && v < INT_MAX - 1 ? v + d : v;
    };
    Surface s;
    resizeSurface(s, 23, 17);
    for (int round = 0; round < 3000; ++round) {
        IPoint p[9];
        for (IPoint& q : p) q = {coord(), coord()};
        // Runs from 3 to 9 corners, the size of p at most.
        int n = 3 + round % 7;
        Pen pen = solidPen(kLine, round % 5);  // 0 is the null pen
        Brush brush = round % 3 == 0 ? hatchBrush(kFill) : solidBrush(kFill);
        s.mode = round % 2 ? DrawMode::Xor : DrawMode::Copy;
        fillPolygon(s, p, n, brush, pen);
        drawPolyline(s, p, n, pen);
        drawRectangle(s, p[0].x, p[0].y, p[1].x, p[1].y, brush, pen);
        drawEllipse(s, p[2].x, p[2].y, p[3].x, p[3].y, brush, pen);
        setPixel(s, p[4].x, p[4].y, kInk);
    }
    // The size is a token check; the real test is that 3000 rounds finish under the sanitizers.
    EXPECT_EQ(s.pixels.size(), 23u * 17u);
}

TEST(SurfaceBand, DrawingInBandsGivesThePictureOfOnePass)
{
    std::mt19937 gen(5);  // fixed seed
    std::uniform_int_distribution<int> near(-20, 80), far(-2000000000, 2000000000);
    struct Shape {
        int kind;
        IPoint p[6];
        Pen pen;
        Brush brush;
        DrawMode mode;
    };
    std::vector<Shape> scene;
    for (int i = 0; i < 400; ++i) {
        Shape sh;
        sh.kind = i % 5;
        // Each seventeenth shape gets far x coordinates, so edges crossing a band must be clipped
        // to the same pixels whichever band is being drawn.
        for (IPoint& q : sh.p) q = (i % 17 == 0) ? IPoint{far(gen), near(gen)} : IPoint{near(gen), near(gen)};
        sh.pen = solidPen(Colour(gen() & 0xFFFFFF), i % 5);
        sh.brush = i % 4 == 0 ? hatchBrush(Colour(gen() & 0xFFFFFF)) : solidBrush(Colour(gen() & 0xFFFFFF));
        sh.mode = i % 7 == 0 ? DrawMode::Xor : DrawMode::Copy;
        scene.push_back(sh);
    }
    // modes change per shape only in one thread; threads sharing a surface leave it alone
    auto draw = [&](Surface& s, bool setModes) {
        for (const Shape& sh : scene) {
            if (setModes) s.mode = sh.mode;
            switch (sh.kind) {
            case 0: fillPolygon(s, sh.p, 3, sh.brush, sh.pen); break;
            case 1: fillPolygon(s, sh.p, 6, sh.brush, sh.pen); break;
            case 2: drawPolyline(s, sh.p, 4, sh.pen.width ? sh.pen : solidPen(sh.pen.colour, 2)); break;
            case 3: drawRectangle(s, sh.p[0].x, sh.p[0].y, sh.p[1].x, sh.p[1].y, sh.brush, sh.pen); break;
            case 4: drawEllipse(s, sh.p[0].x, sh.p[0].y, sh.p[1].x, sh.p[1].y, sh.brush, sh.pen); break;
            }
        }
        if (setModes) s.mode = DrawMode::Copy;
    };
    Surface one = blankSurface(61, 53);
    draw(one, true);
    Surface banded = blankSurface(61, 53);
    // Bands are half open, so these meet without gap or overlap: row 0, row 1, 2-16, 17-39 and
    // 40-52. A row drawn in two bands would be toggled twice by the Xor shapes.
    const int cuts[][2] = {{-5, 1}, {1, 2}, {2, 17}, {17, 40}, {40, 1000}};
    for (auto& c : cuts) {
        setDrawingBand(c[0], c[1]);
        draw(banded, true);
    }
    // The band stays in force for this thread until changed, so it is opened again before the
    // surfaces that follow.
    setDrawingBand(0, INT_MAX);
    EXPECT_EQ(banded.pixels, one.pixels);

    // the same with one thread per band into one surface
    Surface single = blankSurface(61, 53);
    draw(single, false);
    Surface threaded = blankSurface(61, 53);
    std::vector<std::thread> threads;
    for (auto& c : cuts)
        threads.emplace_back([&, top = c[0], bottom = c[1]] {
            // Set inside the thread because each thread has its own band; setting it before the
            // start would affect only the main thread.
            setDrawingBand(top, bottom);
            draw(threaded, false);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(threaded.pixels, single.pixels);

    Surface part = blankSurface(61, 53);  // rows outside the band stay as they were
    setDrawingBand(10, 20);
    draw(part, false);
    setDrawingBand(0, INT_MAX);
    for (int y = 0; y < 53; ++y)
        for (int x = 0; x < 61; ++x)
            ASSERT_EQ(pixelAt(part, x, y), y >= 10 && y < 20 ? pixelAt(single, x, y) : kBack) << x << "," << y;
}
