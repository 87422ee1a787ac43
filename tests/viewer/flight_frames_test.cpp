// SPDX-License-Identifier: GPL-3.0-or-later
// scenorw --render MODEL --flight F --frames DIR [--fps N]: the flight as numbered pictures.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/viewer/viewer_fixture.h"
#include "tools/terrain_gen.h"
#include "viewer/batch_render.h"

namespace {

// Renders a small generated terrain along a three-point flight by calling runRenderBatch() in the
// test's own process, then judges the numbered pictures by their count and by byte comparison with
// still pictures taken from the same eye position. The fixture writes the model and the flight
// file, render() turns a list of words into the argument array, and bytes() reads pictures back.
// The array points into render()'s own copy of the words, which has to outlive the call, and
// starts with the model, with no program name before it.
int render(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return runRenderBatch(int(argv.size()), argv.data());
}

// A file that cannot be opened gives an empty string, so a missing picture is not reported here;
// the callers check render()'s status first.
std::string bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct FlightFrames : ViewerFixture {
    std::string model;
    // A fatal assertion here makes GoogleTest skip the test body, so no test runs without its
    // model. The two generator steps share `error`, and && keeps the second from running over the
    // first one's message.
    void SetUp() override
    {
        ViewerFixture::SetUp();
        TerrainRequest req;
        req.columns = 40;
        req.rows = 30;
        TerrainGrid grid;
        std::string error;
        model = work.file("hill.ut1");
        ASSERT_TRUE(makeTerrain(req, grid, error) && writeBinaryPair(grid, req, model, error)) << error;
        // three way points over the model (real coordinates), looking about
        work.write("f.hf1", "2345050.000,6789020.000,150.000,10.000,-10.000,0.000\n"
                            "2345100.000,6789060.000,140.000,350.000,-12.000,0.000\n"
                            "2345150.000,6789040.000,130.000,80.000,-8.000,0.000\n");
    }
};

}  // namespace

// The count fits a flight of two seconds: 2 x 5 = 10 steps plus the frame at the start, numbered
// 000000 to 000010.
TEST_F(FlightFrames, AThreePointFlightAtFiveFramesASecondGivesElevenAndEndsAtTheLastPoint)
{
    ASSERT_EQ(render({model, "--flight", work.file("f.hf1"), "--frames", work.file("frames"), "--fps", "5", "--size",
                      "160x100"}),
              0);
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(work.file("frames"))) count += e.is_regular_file();
    EXPECT_EQ(count, 11);
    EXPECT_TRUE(std::filesystem::exists(work.file("frames/frame000010.png")));

    ASSERT_EQ(render({model, "--out", work.file("last.png"), "--size", "160x100", "--set", "eyeX=2345150", "--set",
                      "eyeY=6789040", "--set", "eyeZ=130", "--set", "bear=80", "--set", "pitch=-8"}),
              0);
    EXPECT_EQ(bytes(work.file("frames/frame000010.png")), bytes(work.file("last.png")));
    // the first frame is the first point, and the frames between differ from both ends
    ASSERT_EQ(render({model, "--out", work.file("first.png"), "--size", "160x100", "--set", "eyeX=2345050", "--set",
                      "eyeY=6789020", "--set", "eyeZ=150", "--set", "bear=10", "--set", "pitch=-10"}),
              0);
    EXPECT_EQ(bytes(work.file("frames/frame000000.png")), bytes(work.file("first.png")));
    EXPECT_NE(bytes(work.file("frames/frame000003.png")), bytes(work.file("first.png")));
}

// The same two seconds at 25 a second give 2 x 25 + 1 = 51 pictures. view.bmp lies outside the
// frames folder, so it does not add to the count.
TEST_F(FlightFrames, TheDefaultIsTwentyFiveFramesASecondAndAnOrdinaryPictureMayComeToo)
{
    ASSERT_EQ(render({model, "--out", work.file("view.bmp"), "--flight", work.file("f.hf1"), "--frames",
                      work.file("frames"), "--size", "64x40"}),
              0);
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(work.file("frames"))) count += e.is_regular_file();
    EXPECT_EQ(count, 51);
    EXPECT_TRUE(std::filesystem::exists(work.file("view.bmp")));
}

TEST_F(FlightFrames, BadWordsAndFilesAreRefusedWithAMessage)
{
    work.write("none.hf1", "not a flight\n");
    // A regular file where a folder is asked for, which makes creating the folder fail.
    work.write("plain", "");
    struct Row {
        std::vector<std::string> words;
        std::string message;
    };
    const std::string f = work.file("f.hf1"), dir = work.file("frames");
    const Row rows[] = {
        {{"--flight", f}, "--flight and --frames go together"},
        {{"--frames", dir}, "--flight and --frames go together"},
        {{"--out", work.file("a.png"), "--fps", "5"}, "--fps counts the pictures of --frames"},
        {{"--flight", f, "--frames", dir, "--fps", "0"}, "--fps 0: expected frames a second from 1 to 1000"},
        {{"--flight", f, "--frames", dir, "--fps", "25x"}, "--fps 25x: expected"},
        {{"--flight", work.file("none.hf1"), "--frames", dir}, "no way point in the flight file"},
        {{"--flight", work.file("missing.hf1"), "--frames", dir}, "missing.hf1"},
        {{"--flight", f, "--frames", work.file("plain")}, "cannot make the folder"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        // Cleared for each row, so that back() below can only be a message of this run.
        clearRecordedMessages();
        std::vector<std::string> words{model};
        words.insert(words.end(), r.words.begin(), r.words.end());
        EXPECT_EQ(render(words), 2);
        ASSERT_FALSE(recordedMessages().empty());
        EXPECT_NE(recordedMessages().back().text.find(r.message), std::string::npos) << recordedMessages().back().text;
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}
