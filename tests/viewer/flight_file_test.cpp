// SPDX-License-Identifier: GPL-3.0-or-later
// Flight file lines: what the reader takes from each kind of line, and the writer's format.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/common/file_size_limit.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/flight_file.h"

// Checks how flight text turns into way points and back, first on strings alone and then through
// files in the fixture's work folder. The parsing tests compare each field of each record, the
// file tests also look at the recorded messages, which stay empty on success and gain one entry
// per refused write. The last test limits the file size to make a save break off halfway and then
// saves again without the limit.
TEST(FlightFileText, EachLineWithThreeNumbersOrMoreIsAWayPoint)
{
    struct Row {
        const char* name;
        std::string text;
        std::vector<FlightRecord> expected;
    };
    // The line starts with 5 characters and 600 spaces, so ",9,9" begins at character 606, past
    // what is read. Bearing and pitch stay 0, and the unread rest must not be taken for a line of
    // its own.
    const std::string longLine = "1,2,3" + std::string(600, ' ') + ",9,9\n4,5,6\n";
    const Row rows[] = {
        {"five numbers", "1.5,2,3,90,-5,0.000\n", {{1.5, 2, 3, 90, -5}}},
        {"three numbers: bearing and pitch 0", "1,2,3\n", {{1, 2, 3, 0, 0}}},
        {"short lines repeat the line before", "1,2,3,45,-2\n4,5,6\n7,8,9,50\n", {{1, 2, 3, 45, -2}, {4, 5, 6, 45, -2}, {7, 8, 9, 50, -2}}},
        {"two numbers and words are no way point", "1,2\nabc\n\n3,4,5\n", {{3, 4, 5, 0, 0}}},
        {"a value that is not finite is dropped", "nan,1,2\n1,inf,2\n1,2,3\n", {{1, 2, 3, 0, 0}}},
        {"no line feed at the end", "1,2,3\r\n4,5,6", {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}}},
        {"a long line is read to its 511th character", longLine, {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<FlightRecord> got;
        parseFlightText(r.text, got);
        // Stops on a different count, since the loop indexes both lists by the same number.
        ASSERT_EQ(got.size(), r.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].east, r.expected[i].east);
            EXPECT_EQ(got[i].north, r.expected[i].north);
            EXPECT_EQ(got[i].level, r.expected[i].level);
            EXPECT_EQ(got[i].bear, r.expected[i].bear);
            EXPECT_EQ(got[i].pitch, r.expected[i].pitch);
        }
    }
}

TEST(FlightFileText, TheSavedLineHasThreeDecimalsAndAClosingZero)
{
    EXPECT_EQ(flightFileLine({1000, 2000, 50, 90, -5}), "1000.000,2000.000,50.000,90.000,-5.000,0.000\n");
}

TEST_F(ViewerFixture, AFlightFileWrittenReadsBackAndAFolderIsRefused)
{
    // 2345000.125 survives three decimals and is exact in binary, so the values read back can be
    // compared for equality.
    std::vector<FlightRecord> records{{2345000.125, 6789000.5, 12.25, 359.5, -12.5}, {1, 2, 3, 4, 5}};
    ASSERT_TRUE(writeFlightFile(work.file("f.hf1"), records));
    std::vector<FlightRecord> back;
    ASSERT_TRUE(readFlightFile(work.file("f.hf1"), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_DOUBLE_EQ(back[0].east, 2345000.125);
    EXPECT_DOUBLE_EQ(back[0].bear, 359.5);
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_FALSE(writeFlightFile(work.file("no/such/folder/f.hf1"), records));
    EXPECT_EQ(recordedMessages().size(), 1u);
}

// A save that cannot be completed keeps the flight the user had, and its mode.
TEST_F(ViewerFixture, AFailedFlightSaveKeepsTheFileThere)
{
    work.write("f.hf1", "1,2,3\n");
    // A newly created file usually gets 0644, so finding 0640 at the end shows that the mode was
    // carried over.
    chmod(work.file("f.hf1").c_str(), 0640);
    // Each record takes 53 bytes as text, so 200 of them need 10600, far above the limit of 100.
    std::vector<FlightRecord> records(200, FlightRecord{2345000.125, 6789000.5, 12.25, 359.5, -12.5});
    {
        // The limit lasts only for this block; the second save below needs it lifted.
        FileSizeLimit limit(100);
        EXPECT_FALSE(writeFlightFile(work.file("f.hf1"), records));
    }
    EXPECT_EQ(work.read("f.hf1"), "1,2,3\n");
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_NE(recordedMessages()[0].text.find("File too large"), std::string::npos) << recordedMessages()[0].text;
    ASSERT_TRUE(writeFlightFile(work.file("f.hf1"), records));
    struct stat st{};
    ASSERT_EQ(stat(work.file("f.hf1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
