// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "painter_fixture.h"
#include "platform/core/trace.h"

namespace {

// Exercises the model on disk from file names to painted layers: loading and preparing, saving and
// reverting, recovering layers from a backup pair, locating triangles and heights, and surviving
// damaged records. Most tests write a small grid into a temporary directory and compare file bytes
// or recorded messages afterwards. Painting goes to the triangle file itself, while the old layers
// kept in memory are the baseline for a revert. A load has to be followed by preparation before
// the model is used, and the message record is cleared before a step whose messages are checked.
bool hasMessage(const std::string& text)
{
    // The whole text must match, line breaks included, so a reworded message fails the tests that
    // look for it.
    for (const RecordedMessage& m : recordedMessages())
        if (m.text == text) return true;
    return false;
}

// Two rules are compared on the same names. The check wants a ut extension with a run character,
// in either case, while the loader also takes abc.zz9. Both refuse a name without a base or
// without three characters after the dot.
TEST(PainterNames, TriangleFileNameCheckAndDerivedNames)
{
    setMessageEcho(false);
    struct Row {
        const char* name;
        int check;
        bool loaderAccepts;
    } rows[] = {
        {"hill.ut1", 0, true}, {"hill.UT7", 0, true}, {"abc.zz9", 1, true},
        {"abc.xyz1", 1, false}, {"ab.ut1", 0, true}, {"a.ut1", 0, true}, {"a.ut", 1, false},
        {".ut1", 1, false}, {"/jobs/.ut1", 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string base;
        char run = 0;
        EXPECT_EQ(checkTriangleFileName(r.name, base, run), r.check == 0);
        PainterModel m;
        EXPECT_EQ(deriveModelFileNames(r.name, m), r.loaderAccepts);
    }
    std::string base;
    char run;
    ASSERT_TRUE(checkTriangleFileName("/jobs/hill.ut1", base, run));
    EXPECT_EQ(base, "/jobs/hill");
    EXPECT_EQ(run, '1');

    PainterModel m;
    // Just the base and the last character are kept: abc.zz9 gives abc and 9, and the five names
    // are rebuilt from those with their own extensions.
    ASSERT_TRUE(deriveModelFileNames("abc.zz9", m));
    EXPECT_EQ(m.triangleFile, "abc.ut9");
    EXPECT_EQ(m.pointsFile, "abc.up9");
    EXPECT_EQ(m.breaklineFile, "abc.ub9");
    EXPECT_EQ(m.backupTriangleFile, "abc.uu9");
    EXPECT_EQ(m.backupPointsFile, "abc.uo9");
}

TEST(PainterLoad, FailuresAndMissingOptionalFiles)
{
    setMessageEcho(false);
    TempDir dir;
    // One model object goes through three failed loads and then a good one, so a failure must
    // leave it fit for another load.
    PainterModel m;

    clearRecordedMessages();
    // There is a dot, but with two characters after it instead of three, which is reported as no
    // dot at all.
    EXPECT_FALSE(loadModelFiles(m, "ab.u1"));
    EXPECT_TRUE(hasMessage("\nDot not found in file name\nCannot open (triangle file) \"ab.u1\""));

    clearRecordedMessages();
    std::string missing = dir.file("none.ut1");
    EXPECT_FALSE(loadModelFiles(m, missing.c_str()));
    // Neither file of the pair exists, and the message names the points file because that one is
    // opened first.
    EXPECT_TRUE(hasMessage("Cannot open (Points file) \"" + dir.file("none.up1") + "\""));

    // three records are only the reserved ones
    writeRecords(dir.file("few.up1"), std::vector<PointRecord>(3));
    clearRecordedMessages();
    EXPECT_FALSE(loadModelFiles(m, dir.file("few.ut1").c_str()));
    EXPECT_TRUE(hasMessage("No points"));

    // four points and no triangle or breakline file: an empty model, silently
    std::vector<PointRecord> pts(3);
    pts.push_back({10, 20, 30});
    writeRecords(dir.file("one.up1"), pts);
    clearRecordedMessages();
    ASSERT_TRUE(loadModelFiles(m, dir.file("one.ut1").c_str()));
    ASSERT_TRUE(prepareModel(m));
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_EQ(m.nTriangles, 0);
    EXPECT_EQ(m.nBreaklines, 0);
    // Record 3 is the single real point, so the extent collapses to it: both x limits are 10 and
    // the height range is 0. The reserved records at zero must not widen it.
    EXPECT_EQ(m.xMin, 10);
    EXPECT_EQ(m.xMax, 10);
    EXPECT_EQ(m.zRange, 0);
    releaseModel(m);
}

TEST(PainterLoad, TraceLinesOfLoadAndSave)
{
    Mesh mesh = gridOf(2, 2, 10);
    TempDir dir;
    std::string name = writeMesh(dir, mesh), log = dir.file("Corvanis.txt");
    traceOpen(log.c_str(), "Corvanis log file\n");
    PainterModel m;
    ASSERT_TRUE(loadModelFiles(m, name.c_str()));
    ASSERT_TRUE(prepareModel(m));
    std::string uu = dir.file("job.uu1"), uo = dir.file("job.uo1");
    // Saved while the trace is still open, so that the two save lines come before the closing text
    // in the log.
    ASSERT_TRUE(saveModelFiles(m, uu.c_str(), uo.c_str()));
    traceClose("\nend \n");
    releaseModel(m);
    // The order of the lines is the order of opening: points, triangles, breaklines. The breakline
    // file is traced although this mesh has none and the file was never written.
    EXPECT_EQ(readBytes(log), "Corvanis log file\n\n<" + dir.file("job.up1") + " > points file\n<" + name +
                                  "> triangle file\n<" + dir.file("job.ub1") + "> breakline file\n\nsave <" + uu +
                                  "> triangles \nsave <" + uo + "> points \n\nend \n");
}

TEST(PainterLoad, TrailingPartialRecordIgnoredAndBreaklinesRead)
{
    Mesh mesh = gridOf(3, 3, 10);
    // A breakline is needed here because writeMesh writes the third file just when the list is not
    // empty.
    mesh.breaklines.push_back({3, 4, 0});
    TempDir dir;
    std::string name = writeMesh(dir, mesh);
    {
        std::ofstream out(name, std::ios::binary | std::ios::app);
        out << "junk";  // 4 bytes of a partial record
    }
    PainterModel m;
    ASSERT_TRUE(loadModelFiles(m, name.c_str()));
    // The count is the file size divided by the record size, rounded down: 8 x 32 + 4 = 260 bytes
    // still give 8 triangles.
    EXPECT_EQ(m.nTriangles, int32_t(mesh.triangles.size()));
    EXPECT_EQ(m.nBreaklines, 1);
    // The 9 grid points and the 3 reserved records.
    EXPECT_EQ(m.nPoints, 12);
    releaseModel(m);
}

TEST(PainterModelFile, RevertAfterPaintingIsByteIdentical)
{
    Mesh mesh = gridOf(5, 5, 10);
    // Three different layers in turn, so a revert that put back one value for the whole model
    // would be noticed.
    for (size_t t = 0; t < mesh.triangles.size(); ++t) mesh.triangles[t].layer = uint8_t(64 + t % 3);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    std::string before = readBytes(L.triangleName);

    L.e.palette.currentLayer = 20;
    IPoint p = L.screenOfModel(15, 15);
    beginStroke(L.e);
    EXPECT_GT(floodAt(L.e, p.x, p.y), 0);
    EXPECT_TRUE(L.e.model.modified);
    flushTriangles(L.e.model);
    EXPECT_NE(readBytes(L.triangleName), before);  // the painting is in the file itself

    revertLayers(L.e.model);
    EXPECT_FALSE(L.e.model.modified);
    // The revert must reach the file as well as memory, byte for byte, with no flush called here
    // after it.
    EXPECT_EQ(readBytes(L.triangleName), before);
}

TEST(PainterModelFile, SaveWritesBackupPairAndMovesBaseline)
{
    Mesh mesh = gridOf(3, 3, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    L.e.palette.currentLayer = 7;
    // Triangle 2 is painted before the save and triangle 3 after it, so the revert below can tell
    // the saved state from the loaded one.
    setLayer(L.e, 2);
    clearRecordedMessages();
    ASSERT_TRUE(saveModel(L.e.model));
    EXPECT_FALSE(L.e.model.modified);
    std::string uu = L.dir.file("job.uu1"), uo = L.dir.file("job.uo1");
    EXPECT_TRUE(hasMessage("Saved <" + uu + "> as triangles \nSaved <" + uo + "> as points"));
    EXPECT_EQ(readBytes(uu), readBytes(L.triangleName));
    EXPECT_EQ(readBytes(uo), readBytes(L.dir.file("job.up1")));

    setLayer(L.e, 3);
    // Takes back triangle 3 alone. Triangle 2 keeps layer 7 because the save copied the current
    // layers into the baseline.
    revertLayers(L.e.model);
    EXPECT_EQ(L.layerOf(2), 7);  // the saved state is the new baseline
    EXPECT_EQ(L.layerOf(3), 0);

    std::string as = L.dir.file("copy.ut5");
    // The points name is derived from the triangle name, keeping the run digit: copy.ut5 goes with
    // copy.up5.
    ASSERT_TRUE(saveModelAs(L.e.model, as));
    EXPECT_EQ(readBytes(as), readBytes(L.triangleName));
    EXPECT_EQ(readBytes(L.dir.file("copy.up5")), readBytes(L.dir.file("job.up1")));
    EXPECT_EQ(L.e.model.saveAsPointsFile, L.dir.file("copy.up5"));
}

// Save as onto the model's own files: later painting must still reach the triangle file.
TEST(PainterModelFile, SaveAsOntoTheModelItselfKeepsLaterEdits)
{
    Mesh mesh = gridOf(3, 3, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    std::string points = L.dir.file("job.up1"), pointsBefore = readBytes(points);
    L.e.palette.currentLayer = 7;
    setLayer(L.e, 2);
    // The target is the file the model has mapped. If it were replaced by a renamed new file, the
    // mapping would stay with the old one and the layer 8 set below would never reach this name.
    ASSERT_TRUE(saveModelAs(L.e.model, L.triangleName));
    EXPECT_EQ(readBytes(points), pointsBefore);

    L.e.palette.currentLayer = 8;
    setLayer(L.e, 3);
    flushTriangles(L.e.model);
    std::string bytes = readBytes(L.triangleName);
    // The size is asserted first because the bytes are then read as an array of records.
    ASSERT_EQ(bytes.size(), mesh.triangles.size() * sizeof(TriangleRecord));
    const TriangleRecord* onDisk = reinterpret_cast<const TriangleRecord*>(bytes.data());
    EXPECT_EQ(onDisk[2].layer, 7);
    EXPECT_EQ(onDisk[3].layer, 8);
    EXPECT_FALSE(std::filesystem::exists(L.triangleName + ".tmp"));
}

TEST(PainterModelFile, FailedSaveKeepsPreviousBackupAndModified)
{
    Mesh mesh = gridOf(3, 3, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    // A good backup has to exist first, as the test is about what the failed save leaves of it.
    ASSERT_TRUE(saveModel(L.e.model));
    std::string uu = L.dir.file("job.uu1"), previous = readBytes(uu);

    L.e.palette.currentLayer = 9;
    // Makes the model differ from that backup, so a triangle file replaced too early would show in
    // the comparison.
    setLayer(L.e, 1);
    // the points half cannot be written: neither backup file may change
    std::string blockedPoints = L.dir.file("nodir/job.uo1");
    clearRecordedMessages();
    // The triangle path can be written and the points path cannot. Both halves must therefore be
    // ready before either backup is replaced, or the pair would no longer match.
    EXPECT_FALSE(saveModelFiles(L.e.model, uu.c_str(), blockedPoints.c_str()));
    EXPECT_TRUE(hasMessage("Fails to open points <" + blockedPoints + ">"));
    EXPECT_EQ(readBytes(uu), previous);
    // The painting is still unsaved, so the flag has to stay set.
    EXPECT_TRUE(L.e.model.modified);
    EXPECT_FALSE(std::filesystem::exists(uu + ".tmp"));
}

// Backup pair of an old triangulation coloured by halves; the new one is shifted and finer.
TEST(PainterRecovery, FreshTriangulationTakesLayersByCentroid)
{
    TempDir dir;
    Mesh old = gridOf(3, 3, 10);  // 0..20 square
    for (size_t t = 0; t < old.triangles.size(); ++t) {
        const TriangleRecord& r = old.triangles[t];
        double cx = (old.points[r.vertex[0]].x + old.points[r.vertex[1]].x + old.points[r.vertex[2]].x) / 3;
        // The left column of cells has centroids at x 3.3 and 6.7 and takes layer 30, the right
        // one at 13.3 and 16.7 and takes 40.
        old.triangles[t].layer = cx < 10 ? 30 : 40;
    }
    old.triangles[0].flags = 0;  // an invalid backup triangle still gives its layer
    old.triangles[0].layer = 50;
    writeRecords(dir.file("job.uu1"), old.triangles);
    writeRecords(dir.file("job.uo1"), old.points);

    // All its layers are 0, which is the condition for taking layers from the backup pair.
    Mesh fresh = gridOf(6, 3, 5, nullptr, 0, 0);  // 0..25 x 0..10: partly outside the old model
    std::string name = writeMesh(dir, fresh);
    PainterModel m;
    ASSERT_TRUE(loadModelFiles(m, name.c_str()));
    ASSERT_TRUE(prepareModel(m));
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        const TriangleRecord& r = m.triangles[t];
        double cx = (m.points[r.vertex[0]].x + m.points[r.vertex[1]].x + m.points[r.vertex[2]].x) / 3;
        double cy = (m.points[r.vertex[0]].y + m.points[r.vertex[1]].y + m.points[r.vertex[2]].y) / 3;
        SCOPED_TRACE(t);
        // Expected layer by centroid. Fresh triangle 8 has corners at x 20, 25 and 25, so its
        // centroid at 23.3 is outside the old model and it stays 0.
        int expected = cx > 20 ? 0 : cx < 10 ? 30 : 40;
        // Old triangle 0 is the half of the first cell below the diagonal. Fresh triangle 0 has
        // its centroid at (3.3, 1.7) and takes 50, while triangle 1 at (1.7, 3.3) takes 30. No
        // fresh centroid falls on the diagonal itself.
        if (cx < 10 && cy < 10 && cy < cx) expected = 50;  // inside old triangle 0
        EXPECT_EQ(r.layer, expected);
        EXPECT_EQ(m.oldLayers[size_t(t)], 0);  // a revert returns to the fresh layers
    }
    // Recovered layers do not count as an edit.
    EXPECT_FALSE(m.modified);
    releaseModel(m);
}

TEST(PainterRecovery, NotRunWhenAnyLayerIsSet)
{
    TempDir dir;
    Mesh old = gridOf(3, 3, 10);
    for (auto& t : old.triangles) t.layer = 33;
    writeRecords(dir.file("job.uu1"), old.triangles);
    writeRecords(dir.file("job.uo1"), old.points);
    Mesh fresh = gridOf(3, 3, 10);
    // A single layer other than 0 is enough to prevent recovery. The geometry is the same as the
    // backup's, so otherwise the triangles would take 33.
    fresh.triangles[5].layer = 1;
    std::string name = writeMesh(dir, fresh);
    PainterModel m;
    ASSERT_TRUE(loadModelFiles(m, name.c_str()));
    ASSERT_TRUE(prepareModel(m));
    EXPECT_EQ(m.triangles[0].layer, 0);
    EXPECT_EQ(m.triangles[5].layer, 1);
    releaseModel(m);
}

TEST(PainterWalk, EdgesVerticesAndOutside)
{
    Mesh mesh = gridOf(4, 4, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    PainterModel& m = L.e.model;
    struct Row {
        double x, y;
        std::vector<int32_t> accepted;  // any of these
    } rows[] = {
        {5, 2, {cellLower(4, 0, 0)}},
        {25, 28, {cellLower(4, 2, 2) + 1}},
        {15, 15, {cellLower(4, 1, 1), cellLower(4, 1, 1) + 1}},      // on a diagonal
        {10, 5, {cellLower(4, 0, 0), cellLower(4, 1, 0) + 1}},       // on a shared side
        {20, 20, {cellLower(4, 1, 1), cellLower(4, 1, 1) + 1, cellLower(4, 2, 2), cellLower(4, 2, 1) + 1,
                  cellLower(4, 1, 2), cellLower(4, 2, 2) + 1}},      // on a vertex
        {0, 0, {cellLower(4, 0, 0), cellLower(4, 0, 0) + 1}},        // model corner
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        // The walk starts from the current triangle, so the first, the last and one between are
        // tried. On an edge or vertex the start may decide which touching triangle is returned,
        // hence the lists of accepted answers.
        for (int32_t start : {0, m.nTriangles - 1, 7}) {
            m.currentTriangle = start;
            int32_t t = locateTriangle(m, r.x, r.y);
            EXPECT_NE(std::find(r.accepted.begin(), r.accepted.end(), t), r.accepted.end()) << t;
            EXPECT_EQ(m.currentTriangle, t);
        }
    }
    m.currentTriangle = 9;
    EXPECT_EQ(locateTriangle(m, 35, 5), NOT_FOUND);
    // A miss also resets the start of the next walk to triangle 0. Starting from 9 makes that
    // visible.
    EXPECT_EQ(m.currentTriangle, 0);
    m.currentTriangle = 9;
    EXPECT_EQ(locateTriangle(m, -1, 15), NOT_FOUND);
}

TEST(PainterWalk, CorruptNeighboursEndAsNotFound)
{
    Mesh mesh = gridOf(4, 4, 10);
    // a cycle between two triangles that never reaches the point, and indexes out of range
    mesh.triangles[0].neighbour[0] = 1, mesh.triangles[0].neighbourEdge[0] = 1;
    mesh.triangles[1].neighbour[1] = 0, mesh.triangles[1].neighbourEdge[1] = 0;
    // Far beyond the 18 triangles, and an edge number outside 0 to 2. Both would index out of
    // bounds if followed unchecked.
    mesh.triangles[2].neighbour[1] = 999999, mesh.triangles[3].neighbourEdge[2] = 9;
    mesh.triangles[4].vertex[2] = 123456;
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    // Starting from each triangle in turn puts the walk inside the cycle and beside each bad link
    // at least once.
    for (int32_t start = 0; start < L.e.model.nTriangles; ++start) {
        L.e.model.currentTriangle = start;
        int32_t t = locateTriangle(L.e.model, 29, 29);  // the walk ends one way or the other
        EXPECT_TRUE(t == NOT_FOUND || (t >= 0 && t < L.e.model.nTriangles));
    }
    // Bad neighbour links alone do not make a triangle degenerate.
    EXPECT_EQ(L.e.model.degenerateCount, 1);  // the triangle with the bad point is left out
}

TEST(PainterHeight, PlaneIsReproducedAndBadTrianglesRefused)
{
    auto plane = [](double x, double y) { return 100 + 0.25 * x - 0.5 * y; };
    // Large coordinates put the heights near -2.8 million, where single precision has steps of
    // 0.25. The tolerance below therefore holds only if the calculation is done in double.
    Mesh mesh = gridOf(4, 4, 10, plane, 2345000, 6789000);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    for (double x : {2345001.0, 2345012.5, 2345029.9})
        for (double y : {6789000.5, 6789015.0, 6789029.0}) {
            int32_t t = locateTriangle(L.e.model, x, y);
            ASSERT_NE(t, NOT_FOUND);
            double z = 0;
            ASSERT_TRUE(heightAt(L.e.model, t, x, y, z));
            EXPECT_NEAR(z, plane(x, y), 1e-6);
        }
    double z = 0;
    EXPECT_FALSE(heightAt(L.e.model, -1, 0, 0, z));
    // The count itself is the first index past the end.
    EXPECT_FALSE(heightAt(L.e.model, L.e.model.nTriangles, 0, 0, z));
}

TEST(PainterHeight, ZeroAreaTrianglesWarnedOnceAndLeftOut)
{
    Mesh mesh = gridOf(3, 3, 10);
    // collapse the second cell's lower triangle (flat) and turn another clockwise
    TriangleRecord& flat = mesh.triangles[2];
    // Two corners at the same point give an area of exactly 0. The swap in triangle 6 gives a
    // negative one, and both must be refused.
    flat.vertex[2] = flat.vertex[1];
    std::swap(mesh.triangles[6].vertex[1], mesh.triangles[6].vertex[2]);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    int warnings = 0;
    // The record was cleared when the fixture was built, so this counts the warnings of this load
    // alone.
    for (const RecordedMessage& m : recordedMessages())
        if (m.kind == MsgKind::Warning &&
            m.text == "2 triangles of zero or negative area are left out of location and measurement")
            ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(L.e.model.degenerateCount, 2);
    EXPECT_FALSE(triangleUsable(L.e.model, 2));
    EXPECT_FALSE(triangleUsable(L.e.model, 6));
    double z;
    // The point lay inside triangle 2 before it was collapsed, so the refusal comes from the
    // triangle and not from the position.
    EXPECT_FALSE(heightAt(L.e.model, 2, 15, 2, z));
    // painting everything passes over them
    L.e.palette.currentLayer = 5;
    // Covers the whole 200 x 200 plan, so triangles left at 0 were passed over and not missed.
    paintRectangle(L.e, 0, 0, 199, 199);
    EXPECT_EQ(L.layerOf(2), 0);
    EXPECT_EQ(L.layerOf(6), 0);
    EXPECT_EQ(L.layerOf(0), 5);
}

TEST(PainterModelFile, ZeroFilledTailIsCut)
{
    Mesh mesh = gridOf(3, 3, 10);
    for (int i = 0; i < 3; ++i) mesh.triangles.push_back(TriangleRecord{});
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    // Loading and preparing keep the 3 zeroed records, and creating the plan bitmap cuts them. The
    // triangle count can thus shrink after a load, so a count taken earlier must not be relied on.
    EXPECT_EQ(L.e.model.nTriangles, 11);
    ASSERT_TRUE(createPlanBitmap(L.e));
    EXPECT_EQ(L.e.model.nTriangles, 8);
}

TEST(PainterModelFile, KilledProcessLeavesPaintedLayersInFile)
{
    Mesh mesh = gridOf(4, 4, 10);
    TempDir dir;
    std::string name = writeMesh(dir, mesh);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PainterEngine e;
        // Leaves with its own code so that the parent can tell a failed load from a finished
        // painting. _exit skips exit handlers and destructors, which would otherwise run in the
        // child too.
        if (!loadModelFiles(e.model, name.c_str()) || !prepareModel(e.model)) _exit(3);
        e.palette.currentLayer = 77;
        for (int32_t t = 0; t < e.model.nTriangles; t += 2) setLayer(e, t);
        _exit(0);  // no save, no unmap, no flush
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Pages written through a shared file mapping belong to the file, so they outlast the process
    // that wrote them.
    std::string bytes = readBytes(name);
    ASSERT_EQ(bytes.size(), mesh.triangles.size() * sizeof(TriangleRecord));
    // Reads the layer as byte 15 of each 32-byte record, without the struct, which also fixes the
    // file layout. Even triangles were painted and odd ones must still be 0.
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
        EXPECT_EQ(uint8_t(bytes[t * 32 + 15]), t % 2 ? 0 : 77) << t;
}

}  // namespace

namespace {

// Random bytes as a triangle file: every tool and drawing must run without reading out of bounds.
TEST(PainterRobustness, GarbageTriangleFileIsSurvived)
{
    setMessageEcho(false);
    // Fixed seeds make the same garbage on each run, so a failure can be repeated.
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Mesh mesh = gridOf(6, 6, 10);
        std::mt19937 rng(seed);
        for (auto& t : mesh.triangles) {
            uint8_t* b = reinterpret_cast<uint8_t*>(&t);
            // About a quarter of the bytes are replaced, which leaves records that are partly
            // plausible and get further into the code than pure noise would.
            for (size_t i = 0; i < sizeof t; ++i)
                if (rng() % 4 == 0) b[i] = uint8_t(rng());
            // Marks about half of the triangles valid again, so that enough of them are not
            // skipped at the first test.
            if (rng() % 2) t.flags |= 1;
        }
        // One breakline with random point numbers and one that ends at 40, just past the 39 point
        // records of this grid.
        mesh.breaklines = {{int32_t(rng()), int32_t(rng()), 0}, {3, 40, 0}};
        Loaded L(mesh, 120, 120);
        ASSERT_TRUE(L.ok);
        L.e.palette.currentLayer = 9;
        ASSERT_TRUE(createPlanBitmap(L.e));
        drawPlan(L.e);
        L.e.view.options.catchment = true;
        for (int y = 5; y < 120; y += 23)
            for (int x = 5; x < 120; x += 19) {
                beginStroke(L.e);
                floodAt(L.e, x, y);
                brushSegment(L.e, x, y, 119 - x, 119 - y);
                pickLayer(L.e, x, y);
            }
        paintRectangle(L.e, 0, 0, 119, 119);
        // Undoes until nothing is left, which also shows that the history comes to an end.
        while (undo(L.e)) {
        }
        L.e.view.bearing = 20, L.e.view.tilt = 60;
        // The view angles were set directly, so the stored geometry has to be marked stale before
        // it is refreshed.
        L.e.view.geometryDirty = true;
        refreshGeometry(L.e.view, L.e.model);
        drawPlan(L.e);
        int32_t t;
        double x, y, z;
        pickModelPoint(L.e, 60, 60, t, x, y, z);
        ASSERT_TRUE(resizeSurface(L.e.overview, 40, 40));
        // The overview is set up by hand: 70 model units at scale 0.5 take 35 of the 40 pixels,
        // centred at 20.
        L.e.view.oScaleX = L.e.view.oScaleY = 0.5, L.e.view.oCx = L.e.view.oCy = 20;
        L.e.view.oxmin = -10, L.e.view.oxmax = 60, L.e.view.oymin = -10, L.e.view.oymax = 60;
        drawOverview(L.e);
    }
}

}  // namespace

TEST(PainterModelFile, SaveWritesBesideAnotherSavesTemporary)
{
    Mesh mesh = gridOf(3, 3, 10);
    Loaded L(mesh);
    ASSERT_TRUE(L.ok);
    std::string uu = L.dir.file("job.uu1"), uo = L.dir.file("job.uo1");
    // the fixed temporary names an earlier save used, held by another save of the same model
    std::filesystem::create_directory(uu + ".tmp");
    // A directory cannot be opened as a file for writing, so these two names are blocked and the
    // save has to find others.
    std::filesystem::create_directory(uo + ".tmp");
    L.e.palette.currentLayer = 6;
    setLayer(L.e, 1);
    clearRecordedMessages();
    ASSERT_TRUE(saveModelFiles(L.e.model, uu.c_str(), uo.c_str()));
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_EQ(readBytes(uu), readBytes(L.triangleName));
    // nothing of this save is left beside the pair
    for (const auto& entry : std::filesystem::directory_iterator(L.dir.path)) {
        std::string name = entry.path().filename().string();
        // The two blocking directories are expected to remain. Any other name is a temporary the
        // save did not remove.
        bool ours = name == "job.ut1" || name == "job.up1" || name == "job.uu1" || name == "job.uo1" ||
                    name == "job.uu1.tmp" || name == "job.uo1.tmp";
        EXPECT_TRUE(ours) << name;
    }
}
