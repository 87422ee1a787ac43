// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/startup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row is parsed into a fresh StartOptions, so a flag set by one row cannot leak into the
// next. The returned pointer marks where the option words end: "-j hill.ut1" sets the job flag and
// leaves "hill.ut1".
TEST(ParseOptions, LettersPrefixesAndWhereTheFileArgumentBegins)
{
    struct Case {
        const char* line;
        // The letter c counts as j and l together, so its rows expect both job and last to be
        // true.
        bool job, last, unknown;
        const char* rest;
    } cases[] = {
        {"", false, false, false, ""},
        {"hill.ut1", false, false, false, "hill.ut1"},
        {"-j hill.ut1", true, false, false, "hill.ut1"},
        {"-l", false, true, false, ""},
        {"-c", true, true, false, ""},
        {"-C", true, true, false, ""},
        {"/c", true, true, false, ""},
        {"/J /L", true, true, false, ""},
        {"   -j   -l   hill.ut1 -c", true, true, false, "hill.ut1 -c"},  // stops at the first file word
        {"-jl", true, true, false, ""},
        {"-1234AaBbGgRr", false, false, false, ""},  // palette letters leave nothing behind
        {"-x", false, false, true, ""},
        {"-jx hill.ut1", true, false, true, "hill.ut1"},
        {"-", false, false, false, ""},
        {"-c\"hill.ut1\"", true, true, false, "\"hill.ut1\""},  // a double quote ends the letters
        {"\t-j\thill.ut1", true, false, false, "hill.ut1"},
        // a "/" word that holds a path is the file argument, not options
        {"/data/hill.ut1", false, false, false, "/data/hill.ut1"},
        {"/hill.ut1", false, false, false, "/hill.ut1"},
        {"-j /data/hill.ut1", true, false, false, "/data/hill.ut1"},
    };
    for (const Case& c : cases) {
        // Names the command line in a failure, because the expectations below do not say which row
        // they belong to.
        SCOPED_TRACE(c.line);
        StartOptions o;
        const char* rest = parseOptions(c.line, o);
        EXPECT_EQ(o.useCurrentJob, c.job);
        EXPECT_EQ(o.loadLastJob, c.last);
        EXPECT_EQ(o.unknownLetter, c.unknown);
        EXPECT_STREQ(rest, c.rest);
    }
}

TEST(JoinCommandLine, QuotesWordsWithBlanks)
{
    // The words sit in writable arrays because argv holds char*, which a string literal cannot
    // initialise. Quotes go only round the word that contains a blank.
    char a[] = "-c", b[] = "/my data/hill.ut1", c[] = "x";
    char* argv[] = {a, b, c};
    EXPECT_EQ(joinCommandLine(3, argv), "-c \"/my data/hill.ut1\" x");
    EXPECT_EQ(joinCommandLine(0, argv), "");
}

}  // namespace
