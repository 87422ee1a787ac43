// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/startup.h"
#include "viewer_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks how locateCurrentJob() and findJobFromControlFiles() settle the job directory, job name
// and run from settings, environment variables and small control files, and how
// deriveCompanionNames() builds file names from the triangle file's name. Finding a job directory
// also changes the working directory of the process, so the tests check that too and go back to
// `work` where the next lookup depends on it. `jobs` is a directory apart from `work`, which makes
// such a move visible.
struct JobLocationTest : ViewerFixture {
    TempDir jobs;
    // The hill directory must exist, since the lookups are expected to change into it.
    void SetUp() override
    {
        ViewerFixture::SetUp();
        std::filesystem::create_directories(jobs.file("hill"));
    }
};

// The path hill/hill.ut1 splits into its directory, the job name hill and the run 1, the last
// character of the extension.
TEST_F(JobLocationTest, ValidCurrentJobSetsTheLocationAndChangesDirectory)
{
    std::string value = jobs.file("hill/hill.ut1");
    setUser(kSuiteKey, "Current Job", value);
    JobLocation job;
    locateCurrentJob(job);
    EXPECT_EQ(job.currentJobPath, value);
    EXPECT_EQ(job.jobPath, jobs.file("hill"));
    EXPECT_EQ(job.jobName, "hill");
    EXPECT_EQ(job.runName, "1");
    EXPECT_EQ(job.libraryPath, jobs.file("hill"));  // no Current Library: the job directory
    EXPECT_EQ(workingDirectory(), jobs.file("hill"));
    std::string t = trace();
    EXPECT_NE(t.find("\ncurrent path <" + value + ">"), std::string::npos) << t;
    EXPECT_NE(t.find("\ncurrent job <hill> current run <1>"), std::string::npos) << t;
    EXPECT_NE(t.find("\ncurrent directory <" + jobs.file("hill") + ">"), std::string::npos) << t;

    setUser(kSuiteKey, "Current Library", "/opt/orvel/lib");
    JobLocation again;
    locateCurrentJob(again);
    EXPECT_EQ(again.libraryPath, "/opt/orvel/lib");
}

// With the setting refused, the directory comes from the curjob file in Home. That file names only
// a directory, so a job name set beforehand has to survive, and the library setting still counts.
TEST_F(JobLocationTest, BadCurrentJobFallsBackToCurjobOfTheHome)
{
    setUser(kSuiteKey, "Current Job", "/ab.ut1");
    setUser(kSuiteKey, "Current Library", "/opt/orvel/lib");
    setMachine(kInstallKey, "Home", jobs.path);
    jobs.write("curjob", jobs.file("hill") + "\n");
    JobLocation job;
    job.jobName = "kept";
    locateCurrentJob(job);
    EXPECT_EQ(job.currentJobPath, "");
    EXPECT_EQ(job.libraryPath, "/opt/orvel/lib");
    EXPECT_EQ(job.jobPath, jobs.file("hill"));
    EXPECT_EQ(job.jobName, "kept");  // job and run stay as they are
    EXPECT_EQ(workingDirectory(), jobs.file("hill"));
}

