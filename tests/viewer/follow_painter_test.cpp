// SPDX-License-Identifier: GPL-3.0-or-later
// Following the painter without windows: edits written into the triangle file reach the store and
// its colours; a file of another size is opened again keeping the view; a removed or emptied file
// is said once and leaves the model held; the switch is kept per user.
#include "tests/viewer/viewer_fixture.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/parallel.h"
#include "tests/common/grid_model.h"
#include "tools/terrain_gen.h"
#include "viewer/follow_painter.h"
#include "viewer/viewer_state.h"

namespace {

// The triangle file is a bare array of records with no header, so field f of triangle i starts at
// byte i * kRecord + f. The tests edit the file through these offsets, as another program would.
constexpr size_t kRecord = sizeof(TriangleRecord);
constexpr size_t kLayer = offsetof(TriangleRecord, layer);
constexpr size_t kFlags = offsetof(TriangleRecord, flags);
constexpr size_t kEdgeFlags = offsetof(TriangleRecord, edgeFlags);

struct FollowFixture : ViewerFixture {
    // Held by pointer so that a table test can drop the whole state after a row and start the next
    // one with nothing left over.
    std::unique_ptr<ViewerState> v = std::make_unique<ViewerState>();
    std::string tri;

    // A `columns` x `rows` grid as hill.ut1 in layer 70, loaded and coloured as the windows do.
    void open(int columns = 6, int rows = 5)
    {
        std::string error;
        tri = work.file("hill.ut1");
        ASSERT_TRUE(writeGridModel(tri, columns, rows, error)) << error;
        std::string bytes = work.read("hill.ut1");
        for (size_t at = kLayer; at < bytes.size(); at += kRecord) bytes[at] = char(70);
        work.write("hill.ut1", bytes);
        ASSERT_TRUE(loadViewerModel(*v, tri, {}));
        CheckReload(v->store, viewParts(*v));
        recomputeColours(*v);
        clearRecordedMessages();
    }
    // One byte of triangle `index` in the file, written in place as the painter's mapping does.
    void poke(int32_t index, size_t field, uint8_t value)
    {
        std::fstream f(tri, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(index * kRecord + field));
        f.put(char(value));
    }
    void resize(uintmax_t bytes) { std::filesystem::resize_file(tri, bytes); }
    uintmax_t fileSize() const { return std::filesystem::file_size(tri); }
    const ViewTriangle* viewOf(int32_t index) const
    {
        for (int32_t i = 0; i < v->store.nViewTriangles; ++i)
            if (viewSource(v->store, v->store.vTriangles[i]) == &v->store.mTriangles[index]) return &v->store.vTriangles[i];
        return nullptr;
    }
};

}  // namespace

TEST_F(FollowFixture, EditsOfTheFileReachTheStoreAndItsColours)
{
    // The field redraw is the expected answer of followPainter; the three counts are what should
    // change in the store and its view.
    struct Row {
        const char* what;
        size_t field;
        uint8_t value;
        bool redraw;
        int32_t layers, active, viewTriangleChange;
    };
    // Bit 1 of the flags means active: 0 clears it, while 1 | 8 = 9 keeps it set, so that row must
    // not count as a change.
    const Row rows[] = {
        {"nothing changed", kLayer, 70, false, 0, 0, 0},
        {"a new layer", kLayer, 100, true, 1, 0, 0},
        {"inactive", kFlags, 0, true, 0, 1, -1},
        {"a painter's display flag only", kEdgeFlags, 4, false, 0, 0, 0},
        {"other flag bits only", kFlags, 1 | 8, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        open();
        int32_t before = v->store.nViewTriangles;
        poke(7, r.field, r.value);
        // The trace can hold lines of earlier rows, so the search further down counts only if the
        // trace has grown since this point. A look that finds nothing new must write nothing.
        std::string traceBefore = trace();
        EXPECT_EQ(followPainter(*v), r.redraw);
        EXPECT_EQ(v->store.nViewTriangles, before + r.viewTriangleChange);
        EXPECT_EQ(v->store.mTriangles[7].layer, r.field == kLayer ? r.value : 70);
        bool taken = trace().size() > traceBefore.size() &&
                     trace().find("Painter's layers taken") != std::string::npos;
        EXPECT_EQ(taken, r.redraw);
        if (r.layers) {
            char line[96];
            // For the new layer this gives "1 layers and 0 active flags changed".
            snprintf(line, sizeof line, "%d layers and %d active flags changed", r.layers, r.active);
            EXPECT_NE(trace().find(line), std::string::npos);
            // layer 100 lies in the shade group that starts at 94
            ASSERT_NE(viewOf(7), nullptr);
            EXPECT_EQ(viewOf(7)->layerBase, 94);
        }
        if (r.active) {
            EXPECT_EQ(viewOf(7), nullptr);
        }
        // A redraw must also mark the view as changed; without a redraw nothing is asked of the
        // mark.
        EXPECT_TRUE(v->persp.viewChanged || !r.redraw);
        EXPECT_TRUE(messages().empty());
        v = std::make_unique<ViewerState>();
    }
}

// A model copied as HILL.UT1 is opened by hill.ut1, as the window names it: following reads
// that same file instead of opening the model again at every look.
TEST_F(FollowFixture, AModelInCapitalsIsFollowedNotOpenedAgain)
{
    open();
    std::filesystem::rename(tri, work.file("HILL.UT1"));
    std::filesystem::rename(work.file("hill.up1"), work.file("HILL.UP1"));
    EXPECT_EQ(scanTriangleFile(v->store, v->follow.buffer).result, FollowResult::Same);
    tri = work.file("HILL.UT1");
    poke(7, kLayer, 100);
    std::string traceBefore = trace();
    EXPECT_TRUE(followPainter(*v));
    EXPECT_EQ(v->store.mTriangles[7].layer, 100);
    EXPECT_EQ(trace().find("open again", traceBefore.size()), std::string::npos);
}

TEST_F(FollowFixture, EveryPartOfALargeFileIsComparedWhateverTheThreads)
{
    open(60, 60);  // 6962 triangles: two reading chunks and a short last one
    const int32_t n = v->store.nTriangles;
    ASSERT_GT(n, 4096);
    // The first and last triangles and the two on either side of 4096. A scan that skipped or
    // doubled a record where its parts meet would not count exactly 4 changes.
    const int32_t edited[] = {0, 4095, 4096, n - 1};
    // Raised by 15 after each pass (100, 115, 130), since poking a value that the store already
    // holds would leave nothing to find.
    uint8_t layer = 100;
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        SetEngineThreads(threads);
        for (int32_t i : edited) poke(i, kLayer, layer);
        FollowScan scan = scanTriangleFile(v->store, v->follow.buffer);
        EXPECT_EQ(scan.result, FollowResult::Changed);
        EXPECT_EQ(scan.layersChanged, 4);
        for (int32_t i : edited) EXPECT_EQ(v->store.mTriangles[i].layer, layer) << i;
        // The first scan has copied the edits into the store, so a second one over the same file
        // finds no difference.
        EXPECT_EQ(scanTriangleFile(v->store, v->follow.buffer).result, FollowResult::Same);
        layer += 15;
    }
    // The thread count is set for the engine as a whole, so the 8 of the last pass must not stay
    // for later tests.
    SetEngineThreads(0);
}

