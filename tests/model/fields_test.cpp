// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/model_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Runs the fixed-column number readers, the line cursor and the file-name rules of the models
// against tables of input and expected result. lineOf lets a C string stand in for a line of a
// file: it borrows the characters and takes the length from strlen, so the string must outlive the
// line. Each table row is named with SCOPED_TRACE, so a failure shows the text that caused it.
TextLine lineOf(const char* s) { return {reinterpret_cast<const uint8_t*>(s), int(strlen(s))}; }
}

TEST(ModelFields, IntegerFieldRules)
{
    // Blanks around a number are skipped and reading stops at the first other character, so
    // "12a34" gives 12. Only a minus directly before the digits counts as a sign: " +5  " and "-
    // 3" both give 0.
    struct Row {
        const char* text;
        int width;
        int32_t value;
    } rows[] = {
        {"   42", 5, 42},      {"  -7 ", 5, -7},     {"     ", 5, 0},     {" +5  ", 5, 0},
        {"12a34", 5, 12},      {"123456", 5, 12345},  {"-", 1, 0},          {"- 3", 3, 0},
        // a digit string past 2147483647 wraps like a 32-bit accumulator, without undefined behaviour
        {"2147483647", 10, 2147483647}, {"2147483648", 10, INT32_MIN}, {"4294967297", 10, 1},
        {"-2147483648", 11, INT32_MIN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(readIntField(lineOf(r.text), 1, r.width), r.value);
    }
    // the field is clipped to the line: a short line reads what it has
    EXPECT_EQ(readIntField(lineOf("  12"), 3, 5), 12);
    // Columns count from 1, so column 9 lies past the four characters and the field is empty,
    // which reads as 0.
    EXPECT_EQ(readIntField(lineOf("  12"), 9, 5), 0);
}

TEST(ModelFields, DecimalFieldRules)
{
    // A second point ends the number, so "1.2.3" gives 1.2, and a blank after a digit does too, so
    // " 1 2" gives 1. A plus sign gives 0, as for integers.
    struct Row {
        const char* text;
        double value;
    } rows[] = {
        {"  -12.50", -12.5}, {"1.2.3", 1.2}, {"12a", 12}, {"", 0}, {"        ", 0},
        {"0.001", 0.001},   {"-.5", -0.5},  {"7.", 7},   {"+3.5", 0}, {" 1 2", 1},
        {"123456.789", 123456.789}, {"2345678.12", 2345678.12},
        // the digit string wraps at 32 bits: 2147483648 -> -2147483648, scaled by the decimals
        {"21474836.48", -21474836.48}, {"21474836.47", 21474836.47},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(readDecimalField(lineOf(r.text), 1, 12), r.value);
    }
    // The width cuts the digits: four columns of the twelve give 1234.
    EXPECT_DOUBLE_EQ(readDecimalField(lineOf("123456789012"), 1, 4), 1234);
}

TEST(ModelFields, LinesDropCarriageReturnAndNeedLineFeed)
{
    const char* text = "ab\r\n\ncd\r\nlast";
    LineCursor c{reinterpret_cast<const uint8_t*>(text), strlen(text), 0, 0};
    TextLine l;
    ASSERT_TRUE(nextLine(c, l));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l.text), size_t(l.length)), "ab");
    ASSERT_TRUE(nextLine(c, l));
    // An empty line is still a line: it has length 0 and is counted, which is why lineNumber is 3
    // after "cd".
    EXPECT_EQ(l.length, 0);
    ASSERT_TRUE(nextLine(c, l));
    EXPECT_EQ(l.length, 2);
    EXPECT_EQ(c.lineNumber, 3);
    EXPECT_FALSE(nextLine(c, l));  // a last line without LF cannot be read
    EXPECT_EQ(c.lineNumber, 3);
}

TEST(ModelNames, ExtensionTest)
{
    // Case matters, and the extension must have exactly three characters with a name before the
    // dot. The third character after "ut" need not be a digit, as "abcd.utx" shows.
    struct Row {
        const char* name;
        ModelFormat format;
    } rows[] = {
        {"ground.ut1", ModelFormat::Binary}, {"proj12.ut3", ModelFormat::Binary}, {"abcd.utx", ModelFormat::Binary},
        {"ground.cm1", ModelFormat::Cm},     {"ground.dtm", ModelFormat::Dtm},    {"JOB.UT1", ModelFormat::Unknown},
        {"job.UT1", ModelFormat::Unknown},   {"a.ut1", ModelFormat::Binary},      {"abc.ut1", ModelFormat::Binary},
        {"abcd.ut1", ModelFormat::Binary},   {"ground.up1", ModelFormat::Unknown}, {"ground.dtx", ModelFormat::Unknown},
        {"ground.u1", ModelFormat::Unknown}, {"gr.und.ut12", ModelFormat::Unknown}, {"ground.ut1.bak", ModelFormat::Unknown},
        {"a.b.ut1", ModelFormat::Binary},    {"ab.c.ut1", ModelFormat::Binary},    {".ut1", ModelFormat::Unknown},
        {"a.cm1", ModelFormat::Cm},          {"b.dtm", ModelFormat::Dtm},          {"a.ut", ModelFormat::Unknown},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(modelFormatOf(r.name), r.format);
    }
}

TEST(ModelNames, CompanionFiles)
{
    // The points file stays in the folder of the model, while the flight file name comes back
    // without one. Both keep the last character of the extension, so ".ut3" leads to ".hf3".
    EXPECT_EQ(pointsFileName("/data/jobs/job.ut1"), "/data/jobs/job.up1");
    EXPECT_EQ(pointsFileName("/data/x.y/job.ut1"), "/data/x.y/job.up1");
    EXPECT_EQ(flightFileName("/data/jobs/proj12.ut3"), "proj12.hf3");
    EXPECT_EQ(flightFileName("ground.dtm"), "ground.hfm");
    EXPECT_EQ(flightFileName("/a/b/hill.cm2"), "hill.hf2");
    EXPECT_EQ(fileNameOnly("/a/b/hill.cm2"), "hill.cm2");
}
