// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "painter_engine/areas_volumes.h"
#include "paint2_mesh.h"

namespace {

// Checks layer areas and volumes against hand-worked and closed-form results, and the building of
// the slice levels at which volumes are measured. Single triangles go straight through
// accumulateSlice; whole meshes go through computeLayerAreas and computeVolumes, and the results
// are read back from the RegionTable by layer number. In a slice, soil is the part of the surface
// above the level and air the part below it. The generation tests set a layer's lowest and highest
// level by hand and then call generateSlices, so they need no mesh.
struct Regions {
    RegionTable r;
    Regions() { resetRegions(r); }
};

// The sums of one triangle against one level, scaled as computeVolumes scales them.
Slice oneTriangle(double a2, double z0, double z1, double z2)
{
    Slice s;
    accumulateSlice(s, a2, 1.0, z0, z1, z2);
    s.areaAir *= 0.5, s.areaSoil *= 0.5, s.surfaceAir *= 0.5, s.surfaceSoil *= 0.5;
    // The sums hold twice the plan area times the three corner heights, so the divisor is 2 * 3.
    // With a2 = 2 and heights 0, 1, 2 the result is 2 * 3 / 6 = 1.
    s.volumeAir /= 6, s.volumeSoil /= 6;
    return s;
}

// A pyramid of `sides` faces over a regular polygon of circumradius R, apex height H.
TestMesh pyramid(int sides, double R, double H, uint8_t layer)
{
    TestMesh mesh;
    int32_t apex = addPoint(mesh, 0, 0, H);
    std::vector<int32_t> rim;
    for (int i = 0; i < sides; ++i) {
        double a = 2 * M_PI * i / sides;
        rim.push_back(addPoint(mesh, 1000 + R * std::cos(a), 2000 + R * std::sin(a), 0));
    }
    // Moves the apex over the centre of the rim. Left at the origin it would give faces of
    // different slopes, and one slope factor would no longer do for the whole solid.
    mesh.points[size_t(apex)].x = 1000, mesh.points[size_t(apex)].y = 2000;
    for (int i = 0; i < sides; ++i) addTriangle(mesh, apex, rim[size_t(i)], rim[size_t((i + 1) % sides)], layer);
    return mesh;
}

}  // namespace

