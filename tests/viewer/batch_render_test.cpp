// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "tests/common/scratch.h"
#include "tools/terrain_gen.h"
#include "viewer/batch_render.h"

namespace {

// the process's own folder: the model written once serves every test of the process
std::string dir() { return testScratchFolder() + "/render_"; }

// A small generated binary model, written once.
const std::string& smallModel()
{
    // The static's initialiser runs at the first call only, and later calls return the stored
    // path. A failure is recorded with ADD_FAILURE because ASSERT needs a function returning void;
    // the path is still returned, and the render that uses it then fails too.
    static std::string path = [] {
        TerrainRequest terrain;
        terrain.columns = 12;
        terrain.rows = 10;
        TerrainGrid grid;
        std::string error;
        std::string p = dir() + "hill.ut1";
        if (!makeTerrain(terrain, grid, error) || !writeBinaryPair(grid, terrain, p, error)) ADD_FAILURE() << error;
        return p;
    }();
    return path;
}

int render(std::vector<std::string> words)
{
    // The pointers refer to the buffers of words, which was taken by value and lives until the
    // batch run returns. No program name is put in front: the first argument is already the first
    // real word, usually the model.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return runRenderBatch(int(argv.size()), argv.data());
}

TEST(RenderBatch, WritesEachFormat)
{
    setMessageEcho(false);
    const std::string model = smallModel();
    struct Row {
        std::vector<std::string> extra;
        std::string out;
        uintmax_t size;  // 0: only exists
    };
    // Sizes are header, colour table and one byte per pixel. For the BMP that is 14 + 40 + 256 x 4
    // + 3072 = 4150 bytes, for the ras files 32 + 256 x 3 + 3072 = 3872. The second row names its
    // format because .img says nothing about it; the others leave the choice to the file's
    // extension.
    const Row rows[] = {
        {{"--size", "67x48"}, "a.bmp", 14 + 40 + 1024 + 64 * 48},  // width rounded down to 64
        {{"--size", "64x48", "--format", "ras"}, "b.img", 32 + 768 + 64 * 48},
        {{"--size", "64x48"}, "c.ras", 32 + 768 + 64 * 48},
        {{"--size", "40x30", "--set", "bear=370", "--set", "cont=1", "--set", "edge=1", "--dpi", "50"}, "d.png", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.out);
        std::string out = dir() + r.out;
        std::vector<std::string> words = {model, "--out", out};
        words.insert(words.end(), r.extra.begin(), r.extra.end());
        ASSERT_EQ(render(words), 0);
        ASSERT_TRUE(std::filesystem::exists(out));
        // The PNG's length depends on compression, so for it the file's existence is all that can
        // be checked.
        if (r.size) {
            EXPECT_EQ(std::filesystem::file_size(out), r.size);
        }
    }
}

// The indexed files show the whole view drawn at the rounded width, not a cut-off wider picture.
TEST(RenderBatch, IndexedFilesAreDrawnAtTheRoundedWidth)
{
    setMessageEcho(false);
    const std::string model = smallModel();
    auto bytes = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    for (const char* ext : {"bmp", "ras"}) {
        SCOPED_TRACE(ext);
        std::string wide = dir() + "wide." + ext, exact = dir() + "exact." + ext;
        // 71 is rounded down to 64, the width the second render asks for directly. Were the view
        // drawn 71 wide and then cut, its right part would be missing and the bytes would differ.
        ASSERT_EQ(render({model, "--out", wide, "--size", "71x40", "--set", "edge=1"}), 0);
        ASSERT_EQ(render({model, "--out", exact, "--size", "64x40", "--set", "edge=1"}), 0);
        std::vector<char> a = bytes(wide), b = bytes(exact);
        // Two unreadable files would both come back empty and compare equal, so one of them is
        // checked first.
        ASSERT_FALSE(b.empty());
        EXPECT_TRUE(a == b);
    }
}

TEST(RenderBatch, FailuresAreReportedWithStatus2)
{
    setMessageEcho(false);
    const std::string model = smallModel(), out = dir() + "bad.bmp";
    // Each row breaks one thing in an otherwise usable command line: no output, an option without
    // its value, an unknown or incomplete setting, a size outside the range, an unknown format or
    // option, and files that are missing or are a folder.
    const std::vector<std::vector<std::string>> rows = {
        {model},
        {model, "--out"},
        {model, "--out", out, "--set", "nokey=1"},
        {model, "--out", out, "--set", "bear"},
        {model, "--out", out, "--size", "0x10"},
        {model, "--out", out, "--size", "100000x10"},
        {model, "--out", out, "--format", "gif"},
        {model, "--out", out, "--view", dir() + "missing.uv1"},
        {model, "--out", out, "--view", testScratchFolder()},
        {model, "--out", out, "--bogus"},
        {dir() + "missing.ut1", "--out", out},
    };
    for (const auto& words : rows) {
        std::string line;
        for (auto& w : words) line += w + " ";
        SCOPED_TRACE(line);
        // Recorded messages pile up across runs. Without this, the message of one row would
        // satisfy the check of the next.
        clearRecordedMessages();
        EXPECT_EQ(render(words), 2);
        EXPECT_FALSE(recordedMessages().empty());
    }
}

}  // namespace

