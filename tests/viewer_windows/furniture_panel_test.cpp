// SPDX-License-Identifier: GPL-3.0-or-later
// The Furniture panel driven through its command ids, and the window's picture of the job's
// furniture against the batch picture of the same files.
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/picture_file.h"
#include "platform/gui/panels.h"
#include "tests/viewer_windows/windows_fixture.h"
#include "viewer/batch_render.h"
#include "viewer/windows/furniture_panel.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// A tent of four faces, 16 m across and 10 m high, its reference point at its foot's centre.
void writeTent(const TempDir& dir)
{
    // Index 3 is the peak and 4 to 7 are the corners of the foot. The faces never use 0 to 2, but
    // the points are still counted, hence "Points 8" in the panel.
    const PointRecord pts[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
    // The files are the raw bytes of the records, so they follow the struct layout of this build.
    std::string points(reinterpret_cast<const char*>(pts), sizeof pts), triangles;
    const int faces[4][3] = {{4, 5, 3}, {5, 6, 3}, {6, 7, 3}, {7, 4, 3}};
    for (const auto& f : faces) {
        // The braces zero every field that is not set below, so no stray bytes reach the file.
        TriangleRecord r{};
        for (int k = 0; k < 3; ++k) {
            // Every side is written with -1, although faces next to each other do share an edge.
            r.neighbour[k] = -1;
            r.vertex[k] = f[k];
        }
        r.flags = 1;
        triangles.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // Both files share one stem: the tests choose only tent.ut1, and the points are found beside
    // it.
    dir.write("tent.up1", points);
    dir.write("tent.ut1", triangles);
}

// The generated hill's centre: 30 x 20 points 5 m apart from (2345000, 6789000).
constexpr double kCentreEast = 2345072.5, kCentreNorth = 6789047.5;

TEST_F(ViewerWindows, FurniturePanelAddsPlacesAndDeletesAnObject)
{
    makeModel();
    writeTent(work);
    ASSERT_TRUE(start("hill.ut1"));
    // The count before any furniture, against which adding and deleting are measured.
    const int32_t modelTriangles = v->store.nViewTriangles;
    command(1047);
    Panel* p = viewerPanel(*v, ViewerPanel::Furniture);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(panelVisible(p));
    EXPECT_EQ(controlText(p, 701), "No details");
    EXPECT_FALSE(controlEnabled(p, 752));

    ASSERT_TRUE(clickControl(p, 751));  // Add
    EXPECT_EQ(controlText(p, 704), "Object 1 of 1");
    EXPECT_EQ(controlText(p, 701), "Object1");
    EXPECT_EQ(controlText(p, 705), "files not loaded");
    EXPECT_EQ(controlText(p, 706), "No flight details");

    // The answer is queued first, because the click opens the dialog that uses it up.
    scriptDialogAnswers({DialogAnswer{true, work.file("tent.ut1")}});
    ASSERT_TRUE(clickControl(p, 758));  // its terrain file
    settle();
    EXPECT_EQ(controlText(p, 702), work.file("tent.ut1"));
    EXPECT_EQ(controlText(p, 705), "Points 8 Triangles 4");

    char number[64];
    snprintf(number, sizeof number, "%.3f", kCentreEast);
    ASSERT_TRUE(typeIntoControl(p, 720, number));
    snprintf(number, sizeof number, "%.3f", kCentreNorth);
    ASSERT_TRUE(typeIntoControl(p, 721, number));
    ASSERT_TRUE(typeIntoControl(p, 722, "300"));
    ASSERT_TRUE(clickControl(p, 750));  // Apply
    settle();
    EXPECT_EQ(v->furniture.objects[0].place.level, 300);
    // The four faces of the tent join the model's own triangles in the view.
    EXPECT_EQ(v->store.nViewTriangles, modelTriangles + 4);
    EXPECT_TRUE(messages().empty());

    ASSERT_TRUE(clickControl(p, 752));  // Delete, the views drawn again at once
    settle();
    EXPECT_EQ(v->furniture.count, 0);
    EXPECT_EQ(v->store.nViewTriangles, modelTriangles);
    EXPECT_EQ(controlText(p, 701), "No details");
    // With no object left the line reads differently from that of an object without files, "files
    // not loaded" above.
    EXPECT_EQ(controlText(p, 705), "Nothing loaded");
}

// An object placed from a file with more digits than its fields show keeps them through every
// button that reads the panel, while a typed number is still taken.
TEST_F(ViewerWindows, FurniturePanelKeepsTheDigitsItsFieldsDoNotShow)
{
    makeModel();
    ASSERT_TRUE(start("hill.ut1"));
    command(1047);
    Panel* p = viewerPanel(*v, ViewerPanel::Furniture);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(clickControl(p, 751));  // Add
    // This reference and the pointers below are used to the end of the test, so object 0 must stay
    // where it is.
    FurnitureObject& o = v->furniture.objects[0];
    double* fields[] = {&o.east,           &o.north,         &o.level,         &o.bear,
                        &o.tilt,           &o.height,        &o.place.chain,   &o.place.distance,
                        &o.place.offset,   &o.place.time,    &o.place.east,    &o.place.north,
                        &o.place.level};
    std::vector<double> held;
    // Dividing by 7 to 19 gives each field a value of its own, so swapped fields show up too. The
    // first is 1234567 / 7 - 99 = 176267.714285..., with more digits than a field shows.
    for (size_t i = 0; i < std::size(fields); ++i) held.push_back(*fields[i] = 1234567.0 / double(i + 7) - 99.0);
    // Fills the panel from the new values; otherwise Apply would read back the fields of the
    // object as it was added.
    setFurniturePanel(*v);
    // The second Apply reads a panel that has already been applied once, where a slow loss of
    // digits would show.
    for (int button : {750, 750, 1}) {  // Apply twice, then Okay
        SCOPED_TRACE(button);
        ASSERT_TRUE(clickControl(p, button));
        settle();
        // Compared byte by byte, so not even a change in the last bit passes.
        for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(std::memcmp(fields[i], &held[i], sizeof(double)), 0) << i;
    }
    command(1047);
    ASSERT_TRUE(typeIntoControl(p, 722, "300.0004"));
    ASSERT_TRUE(clickControl(p, 750));
    // Exact equality holds because the typed text and the literal convert to the same double;
    // rounding to three decimals would give 300.
    EXPECT_EQ(o.place.level, 300.0004);
}

TEST_F(ViewerWindows, FlyStepsNeedAFlightAndWrap)
{
    makeModel();
    writeTent(work);
    // One way point a line as east, north, level; they count from 0, so the last is 2.
    work.write("tent.hf1", "2345060,6789040,300\n2345070,6789040,301\n2345080,6789040,302\n");
    ASSERT_TRUE(start("hill.ut1"));
    command(1047);
    Panel* p = viewerPanel(*v, ViewerPanel::Furniture);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(clickControl(p, 751));
    sendCommandToPanel(p, 760);  // no flight yet: nothing happens
    EXPECT_EQ(v->furniture.objects[0].flightPosition, 0);
    // Two answers in the order of the clicks: the terrain file for 758, then the flight file for
    // 759.
    scriptDialogAnswers({DialogAnswer{true, work.file("tent.ut1")}, DialogAnswer{true, work.file("tent.hf1")}});
    ASSERT_TRUE(clickControl(p, 758));
    ASSERT_TRUE(clickControl(p, 759));
    settle();
    EXPECT_EQ(controlText(p, 706), "Flight time 3 seconds at 0");
    sendCommandToPanel(p, 761);  // back from way point 0 wraps to the last
    EXPECT_EQ(v->furniture.objects[0].flightPosition, 2);
    EXPECT_EQ(v->furniture.objects[0].place.east, 2345080);
    sendCommandToPanel(p, 760);
    // One step on from way point 2, the last, comes round to 0, and the east field follows.
    EXPECT_EQ(v->furniture.objects[0].flightPosition, 0);
    EXPECT_EQ(controlText(p, 720), "2345060.000");
}

TEST_F(ViewerWindows, WindowWithOneObjectEqualsTheBatchPicture)
{
    makeModel();
    writeTent(work);
    // the default view first, to stand the tent on the line of sight 80 m from the eye
    ASSERT_TRUE(start("hill.ut1"));
    // A copy, because eyeZ is still needed after the viewer has been closed.
    const Camera eye = v->settings.camera;
    // Pitch is negative when looking down. At -30 degrees the 80 m split into 69.3 m ahead and a
    // drop of 40 m.
    const double along = 80, ahead = along * std::cos(eye.pitch * kDegToRad),
                 drop = -along * std::sin(eye.pitch * kDegToRad);
    // The bearing runs clockwise from north, so sine gives east and cosine north. The camera is
    // held relative to the store's offsets, which are added back for the file's full coordinates.
    const double east = eye.eyeX + v->store.offsetEast + ahead * std::sin(eye.bear * kDegToRad),
                 north = eye.eyeY + v->store.offsetNorth + ahead * std::cos(eye.bear * kDegToRad);
    closeViewer();
    char text[1024];
    // The foot goes 5 m below the line of sight, so the line meets the 10 m tent at half its
    // height.
    snprintf(text, sizeof text,
             "<?xml version=\"1.0\" ?>\n<orvel_scenor_parameter>\n  <furniture number=\"1\" >\n"
             "  <place number=\"0\" east=\"%.3f\" north=\"%.3f\" level=\"%.3f\" />\n"
             "  <text number=\"0\" name=\"tent\" terrainfile=\"%s\" flightfile=\"none\" />\n"
             "  </furniture>\n</orvel_scenor_parameter>\n",
             east, north, eye.eyeZ - drop - 5, work.file("tent.ut1").c_str());
    // Written between the two starts, so that the second one loads the tent with the job.
    work.write("hill.uh1", text);
    ASSERT_TRUE(start("hill.ut1"));
    settle();
    ASSERT_EQ(v->furniture.count, 1);
    ASSERT_TRUE(v->furniture.objects[0].trianglesLoaded);
    const Surface& window = v->persp.perspBitmap;
    ASSERT_GT(window.width, 0);

    char size[64], mpp[128];
    snprintf(size, sizeof size, "%dx%d", window.width, window.height);
    // 17 significant digits carry a double through text unchanged, so the batch draws at exactly
    // the window's scale.
    snprintf(mpp, sizeof mpp, "%.17g,%.17g", v->view.metresPerPixelX, v->view.metresPerPixelY);
    auto render = [&](const std::string& out, bool params) {
        std::vector<std::string> words = {work.file("hill.ut1"), "--out", out, "--size", size, "--mpp", mpp};
        if (params) words.insert(words.end(), {"--params", work.file("hill.uh1")});
        // The pointers lead into the strings of words, so they are collected only after the last
        // insert, which may move them.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        return runRenderBatch(int(argv.size()), argv.data());
    };
    ASSERT_EQ(render(work.file("batch.png"), true), 0);
    ASSERT_EQ(render(work.file("bare.png"), false), 0);
    Surface batch, bare;
    ASSERT_TRUE(loadSurfaceImage(work.file("batch.png"), batch));
    ASSERT_TRUE(loadSurfaceImage(work.file("bare.png"), bare));
    // Equal sizes are needed before the loop below uses one index for both pictures.
    ASSERT_EQ(batch.width, window.width);
    ASSERT_EQ(batch.height, window.height);
    EXPECT_FALSE(batch.pixels == bare.pixels);  // the tent is in the picture
    int differ = 0;
    // Counting the pixels makes a failure report how many differ.
    for (size_t k = 0; k < batch.pixels.size(); ++k) differ += batch.pixels[k] != window.pixels[k];
    EXPECT_EQ(differ, 0);
}

}  // namespace
