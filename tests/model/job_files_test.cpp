// SPDX-License-Identifier: GPL-3.0-or-later
// The pure job-location helpers both programs use: the command-line file, the "Current Job"
// value and the first lines of "oldjob.dat" and "curjob".
#include "model/job_files.h"
#include "platform/core/program_start.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

// Feeds the job-location helpers with command lines, "Current Job" values and control-file
// contents, and compares what they take or refuse. The control-file lines are passed from memory,
// and only the folder test creates files and changes the current directory. Many tests fill the
// output with a marker such as "untouched" first, so a refused input that still writes its output
// is caught. The last test runs one table through the rules of both the viewer and the painter.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(JoinCommandLine, QuotesWordsWithBlanks)
{
    // Writable arrays, because argv holds plain char pointers and string literals are const.
    char a[] = "-c", b[] = "/my data/hill.ut1", c[] = "x";
    char* argv[] = {a, b, c};
    // The first word is part of the result, so the caller hands over the words without the program
    // name.
    EXPECT_EQ(joinCommandLine(3, argv), "-c \"/my data/hill.ut1\" x");
    EXPECT_EQ(joinCommandLine(0, argv), "");
}

TEST(SplitCommandWords, AModelWordIsKeptWholeAndTheOneStringLineKeepsItsRules)
{
    // A relative model word with a blank in it is expected back as an absolute path, so the
    // expected text needs the current folder. A relative word without blanks stays as it was
    // typed.
    std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> words;
        // The model word goes to pathWord and the words before it are joined into legacy. Words
        // after it are dropped: "more" turns up in neither.
        std::string legacy, pathWord;
    } cases[] = {
        {{}, "", ""},
        {{"hill.ut1"}, "", "hill.ut1"},
        {{"DEMO.UT1"}, "", "DEMO.UT1"},
        {{"-c", "-k"}, "-c -k", ""},
        {{"-k", "/home/u/my jobs/demo.ut1"}, "-k", "/home/u/my jobs/demo.ut1"},
        {{"my jobs/demo.ut1"}, "", here + "/my jobs/demo.ut1"},
        {{"/c", "/jobs/hill.ut1"}, "/c", "/jobs/hill.ut1"},
        {{"", "hill.ut1", "more"}, "", "hill.ut1"},
        // a launcher that hands the whole line over as one word
        {{"-c hill.ut1"}, "\"-c hill.ut1\"", ""},
        {{"-k", "-j \"/my data/hill.ut1\""}, "-k \"-j \"/my data/hill.ut1\"\"", ""},
    };
    for (const Case& c : cases) {
        // The words are copied because argv needs writable characters. The copy must not change
        // once its pointers are in argv.
        std::vector<std::string> copy = c.words;
        std::vector<char*> argv;
        for (std::string& w : copy) argv.push_back(w.data());
        CommandWords got = splitCommandWords(int(argv.size()), argv.data());
        EXPECT_EQ(got.legacy, c.legacy) << c.words.size();
        EXPECT_EQ(got.pathWord, c.pathWord) << c.legacy;
    }
}

TEST(EnterPathWordFolder, GoesIntoTheFolderOfTheWord)
{
    namespace fs = std::filesystem;
    // The current directory belongs to the whole process, so it is put back before each case and
    // after the last. Otherwise a case that should stay put could pass because the one before it
    // had already entered the folder.
    fs::path keep = fs::current_path();
    TempDir scratch;
    fs::path root = scratch.path;
    fs::create_directories(root / "my jobs");
    // Only these two files exist. "gone.UT1" is expected to enter the folder as well, so a missing
    // file does not stop the change, and the name comes back in the case it was typed.
    std::ofstream(root / "my jobs" / "DEMO.UT1") << "x";
    std::ofstream(root / "my jobs" / "hill.ut1") << "x";
    struct Case {
        // An empty name means that the word was refused: it ends in a separator, or it has 260
        // characters. The folder must then stay as it was.
        std::string word, name;
        bool entersFolder;
    } cases[] = {
        {(root / "my jobs" / "DEMO.UT1").string(), "DEMO.UT1", true},
        {(root / "my jobs" / "HILL.UT1").string(), "HILL.UT1", true},
        {(root / "my jobs" / "gone.UT1").string(), "gone.UT1", true},
        {(root / "my jobs").string() + "/", "", false},
        {std::string(260, 'h'), "", false},
    };
    for (const Case& c : cases) {
        fs::current_path(keep);
        EXPECT_EQ(enterPathWordFolder(c.word), c.name) << c.word;
        EXPECT_EQ(fs::current_path() == root / "my jobs", c.entersFolder) << c.word;
    }
    fs::current_path(keep);
}