namespace {

TEST(LoadColours, TextModelLoadColoursItsTriangles)
{
    setMessageEcho(false);
    TerrainRequest terrain;
    terrain.columns = 8;
    terrain.rows = 6;
    TerrainGrid grid;
    std::string error, path = dir() + "hill.cm1";
    // The && matters: the grid is written only when makeTerrain has filled it, and either failure
    // leaves its text in error.
    ASSERT_TRUE(makeTerrain(terrain, grid, error) && writeCmModel(grid, path, error)) << error;
    ModelStore store;
    ViewSettings s;
    ASSERT_TRUE(LoadModel(store, {s, nullptr, nullptr, true}, path));
    // With no triangles the comparison of based with the count would hold as 0 == 0 and prove
    // nothing.
    ASSERT_GT(store.nViewTriangles, 0);
    int based = 0, lit = 0;
    for (int i = 0; i < store.nViewTriangles; ++i) {
        based += store.vTriangles[i].aspectBase >= 49;  // set by the base colours
        lit += store.vTriangles[i].colour != 0;        // by the shading (steep faces away stay 0)
    }
    // Base colours must reach each triangle, while shading may leave some at 0. That is why this
    // is an equality and the next line asks only for more than half.
    EXPECT_EQ(based, store.nViewTriangles);
    EXPECT_GT(lit, store.nViewTriangles / 2);
    EXPECT_TRUE(store.shadingComputed);
}

}  // namespace