TEST_F(FollowFixture, AFileOfAnotherSizeIsOpenedAgainKeepingTheView)
{
    open();
    Camera camera = v->settings.camera;
    // Moves the view away from where loading put it, so that a reopening which set the camera
    // afresh would show.
    camera.eyeX += 3;
    camera.bear = 42;
    v->settings.camera = camera;
    v->settings.show.layer = true;
    const int32_t n = v->store.nTriangles;
    // An edit made together with the change of size: it must arrive through the reopening, not
    // through a comparison of records.
    poke(0, kLayer, 130);
    resize(fileSize() - 2 * kRecord);  // two whole records fewer, as a shorter model would be
    EXPECT_TRUE(followPainter(*v));
    // A 6 x 5 grid has 5 * 4 * 2 = 40 triangles, so 38 are left, all of them active and in view.
    EXPECT_EQ(v->store.nTriangles, n - 2);
    EXPECT_EQ(v->store.mTriangles[0].layer, 130);
    EXPECT_EQ(v->store.nViewTriangles, n - 2);
    EXPECT_EQ(v->settings.camera.eyeX, camera.eyeX);
    EXPECT_EQ(v->settings.camera.bear, 42);
    EXPECT_TRUE(v->settings.show.layer);
    EXPECT_NE(trace().find("Painter's triangle file opened again"), std::string::npos);
    EXPECT_TRUE(messages().empty());
    // the next look finds the reopened file the same
    EXPECT_FALSE(followPainter(*v));
}

