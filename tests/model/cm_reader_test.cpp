// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model_load.h"
#include "model/model_store.h"
#include "model_test_util.h"

namespace {
// Feeds CM model text to the loader and checks the resulting store, the view defaults and the
// error messages. Most cases build the text in memory from a header line, three point lines and
// one or more triangle lines, and pass it to loadCmModelBytes; the last goes through a real file
// and LoadModel. A MessageRecorder catches what the loader reports, so a good load must leave it
// empty and a bad one must leave a single message. The three points are shared by the good and the
// bad inputs.
const std::string P1 = cmPoint("-10.00", "-5.00", "100.00");
const std::string P2 = cmPoint("10.00", "-5.00", "101.50");
// The lowest height sits here and the highest, 101.50, in P2, so the z extents can only be right
// if later points are compared too and not just the first.
const std::string P3 = cmPoint("0.00", "5.00", "99.25");
const std::string GOOD_POINTS = P1 + P2 + P3;
}

TEST(CmReader, ReadsPointsTrianglesOffsetsAndExtents)
{
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    // header of exactly 42 characters followed by CR LF; trailing text after the model is ignored
    std::string text = cmHeader(3, 1, 2345000, 6789000);
    // Inserts the CR in front of the final LF, so the header line becomes 42 characters plus CR
    // LF.
    text.insert(text.size() - 1, "\r");
    text += GOOD_POINTS + corners(1, 2, 3) + "anything after the model\n";
    ASSERT_TRUE(loadCmModelBytes(store, {view}, "t.cm1", bytesOf(text), text.size())) << rec.last();
    EXPECT_EQ(rec.count(), 0u);
    EXPECT_EQ(store.nPoints, 3);
    EXPECT_EQ(store.modelPointsUsed, 3);
    EXPECT_EQ(store.nTriangles, 1);
    EXPECT_EQ(store.nViewTriangles, 1);
    EXPECT_DOUBLE_EQ(store.offsetEast, 2345000);
    EXPECT_DOUBLE_EQ(store.offsetNorth, 6789000);
    EXPECT_DOUBLE_EQ(store.points[1].x, 10.0);
    EXPECT_DOUBLE_EQ(store.points[1].z, 101.5);
    EXPECT_DOUBLE_EQ(store.minimum[0], -10);
    EXPECT_DOUBLE_EQ(store.maximum[0], 10);
    EXPECT_DOUBLE_EQ(store.minimum[1], -5);
    EXPECT_DOUBLE_EQ(store.maximum[1], 5);
    EXPECT_DOUBLE_EQ(store.minimum[2], 99.25);
    EXPECT_DOUBLE_EQ(store.maximum[2], 101.5);
    const TriangleRecord& t = store.mTriangles[0];
    // Corners are counted from 1 in the file and from 0 in the store, so 1, 2, 3 become 0, 1, 2.
    EXPECT_EQ(t.vertex[0], 0);
    EXPECT_EQ(t.vertex[2], 2);
    // A single triangle shares no edge with another, so its neighbours stay at -1.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.neighbour[k], -1);
        EXPECT_EQ(t.neighbourEdge[k], 0);
        EXPECT_EQ(t.edgeFlags[k], 4);
    }
    EXPECT_EQ(t.flags, 1);
    EXPECT_EQ(t.layer, 0);
    EXPECT_EQ(viewSource(store, store.vTriangles[0]), &store.mTriangles[0]);
    // view defaults of a text model: eye over the centre at the top level
    EXPECT_DOUBLE_EQ(view.camera.eyeX, 0);
    // Height of the highest point, P2. The eye's x is the middle of -10 and 10, hence 0.
    EXPECT_DOUBLE_EQ(view.camera.eyeZ, 101.5);
    EXPECT_DOUBLE_EQ(view.driveSpeed, 10);
    EXPECT_DOUBLE_EQ(view.aboveGround, 2);
    EXPECT_DOUBLE_EQ(view.gspace, 10);
    EXPECT_FALSE(store.reloadPending);  // a CM load marks no reload
}