namespace {

std::vector<char> fileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector and no error, so callers test for
    // emptiness before they compare.
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// render opens the file.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The picture of one render with the model, a size and `extra`; empty when the render failed.
std::vector<char> picture(const std::string& name, std::vector<std::string> extra)
{
    // The name picks the output file, so each picture in a test has its own and a stale one is not
    // mistaken for the new.
    std::string out = dir() + name + ".bmp";
    std::vector<std::string> words = {smallModel(), "--out", out, "--size", "64x48"};
    words.insert(words.end(), extra.begin(), extra.end());
    // Two failed renders would look equal. Tests therefore assert that their reference picture is
    // not empty before comparing others with it.
    if (render(words) != 0) return {};
    return fileBytes(out);
}

// The window's picture is reproduced from its metres per pixel, whatever the screen's resolution.
TEST(RenderBatch, MetresPerPixelGiveThePixelSize)
{
    setMessageEcho(false);
    char mpp96[64], mpp50[64], mixed[80];
    // An inch is 25.4e-3 m, so 96 dots per inch make about 0.0002646 m per pixel. Seventeen
    // significant digits bring a double back unchanged from text, without which the picture could
    // differ by a rounding step.
    snprintf(mpp96, sizeof mpp96, "%.17g,%.17g", 25.4e-3 / 96, 25.4e-3 / 96);
    snprintf(mpp50, sizeof mpp50, "%.17g,%.17g", 25.4e-3 / 50, 25.4e-3 / 50);
    snprintf(mixed, sizeof mixed, "%.17g,%.17g", 25.4e-3 / 96, 25.4e-3 / 50);
    // Rendered without any pixel size; being equal to the 96 dpi picture below shows what the
    // default is.
    std::vector<char> plain = picture("plain", {"--set", "edge=1"});
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(picture("mpp96", {"--set", "edge=1", "--mpp", mpp96}) == plain);
    std::vector<char> dpi50 = picture("dpi50", {"--set", "edge=1", "--dpi", "50"});
    EXPECT_FALSE(dpi50 == plain);
    EXPECT_TRUE(picture("mpp50", {"--set", "edge=1", "--mpp", mpp50}) == dpi50);
    // Takes 96 dpi across and 50 down. It must match neither even picture, which it would if one
    // of the two numbers were used for both directions.
    std::vector<char> uneven = picture("mixed", {"--set", "edge=1", "--mpp", mixed});
    EXPECT_FALSE(uneven.empty() || uneven == plain || uneven == dpi50);
}

// Defaults, the model, the parameter file, the view file, then each --set.
TEST(RenderBatch, ParameterFileAppliesBeforeTheViewAndTheSets)
{
    setMessageEcho(false);
    const std::string params = dir() + "lines.uh1", grey = dir() + "grey.uh1", pens = dir() + "pens.uh1",
                      view = dir() + "nocont.uv1";
    const std::string head = "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n", tail = "</orvel_scenor_parameter>\n";
    // Switches on the same two settings as the picture called both, once in lower and once in
    // upper case, so that equality also proves the case does not matter.
    writeFile(params, head + "  <draw contours=\"true\" edges=\"TRUE\" />\n" + tail);
    writeFile(grey, head + "  <palette grey=\"true\" green=\"false\" />\n" + tail);
    writeFile(pens, head + "  <systempens contour=\"255,255,0\" />\n" + tail);
    // The view file turns contours off and says nothing about edges, so edges set by the parameter
    // file must survive it.
    writeFile(view, "cont 0\n");

    std::vector<char> both = picture("both", {"--set", "cont=1", "--set", "edge=1"});
    std::vector<char> edges = picture("edges", {"--set", "edge=1"});
    ASSERT_FALSE(both.empty() || edges.empty());
    // The checks below tell the winner of cont by which of these two pictures appears, so the two
    // have to differ.
    ASSERT_FALSE(both == edges);
    EXPECT_TRUE(picture("params", {"--params", params}) == both);
    // The set stands before --params on the command line and still wins: the order of application
    // follows the kind of option, not its place among the words.
    EXPECT_TRUE(picture("params-set", {"--set", "cont=0", "--params", params}) == edges);  // the set comes last
    EXPECT_TRUE(picture("params-view", {"--view", view, "--params", params}) == edges);    // the view after the file
    EXPECT_FALSE(picture("grey", {"--params", grey}) == picture("green", {}));
    EXPECT_FALSE(picture("pens", {"--params", pens, "--set", "cont=1"}) == picture("cont", {"--set", "cont=1"}));
}

// Numbers used to overflow while read (4294967304 read as 8); every one is now read whole.
TEST(RenderBatch, BadNumbersAndOptionsAreRefused)
{
    setMessageEcho(false);
    // Model and output are good in all the rows, so a refusal can come only from the option under
    // test.
    const std::string model = smallModel(), out = dir() + "refused.bmp", notParams = dir() + "not.uh1";
    writeFile(notParams, "<?xml version=\"1.0\" ?>\n<other />\n");
    struct Row {
        std::vector<std::string> words;
        const char* message;  // the start of the recorded text
    };
    // Several numbers are chosen to look valid once cut to 32 bits: 4294967896 is 2 to the 32nd
    // plus 600, and 4294967297 would become 1, a fair count for --time and a fair value for cont.
    const Row rows[] = {
        {{"--size", "4294967304x600"}, "--render: --size 4294967304x600: expected WIDTHxHEIGHT"},
        {{"--size", "8x4294967896"}, "--render: --size"},
        {{"--size", "99999999999999999999999x8"}, "--render: --size"},
        {{"--size", "-8x600"}, "--render: --size"},
        {{"--size", "+8x600"}, "--render: --size"},
        {{"--size", " 8x600"}, "--render: --size"},
        {{"--size", "8x600x"}, "--render: --size"},
        {{"--size", "8X600"}, "--render: --size"},
        {{"--size", "8x"}, "--render: --size"},
        {{"--size", "16385x8"}, "--render: --size"},
        {{"--dpi", "1e999"}, "--render: --dpi 1e999: expected a number from 1 to 100000"},
        {{"--dpi", "nan"}, "--render: --dpi"},
        {{"--dpi", "inf"}, "--render: --dpi"},
        {{"--dpi", "0x60"}, "--render: --dpi"},
        {{"--dpi", "96abc"}, "--render: --dpi"},
        {{"--dpi", "0.5"}, "--render: --dpi"},
        {{"--dpi", ""}, "--render: --dpi"},
        {{"--mpp", "0.001"}, "--render: --mpp 0.001: expected X,Y metres per pixel"},
        {{"--mpp", "0.001,0"}, "--render: --mpp"},
        {{"--mpp", "0.001,-0.001"}, "--render: --mpp"},
        {{"--mpp", "0.001,0.001,0.001"}, "--render: --mpp"},
        {{"--mpp", "nan,0.001"}, "--render: --mpp"},
        {{"--mpp", "1e999,0.001"}, "--render: --mpp"},
        {{"--mpp", "0.001;0.001"}, "--render: --mpp"},
        {{"--mpp", "0.001,0.001", "--dpi", "96"}, "--render: --dpi and --mpp both give the pixel size"},
        {{"--time", "4294967297"}, "--render: --time 4294967297: expected a count from 1 to 100000"},
        {{"--time", "0"}, "--render: --time"},
        {{"--time", "1.5"}, "--render: --time"},
        {{"--time", "-1"}, "--render: --time"},
        {{"--set", "bear=abc"}, "--render: --set bear=abc: expected KEY=VALUE"},
        {{"--set", "bear=1e999"}, "--render: --set"},
        {{"--set", "bear=45x"}, "--render: --set"},
        {{"--set", "bear=0x10"}, "--render: --set"},
        {{"--set", "cont=2"}, "--render: --set"},
        {{"--set", "cont=yes"}, "--render: --set"},
        {{"--set", "cont=4294967297"}, "--render: --set"},
        {{"--set", "bitMapFile=a b.bmp"}, "--render: --set"},
        {{"--params", dir() + "missing.uh1"}, ""},
        {{"--params", notParams}, "--render: --params"},
        {{"--params"}, "--render: --params needs a parameter file"},
        {{"--mpp"}, "--render: --mpp needs X,Y"},
    };
    for (const Row& r : rows) {
        std::vector<std::string> words = {model, "--out", out};
        words.insert(words.end(), r.words.begin(), r.words.end());
        std::string line;
        for (auto& w : r.words) line += w + " ";
        SCOPED_TRACE(line);
        clearRecordedMessages();
        EXPECT_EQ(render(words), 2);
        // An ASSERT, because the next line reads the first message and there must be one.
        ASSERT_FALSE(recordedMessages().empty());
        // rfind with position 0 tries only the start of the text, so a result of 0 means the
        // message begins with the expected words. The full text is shown on failure.
        EXPECT_EQ(recordedMessages()[0].text.rfind(r.message, 0), 0u) << recordedMessages()[0].text;
    }
    // the good forms of the same options
    clearRecordedMessages();
    // Leading zeros and exponents are allowed: the size is read as 8 x 6, the resolution as 100
    // and the bearing as -15.
    EXPECT_EQ(render({model, "--out", out, "--size", "08x006", "--dpi", "1e2", "--time", "1", "--set", "bear=-1.5e1",
                      "--set", "cont=0", "--set", "bitMapFile=x.bmp"}),
              0);
    for (const RecordedMessage& m : recordedMessages()) EXPECT_NE(m.kind, MsgKind::Error) << m.text;
}

}  // namespace

