/*
 * Renders a small generated terrain model through the viewer's batch entry point and judges it by
 * exit status, written files and recorded messages. A helper makes the model once per process, and
 * another turns a list of words into the argument array, so the tests read like command lines.
 * Output names carry the process id, which keeps tests running side by side off each other's
 * files. The last test goes round the batch entry point and loads a text model into a store whose
 * colouring hooks were installed first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "tools/terrain_gen.h"
#include "viewer/batch_render.h"

namespace {

// ctest runs each test as its own process, side by side: each gets its own files
std::string dir() { return std::string(testing::TempDir()) + "render_" + std::to_string(getpid()) + "_"; }

// A small generated binary model, written once.
const std::string& smallModel()
{
    // The lambda runs on the first call only; later calls in the process get the same path. A
    // failed build is recorded without leaving the function, because it has to return a path.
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

// The words are taken by value because the argument array points into them: they must be writable
// and live until the call returns. No program name goes in front, so the model is the first
// argument.
int render(std::vector<std::string> words)
{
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
    // The indexed sizes are headers, palette and one byte per pixel: 14 + 40 + 1024 + 3072 = 4150
    // for the BMP and 32 + 768 + 3072 = 3872 for the raster files. The name b.img does not tell
    // the format, so --format does, while c.ras goes by its ending. PNG data is compressed, so its
    // size is not fixed.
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
        // Width 71 is rounded down to 64, so the bytes must equal those of the picture asked for
        // at 64. A view drawn 71 wide and then cut would differ.
        ASSERT_EQ(render({model, "--out", wide, "--size", "71x40", "--set", "edge=1"}), 0);
        ASSERT_EQ(render({model, "--out", exact, "--size", "64x40", "--set", "edge=1"}), 0);
        std::vector<char> a = bytes(wide), b = bytes(exact);
        // Two files that could not be read would both be empty and compare equal.
        ASSERT_FALSE(b.empty());
        EXPECT_TRUE(a == b);
    }
}

TEST(RenderBatch, FailuresAreReportedWithStatus2)
{
    setMessageEcho(false);
    const std::string model = smallModel(), out = dir() + "bad.bmp";
    // Each row has one thing wrong, among them a missing value, an unknown key, sizes out of
    // range, and a directory given as the view file.
    const std::vector<std::vector<std::string>> rows = {
        {model},
        {model, "--out"},
        {model, "--out", out, "--set", "nokey=1"},
        {model, "--out", out, "--set", "bear"},
        {model, "--out", out, "--size", "0x10"},
        {model, "--out", out, "--size", "100000x10"},
        {model, "--out", out, "--format", "gif"},
        {model, "--out", out, "--view", dir() + "missing.uv1"},
        {model, "--out", out, "--view", testing::TempDir()},
        {model, "--out", out, "--bogus"},
        {dir() + "missing.ut1", "--out", out},
    };
    for (const auto& words : rows) {
        std::string line;
        for (auto& w : words) line += w + " ";
        SCOPED_TRACE(line);
        // Cleared for every row, so a message left by an earlier one cannot pass for this row's.
        clearRecordedMessages();
        EXPECT_EQ(render(words), 2);
        EXPECT_FALSE(recordedMessages().empty());
    }
}

}  // namespace

namespace {

TEST(ColouringHooks, TextModelLoadColoursItsTriangles)
{
    setMessageEcho(false);
    TerrainRequest terrain;
    terrain.columns = 8;
    terrain.rows = 6;
    TerrainGrid grid;
    std::string error, path = dir() + "hill.cm1";
    ASSERT_TRUE(makeTerrain(terrain, grid, error) && writeCmModel(grid, path, error)) << error;
    ModelStore store;
    ViewSettings s;
    // The hooks have to be in place before the load, since they do their colouring during it.
    InstallColouringHooks(store.hooks);
    ASSERT_TRUE(LoadModel(store, s, path));
    // Without triangles the counts below would agree at zero and show nothing.
    ASSERT_GT(store.nViewTriangles, 0);
    int based = 0, lit = 0;
    for (int i = 0; i < store.nViewTriangles; ++i) {
        based += store.vTriangles[i].aspectBase >= 49;  // set by the base-colour hook
        lit += store.vTriangles[i].colour != 0;        // by the shading hook (steep faces away stay 0)
    }
    EXPECT_EQ(based, store.nViewTriangles);
    EXPECT_GT(lit, store.nViewTriangles / 2);
    EXPECT_TRUE(store.shadingComputed);
}

}  // namespace