TEST_F(JobLocationTest, HomeComesFromTheInstallKeysThenTheEnvironment)
{
    jobs.write("curjob", jobs.file("hill") + "\n");
    // A decoy home: if a row took its curjob, jobPath would not come out as hill.
    TempDir other;
    other.write("curjob", "/elsewhere\n");

    struct Case {
        const char* name;
        // A plain function pointer is enough as long as the lambdas capture nothing; `good` is the
        // home whose curjob names hill, `bad` the decoy.
        void (*setup)(JobLocationTest&, const std::string& good, const std::string& bad);
        bool found;
    } cases[] = {
        {"Install key", [](JobLocationTest& t, const std::string& good, const std::string&) {
             t.setMachine(kInstallKey, "Home", good);
         }, true},
        {"older Install key", [](JobLocationTest& t, const std::string& good, const std::string&) {
             t.setMachine(kOldInstallKey, "Home", good);
         }, true},
        {"Install key wins over the older one", [](JobLocationTest& t, const std::string& good,
                                                    const std::string& bad) {
             t.setMachine(kInstallKey, "Home", good);
             t.setMachine(kOldInstallKey, "Home", bad);
         }, true},
        {"Install key without Home hides the older key", [](JobLocationTest& t, const std::string& good,
                                                            const std::string&) {
             t.setMachine(kInstallKey, "Other", "x");
             t.setMachine(kOldInstallKey, "Home", good);
             setenv("ORVL_PROG", good.c_str(), 1);  // the environment still answers
         }, true},
        {"ORVL$PROG", [](JobLocationTest&, const std::string& good, const std::string&) {
             setenv("ORVL$PROG", good.c_str(), 1);
         }, true},
        {"ORVL_PROG", [](JobLocationTest&, const std::string& good, const std::string&) {
             setenv("ORVL_PROG", (good + "/").c_str(), 1);
         }, true},
        {"nothing", [](JobLocationTest&, const std::string&, const std::string&) {}, false},
        {"relative home", [](JobLocationTest&, const std::string&, const std::string&) {
             setenv("ORVL_PROG", "relative/dir", 1);
         }, false},
        {"home under 4 characters", [](JobLocationTest&, const std::string&, const std::string&) {
             setenv("ORVL_PROG", "/tm", 1);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings, variables and working directory outlast a row, so all three are put back
        // before the next one is set up.
        std::filesystem::remove_all(machine.file("Orvel Software"));
        unsetenv("ORVL$PROG");
        unsetenv("ORVL_PROG");
        changeDirectory(work.path);
        c.setup(*this, jobs.path, other.path);
        JobLocation job;
        locateCurrentJob(job);
        EXPECT_EQ(job.jobPath, c.found ? jobs.file("hill") : "");
        EXPECT_EQ(workingDirectory(), c.found ? jobs.file("hill") : work.path);
    }
}

// A relative path, a line without a newline, an empty file and a very short path each leave the
// job alone, as does a missing curjob at the end.
TEST_F(JobLocationTest, BadCurjobLineChangesNothing)
{
    setenv("ORVL_PROG", jobs.path.c_str(), 1);
    for (const char* line : {"hill\n", "/jobs", "", "/a\n"}) {
        SCOPED_TRACE(line);
        jobs.write("curjob", line);
        JobLocation job;
        locateCurrentJob(job);
        EXPECT_EQ(job.jobPath, "");
        EXPECT_EQ(workingDirectory(), work.path);
    }
    std::filesystem::remove(jobs.file("curjob"));
    JobLocation job;
    locateCurrentJob(job);
    EXPECT_EQ(job.jobPath, "");
}

// The last character of the oldjob.dat entry is the run: hillside1 becomes hillside, then .ut,
// then 1.
TEST_F(JobLocationTest, ControlFilesPreferTheCurrentJobThenOldjob)
{
    work.write("oldjob.dat", "hillside1\n");
    JobLocation job;
    std::string name = "x";
    EXPECT_TRUE(findJobFromControlFiles(job, name));
    EXPECT_EQ(name, "hillside.ut1");
    EXPECT_EQ(job.jobName, "");  // the viewer takes only the name from oldjob.dat

    job.currentJobPath = jobs.file("hill/hill.UT1");
    EXPECT_TRUE(findJobFromControlFiles(job, name));
    EXPECT_EQ(name, jobs.file("hill/hill.ut1"));  // extension forced to ut and the run
    EXPECT_EQ(job.jobPath, jobs.file("hill"));
    EXPECT_EQ(job.jobName, "hill");
    EXPECT_EQ(job.runName, "1");
    EXPECT_EQ(workingDirectory(), jobs.file("hill"));

    // The lookup above moved into the job's directory, while oldjob.dat lies in `work`.
    changeDirectory(work.path);
    job = JobLocation{};
    job.currentJobPath = "/ab.ut1";  // fails the checks: oldjob.dat answers
    EXPECT_TRUE(findJobFromControlFiles(job, name));
    EXPECT_EQ(name, "hillside.ut1");

    // job still holds the refused path, so oldjob.dat is the only source left; its entry is
    // refused too, and name is emptied rather than left as it was.
    work.write("oldjob.dat", "hill1\n");
    EXPECT_FALSE(findJobFromControlFiles(job, name));
    EXPECT_EQ(name, "");
    std::filesystem::remove(work.file("oldjob.dat"));
    name = "x";
    EXPECT_FALSE(findJobFromControlFiles(job, name));
    EXPECT_EQ(name, "");
}

// The rows fit one rule: take the name after the last slash, cut it at its first dot, and add
// .bmp, or .uv and the third character after that dot. So a.b.c gives a.uvc and ground.dtm gives
// ground.uvm. A dot in a directory name does not count, and a name without a dot is kept whole.
TEST(CompanionNames, ViewAndImageFilesFollowTheTriangleFile)
{
    struct Case {
        const char *triangle, *view, *bitmap;
    } cases[] = {
        {"hill.ut1", "hill.uv1", "hill.bmp"},
        {"/jobs/hill.ut1", "/jobs/hill.uv1", "/jobs/hill.bmp"},
        {"/home/jo.smith/hill.ut1", "/home/jo.smith/hill.uv1", "/home/jo.smith/hill.bmp"},
        {"ground.dtm", "ground.uvm", "ground.bmp"},
        {"a.b.c", "a.uvc", "a.bmp"},
        {"hill.u", "hill.uv", "hill.bmp"},  // no run character: nothing after "uv"
        {"hill.", "hill.uv", "hill.bmp"},
        {"hill", "hill", "hill"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.triangle);
        JobLocation job;
        job.triangleFileName = c.triangle;
        deriveCompanionNames(job);
        EXPECT_EQ(job.viewFileName, c.view);
        EXPECT_EQ(job.bitMapFile, c.bitmap);
    }
}

}  // namespace
