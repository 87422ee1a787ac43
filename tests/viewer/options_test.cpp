#include "viewer/startup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseOptions, LettersPrefixesAndWhereTheFileArgumentBegins)
{
    struct Case {
        const char* line;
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
        SCOPED_TRACE(c.line);
        StartOptions o;
        const char* rest = parseOptions(c.line, o);
        EXPECT_EQ(o.useCurrentJob, c.job);
        EXPECT_EQ(o.loadLastJob, c.last);
        EXPECT_EQ(o.unknownLetter, c.unknown);
        EXPECT_STREQ(rest, c.rest);
    }
}

TEST(TakeCommandLineFile, KeepsTheLastComponentWithinItsLengths)
{
    std::string longName(259, 'h'), tooLong(260, 'h'), longPath = "/" + std::string(1022, 'd');
    struct Case {
        const char* name;
        std::string rest;
        size_t length;
        std::string kept;
    } cases[] = {
        {"plain", "hill.ut1", 8, "hill.ut1"},
        {"leading blanks", "  hill.ut1", 8, "hill.ut1"},
        {"ends at a blank", "hill.ut1 more words", 8, "hill.ut1"},
        {"only the last component", "/data/hill.ut1", 8, "hill.ut1"},
        {"quoted", "\"hill.ut1\"", 8, "hill.ut1"},
        {"quoted with a blank is cut at the blank", "\"/my data/hill.ut1\"", 2, "my"},
        {"unclosed quote", "\"hill.ut1", 8, "hill.ut1"},
        {"case kept here", "HILL.UT1", 8, "HILL.UT1"},
        {"empty", "", 0, ""},
        {"only blanks", "   ", 0, ""},
        {"empty quotes", "\"\"", 0, ""},
        {"ends in a separator", "/data/", 0, ""},
        {"259 characters fit", longName, 259, longName},
        {"260 characters do not", tooLong, 0, ""},
        {"argument of 1023 characters", longPath, 0, ""},  // last component of 1022 is too long
        {"argument of 1024 characters", "/" + std::string(1017, 'd') + "/h.ut1", 0, ""},
        {"argument of 1023 with short name", std::string(1017, 'd') + "/h.ut1", 5, "h.ut1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = "untouched";
        size_t n = takeCommandLineFile(c.rest.c_str(), name);
        EXPECT_EQ(n, c.length);
        EXPECT_EQ(name, c.length ? c.kept : "untouched");
    }
    std::string name;
    EXPECT_EQ(takeCommandLineFile("hill.ut1", name, 8), 0u);  // room for 7 and the zero
    EXPECT_EQ(takeCommandLineFile("hill.ut1", name, 9), 8u);
}

TEST(JoinCommandLine, QuotesWordsWithBlanks)
{
    char a[] = "-c", b[] = "/my data/hill.ut1", c[] = "x";
    char* argv[] = {a, b, c};
    EXPECT_EQ(joinCommandLine(3, argv), "-c \"/my data/hill.ut1\" x");
    EXPECT_EQ(joinCommandLine(0, argv), "");
}

}  // namespace
