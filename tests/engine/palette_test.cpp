// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/palette.h"
#include "engine/pen_file.h"
#include "engine_fixture.h"
#include "platform/core/messages.h"

namespace {

// Builds from fresh settings and a fresh palette without pens, so even with the pen-file choice
// this gives the entry as it is before pens are laid over it.
Colour entryOf(PaletteChoice choice, int i, double density = 1)
{
    ViewSettings s;
    s.palette = choice;
    s.colourDensity = density;
    Palette pal;
    BuildPalette(s, pal);
    return pal.entry[i];
}

PaletteChoice only(bool PaletteChoice::*flag)
{
    PaletteChoice c;
    // Green is on by default and has to be cleared first; in the other order, asking for green
    // would switch it off again.
    c.green = false;
    c.*flag = true;
    return c;
}

TEST(BuildPalette, EntriesOfEveryPalette)
{
    struct Row {
        const char* name;
        PaletteChoice choice;
        int entry;
        Colour expected;
    };
    const PaletteChoice green = only(&PaletteChoice::green), red = only(&PaletteChoice::red),
                        blue = only(&PaletteChoice::blue), all = only(&PaletteChoice::all),
                        grey = only(&PaletteChoice::grey), pen = only(&PaletteChoice::penFile);
    // Hue groups start at entry 64 and hold 15 shades: group 11 starts at 64 + 15 * 11 = 229, and
    // entry 78 is shade 14 of group 0. The grey ramp has 192 shades from 64 and would reach 255,
    // but the fixed colours lie over it from 244 on, so 243 is the last grey seen.
    const Row rows[] = {
        {"green group 0 shade 0", green, 64, rgb(255, 255, 153)},
        {"green group 5 shade 0", green, 64 + 75, rgb(169, 255, 153)},
        {"green group 0 darkest", green, 78, rgb(32, 32, 21)},
        {"green group 11", green, 229, rgb(153, 255, 255)},
        {"red group 0", red, 64, rgb(164, 255, 164)},
        {"red group 6", red, 154, rgb(255, 240, 164)},
        {"red group 11", red, 229, rgb(255, 164, 164)},
        {"blue group 0", blue, 64, rgb(255, 153, 255)},
        {"blue group 11", blue, 229, rgb(153, 255, 255)},
        {"all hues group 0", all, 64, rgb(191, 191, 255)},
        {"all hues group 1", all, 79, rgb(191, 223, 255)},
        {"grey ramp start", grey, 64, rgb(255, 255, 255)},
        {"grey ramp middle", grey, 154, rgb(128, 128, 128)},
        {"grey ramp end", grey, 243, rgb(2, 2, 2)},
        {"pen-file palette is the grey ramp", pen, 154, rgb(128, 128, 128)},
        {"fixed background", green, 9, rgb(166, 202, 240)},
        {"fixed black 47", all, 47, rgb(0, 0, 0)},
        {"fixed grey group top", red, 48, rgb(255, 255, 255)},
        {"fixed grey group bottom", red, 63, rgb(10, 10, 10)},
        {"fixed over the grey ramp", grey, 244, rgb(255, 139, 0)},
        {"fixed white", blue, 255, rgb(255, 255, 255)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(entryOf(r.choice, r.entry), r.expected);
    }
    ViewSettings s;
    Palette pal;
    BuildPalette(s, pal);
    EXPECT_EQ(pal.nShades, 15);
    s.palette = grey;
    BuildPalette(s, pal);
    // The shade count follows the palette choice, and shading depends on it, so a changed choice
    // needs a rebuild.
    EXPECT_EQ(pal.nShades, 192);
}

TEST(BuildPalette, PenFileColoursFromEntryTwoSurviveEveryRebuild)
{
    const std::string text = "1,1,0,0.5,255,0,0\n2,1,0,0.5,0,255,0\n3,1,0,0.5,10,20,30\n";
    ViewSettings s;
    s.palette = only(&PaletteChoice::penFile);
    s.palette.grey = true;
    s.colourDensity = 2;  // the pens keep the file's colours under any density
    Palette pal;
    pal.pens = readPenText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_EQ(pal.pens.size(), 3u);
    // The second round shows that a rebuild neither loses the pens nor applies the density to
    // them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        BuildPalette(s, pal);
        EXPECT_EQ(pal.entry[2], rgb(255, 0, 0));
        EXPECT_EQ(pal.entry[3], rgb(0, 255, 0));
        EXPECT_EQ(pal.entry[4], rgb(10, 20, 30));
        EXPECT_EQ(pal.entry[5], entryOf(s.palette, 5, 2));  // the fourth entry on is the fixed one
        EXPECT_EQ(pal.entry[64], rgb(255, 255, 255));       // the grey ramp the shading uses
        EXPECT_EQ(pal.nShades, 192);
    }
    // another palette choice leaves the pens out
    s.palette = only(&PaletteChoice::grey);
    // The pens are still held in the palette here; without the pen-file choice entry 2 is the
    // fixed colour again.
    BuildPalette(s, pal);
    EXPECT_EQ(pal.entry[2], entryOf(s.palette, 2, 2));
    // more pens than entries 2..254 stop at 254
    s.palette.penFile = true;
    // Entries 2 to 254 have room for 253 pens, so 47 of the 300 must be dropped, and the fixed
    // entry 255 must stay.
    pal.pens.assign(300, rgb(1, 2, 3));
    BuildPalette(s, pal);
    EXPECT_EQ(pal.entry[254], rgb(1, 2, 3));
    EXPECT_EQ(pal.entry[255], entryOf(s.palette, 255, 2));
}

TEST(BuildPalette, DensityDeepensAllButTheFirstEightAndBlack)
{
    PaletteChoice green;
    // The density multiplies a channel's distance from 255. Red 166 is 89 below it, so density 2
    // gives 255 - 178 = 77, and density 0.5 gives 210.5, rounded to 211.
    EXPECT_EQ(entryOf(green, 9, 2), rgb(77, 149, 225));
    EXPECT_EQ(entryOf(green, 16, 2), rgb(23, 0, 0));
    EXPECT_EQ(entryOf(green, 7, 2), rgb(192, 192, 192));
    EXPECT_EQ(entryOf(green, 47, 2), rgb(0, 0, 0));
    EXPECT_EQ(entryOf(green, 9, 0.5), rgb(211, 229, 248));

    struct Row {
        double in, kept;
    };
    // Densities are held between 0.1 and 10, and BuildPalette writes the kept value back into the
    // settings it is given.
    for (Row r : {Row{0.05, 0.1}, Row{12, 10}, Row{-3, 0.1}, Row{1.5, 1.5}}) {
        SCOPED_TRACE(r.in);
        ViewSettings s;
        s.colourDensity = r.in;
        Palette pal;
        BuildPalette(s, pal);
        EXPECT_EQ(s.colourDensity, r.kept);
        EXPECT_EQ(pal.entry[9], entryOf(green, 9, r.kept));
    }
}

// A triangle through the origin on the plane with upward normal (nx, ny, 1), anticlockwise.
std::vector<Vec3> slope(double nx, double ny, Vec3 at = {})
{
    // On this plane z falls by nx for one unit east and by ny for one unit north, so the face
    // looks towards (nx, ny): slope(0, 1) falls to the north and faces north.
    return {at, at + Vec3{1, 0, -nx}, at + Vec3{0, 1, -ny}};
}

// Fixture for the colouring tests: build() fills the store, a test then adjusts the settings, and
// colour() runs the whole chain. It can be run again after a change of settings without a new
// build, as several tests do.
struct Colouring : testing::Test {
    ModelStore store;
    ViewSettings s;
    Palette pal;
    // one triangle per slope; extents over all of them plus `extra` points
    void build(const std::vector<std::vector<Vec3>>& tris, const std::vector<uint8_t>& layers = {})
    {
        std::vector<Vec3> pts;
        std::vector<TestTriangle> t;
        for (size_t i = 0; i < tris.size(); ++i) {
            // Triangles share no points; the indices start at the number of points so far, 0, 3, 6
            // and so on.
            int b = int(pts.size());
            pts.insert(pts.end(), tris[i].begin(), tris[i].end());
            TestTriangle tt{{b, b + 1, b + 2}};
            // `layers` may be shorter than the triangle list; the rest keep the default layer.
            if (i < layers.size()) tt.layer = layers[i];
            t.push_back(tt);
        }
        makeStore(store, pts, t);
    }
    void colour()
    {
        // The order matters: shading reads the finished palette, and the colour it stores is built
        // on the base colours computed just before it.
        BuildPalette(s, pal);
        ComputeBaseColours(store, s);
        ComputeShading(store, s, pal);
    }
    const ViewTriangle& tri(int i) { return store.vTriangles[i]; }
};

TEST_F(Colouring, AspectSectors)
{
    // In the green palette a base is 64 + 15 * (band - 1), so 199 is band 10. Bearings east and
    // west of north mirror each other here, hence the same band for both.
    build({slope(0, 1), slope(0, -1), slope(1, 0), slope(1, 1), slope(-1, 0.1)});
    colour();
    EXPECT_EQ(tri(0).aspectBase, 64);   // facing north: band 1
    EXPECT_EQ(tri(1).aspectBase, 199);  // facing south: band 10
    EXPECT_EQ(tri(2).aspectBase, 139);  // facing east: band 6
    EXPECT_EQ(tri(3).aspectBase, 94);   // north-east: band 3
    EXPECT_EQ(tri(4).aspectBase, 139);  // west like east

    s.palette = only(&PaletteChoice::all);
    colour();
    // a bearing on a border: east 0 goes west of north (sector 12), south's to sector 7
    EXPECT_EQ(tri(0).aspectBase, 229);  // bearing 0: sector 12
    // With all hues the circle has twelve sectors of 30 degrees. Bearing 90 lies on the border of
    // sectors 3 and 4 and takes the later one, 64 + 15 * 3 = 109; bearing 45 is well inside sector
    // 2.
    EXPECT_EQ(tri(2).aspectBase, 109);  // bearing 90: sector 4
    EXPECT_EQ(tri(3).aspectBase, 79);   // bearing 45: sector 2
    EXPECT_EQ(tri(1).aspectBase, 154);  // bearing 180: sector 7

    s.palette = only(&PaletteChoice::grey);
    colour();
    // The grey palette has no hue groups, so the aspect gives the same small number instead of a
    // group's first entry.
    EXPECT_EQ(tri(0).aspectBase, 1);
}

TEST_F(Colouring, LayerAndHeightBases)
{
    std::vector<std::vector<Vec3>> t;
    // The layers sit on both sides of the group borders. A layer from 64 to 243 goes to the start
    // of its group of 15: 243 is 179 past 64, group 11, so 229. Layers 48 to 63 share the grey
    // group at 48, and those outside both ranges get base 0.
    const std::vector<uint8_t> layers = {47, 48, 63, 64, 78, 79, 243, 244};
    for (size_t i = 0; i < layers.size(); ++i) t.push_back(slope(0, 0, {double(i), 0, 0}));
    // Without this raised triangle the model would have no height range to divide into bands. It
    // has no entry in `layers`.
    t.push_back(slope(0, 0, {0, 0, 10}));  // the top of the model
    build(t, layers);
    colour();
    const uint8_t expected[] = {0, 48, 48, 64, 64, 79, 229, 0};
    for (size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(tri(int(i)).layerBase, expected[i]) << int(layers[i]);
    EXPECT_EQ(tri(0).heightBase, 64);
    EXPECT_EQ(tri(8).heightBase, 64 + 15 * 10);  // band 10, not 11
}

TEST_F(Colouring, ShadingByMode)
{
    // horizontal, with the light straight down: shade 0 in every mode
    build({slope(0, 0)}, {100});
    s.ltpitch = -90;
    struct Row {
        const char* name;
        bool DisplaySwitches::*mode;
        int expected;
    };
    // At shade 0 the colour is the base itself. Layer 100 is 36 past 64, group 2, so 64 + 30 = 94;
    // the aspect row reaches the same 94 by its own way, as the base of level ground.
    const Row rows[] = {
        {"aspect", &DisplaySwitches::aspect, 94},
        {"grey", &DisplaySwitches::grey, 48},
        {"layer", &DisplaySwitches::layer, 94},
        {"height", &DisplaySwitches::height, 64},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared before the row's mode is set, so the aspect row can switch it on again; the
        // reset at the end of the loop keeps modes from adding up.
        s.show.aspect = false;
        s.show.*r.mode = true;
        colour();
        EXPECT_EQ(tri(0).colour, r.expected);
        s.show.*r.mode = false;
    }
}

TEST_F(Colouring, ExaggerationDarkensAndTheFarSideIsBlack)
{
    // light shining north, level: a south face is lit, a north face is not
    build({slope(0, -1), slope(0, 1), slope(0, -0.01)});
    // Pitch 0 and bearing 0 make a level light travelling north, so what counts is how far a face
    // leans south.
    s.ltpitch = 0;
    s.ltbear = 0;
    colour();
    int lit = tri(0).colour;
    EXPECT_GT(lit, tri(0).aspectBase);
    EXPECT_EQ(tri(1).colour, 0);
    EXPECT_EQ(tri(2).colour, tri(2).aspectBase + 14);  // barely facing the light: darkest

    // The light now comes down steeply towards the south-east. The cosine between the south face
    // and the light is about 0.36; with the slope doubled it drops to about 0.07, so the shade
    // gets darker.
    s.ltpitch = -60;
    s.ltbear = 135;
    colour();
    int one = tri(0).colour;
    s.camera.exag = 2;
    colour();
    EXPECT_GT(tri(0).colour, one);
    // Exaggeration steepens the face but does not turn it, so the band stays 10.
    EXPECT_EQ(tri(0).aspectBase, 199);
}

TEST_F(Colouring, LayerModeKeepsFixedLayersUnshaded)
{
    // Three level triangles for the light from above, and one tilted slightly south for the level
    // light further down. Layers 47 and 244 lie outside the shaded groups and come out as their
    // own number, not as their base of 0.
    build({slope(0, 0), slope(0, 0), slope(0, 0), slope(0, -0.01)}, {47, 48, 244, 48});
    s.show.aspect = false;
    s.show.layer = true;
    s.ltpitch = -90;
    colour();
    EXPECT_EQ(tri(0).colour, 47);
    EXPECT_EQ(tri(1).colour, 48);
    EXPECT_EQ(tri(2).colour, 244);
    s.ltpitch = 0;
    s.ltbear = 0;
    colour();
    EXPECT_EQ(tri(3).colour, 48 + 15);  // sixteen steps in layer mode
}

TEST_F(Colouring, GreyPaletteNearlyEdgeOnFallsOnFixedEntries)
{
    // The cosine to the level light is about 0.05, some 95 percent along the 192 shades: 64 + 182
    // = 246, past the last visible grey at 243. The range below allows for that overlap with the
    // fixed colours.
    build({slope(0, -0.05)});
    s.palette = only(&PaletteChoice::grey);
    s.ltpitch = 0;
    s.ltbear = 0;
    colour();
    EXPECT_GE(tri(0).colour, 244);
    EXPECT_LE(tri(0).colour, 254);
}

TEST_F(Colouring, ZeroAreaTrianglesAreBlackAndReportedOnce)
{
    // Three points on a line, three equal points, and a sound triangle that must not be reported.
    build({{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, slope(0, 0)});
    setMessageEcho(false);
    // Messages recorded by earlier tests would spoil the count below.
    clearRecordedMessages();
    colour();
    EXPECT_EQ(tri(0).colour, 0);
    EXPECT_EQ(tri(1).colour, 0);
    // Two bad triangles give a single message, not one apiece; the assertion also guards the
    // indexing that follows.
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].title, "Scenor: Info");
    EXPECT_EQ(recordedMessages()[0].text, "Warning: zero area triangle [2]");
    // Triangles without area do not stop the run: the shading still counts as computed.
    EXPECT_TRUE(store.shadingComputed);
}

}  // namespace
