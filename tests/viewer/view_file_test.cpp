// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/common/scratch.h"
#include "tests/engine/engine_fixture.h"
#include "viewer/view_file.h"

namespace {

// Checks how view settings travel as text: the exact bytes writeViewFile produces, what
// readViewFile and applyViewFileLine accept, and what applyDisplayDefaults resets. The view file
// tests share a fixture whose target ties settings, two image names and a pair of offsets
// together. Eye coordinates are held without those offsets but written with them. Tests that need
// a file put it in the scratch folder and close it before reading; the others hand single lines
// straight to applyViewFileLine.
std::string tempPath(const char* name)
{
    return testScratchFolder() + "/view_" + name;
}

std::string readAll(const std::string& path)
{
    // Binary, so line ends reach the exact comparison untranslated.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void writeText(const std::string& path, const std::string& text)
{
    // The stream flushes and closes when it leaves scope, so the file is complete before a reader
    // opens it.
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// The target works on s, logo and bitmap themselves, so tests look there for what was read. It is
// declared last because members are initialised in order and it needs the other three.
struct ViewFile : testing::Test {
    ViewSettings s;
    std::string logo = "logo.bmp", bitmap = "hill.bmp";
    ViewFileTarget target{s, logo, bitmap, 1000, 2000};
};

TEST_F(ViewFile, WrittenLinesAreExact)
{
    s.show = DisplaySwitches{};
    s.camera.eyeX = 0.5;
    s.camera.eyeY = -1;
    s.camera.eyeZ = 55.25;
    s.camera.bear = 45;
    s.camera.pitch = -20;
    s.flightFile = "hill.hf1";
    std::string path = tempPath("written.uv1");
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    writeViewFile(f, target);
    fclose(f);
    // Eye x and y gain the offsets: 0.5 + 1000 gives 1000.5000 and -1 + 2000 gives 1999.0000,
    // while z stays 55.2500. Keys the test never sets, such as focal, show the defaults, so
    // changing a default changes this text too.
    EXPECT_EQ(readAll(path), "shade 1\naspect 1\nheight 0\nlayer  0\ngrey   0\nedge   0\ncont   0\nfurniture 1\n"
                             "ridge  0\nstream 0\nflow   0\nbreak  0\ngrid   1\nexag   1.0000\neyeX   1000.5000\n"
                             "eyeY   1999.0000\neyeZ   55.2500\nbear   45.0000\npitch  -20.0000\n"
                             "aboveGround  5.0000\nfarPlane     0.0000\nltbear  135.0000\nltpitch -60.0000\n"
                             "focal   0.4000\ncspace  1.0000\ngspace  10.0000\ndriveSpeed  10.0000\n"
                             "bTravel     0.0000\ndriveView   0.0000\nsunRaster  0\nbmpFormat  1\n"
                             "logoFile   logo.bmp\nbitMapFile hill.bmp\nflightFileName hill.hf1\n");
}

// A saved view used to lose shading, furniture and the flight file: the writer's spellings of
// those keys were not the reader's.
TEST_F(ViewFile, RoundTripRestoresEverythingItWrote)
{
    // The switches get the opposite of their defaults, so a key the reader failed to recognise
    // would leave the default in place and show up below.
    s.show.Shade = false;
    s.show.Furniture = false;
    s.show.cont = s.show.ridge = s.show.brk = true;
    s.show.aspect = false;
    s.show.height = true;
    // In order: eyeX, eyeY, eyeZ, bear, pitch, focal, exag, farPlane.
    s.camera = {12.5, -7.25, 99, 123.5, -33, 0.35, 1.5, 800};
    s.ltbear = 200;
    s.aboveGround = 3;
    s.gspace = 25;
    s.flightFile = "ground.hfm";
    s.sunRaster = true;
    std::string path = tempPath("round.uv1");
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    writeViewFile(f, target);
    fclose(f);

    // Read into fresh settings and empty names, so nothing can match merely by being left over.
    // The offsets must equal the writer's: -7.25 is written as 1992.7500 and comes back as -7.25.
    ViewSettings back;
    std::string l, b;
    ViewFileTarget t{back, l, b, 1000, 2000};
    ASSERT_TRUE(readViewFile(path, t));
    EXPECT_EQ(back.show.Shade, false);
    EXPECT_EQ(back.show.Furniture, false);
    EXPECT_EQ(back.flightFile, "ground.hfm");
    EXPECT_TRUE(back.show.cont && back.show.ridge && back.show.brk && back.show.height);
    EXPECT_FALSE(back.show.aspect);
    EXPECT_DOUBLE_EQ(back.camera.eyeX, 12.5);
    EXPECT_DOUBLE_EQ(back.camera.eyeY, -7.25);
    EXPECT_DOUBLE_EQ(back.camera.bear, 123.5);
    EXPECT_DOUBLE_EQ(back.camera.pitch, -33);
    EXPECT_DOUBLE_EQ(back.camera.focal, 0.35);
    EXPECT_DOUBLE_EQ(back.camera.exag, 1.5);
    EXPECT_DOUBLE_EQ(back.camera.farPlane, 800);
    EXPECT_DOUBLE_EQ(back.ltbear, 200);
    EXPECT_DOUBLE_EQ(back.gspace, 25);
    EXPECT_TRUE(back.sunRaster);
    EXPECT_EQ(l, "logo.bmp");
    EXPECT_EQ(b, "hill.bmp");
}

TEST_F(ViewFile, LinesAsTheReaderTakesThem)
{
    struct Row {
        const char* line;
        bool taken;
    };
    // A line is taken when its first word is a known key and a value follows, even one that is no
    // number: "grid x" counts as 0 and switches the grid off. Both spellings of shade are keys,
    // but EXAG is not.
    const Row rows[] = {
        {"eyeX 1000.5", true}, {"Shade 0", true}, {"shade 0", true}, {"bear", false},
        {"unknown 5", false},  {"exag 2.5abc", true}, {"grid x", true}, {"EXAG 3", false},
        {"   ltpitch\t-45  trailing words", true},
    };
    // The rows act on the same settings one after another, so the checks below see their combined
    // result.
    for (const Row& r : rows) EXPECT_EQ(applyViewFileLine(r.line, target), r.taken) << r.line;
    EXPECT_DOUBLE_EQ(s.camera.eyeX, 0.5);  // less the offset
    EXPECT_FALSE(s.show.Shade);
    EXPECT_DOUBLE_EQ(s.camera.exag, 2.5);
    EXPECT_FALSE(s.show.grid);
    EXPECT_DOUBLE_EQ(s.ltpitch, -45);
    EXPECT_DOUBLE_EQ(s.camera.bear, 0);
}

// Reals convert as far as they are decimal digits, 0 when there are none.
TEST_F(ViewFile, RealValuesAreDecimalOnly)
{
    struct Row {
        const char* value;
        double want;
    };
    // Conversion stops at the first character that does not fit: "12,5" gives 12, "1e" drops its
    // unfinished exponent, and "0x10" ends after the 0. Values too large for a double give 0, not
    // infinity.
    const Row rows[] = {
        {"2.5abc", 2.5}, {"-.5", -0.5}, {"+3", 3},   {"1e2", 100}, {"1e", 1},    {"7E-1x", 0.7},
        {".", 0},        {"-", 0},      {"nan", 0},  {"inf", 0},   {"-inf", 0},  {"infinity", 0},
        {"0x10", 0},     {"0x1p4", 0},  {"abc", 0},  {"12,5", 12},  {"1e999", 0}, {"-1e999", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        // Reset for each row to a value no row expects, so a 0 must come from the line itself.
        s.camera.focal = s.camera.eyeX = -99;
        ASSERT_TRUE(applyViewFileLine((std::string("focal ") + r.value).c_str(), target));
        EXPECT_EQ(s.camera.focal, r.want);
        ASSERT_TRUE(applyViewFileLine((std::string("eyeX ") + r.value).c_str(), target));
        // The offset comes off after conversion, so text without digits gives -1000 here, not 0.
        EXPECT_EQ(s.camera.eyeX, r.want - 1000);
    }
}

// Lines used to be cut at 79 characters and their tails read as lines of their own.
TEST_F(ViewFile, LongLinesReadWholeAndMissingFilesChangeNothing)
{
    std::string path = tempPath("long.uv1");
    // Cutting after 79 characters would leave "bear 45" as a line of its own and turn the camera.
    // "Shade" without a value must leave the switch on.
    writeText(path, std::string(79, 'a') + "bear 45\nShade\nfocal 0.5\n");
    ASSERT_TRUE(readViewFile(path, target));
    EXPECT_DOUBLE_EQ(s.camera.bear, 0);  // the whole line's first word is no key
    EXPECT_TRUE(s.show.Shade);
    EXPECT_DOUBLE_EQ(s.camera.focal, 0.5);

    ViewSettings before = s;
    EXPECT_FALSE(readViewFile(tempPath("no-such.uv1"), target));
    EXPECT_EQ(s.camera.focal, before.camera.focal);
    EXPECT_FALSE(readViewFile(testScratchFolder(), target));  // opens, but cannot be read
    EXPECT_EQ(s.camera.focal, before.camera.focal);
}

TEST(ViewDefaults, DisplayThenViewDefaults)
{
    ModelStore store;
    // One triangle with y from -20 to 20; the default eye checked below stands at its southern
    // limit.
    makeStore(store, {{-50, -20, 10}, {50, -20, 10}, {0, 20, 30}}, {{{0, 1, 2}}});
    // Set beforehand so the last check can show that applying the defaults clears both flags in
    // the store as well.
    store.shadingComputed = store.baseColoursComputed = true;
    ViewSettings s;
    s.show.aspect = true;
    s.show.cont = true;
    s.palette.grey = true;
    s.pens.grid = 0x123456;
    s.camera.exag = 3;
    s.camera.bear = 77;
    applyDisplayDefaults(s, store);
    EXPECT_TRUE(s.show.layer);
    EXPECT_FALSE(s.show.aspect);
    EXPECT_FALSE(s.show.cont);
    EXPECT_TRUE(s.show.Shade && s.show.grid);
    EXPECT_TRUE(s.defaultViewOnLoad);
    EXPECT_TRUE(s.bmpFormat);
    EXPECT_EQ(s.pens.grid, 0x008B00u);
    EXPECT_TRUE(s.palette.green);
    EXPECT_FALSE(s.palette.grey);
    EXPECT_EQ(s.camera.exag, 1);
    EXPECT_EQ(s.camera.bear, 0);
    EXPECT_DOUBLE_EQ(s.camera.eyeY, -20);  // the default view of the model
    EXPECT_FALSE(store.shadingComputed || store.baseColoursComputed);
}

}  // namespace