TEST(Volumes, CutTriangleSplitsAreasAndVolumesExactly)
{
    // plan area 1, heights -1, -1, +1 relative to the level in every order
    const double h[3][3] = {{-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    for (const auto& z : h) {
        SCOPED_TRACE(testing::Message() << z[0] << "," << z[1] << "," << z[2]);
        // The corner at +1 cuts its two edges at their midpoints, so soil has 1/4 of the area and
        // the volume 1/4 * (0 + 0 + 1) / 3 = 1/12. The net volume is (-1 - 1 + 1) / 3 = -1/3,
        // which leaves 1/12 + 1/3 = 5/12 for air.
        Slice s = oneTriangle(2.0, z[0], z[1], z[2]);
        EXPECT_DOUBLE_EQ(s.areaSoil, 0.25);
        EXPECT_DOUBLE_EQ(s.areaAir, 0.75);
        EXPECT_DOUBLE_EQ(s.volumeSoil, 1.0 / 12);
        EXPECT_DOUBLE_EQ(s.volumeAir, 5.0 / 12);
    }
    // and upside down: one corner below
    Slice s = oneTriangle(2.0, 1, 1, -1);
    EXPECT_DOUBLE_EQ(s.areaSoil, 0.75);
    EXPECT_DOUBLE_EQ(s.areaAir, 0.25);
    EXPECT_DOUBLE_EQ(s.volumeSoil, 5.0 / 12);
    EXPECT_DOUBLE_EQ(s.volumeAir, 1.0 / 12);
}

TEST(Volumes, WholeTrianglesAboveBelowAndOnTheLevel)
{
    // Ties go to soil: a triangle on the level, or one cut by it with a height span under 0.0001,
    // counts its whole area as soil. The last row spans 0.00008.
    struct Case {
        const char* name;
        double z0, z1, z2;
        double areaSoil, areaAir, volumeSoil, volumeAir;
    } cases[] = {
        {"horizontal on the level", 0, 0, 0, 1, 0, 0, 0},
        {"above, touching", 0, 1, 2, 1, 0, 1, 0},
        {"below, touching", 0, -1, -2, 0, 1, 0, 1},
        {"cut but thinner than 0.0001", -0.00004, 0.00004, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slice s = oneTriangle(2.0, c.z0, c.z1, c.z2);
        EXPECT_DOUBLE_EQ(s.areaSoil, c.areaSoil);
        EXPECT_DOUBLE_EQ(s.areaAir, c.areaAir);
        EXPECT_NEAR(s.volumeSoil, c.volumeSoil, 1e-15);
        EXPECT_NEAR(s.volumeAir, c.volumeAir, 1e-15);
    }
}

TEST(Volumes, PyramidAndConeAgainstClosedForm)
{
    struct Case {
        int sides;
        double R, H;
    } cases[] = {{4, 10, 6}, {64, 25, 12.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides);
        TestMesh mesh = pyramid(c.sides, c.R, c.H, 7);
        PainterModel m;
        attachMesh(m, mesh);
        Regions g;
        g.r.volumeIncrement = 0.5;
        // Makes computeVolumes build the levels from the layer's own height range before it
        // measures.
        g.r.generateRequest = true;
        computeVolumes(g.r, m);
        const LayerRegion& L = g.r.layers[7];
        ASSERT_FALSE(L.empty);
        // First row: base 0.5 * 4 * 100 * sin(90 degrees) = 200, volume 200 * 6 / 3 = 400. Above
        // level 3 stands a half-size pyramid of volume 400 / 8 = 50 and plan area 200 / 4 = 50.
        double base = 0.5 * c.sides * c.R * c.R * std::sin(2 * M_PI / c.sides);
        double V = base * c.H / 3;
        EXPECT_NEAR(L.area, base, base * 1e-12);
        // Without this the loop would pass on an empty slice table. Heights 0 to 6 in steps of 0.5
        // give 13 levels.
        ASSERT_GT(L.sliceCount, 10);
        for (int k = 0; k < L.sliceCount; ++k) {
            const Slice& s = L.slices[size_t(k)];
            double h = s.level;
            double above = V * std::pow((c.H - h) / c.H, 3);
            double areaAbove = base * std::pow((c.H - h) / c.H, 2);
            SCOPED_TRACE(h);
            EXPECT_NEAR(s.volumeSoil, above, V * 1e-12);
            // Air less soil is the prism up to the level less the solid: 200 * 3 - 400 + 50 = 250
            // for the first row at level 3.
            EXPECT_NEAR(s.volumeAir, base * h - V + above, V * 1e-12);
            EXPECT_NEAR(s.areaSoil, areaAbove, base * 1e-12);
            EXPECT_NEAR(s.areaAir + s.areaSoil, base, base * 1e-12);
            // true surface: every face has the same slope, so the factor applies to both parts
            double f = m.trySlopeFact[0];
            EXPECT_NEAR(s.surfaceSoil, f * s.areaSoil, base * 1e-12);
        }
        EXPECT_FALSE(m.volumesChanged);
    }
}

TEST(Volumes, LayerAreasSumToTotalAndTrackLevels)
{
    TestMesh mesh = gridMesh(5, 4, 2.0, [](double x, double y) { return 100 + x - 0.5 * y; });
    for (size_t t = 0; t < mesh.triangles.size(); ++t) mesh.triangles[t].layer = t % 3 == 0 ? 4 : 9;
    mesh.triangles[1].flags = 0;  // invalid: not measured
    PainterModel m;
    attachMesh(m, mesh);
    Regions g;
    computeLayerAreas(g.r, m);
    EXPECT_FALSE(m.areasChanged);
    // The grid has 24 triangles of area 2. Triangle 1 is left out of layer 9, so layer 4 has 16,
    // layer 9 has 30, and the total is 46.
    EXPECT_NEAR(g.r.totalArea, 8 * 6 - 2.0, 1e-12);
    EXPECT_NEAR(g.r.layers[4].area + g.r.layers[9].area, g.r.totalArea, 1e-12);
    EXPECT_EQ(g.r.layers[0].empty, 1);
    EXPECT_EQ(g.r.layers[4].empty, 0);
    // the lowest point (0, 6) lies in triangle 17 only (layer 9), the highest (8, 0) in 6 (layer 4)
    EXPECT_DOUBLE_EQ(g.r.layers[9].lowestLevel, 97);
    EXPECT_DOUBLE_EQ(g.r.layers[9].highestLevel, 107);
    EXPECT_DOUBLE_EQ(g.r.layers[4].lowestLevel, 98);
    EXPECT_DOUBLE_EQ(g.r.layers[4].highestLevel, 108);
}

TEST(Slices, GenerationIncrementsAndTidyRules)
{
    // Levels are the lowest one, the multiples of the increment above it, and the highest one, so
    // the steps run 1, 2, 3 and not 1.25, 2.25. Extra height keeps 3.7 and adds 4.7 as the new
    // top. An increment of 0 is replaced in the table itself.
    struct Case {
        const char* name;
        double increment, extra;
        bool tidy;
        std::vector<double> levels;
        double incrementAfter;
    } cases[] = {
        {"0.007 generates nothing", 0.007, 0, false, {}, 0.007},
        {"0 becomes 1.0", 0, 0, false, {0.25, 1, 2, 3, 3.7}, 1.0},
        {"extra height", 1, 1, false, {0.25, 1, 2, 3, 3.7, 4, 4.7}, 1.0},
        {"half metres", 0.5, 0, false, {0.25, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 3.7}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Regions g;
        LayerRegion& L = g.r.layers[3];
        L.empty = 0, L.lowestLevel = 0.25, L.highestLevel = 3.7;
        g.r.volumeIncrement = c.increment, g.r.extraHeight = c.extra, g.r.tidy = c.tidy;
        generateSlices(g.r, 3);
        std::vector<double> got;
        for (int k = 0; k < L.sliceCount; ++k) got.push_back(L.slices[size_t(k)].level);
        ASSERT_EQ(got.size(), c.levels.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.levels[k], 1e-12) << k;
        EXPECT_EQ(g.r.volumeIncrement, c.incrementAfter);
        // generating again adds nothing
        int before = L.sliceCount;
        generateSlices(g.r, 3);
        EXPECT_EQ(L.sliceCount, before);
    }
}

TEST(Slices, UserLevelsMergeAndTidyDropsOutsiders)
{
    Regions g;
    LayerRegion& L = g.r.layers[0];
    L.empty = 0, L.lowestLevel = 10, L.highestLevel = 12;
    ASSERT_TRUE(ensureSliceCapacity(L, 0));
    ASSERT_EQ(L.sliceCount, 2);  // a fresh table: lowest and highest
    L.slices[0].level = 5;        // user levels below the layer
    L.slices[1].level = 11.0004;  // and within 0.001 of a generated one
    g.r.volumeIncrement = 1;
    // Generates 10, 11 and 12. The 11 gives way to the user's 11.0004, and 5 stays because tidy is
    // off.
    generateSlices(g.r, 0);
    std::vector<double> got;
    for (int k = 0; k < L.sliceCount; ++k) got.push_back(L.slices[size_t(k)].level);
    EXPECT_EQ(got, (std::vector<double>{5, 10, 11.0004, 12}));

    g.r.tidy = true;
    generateSlices(g.r, 0);
    got.clear();
    for (int k = 0; k < L.sliceCount; ++k) got.push_back(L.slices[size_t(k)].level);
    EXPECT_EQ(got, (std::vector<double>{10, 11.0004, 12}));
}

TEST(Slices, ImpossibleLevelRangesGenerateNothing)
{
    // Near 1e20 neighbouring doubles are 16384 apart, so adding an increment of 1 changes nothing
    // and a stepping loop would never end. The second row sits exactly on the limit, 2000 / 1.
    // Comparisons with NaN are false, so it needs a test of its own.
    struct Case {
        const char* name;
        double lowest, highest;
    } cases[] = {{"far beyond the increment", 1e20, 1e20 + 1e6}, {"2000 levels or more", 0, 2000},
                 {"not a number", std::nan(""), 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Regions g;
        LayerRegion& L = g.r.layers[1];
        L.empty = 0, L.lowestLevel = c.lowest, L.highestLevel = c.highest;
        g.r.volumeIncrement = 1;
        generateSlices(g.r, 1);
        EXPECT_EQ(L.sliceCount, 0);
    }
}

TEST(Slices, HugeLevelsRoundWithoutLeavingTheirRange)
{
    // a wild highest level brought back to earth by a negative extra height: the rounded
    // highest level stays where it is (and is then dropped above the top)
    Regions g;
    LayerRegion& L = g.r.layers[2];
    L.empty = 0, L.lowestLevel = 0, L.highestLevel = 1e300;
    g.r.volumeIncrement = 1, g.r.extraHeight = -1e300;
    generateSlices(g.r, 2);
    ASSERT_EQ(L.sliceCount, 1);
    EXPECT_EQ(L.slices[0].level, 0);
}

TEST(Slices, CapacityGrowsToRequestPlusTwo)
{
    LayerRegion L;
    L.lowestLevel = 3, L.highestLevel = 9;
    ASSERT_TRUE(ensureSliceCapacity(L, 1));
    EXPECT_EQ(L.sliceCapacity, 2);
    EXPECT_EQ(L.slices[0].level, 3);
    EXPECT_EQ(L.slices[1].level, 9);
    ASSERT_TRUE(ensureSliceCapacity(L, 5));
    EXPECT_EQ(L.sliceCapacity, 7);
    EXPECT_GE(L.slices.size(), 8u);
    // Rows gained by growing are preset to the lowest level but are not counted.
    EXPECT_EQ(L.slices[6].level, 3);
    EXPECT_EQ(L.sliceCount, 2);
}

TEST(Volumes, LayerWithoutTrianglesKeepsItsSlicesUncomputed)
{
    TestMesh mesh = gridMesh(3, 3, 1.0, [](double, double) { return 1.0; });
    PainterModel m;
    attachMesh(m, mesh);
    Regions g;
    LayerRegion& L = g.r.layers[40];
    ensureSliceCapacity(L, 2);
    L.sliceCount = 3;
    L.slices[2].level = 7;
    computeVolumes(g.r, m);
    EXPECT_EQ(L.sliceCount, 3);
    EXPECT_EQ(L.empty, 1);
    EXPECT_EQ(L.slices[2].level, 7);
    EXPECT_EQ(g.r.layers[0].sliceCount, 2);  // layer 0 got its default pair
}

TEST(Volumes, SliceValueTexts)
{
    // The decimals follow from the value before rounding: three below 10, two below 99, one below
    // 999. So 9.9996 gives 10.000 while 10 gives 10.00. From 999 on the fraction is cut off, not
    // rounded.
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0.1, "0"}, {-5, "0"}, {0.1001, "0.100"}, {9.9996, "10.000"},
                 {10, "10.00"}, {98.994, "98.99"}, {99, "99.0"}, {998.96, "999.0"}, {999, "999"}, {123456.9, "123456"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(formatSliceValue(c.v), c.text);
    }
}