namespace {

// A tent of four faces, 16 m across and 10 m high, its reference point at its foot's centre.
std::string writeTent()
{
    const std::string path = dir() + "tent.ut1";
    // Point 3 is the top and points 4 to 7 are the foot's corners. The faces refer to none of the
    // first three, which just hold their places ahead of the model's own points.
    const PointRecord pts[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
    // The points go into a .up1 file beside the .ut1 with the triangles, both as raw records in
    // the machine's own layout. The two must share a base name, since only the .ut1 is named in
    // the parameter file.
    std::ofstream(dir() + "tent.up1", std::ios::binary).write(reinterpret_cast<const char*>(pts), sizeof pts);
    std::ofstream tri(path, std::ios::binary);
    // Each face lists its corners counter-clockwise as seen from outside. For the first, the
    // southern one, the cross product of its sides gives (0, -160, 128), pointing south and up.
    const int faces[4][3] = {{4, 5, 3}, {5, 6, 3}, {6, 7, 3}, {7, 4, 3}};
    for (const auto& f : faces) {
        // Value-initialised, so the fields not set below are written as zeros and not as leftover
        // memory.
        TriangleRecord r{};
        for (int k = 0; k < 3; ++k) {
            r.neighbour[k] = -1;
            r.vertex[k] = f[k];
        }
        r.flags = 1;
        tri.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // The triangle stream closes as the function returns, so the caller gets a path to a complete
    // file.
    return path;
}

std::string tentParameters(const std::string& tent, bool furnitureOn)
{
    // Both versions place the same tent and differ only in the draw switch, so a difference
    // between their pictures comes from that switch alone.
    return std::string("<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n") + "  <draw furniture=\"" +
           (furnitureOn ? "true" : "false") + "\" />\n  <furniture number=\"1\" >\n" +
           "  <place number=\"0\" east=\"2345027.5\" north=\"6789022.5\" level=\"185\" />\n" +
           "  <text number=\"0\" name=\"tent\" terrainfile=\"" + tent + "\" flightfile=\"none\" />\n" +
           "  </furniture>\n</orvel_scenor_parameter>\n";
}

TEST(RenderBatch, ParameterFilePlacesItsFurniture)
{
    setMessageEcho(false);
    clearRecordedMessages();
    const std::string tent = writeTent(), on = dir() + "tent_on.uh1", off = dir() + "tent_off.uh1",
                      absent = dir() + "tent_absent.uh1";
    writeFile(on, tentParameters(tent, true));
    writeFile(off, tentParameters(tent, false));
    writeFile(absent, tentParameters(dir() + "absent.ut1", true));
    // from the south, above the tent and looking down on it
    const std::vector<std::string> eye = {"--set", "eyeX=2345027.5", "--set", "eyeY=6788950", "--set", "eyeZ=240",
                                          "--set", "pitch=-35", "--set", "bear=0"};
    // Appends the same eye position to each render, so the pictures can be compared byte by byte.
    auto with = [&](std::vector<std::string> words) {
        words.insert(words.end(), eye.begin(), eye.end());
        return words;
    };
    // Gathers the errors of all the renders since the messages were cleared at the start, leaving
    // out other kinds.
    auto errors = [] {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : recordedMessages())
            if (m.kind == MsgKind::Error) texts.push_back(m.text);
        return texts;
    };
    const std::vector<char> plain = picture("no-tent", with({}));
    // The eye is 72.5 m south of the tent and 55 m above its foot at level 185. The foot's centre
    // lies about 37 degrees below the horizon and the top, at 195, about 32, so a pitch of -35
    // looks between them.
    const std::vector<char> withTent = picture("tent", with({"--params", on}));
    ASSERT_FALSE(plain.empty() || withTent.empty());
    EXPECT_FALSE(withTent == plain);
    EXPECT_TRUE(picture("tent-off", with({"--params", off})) == plain);
    EXPECT_TRUE(errors().empty());
    // a missing object file is reported and the rest drawn
    EXPECT_TRUE(picture("tent-absent", with({"--params", absent})) == plain);
    // Still one error after four renders, and it names the .up1 file, although the parameter file
    // gives the .ut1. The picture was nevertheless written, so a missing object does not fail the
    // run.
    EXPECT_EQ(errors(), std::vector<std::string>{dir() + "absent.up1: No such file or directory"});
}

}  // namespace
