// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model_load.h"
#include "engine/model_messages.h"
#include "model/model_store.h"
#include "model_test_util.h"

#include <cstring>

namespace {
// Feeds DTM model text to the loader and checks the store, the view values it sets and the message
// for each malformed input. The text has a title, an optional section 1 of comments, section 2
// with numbered points closed by -100, and section 3 with triangles closed by a line of zeros.
// Reading takes two passes: scanDtmModel validates and counts, then fillDtmModel reads the same
// bytes again into arrays of that size. Most tests go through loadDtmModelBytes; the death test
// calls the passes separately and alters a byte between them.
std::string points3()
{
    return dtmPoint(1, "2345000.00", "6789000.00", "100.00") + dtmPoint(2, "2345010.00", "6789000.00", "102.00") +
           dtmPoint(3, "2345000.00", "6789010.00", "98.50");
}
// Three zero corners end section 3. A single zero does not: <1, 0, 3> is reported as out of range.
const std::string CLOSE = corners(0, 0, 0);
// Line numbers in the messages follow from this layout: title 1, section start 2, points 3 to 5,
// -100 on 6, section 3 start on 7, the triangle on 8 and the closing line on 9.
std::string goodDtm() { return "title\n 2\n" + points3() + "-100\n 3\n" + corners(1, 2, 3) + CLOSE; }
}

TEST(DtmReader, ReadsAbsoluteCoordinatesWithoutOffsets)
{
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    // A value other than the CM default of 2, to show that a DTM load leaves this setting alone.
    view.aboveGround = 7;
    std::string text = goodDtm();
    ASSERT_TRUE(loadDtmModelBytes(store, {view}, "t.dtm", bytesOf(text), text.size())) << rec.last();
    EXPECT_EQ(store.nPoints, 3);
    EXPECT_EQ(store.nTriangles, 1);
    EXPECT_EQ(store.nViewTriangles, 1);
    // Coordinates stay absolute: the offset is 0 and the point keeps its full 2345010, whereas a
    // CM header supplies offsets for small local values.
    EXPECT_DOUBLE_EQ(store.offsetEast, 0);
    EXPECT_DOUBLE_EQ(store.points[1].x, 2345010);
    EXPECT_DOUBLE_EQ(store.minimum[2], 98.5);
    EXPECT_DOUBLE_EQ(store.maximum[1], 6789010);
    EXPECT_EQ(store.mTriangles[0].edgeFlags[1], 4);
    EXPECT_TRUE(store.reloadPending);
    EXPECT_DOUBLE_EQ(view.driveSpeed, 30);
    EXPECT_DOUBLE_EQ(view.aboveGround, 7);  // left as it was
    // The middle of the northings 6789000 and 6789010.
    EXPECT_DOUBLE_EQ(view.camera.eyeY, 6789005);
}

TEST(DtmReader, SectionOneAndCarriageReturnsReachTheSamePoints)
{
    std::string withSection1 = "title\n 1\n comment\n another\nX closes section 1\n 2\n" + points3() + "-100\n 3\n" +
                               corners(1, 2, 3) + CLOSE;
    std::string crlf;
    // Puts a CR before each LF, which must change neither the section markers nor the measured
    // line lengths.
    for (char c : goodDtm()) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    for (const std::string& text : {withSection1, crlf}) {
        MessageRecorder rec;
        ModelStore store;
        ViewSettings view;
        ASSERT_TRUE(loadDtmModelBytes(store, {view}, "t.dtm", bytesOf(text), text.size())) << rec.last();
        EXPECT_EQ(store.nPoints, 3);
        EXPECT_DOUBLE_EQ(store.points[2].z, 98.5);
    }
}

