// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's start-up services and its one open/close path: options, the file argument,
// the job from the settings store and the control files, the locale's language, and openModel
// with its lock, its fresh record and the closing table's failures.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model_types.h"
#include "painter/painter_state.h"
#include "painter/startup.h"
#include "painter_engine/painter_model.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/settings.h"
#include "tests/common/temp_dir.h"

// Exercises the painter's start-up functions and openModel inside the test process, on a
// PainterState that is reset before use. Tests that touch files or settings hold a JobFolder,
// which moves the process into a temporary folder and points the settings store there; mktin is
// spawned only to supply a model. Failures are checked through return values, fields of the state
// and the recorded messages. These messages, the environment and the working directory belong to
// the whole process, so a JobFolder has to exist before the calls it is meant to shield.
extern char** environ;

namespace {

const std::string BIN = std::string(TS_BINARY_DIR) + "/bin/";

// The working directory and the settings folder of one test, put back afterwards.
struct JobFolder {
    TempDir dir;
    // Initialised before the constructor's body changes the directory, so it holds the place to
    // return to.
    std::string keepCwd = workingDirectory();
    JobFolder()
    {
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", dir.file("etc").c_str(), 1);
        // Both spellings of each name are cleared, so that a value from the developer's shell
        // cannot steer a test.
        unsetenv("ORVL$LIB");
        unsetenv("ORVL_LIB");
        unsetenv("ORVL$PROG");
        unsetenv("ORVL_PROG");
        changeDirectory(dir.path);
        setMessageEcho(false);
        // messageSaid searches the whole record, so a message left by an earlier test or table row
        // would count as a hit.
        clearRecordedMessages();
    }
    // The body runs before dir is destroyed, so the process has already left the temporary folder
    // by then.
    ~JobFolder() { changeDirectory(keepCwd); }
    // Writes base.ut1 and base.up1 into the test's folder. The assertions need a void function,
    // because a failing one returns without a value.
    void makeModel(const std::string& base = "hill")
    {
        std::vector<std::string> args = {BIN + "mktin", "--size", "12x10", "--layers", "4", "--formats", "ut", dir.file(base)};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

// True if the text occurs anywhere in a message recorded since the last clear.
bool messageSaid(const std::string& part)
{
    for (const RecordedMessage& m : recordedMessages())
        if (m.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(PainterOptions, LettersSetTheJobAndPaletteFlags)
{
    // The rows show the rules: letters work in either case and after '-' or '/', k turns the
    // settings store's job off and a later j turns it on again, 1, r, 4 and a set the palette
    // flags. A quote ends the options and stays in the rest, and "/jobs/hill.ut1" is a path,
    // although it starts with a slash.
    struct Case {
        const char* line;
        bool registryJob, grey, red, blue, allHues;
        const char* rest;
    } cases[] = {
        {"", true, false, false, false, false, ""},
        {"-kr hill.ut1", false, false, true, false, false, "hill.ut1"},
        {"-k -j hill.ut1", true, false, false, false, false, "hill.ut1"},
        {"/K /1 x.ut1", false, true, false, false, false, "x.ut1"},
        {"-4A", true, false, false, true, true, ""},
        {"-Zk!", false, false, false, false, false, ""},  // Z and ! lie outside "1".."r" or have no effect
        {"-k\"hill.ut1\"", false, false, false, false, false, "\"hill.ut1\""},
        {"/jobs/hill.ut1", true, false, false, false, false, "/jobs/hill.ut1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh state for each row, as the flags would otherwise carry over. After a reset the
        // registry job is on and the palette flags are off.
        PainterState p;
        resetPainterState(p);
        const char* rest = painter::parseOptions(c.line, p);
        EXPECT_EQ(p.useRegistryJob, c.registryJob);
        EXPECT_EQ(p.engine.palette.scheme.grey, c.grey);
        EXPECT_EQ(p.engine.palette.scheme.red, c.red);
        EXPECT_EQ(p.engine.palette.scheme.blue, c.blue);
        EXPECT_EQ(p.engine.palette.scheme.allHues, c.allHues);
        EXPECT_STREQ(rest, c.rest);
    }
}

TEST(PainterOptions, LocaleChoosesThePaintersOwnIndexes)
{
    // The language part of the code is not enough to choose an index: 0x0804 and 0x0C04 give 1,
    // while 0x0404 and 0x1004, with the same low byte, give 2. 0x1111 gives index 0.
    struct Case {
        unsigned lcid;
        int index;
    } cases[] = {{0x0C0A, 10}, {0x0409, 3}, {0x0804, 1}, {0x0C04, 1}, {0x0404, 2}, {0x1004, 2},
                 {0x1111, 0}, {0x0407, 5}, {0x041E, 11}, {0x0416, 9}, {0x0413, 3}};
    for (const Case& c : cases) EXPECT_EQ(painter::defaultLanguageIndex(c.lcid), c.index) << std::hex << c.lcid;
}

TEST(PainterStartFiles, TheTriangleFileComesFromTheCommandLineOrTheControlFiles)
{
    // 1 + 4090 + 4 = 4095 characters. The string must outlive the table, which keeps only a
    // pointer to its text.
    const std::string tooLong = "/" + std::string(4090, 'a') + ".ut1";
    // In oldjob.dat the last character is the run and the rest the job, in lower case: "HILL2"
    // gives hill.ut2. A name from the command line keeps its case, wins over the file, and is not
    // replaced by the file's job when it is refused.
    struct Case {
        const char* oldjob;  // nullptr: no file
        const char* argument;
        int result;
        const char* name;
        const char* job;
        char run;
        const char* message;
    } cases[] = {
        {"hill1\n", "", 0, "hill.ut1", "hill", '1', nullptr},
        {"HILL2\n", "", 0, "hill.ut2", "hill", '2', nullptr},
        {"hil\n", "", 1, "", "", 0, "Can't get current job name"},
        {nullptr, "", 1, "", "", 0, "Can't get current job name"},
        {nullptr, "ab.u1", 1, "", "", 0, "Not a valid UT file name"},
        {nullptr, ".ut1", 1, "", "", 0, "Not a valid UT file name"},
        {nullptr, "a.ut1", 0, "a.ut1", "a", '1', nullptr},
        {"hill1\n", tooLong.c_str(), 1, "", "", 0, "The file name is too long"},
        {nullptr, "HILL.UT1", 0, "HILL.UT1", "HILL", '1', nullptr},
        {nullptr, "\"hill.ut1 rest\"", 0, "hill.ut1", "hill", '1', nullptr},
        {"hill1\n", "other.ut3", 0, "other.ut3", "other", '3', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldjob ? c.oldjob : "(none)") + " / " + c.argument);
        // Made anew for each row, so that neither an oldjob.dat nor a message from the row before
        // is found.
        JobFolder f;
        if (c.oldjob) f.dir.write("oldjob.dat", c.oldjob);
        PainterState p;
        resetPainterState(p);
        p.useRegistryJob = false;
        // The table uses 0 for success, the function returns true.
        EXPECT_EQ(painter::findTriangleFileName(p, c.argument), c.result == 0);
        EXPECT_EQ(p.triangleFileName, c.name);
        EXPECT_EQ(p.settings.referenceJob.job, c.job);
        EXPECT_EQ(p.settings.referenceJob.run, c.run);
        if (c.message) EXPECT_TRUE(messageSaid(c.message));
    }
}

TEST(PainterStartFiles, CurrentJobOfTheSettingsStoreMovesToItsFolder)
{
    JobFolder f;
    // Written only so that the folder jobs exists.
    f.dir.write("jobs/keep", "");
    std::string jobs = f.dir.file("jobs");
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software", "Current Job", (jobs + "/hill.ut1").c_str()));
    PainterState p;
    resetPainterState(p);
    ASSERT_TRUE(painter::findTriangleFileName(p, ""));
    // The working directory is compared in its resolved form, since the temporary folder may be
    // reached through a symbolic link; jobPath below keeps the spelling that was stored.
    EXPECT_EQ(workingDirectory(), std::filesystem::canonical(jobs).string());
    EXPECT_EQ(p.triangleFileName, "hill.ut1");
    EXPECT_EQ(p.jobName, "hill");
    EXPECT_EQ(p.runName, '1');
    EXPECT_EQ(p.jobPath, jobs);
    // a job name of three characters or fewer is not a current job
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software", "Current Job", (jobs + "/abc.ut1").c_str()));
    PainterState q;
    resetPainterState(q);
    EXPECT_FALSE(painter::findTriangleFileName(q, ""));
}

TEST(PainterOpen, JobFieldsAreThoseOfTheModelOpened)
{
    JobFolder f;
    f.makeModel();
    PainterState p;
    resetPainterState(p);
    p.jobPath = "/orvel";  // what a registry look-up may have left
    ASSERT_TRUE(openModel(p, "hill.ut1"));
    EXPECT_EQ(p.jobPath, workingDirectory());
    EXPECT_EQ(p.jobName, "hill");
    EXPECT_EQ(p.runName, '1');
    EXPECT_EQ(jobLayerFileName(p), workingDirectory() + "/hill.ol1");
    EXPECT_EQ(jobParameterFileName(p), workingDirectory() + "/hill.ot1");
    // a changed parameter set lands beside the model, not in "/.ot"
    p.settings.parametersChanged = true;
    EXPECT_TRUE(closeModel(p));
    EXPECT_TRUE(std::filesystem::exists(f.dir.file("hill.ot1")));
    EXPECT_FALSE(p.settings.parametersChanged);
}

TEST(PainterOpen, SecondOpenOfAHeldModelIsRefused)
{
    JobFolder f;
    f.makeModel();
    PainterState first, second;
    resetPainterState(first);
    resetPainterState(second);
    ASSERT_TRUE(openModel(first, "hill.ut1"));
    // The first open used a relative name and this one a full path, so the lock has to recognise
    // the file and not the spelling of its name.
    EXPECT_FALSE(openModel(second, f.dir.file("hill.ut1")));
    EXPECT_EQ(second.openFailure, OpenFailure::Locked);
    EXPECT_FALSE(second.modelLoaded);
    EXPECT_TRUE(messageSaid("is open in another painter"));
    // the same record may open its own model again
    EXPECT_TRUE(openModel(first, "hill.ut1"));
    // The first record must let go before the second can open the model.
    releaseOpenModel(first);
    EXPECT_TRUE(openModel(second, "hill.ut1"));
    releaseOpenModel(second);
}

TEST(PainterOpen, AFailedOpenKeepsTheModelHeld)
{
    JobFolder f;
    f.makeModel();
    f.dir.write("bad.ut1", std::string(10, 'x'));
    f.dir.write("bad.up1", std::string(10, 'x'));
    PainterState p;
    resetPainterState(p);
    ASSERT_TRUE(openModel(p, "hill.ut1"));
    int32_t triangles = p.engine.model.nTriangles;
    p.engine.model.triangles[0].layer = 77;
    // Set by hand, because the layer above was written straight into the record.
    p.engine.model.modified = true;
    // One pair of files with ten bytes of junk, and two names for which no file was made.
    for (const char* name : {"bad.ut1", "none.ut1", "ab.ut1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(openModel(p, name));
        EXPECT_TRUE(p.modelLoaded);
        EXPECT_EQ(p.engine.model.nTriangles, triangles);
        EXPECT_EQ(p.triangleFileName, "hill.ut1");
    }
    // the backups written now are those of the model still held
    EXPECT_TRUE(closeModel(p));
    std::string backup = f.dir.read("hill.uu1");
    // A missing backup reads as empty and stops here, before memcpy would read past its end.
    ASSERT_EQ(backup.size(), f.dir.read("hill.ut1").size());
    TriangleRecord t0;
    memcpy(&t0, backup.data(), sizeof t0);
    EXPECT_EQ(t0.layer, 77);
}

TEST(PainterOpen, FailedWritesAreReportedAndStayMarked)
{
    JobFolder f;
    f.makeModel();
    PainterState p;
    resetPainterState(p);
    ASSERT_TRUE(openModel(p, "hill.ut1"));
    p.settings.layerNamesChanged = p.settings.parametersChanged = true;
    // folders where the files would go: no write can replace them
    std::filesystem::create_directory(f.dir.file("hill.ol1"));
    std::filesystem::create_directory(f.dir.file("hill.ot1"));
    // Both messages are expected below, so a failed layer file must not keep the parameter file
    // from being tried.
    EXPECT_FALSE(saveChangedFiles(p));
    EXPECT_TRUE(p.settings.layerNamesChanged);
    EXPECT_TRUE(p.settings.parametersChanged);
    EXPECT_TRUE(messageSaid("Cannot write the layer file"));
    EXPECT_TRUE(messageSaid("Cannot write the parameter file"));
    std::filesystem::remove(f.dir.file("hill.ol1"));
    std::filesystem::remove(f.dir.file("hill.ot1"));
    // The marks that survived the failure are what makes this close write the files, now that
    // nothing is in the way.
    EXPECT_TRUE(closeModel(p));
    EXPECT_FALSE(p.settings.layerNamesChanged);
}

TEST(PainterOptions, StoredLanguageWinsOverTheLocale)
{
    JobFolder f;
    setenv("LANG", "es_ES.UTF-8", 1);
    // LC_ALL and LC_MESSAGES take precedence over LANG, so either one, if set, could hide the
    // Spanish locale.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(painter::startLanguageIndex(), 10);
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Corvanis", "Language", "5"));
    EXPECT_EQ(painter::startLanguageIndex(), 5);
    // A stored value that is not a number is passed over, and the locale decides again.
    ASSERT_TRUE(writeSetting(SettingsRoot::CurrentUser, "Software\\Orvel Software\\Corvanis", "Language", "five"));
    EXPECT_EQ(painter::startLanguageIndex(), 10);
    unsetenv("LANG");
}