// The store holds its own copy of the model: files that shrink or are overwritten under it (a
// writer that does not replace them whole) change nothing it holds until it opens them again,
// not even when a reload grows its arrays.
TEST_F(FollowFixture, TheModelHeldIsItsOwnWhateverBecomesOfItsFiles)
{
    open();
    const ModelStore& s = v->store;
    auto bytesOf = [](const auto& array, int32_t n) {
        return std::string(reinterpret_cast<const char*>(array.data()), size_t(n) * sizeof(array[0]));
    };
    const std::string points = bytesOf(s.points, s.modelPointsUsed), triangles = bytesOf(s.mTriangles, s.nTriangles),
                      views = bytesOf(s.vTriangles, s.nViewTriangles);
    const double offsets[2] = {s.offsetEast, s.offsetNorth};
    resize(fileSize() / 2);
    work.write("hill.ut1", std::string(size_t(fileSize()), '\xff'));
    std::filesystem::resize_file(work.file("hill.up1"), 0);
    // room for more furniture, as adding an object asks, then the reload the furniture commands mark
    const int32_t before = s.maxPoints;
    ASSERT_EQ(sizeStoreArrays(v->store, 1000, 1000), StoreFault::None);
    ASSERT_GT(s.maxPoints, before);
    v->store.reloadPending = true;
    CheckReload(v->store, viewParts(*v));
    EXPECT_EQ(bytesOf(s.points, s.modelPointsUsed), points);
    EXPECT_EQ(bytesOf(s.mTriangles, s.nTriangles), triangles);
    EXPECT_EQ(bytesOf(s.vTriangles, s.nViewTriangles), views);
    EXPECT_EQ(s.offsetEast, offsets[0]);
    EXPECT_EQ(s.offsetNorth, offsets[1]);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FollowFixture, AnUnreadableFileIsSaidOnceAndTheModelStays)
{
    // The spoiling step takes the fixture as an argument, because the lambdas in the table capture
    // nothing.
    struct Row {
        const char* what;
        std::function<void(FollowFixture&)> spoil;
        const char* message;
    };
    const Row rows[] = {
        {"removed", [](FollowFixture& f) { std::filesystem::remove(f.tri); }, "No such file or directory"},
        {"emptied", [](FollowFixture& f) { f.resize(0); }, "hill.ut1: "},
        {"grown by a record whose corner lies outside the points file",
         [](FollowFixture& f) {
             // Appends a copy of the first record with its first corner set to 1 << 20 = 1048576,
             // far beyond the points of so small a grid. The size is still a whole number of
             // records, so the refusal comes from the corner check and names that number.
             std::string bytes = f.work.read("hill.ut1");
             std::string extra = bytes.substr(0, kRecord);
             int32_t outside = 1 << 20;
             memcpy(&extra[offsetof(TriangleRecord, vertex)], &outside, sizeof outside);
             f.work.write("hill.ut1", bytes + extra);
         },
         "<1048576, "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        open();
        const int32_t n = v->store.nTriangles, views = v->store.nViewTriangles;
        const uintmax_t bytes = fileSize();
        std::string kept = work.read("hill.ut1");
        r.spoil(*this);
        // False means nothing to redraw, which is also the answer when the file cannot be used.
        EXPECT_FALSE(followPainter(*v));
        EXPECT_FALSE(followPainter(*v));  // the same file state: not said again
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_NE(messages()[0].find(r.message), std::string::npos) << messages()[0];
        // A failed reopening must not leave the store half replaced: counts, format and the last
        // triangle are as before.
        EXPECT_EQ(v->store.nTriangles, n);
        EXPECT_EQ(v->store.nViewTriangles, views);
        EXPECT_EQ(v->store.format, ModelFormat::Binary);
        EXPECT_EQ(v->store.mTriangles[n - 1].layer, 70);
        // the painter writes it back with an edit: taken without another message
        work.write("hill.ut1", kept);
        ASSERT_EQ(fileSize(), bytes);
        // The restored bytes equal what the store holds, so without this edit there would be
        // nothing to take and the answer would be false.
        poke(2, kLayer, 200);
        EXPECT_TRUE(followPainter(*v));
        EXPECT_EQ(v->store.mTriangles[2].layer, 200);
        EXPECT_EQ(messages().size(), 1u);
        clearRecordedMessages();
        v = std::make_unique<ViewerState>();
    }
}

TEST_F(FollowFixture, NothingIsTakenWhileFollowingIsOffOrTheModelIsText)
{
    open();
    v->follow.enabled = false;
    poke(3, kLayer, 150);
    EXPECT_FALSE(followPainter(*v));
    EXPECT_EQ(v->store.mTriangles[3].layer, 70);
    v->follow.enabled = true;
    // The edit made while following was off is not lost: the file still differs from the store,
    // and the next look finds it.
    EXPECT_TRUE(followPainter(*v));
    EXPECT_EQ(v->store.mTriangles[3].layer, 150);

    // a text model is read whole at open: there is no triangle file to follow
    v->store.format = ModelFormat::Cm;
    poke(3, kLayer, 160);
    EXPECT_FALSE(followPainter(*v));
    EXPECT_EQ(v->store.mTriangles[3].layer, 150);
}

TEST_F(FollowFixture, TheSwitchIsKeptPerUser)
{
    struct Row {
        const char* stored;  // nullptr: absent
        bool start, expected;
    };
    // Absent or empty text leaves the caller's value alone and "0" switches off. "1" and "7"
    // switch on, and the word "off" does not switch off.
    const Row rows[] = {
        {nullptr, true, true}, {"0", true, false}, {"1", false, true},
        {"7", false, true},    {"off", true, true}, {"", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored ? r.stored : "absent");
        if (r.stored) setUser("Software\\Orvel Software\\Scenor", "FollowPainter", r.stored);
        else removeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Scenor", "FollowPainter");
        // The value goes in as the default and comes out as the setting, so each row also says
        // what it starts from.
        bool on = r.start;
        readFollowPainterSetting(on);
        EXPECT_EQ(on, r.expected);
    }
    writeFollowPainterSetting(false);
    // Starts as the opposite of what was written, so that a read which did nothing would fail the
    // check.
    bool on = true;
    readFollowPainterSetting(on);
    EXPECT_FALSE(on);
    writeFollowPainterSetting(true);
    readFollowPainterSetting(on);
    EXPECT_TRUE(on);
}