TEST(DtmReader, PointIdsWrapAtTenThousand)
{
    std::string pts;
    // The id is the point's number modulo 10000, because the column holds four digits: 9999 is
    // followed by 0 and then 1. Triangles still refer to the full number, as the corner 10001
    // below shows.
    for (int i = 1; i <= 10001; ++i) pts += dtmPoint(i % 10000, fmt("%d.00", i).c_str(), "5.00", "1.00");
    std::string text = "t\n 2\n" + pts + "-100\n 3\n" + corners(1, 2, 10001) + CLOSE;
    MessageRecorder rec;
    ModelStore store;
    ViewSettings view;
    ASSERT_TRUE(loadDtmModelBytes(store, {view}, "t.dtm", bytesOf(text), text.size())) << rec.last();
    EXPECT_EQ(store.nPoints, 10001);
    // "10000" does not fit four columns: it reads as 1000
    std::string bad = "t\n 2\n" + pts.substr(0, 51 * 9999) + fmt("%-4s%10s%12s%12s%12s\n", "10000", "", "1", "1", "1");
    EXPECT_FALSE(loadDtmModelBytes(store, {view}, "t.dtm", bytesOf(bad), bad.size()));
    EXPECT_EQ(rec.last(), "t.dtm: line 10002:\nBad point ID: 1000 (point #10000)");
}