TEST(TakeCommandLineFile, KeepsTheLastComponentWithinItsLengths)
{
    // Two limits meet here: 259 characters for the name and 1023 for the whole argument. 1017
    // letters and "/h.ut1" make 1023 and are taken, while one more separator in front makes 1024
    // and the same short name is refused.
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
        // A length of 0 is the sign of failure, and the caller's name must then keep its old
        // value.
        EXPECT_EQ(name, c.length ? c.kept : "untouched");
        // a name too long is said, not taken as no name at all
        std::string label = c.name;
        // The expected answer is worked out from the row's label, so rewording a label can change
        // what its row expects. Empty input and a path ending in a separator give no name either,
        // but they do not count as too long.
        bool tooLong = label.find("do not") != std::string::npos || label == "argument of 1023 characters" ||
                       label == "argument of 1024 characters";
        EXPECT_EQ(commandLineFileTooLong(c.rest.c_str()), tooLong);
    }
    std::string name;
    // The size counts the closing zero: the eight characters of "hill.ut1" need 9.
    EXPECT_EQ(takeCommandLineFile("hill.ut1", name, 8), 0u);  // room for 7 and the zero
    EXPECT_EQ(takeCommandLineFile("hill.ut1", name, 9), 8u);
}

TEST(CurrentJobValue, AcceptedOnlyWithItsShape)
{
    struct Case {
        const char* value;
        bool ok;
        // The defaults let refused rows leave these out, and they are not compared for such rows.
        // The path has no closing separator, so a file in the root gives an empty path.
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
        // The length travels with the text, since one row has a zero byte in the middle that would
        // end a C string early.
        std::string bytes;
        // The first eight characters become the name and the ninth the run: "hillside1" gives
        // "hillside" and ".ut1". A carriage return before the line feed does not count towards the
        // nine.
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
    // One separator and 258 letters make 259 characters, the longest directory taken.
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
    // The expected text of this row is built at run time, so it is filled in here. The index is
    // the row's place in the table and must follow when rows are added above it.
    cases[6].directory = longest.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string directory = "untouched";
        EXPECT_EQ(curjobDirectoryOf(bytes(c.bytes), c.bytes.size(), directory), c.directory != nullptr);
        EXPECT_EQ(directory, c.directory ? c.directory : "untouched");
    }
}

// The rules in which the programs differ, case by case for each: the shortest job name of
// "Current Job", the file it names, and the "oldjob.dat" lines each takes.
TEST(JobRules, EachProgramTakesItsOwnCases)
{
    struct Case {
        const char* name;
        const JobRules& rules;
        // The viewer names the triangle file with its folder, the painter without it. The painter
        // also lowers the extension but not the job name: "Hill.UT3" becomes "Hill.ut3".
        std::string currentJob;
        const char* triangleFile;  // nullptr: the value is refused
        // The viewer wants eight characters, a run and a line feed. The painter takes the last
        // character as the run whatever the name's length, even without a line feed: "HILL2" gives
        // run 2 and file "hill.ut2", while the name stays "HILL".
        std::string oldjob;
        const char* oldjobFile;    // nullptr: the line is refused
        const char* oldjobName;
    } cases[] = {
        {"viewer, eight and run", kViewerJobRules, "/jobs/hill.ut1", "/jobs/hill.ut1", "hillside1\n", "hillside.ut1",
         "hillside"},
        {"painter, eight and run", kPainterJobRules, "/jobs/hill.ut1", "hill.ut1", "hillside1\n", "hillside.ut1",
         "hillside"},
        {"viewer, three-letter job", kViewerJobRules, "/jobs/abc.ut2", "/jobs/abc.ut2", "hill1\n", nullptr, ""},
        {"painter, three-letter job", kPainterJobRules, "/jobs/abc.ut2", nullptr, "hill1\n", "hill.ut1", "hill"},
        {"viewer, no line feed", kViewerJobRules, "/ab.ut1", nullptr, "hillside1", nullptr, ""},
        {"painter, no line feed", kPainterJobRules, "/jobs/Hill.UT3", "Hill.ut3", "HILL2", "hill.ut2", "HILL"},
        {"painter, too short", kPainterJobRules, "/a.ut1", nullptr, "hil\n", nullptr, ""},
        {"painter, too long", kPainterJobRules, "/jobs/hill.ut12", nullptr, std::string(200, 'h') + "1\n",
         nullptr, ""},
        {"painter, longest", kPainterJobRules, "/jobs/hill.ut1", "hill.ut1", std::string(198, 'h') + "1\n",
         nullptr, ""},
    };
    std::string longest = std::string(198, 'h');
    // 198 letters and the run make 199 characters, which the painter still takes. The two strings
    // must live until the loop is done, because the row only points to them.
    cases[8].oldjobName = longest.c_str();
    std::string longestFile = longest + ".ut1";
    cases[8].oldjobFile = longestFile.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentJob job;
        bool taken = splitCurrentJob(c.currentJob, c.rules, job);
        EXPECT_EQ(taken, c.triangleFile != nullptr);
        if (taken) {
            EXPECT_EQ(job.value, c.currentJob);
            EXPECT_EQ(currentJobTriangleFile(job, c.rules), c.triangleFile);
        }
        // The two inputs of a row are judged apart, so one can be taken while the other is
        // refused.
        OldJob old;
        bool named = oldjobOfLine(c.oldjob, c.rules, old);
        EXPECT_EQ(named, c.oldjobFile != nullptr);
        if (named) {
            EXPECT_EQ(old.fileName, c.oldjobFile);
            EXPECT_EQ(old.name, c.oldjobName);
            // The run is the character straight after the name: index 8 in "hillside1".
            EXPECT_EQ(old.run, c.oldjob[old.name.size()]);
        }
    }
}

}  // namespace
