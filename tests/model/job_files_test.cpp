// SPDX-License-Identifier: GPL-3.0-or-later
// The pure job-location helpers both programs use: the command-line file, the "Current Job"
// value and the first lines of "oldjob.dat" and "curjob".
#include "model/job_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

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
        // a name too long is said, not taken as no name at all
        std::string label = c.name;
        bool tooLong = label.find("do not") != std::string::npos || label == "argument of 1023 characters" ||
                       label == "argument of 1024 characters";
        EXPECT_EQ(commandLineFileTooLong(c.rest.c_str()), tooLong);
    }
    std::string name;
    EXPECT_EQ(takeCommandLineFile("hill.ut1", name, 8), 0u);  // room for 7 and the zero
    EXPECT_EQ(takeCommandLineFile("hill.ut1", name, 9), 8u);
}

TEST(CurrentJobValue, AcceptedOnlyWithItsShape)
{
    struct Case {
        const char* value;
        bool ok;
        const char *path = "", *job = "", *run = "";
    } cases[] = {
        {"/jobs/hill.ut1", true, "/jobs", "hill", "1"},
        {"/a.b/jobs/hill.ut1", true, "/a.b/jobs", "hill", "1"},
        {"/hill.ut1", true, "", "hill", "1"},
        {"/abc.ut1", true, "", "abc", "1"},
        {"/ab.ut1", false},          // two characters between separator and dot
        {"/jobs/hill.ut", false},     // two characters after the dot
        {"/jobs/hill.ut12", false},   // four characters after the dot
        {"hill.ut1", false},          // no separator
        {"/jobs/hillut1", false},     // no dot
        {"/jobs.x/hillut1", false},   // the last dot is before the last separator
        {"/a.ut1", false},            // not longer than 6
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string path = "p", job = "j", run = "r";
        EXPECT_EQ(splitCurrentJob(c.value, path, job, run), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(job, c.job);
        EXPECT_EQ(run, c.run);
    }
}

TEST(ControlFiles, OldjobLineIsEightCharactersAndTheRun)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* result;  // nullptr: rejected
    } cases[] = {
        {"hillside1", "hillside1\n", "hillside.ut1"},
        {"upper case is lowered", "HILLSIDE1\nrest", "hillside.ut1"},
        {"written on Windows", "hillside1\r\n", "hillside.ut1"},
        {"hill1 is too short", "hill1\n", nullptr},
        {"no line feed", "hillside1", nullptr},
        {"one too long", "hillsides1\n", nullptr},
        {"zero byte inside", std::string("hill\0ide1\n", 10), nullptr},
        {"empty", "", nullptr},
        {"63 characters without line feed", std::string(70, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = "untouched";
        EXPECT_EQ(oldjobNameOf(bytes(c.bytes), c.bytes.size(), name), c.result != nullptr);
        EXPECT_EQ(name, c.result ? c.result : "untouched");
    }
}

TEST(ControlFiles, CurjobLineIsAnAbsoluteDirectory)
{
    std::string longest = "/" + std::string(258, 'd');
    struct Case {
        const char* name;
        std::string bytes;
        const char* directory;  // nullptr: rejected
    } cases[] = {
        {"plain", "/jobs/hill\nnext\n", "/jobs/hill"},
        {"written on Windows", "/jobs/hill\r\n", "/jobs/hill"},
        {"shortest", "/ab\n", "/ab"},
        {"too short", "/a\n", nullptr},
        {"relative", "jobs/hill\n", nullptr},
        {"no line feed", "/jobs/hill", nullptr},
        {"259 characters fit", longest + "\n", nullptr},
        {"260 characters do not", "/" + std::string(259, 'd') + "\n", nullptr},
        {"empty", "", nullptr},
    };
    cases[6].directory = longest.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string directory = "untouched";
        EXPECT_EQ(curjobDirectoryOf(bytes(c.bytes), c.bytes.size(), directory), c.directory != nullptr);
        EXPECT_EQ(directory, c.directory ? c.directory : "untouched");
    }
}

}  // namespace
