// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built scenorw in batch mode, as a user would, on the demo model made at build time.
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Starts the built scenorw as a child process and checks its exit status, standard output and
// standard error. runScenorw() redirects both outputs into files of the test's temporary directory
// and reads them back once the child has ended; infoLines() turns an information report into a map
// that can be compared by key. The child receives this process's environment through environ,
// which POSIX leaves to the program to declare, so changes made here with setenv() or unsetenv()
// reach it.
extern char** environ;

namespace {

// status is the exit code, or 128 plus the signal number if a signal ended the program (signal 11
// gives 139), or -1 if it could not be started.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Starts the program with an argument vector (no shell) and collects both outputs.
ProgramRun runScenorw(const std::vector<std::string>& args, const TempDir& dir)
{
    std::string program = std::string(TS_BINARY_DIR) + "/bin/scenorw";
    std::vector<char*> argv{program.data()};
    // posix_spawn() takes char* and args is const, so the pointers go to copies. The copies are
    // complete before the first pointer is taken and stay until the spawn; adding to them later
    // could move the strings.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With files rather than pipes, waitpid() below can block without anyone draining the output.
    // O_TRUNC lets a test run the program again in the same directory without seeing the earlier
    // text.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = dir.read("stdout");
    run.err = dir.read("stderr");
    return run;
}

// Cuts each line at its first ": ", so a value may hold the separator itself: "a: b: c" gives key
// "a" and value "b: c". Lines without it are dropped, a repeated key keeps its last value, and a
// last line without a newline still counts.
std::map<std::string, std::string> infoLines(const std::string& out)
{
    std::map<std::string, std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(start, end - start);
        size_t colon = line.find(": ");
        if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
        start = end + 1;
    }
    return lines;
}