TEST(DtmReader, BadInputsGiveTheirMessages)
{
    const std::string P = points3();
    // Two lines long, so point n stands on line n + 2.
    const std::string HEAD = "title\n 2\n";
    // Length is checked in two steps: a line in section 2 needs 4 characters to be told from the
    // -100 terminator and 50 to be read as a point, hence the rows with 3 and 49. Section starts
    // need their leading blank, so "3" alone is refused. The row with two points cuts at 102,
    // twice the 51 bytes of a point line, and the counts are judged only once the closing line is
    // read.
    struct Row {
        const char* name;
        std::string text;
        std::string message;
    } rows[] = {
        {"empty", "", "t.dtm: empty file"},
        {"no line end", "title", "t.dtm: Cannot read first line"},
        {"no second line", "title\n", "t.dtm: line 2: Cannot read section start line"},
        {"bad section start", "title\nx2\n", "t.dtm: line 2: Bad section start line"},
        {"section start 3", "title\n 3\n", "t.dtm: line 2: Bad section start line"},
        {"section 1 ends early", "title\n 1\n c\n", "t.dtm: line 4: Cannot read section 1 line"},
        {"empty section 1 line", "title\n 1\n c\n\n", "t.dtm: line 4: Bad section 1 line"},
        {"no section 2 start", "title\n 1\nX\n", "t.dtm: line 4: Cannot read section 2 start line"},
        {"bad section 2 start", "title\n 1\nX\n 3\n", "t.dtm: line 4: Bad section 2 start line"},
        {"no point line", HEAD, "t.dtm: line 3:\nCannot read line (point #1)"},
        {"point under 4", HEAD + "-10\n", "t.dtm: line 3:\nLine is too short: 3 chars (point #1)"},
        {"point under 50", HEAD + P.substr(0, 49) + "\n", "t.dtm: line 3:\nLine is too short: 49 chars (point #1)"},
        {"bad point id", HEAD + dtmPoint(5, "1", "1", "1"), "t.dtm: line 3:\nBad point ID: 5 (point #1)"},
        {"end inside points", HEAD + P, "t.dtm: line 6:\nCannot read line (point #4)"},
        {"no section 3", HEAD + P + "-100\n", "t.dtm: line 7: Cannot read start of section 3"},
        {"bad section 3", HEAD + P + "-100\n3\n", "t.dtm: line 7: Bad start of section 3"},
        {"no closing line", HEAD + P + "-100\n 3\n" + corners(1, 2, 3), "t.dtm: line 9:\nCannot read line (triangle #2)"},
        {"closing line without LF", HEAD + P + "-100\n 3\n" + corners(1, 2, 3) + "    0    0    0",
         "t.dtm: line 9:\nCannot read line (triangle #2)"},
        {"short closing line", HEAD + P + "-100\n 3\n" + corners(1, 2, 3) + "0 0 0\n",
         "t.dtm: line 9:\nLine is too short: 5 chars (triangle #2)"},
        {"triangle short", HEAD + P + "-100\n 3\n    1    2   3\n",
         "t.dtm: line 8:\nLine is too short: 14 chars (triangle #1)"},
        {"one corner 0", HEAD + P + "-100\n 3\n" + corners(1, 0, 3) + CLOSE,
         "t.dtm: line 8:\nPoint index out of range: <1, 0, 3>: 1..3 (triangle #1)"},
        {"corner past N", HEAD + P + "-100\n 3\n" + corners(1, 2, 3) + corners(4, 2, 3) + CLOSE,
         "t.dtm: line 9:\nPoint index out of range: <4, 2, 3>: 1..3 (triangle #2)"},
        {"two points", HEAD + P.substr(0, 102) + "-100\n 3\n" + CLOSE, "t.dtm: Not enough points"},
        {"no triangle", HEAD + P + "-100\n 3\n" + CLOSE, "t.dtm: Not enough triangles"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MessageRecorder rec;
        ModelStore store;
        ViewSettings view;
        EXPECT_FALSE(loadDtmModelBytes(store, {view}, "t.dtm", bytesOf(r.text), r.text.size()));
        // Fatal, so a row without a message, or with a second one, stops the test before the text
        // is compared.
        ASSERT_EQ(rec.count(), 1u);
        EXPECT_EQ(rec.last(), r.message);
        EXPECT_EQ(store.nPoints, 0);
        EXPECT_EQ(store.nViewTriangles, 0);
    }
}

namespace {
// A file that changes between the two passes: the bytes are altered after the scan, before the
// fill reads them again; the viewer's wording of the fill's error ends the process.
void readChanging(size_t at, char to)
{
    // EXPECT_EXIT matches its pattern against standard error, so the message has to be echoed
    // there and not merely recorded.
    setMessageEcho(true);
    std::string text = goodDtm();
    TextModelScan scan;
    // The scan must succeed on the unaltered text, since the fill relies on its counts.
    ASSERT_FALSE(scanDtmModel("t.dtm", bytesOf(text), text.size(), scan).failed());
    // Replaces one character by another, so the size and all line positions stay as the scan saw
    // them.
    text[at] = to;
    // Sized by hand for goodDtm: three points and one triangle, the counts the scan finds.
    PointRecord points[3];
    TriangleRecord triangles[1];
    Extents e;
    showModelError(fillDtmModel("t.dtm", bytesOf(text), text.size(), scan, points, triangles, e));
}
}

TEST(DtmReaderDeathTest, SecondPassInconsistencyEndsTheProgram)
{
    // In this style the child process starts the test binary afresh and runs this test up to the
    // statement under test, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // line 3 is the first point: its ID in column 4
    size_t idColumn = std::string("title\n 2\n").size() + 3;
    // Changes the first point's id from 1 to 7. The pattern is a regular expression, so literal
    // parentheses are escaped.
    EXPECT_EXIT(readChanging(idColumn, '7'), testing::ExitedWithCode(1),
                "t.dtm: line 3:\nBad point ID: 7 \\(point #1\\)\nFATAL \\(2nd pass\\)");
    size_t terminator = goodDtm().find("-100");
    // Turns -100 into x100. The fill has read the three points the scan counted and expects the
    // terminator next, so the line is reported as such and not as a fourth point.
    EXPECT_EXIT(readChanging(terminator, 'x'), testing::ExitedWithCode(1),
                "line 6: Bad section 2 terminator\nFATAL \\(2nd pass\\)");
    // Corner columns are five wide, so offset 4 is the digit of the first corner; 1 becomes 9,
    // beyond the three points.
    size_t corner = goodDtm().find(corners(1, 2, 3)) + 4;
    EXPECT_EXIT(readChanging(corner, '9'), testing::ExitedWithCode(1),
                "line 8:\nPoint index out of range: <9, 2, 3>: 1..3 \\(triangle #1\\)\nFATAL \\(2nd pass\\)");
}
