// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/startup.h"
#include "viewer_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks how the command line, the stored user settings and an oldjob.dat in the working directory
// together settle which model opens and which side files go with it. A test puts its settings and
// files in place first, because settleStartFiles reads them during the call that start makes. The
// result comes back in two parts: job holds the names derived for the model, and choice tells
// whether one is to be loaded. The two can differ, so the tests look at both and at the recorded
// messages.
const char* const kUsage = "Scenor: Error: Command line: \\ usage: scenorw [-c] [-j] [-l] [ut file name]";
const char* const kNoJob = "Scenor: Error: Cannot get current job name";

// GoogleTest builds a new fixture for each test, so job and choice start out fresh. The jobs
// directory is separate from work, which lets a test see a change of working directory.
struct StartFilesTest : ViewerFixture {
    TempDir jobs;
    JobLocation job;
    StartChoice choice;
    void SetUp() override
    {
        ViewerFixture::SetUp();
        std::filesystem::create_directories(jobs.file("jobs"));
    }
    void start(const char* line) { settleStartFiles(line, job, choice); }
};

TEST_F(StartFilesTest, OptionCWithACurrentJobLoadsItFromItsDirectory)
{
    setUser(kSuiteKey, "Current Job", jobs.file("jobs/hill.ut1"));
    start("-c");
    EXPECT_EQ(workingDirectory(), jobs.file("jobs"));
    EXPECT_TRUE(choice.fileNamed);
    EXPECT_EQ(choice.startName, jobs.file("jobs/hill.ut1"));
    EXPECT_EQ(job.triangleFileName, jobs.file("jobs/hill.ut1"));
    EXPECT_EQ(job.previousTriangleFileName, job.triangleFileName);
    EXPECT_EQ(job.viewFileName, jobs.file("jobs/hill.uv1"));
    EXPECT_EQ(job.bitMapFile, jobs.file("jobs/hill.bmp"));
    EXPECT_EQ(job.logoFile, jobs.file("jobs/UserLogo.bmp"));  // the library is the job directory
    // The stored path splits into directory, name and run: hill.ut1 gives jobName "hill" and
    // runName "1", hence hill.uh1.
    EXPECT_EQ(job.jobPath + "/" + job.jobName + ".uh" + job.runName, jobs.file("jobs/hill.uh1"));
    EXPECT_TRUE(messages().empty());
}

// The typed name comes back in small letters, and the hillside1 in oldjob.dat is passed over.
TEST_F(StartFilesTest, NamedFileWinsOverOldjob)
{
    work.write("oldjob.dat", "hillside1\n");
    start("Hill.UT1");
    EXPECT_TRUE(choice.fileNamed);
    EXPECT_EQ(choice.startName, "hill.ut1");
    EXPECT_EQ(job.triangleFileName, "hill.ut1");
    EXPECT_EQ(job.viewFileName, "hill.uv1");
    EXPECT_TRUE(messages().empty());
}

TEST_F(StartFilesTest, OnlyTheLastComponentOfANamedFileIsUsed)
{
    start("/data/hill.ut1");
    EXPECT_EQ(choice.startName, "hill.ut1");
    EXPECT_EQ(workingDirectory(), work.path);
}

TEST_F(StartFilesTest, UnknownLetterShowsUsageAndCancelsL)
{
    work.write("oldjob.dat", "hillside1\n");
    // Both letters stand in one word: the unknown x also undoes the l before it.
    start("-lx");
    EXPECT_EQ(messages(), std::vector<std::string>{kUsage});
    EXPECT_FALSE(choice.options.loadLastJob);
    EXPECT_FALSE(choice.fileNamed);
    EXPECT_EQ(choice.startName, "");                  // nothing is loaded
    EXPECT_EQ(job.triangleFileName, "hillside.ut1");  // but the name is still taken
}

TEST_F(StartFilesTest, OptionLWithoutALastJobSaysSo)
{
    start("-l");
    EXPECT_EQ(messages(), std::vector<std::string>{kNoJob});
    EXPECT_FALSE(choice.fileNamed);
    EXPECT_EQ(choice.startName, "");
}

TEST_F(StartFilesTest, OptionLTakesTheOldjobName)
{
    work.write("oldjob.dat", "hillside1\n");
    // A slash introduces an option as a dash does. The trailing 1 of hillside1 is the run, which
    // moves into the extension: hillside.ut1.
    start("/l");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(choice.fileNamed);
    EXPECT_EQ(choice.startName, "hillside.ut1");
}

TEST_F(StartFilesTest, NamedFileCancelsL)
{
    // No oldjob.dat exists here, yet no message about a missing job may appear.
    start("-l hill.ut1");
    EXPECT_FALSE(choice.options.loadLastJob);
    EXPECT_EQ(choice.startName, "hill.ut1");
    EXPECT_TRUE(messages().empty());
}

// a name longer than the start takes used to open empty windows without a word
TEST_F(StartFilesTest, NameTooLongIsSaidAndNothingIsLoaded)
{
    work.write("oldjob.dat", "hillside1\n");
    // The last component is 4090 + 4 = 4094 characters long. The oldjob.dat above would supply a
    // name if the start fell back on it.
    std::string line = "-l /" + std::string(4090, 'a') + ".ut1";
    start(line.c_str());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("The file name is too long"), std::string::npos);
    EXPECT_FALSE(choice.fileNamed);
    EXPECT_FALSE(choice.options.loadLastJob);
}

TEST_F(StartFilesTest, QuotedNameIsCutAtItsFirstBlank)
{
    // Quotes do not protect the blank: what is left is /my, and its last component is "my", with
    // no extension added.
    start("\"/my data/hill.ut1\"");
    EXPECT_TRUE(choice.fileNamed);
    EXPECT_EQ(choice.startName, "my");
}

TEST_F(StartFilesTest, StoredLogoAndImageNamesReplaceTheDerivedOnes)
{
    setUser(kViewerKey, "UserLogo", "");  // empty keeps the default
    setUser(kViewerKey, "BMPfile", "/pictures/out.bmp");
    setUser(kSuiteKey, "Current Library", "/opt/orvel/lib");
    setUser(kSuiteKey, "Current Job", "/ab.ut1");  // refused: the library still counts
    start("-j hill.ut1");
    EXPECT_EQ(job.logoFile, "/opt/orvel/lib/UserLogo.bmp");
    EXPECT_EQ(job.bitMapFile, "/pictures/out.bmp");
    EXPECT_EQ(job.viewFileName, "hill.uv1");
    setUser(kViewerKey, "UserLogo", "/lib/mine.bmp");
    // A second start into fresh results, so that nothing from the first can pass for the stored
    // logo name.
    JobLocation again;
    StartChoice c;
    settleStartFiles("hill.ut1", again, c);
    EXPECT_EQ(again.logoFile, "/lib/mine.bmp");
}

}  // namespace