std::string demo(const char* name) { return std::string(TS_BINARY_DIR) + "/demo/" + name; }

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(InfoBatch, ThreeFormatsOfTheDemoTerrainAgree)
{
    TempDir dir;
    std::map<std::string, std::string> first;
    for (const char* name : {"demo.ut1", "demo.cm1", "demo.dtm"}) {
        SCOPED_TRACE(name);
        ProgramRun run = runScenorw({"--info", demo(name)}, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        auto lines = infoLines(run.out);
        for (const char* key : {"points", "triangles", "view triangles", "offset", "minimum", "maximum",
                                "flight file"})
            EXPECT_EQ(lines.count(key), 1u) << key << " missing in\n" << run.out;
        // A missing key would read as an empty string here and make stoi() throw, which GoogleTest
        // reports as a failure.
        EXPECT_GT(std::stoi(lines["triangles"]), 1000);
        EXPECT_EQ(lines["view triangles"], lines["triangles"]);  // every demo triangle is active
        // The first format becomes the yardstick for the other two; only its flight file name is
        // compared with a fixed value.
        if (first.empty()) {
            first = lines;
            EXPECT_EQ(lines["flight file"], "demo.hf1");
            continue;
        }
        EXPECT_EQ(lines["triangles"], first["triangles"]);
        EXPECT_EQ(lines["minimum"], first["minimum"]);
        EXPECT_EQ(lines["maximum"], first["maximum"]);
    }
    // real coordinates: the demo lies in the millions, whatever the offsets of each format
    EXPECT_EQ(first["minimum"].substr(0, 7), "2345000");
}

// A model copied as DEMO.UT1 (its points as DEMO.UP1) opens in every batch entry as the
// window opens it: by its name in lower case, which the file's own letter case answers.
TEST(InfoBatch, AModelNamedInCapitalsOpensInEveryEntry)
{
    TempDir dir;
    for (const char* name : {"demo.ut1", "demo.up1", "demo.cm1"}) {
        std::string upper = name;
        // toupper() is undefined for negative values other than EOF, and a plain char can be
        // negative.
        for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
        dir.write(upper, fileBytes(demo(name)));
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;      // the model in capitals
        std::vector<std::string> lowerArgs;  // the same run on the build's demo model
        std::string out;                    // the file both runs write, "" for standard output
    };
    const std::string picture = dir.file("upper.png"), lowerPicture = dir.file("lower.png");
    const std::string pdf = dir.file("upper.pdf"), lowerPdf = dir.file("lower.pdf");
    const Case cases[] = {
        {"info", {"--info", dir.file("DEMO.UT1")}, {"--info", demo("demo.ut1")}, ""},
        {"info of a text model", {"--info", dir.file("DEMO.CM1")}, {"--info", demo("demo.cm1")}, ""},
        {"render", {"--render", dir.file("DEMO.UT1"), "--out", picture, "--size", "160x120"},
         {"--render", demo("demo.ut1"), "--out", lowerPicture, "--size", "160x120"}, picture},
        {"print", {"--print", dir.file("DEMO.UT1"), "--out", pdf}, {"--print", demo("demo.ut1"), "--out", lowerPdf}, pdf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun upper = runScenorw(c.args, dir);
        ASSERT_EQ(upper.status, 0) << upper.err;
        ProgramRun lower = runScenorw(c.lowerArgs, dir);
        ASSERT_EQ(lower.status, 0) << lower.err;
        EXPECT_EQ(upper.err, lower.err);
        if (c.out.empty()) {
            EXPECT_EQ(infoLines(upper.out), infoLines(lower.out));
            continue;
        }
        std::string written = fileBytes(c.out);
        EXPECT_GT(written.size(), 100u);
        // The picture must match byte for byte; the PDF is held only to the size check above.
        if (c.out == picture) EXPECT_EQ(written, fileBytes(lowerPicture));
    }
}

// terrain.xyz is not created, so the expected refusal rests on its name alone. Neither is
// none.ut1, yet the message expected for it names the points file, none.up1. Standard output has
// to stay empty, so the message may go to standard error alone.
TEST(InfoBatch, FailuresPrintTheLoadersMessageAndExitTwo)
{
    TempDir dir;
    dir.write("fewpts.ut1", std::string(32, '\0'));
    dir.write("fewpts.up1", std::string(3 * 24, '\0'));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"unknown format", {"--info", dir.file("terrain.xyz")},
         "Scenor: Error: terrain.xyz: Unknown file format\n"},
        {"too few points", {"--info", dir.file("fewpts.ut1")},
         "Scenor: Error: " + dir.file("fewpts.up1") + ": Not enough points\n"},
        {"missing points file", {"--info", dir.file("none.ut1")},
         "Scenor: Error: " + dir.file("none.up1") + ": No such file or directory\n"},
        {"no model named", {"--info"}, "Scenor: Error: --info needs a model file name\n"},
        {"unknown long option", {"--frobnicate"}, "Scenor: Error: unknown option --frobnicate (try --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = runScenorw(c.args, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(InfoBatch, LongOptionsNeverReachTheSuiteParser)
{
    TempDir dir;
    // "-x" would be an unknown letter for the suite's parser; with a long option it is ignored
    ProgramRun run = runScenorw({"-x", "--version"}, dir);
    EXPECT_EQ(run.status, 0);
    // rfind() from position 0 can match only at the start, so this asks that the text begins with
    // the program's name.
    EXPECT_EQ(run.out.rfind("scenorw ", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
    run = runScenorw({"--help"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--info MODEL"), std::string::npos);
}

TEST(InfoBatch, WithoutBatchWordsTheWindowsNeedADisplay)
{
    TempDir dir;
    // no batch word: the viewer opens its windows, and says so when there is no display
    std::string saved[3];
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (int i = 0; i < 3; ++i) {
        const char* value = getenv(names[i]);
        // Copied at once, because unsetenv() may invalidate the pointer getenv() returned.
        saved[i] = value ? value : "";
        unsetenv(names[i]);
    }
    ProgramRun run = runScenorw({}, dir);
    // Put back straight after the run and before the checks, so a failed check cannot keep these
    // values from later tests.
    for (int i = 0; i < 3; ++i)
        if (!saved[i].empty()) setenv(names[i], saved[i].c_str(), 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Scenor: Error: CreateIC() failed."), std::string::npos) << run.err;
}

}  // namespace