TEST(CmReader, BadInputsGiveTheirMessages)
{
    // 42 characters and LF. Rows cut or replace parts of it: substr(1) leaves 41, and the plus
    // sign row swaps the first 12 characters, after which "+3" is not accepted as a count of 3.
    const std::string H = cmHeader(3, 1, 0, 0);
    struct Row {
        const char* name;
        std::string text;
        std::string message;
    } rows[] = {
        {"empty", "", "t.cm1: empty file"},
        {"no line end", "     3     1", "t.cm1: Cannot read first line"},
        {"header 41", H.substr(1), "t.cm1: First line is too short (41)"},
        {"header 41 with CR", H.substr(1, 41) + "\r\n", "t.cm1: First line is too short (41)"},
        {"two points", cmHeader(2, 1, 0, 0) + GOOD_POINTS + corners(1, 2, 3), "t.cm1: Not enough points"},
        {"no triangle", cmHeader(3, 0, 0, 0) + GOOD_POINTS, "t.cm1: Not enough triangles"},
        {"plus sign count", "    +3     1" + H.substr(12) + GOOD_POINTS + corners(1, 2, 3), "t.cm1: Not enough points"},
        {"point missing", H + P1 + P2, "t.cm1: line 4:\nCannot read line (point #3)"},
        {"point without LF", H + P1 + P2 + P3.substr(0, 33), "t.cm1: line 4:\nCannot read line (point #3)"},
        {"point short", H + P1 + P2.substr(1), "t.cm1: line 3:\nLine is too short: 32 chars (point #2)"},
        {"triangle missing", H + GOOD_POINTS, "t.cm1: line 5:\nCannot read line (triangle #1)"},
        {"last triangle without LF", cmHeader(3, 2, 0, 0) + GOOD_POINTS + corners(1, 2, 3) + "    1    3    2",
         "t.cm1: line 6:\nCannot read line (triangle #2)"},
        {"triangle short", H + GOOD_POINTS + "    1    2   3\n", "t.cm1: line 5:\nLine is too short: 14 chars (triangle #1)"},
        {"corner 0", H + GOOD_POINTS + corners(0, 2, 3),
         "t.cm1: line 5:\nPoint index out of range : <0, 2, 3>: 1..3 (triangle #1)"},
        {"corner past N", cmHeader(3, 2, 0, 0) + GOOD_POINTS + corners(1, 2, 3) + corners(1, 4, 3),
         "t.cm1: line 6:\nPoint index out of range : <1, 4, 3>: 1..3 (triangle #2)"},
        {"negative corner", H + GOOD_POINTS + corners(-1, 2, 3),
         "t.cm1: line 5:\nPoint index out of range : <-1, 2, 3>: 1..3 (triangle #1)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Recorder, store and view are new for each row, so neither a message nor a count can
        // carry over from the row before.
        MessageRecorder rec;
        ModelStore store;
        ViewSettings view;
        EXPECT_FALSE(loadCmModelBytes(store, {view}, "t.cm1", bytesOf(r.text), r.text.size()));
        ASSERT_EQ(rec.count(), 1u);
        EXPECT_EQ(recordedMessages()[0].title, "Scenor: Error");
        EXPECT_EQ(rec.last(), r.message);
        // a failed load leaves no usable model behind
        EXPECT_EQ(store.nPoints, 0);
        EXPECT_EQ(store.nTriangles, 0);
        EXPECT_EQ(store.nViewTriangles, 0);
    }
}

TEST(CmReader, FileLoadThroughLoadModel)
{
    MessageRecorder rec;
    TempDir dir;
    std::string text = cmHeader(3, 1, 1000, 2000) + GOOD_POINTS + corners(1, 2, 3);
    writeBytes(dir.file("hill.cm2"), text);
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(LoadModel(store, {view}, dir.file("hill.cm2"))) << rec.last();
    // The flight file name is derived from the model's: hill.cm2 gives hill.hf2, without the
    // directory.
    EXPECT_EQ(view.flightFile, "hill.hf2");
    EXPECT_EQ(store.format, ModelFormat::Cm);
    // a missing file reports the system's text with the path
    EXPECT_FALSE(LoadModel(store, {view}, dir.file("gone.cm1")));
    EXPECT_EQ(rec.last(), dir.file("gone.cm1") + ": No such file or directory");
}
