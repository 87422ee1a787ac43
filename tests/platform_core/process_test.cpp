// SPDX-License-Identifier: GPL-3.0-or-later
// Detached starts from an argument vector: the arguments arrive as they were given, whatever
// they hold; a program that is missing or cannot run is reported; nothing is left to reap.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "../common/temp_dir.h"
#include "platform/core/process.h"

namespace {

// A stand-in program that writes each of its arguments on a line of `out`.
std::string recorder(const TempDir& d, const std::string& name, const std::string& out)
{
    d.write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out + "'; done\n");
    chmod(d.file(name).c_str(), 0755);
    return d.file(name);
}

// The detached program runs on its own; wait until it has written (or give up after 10 s).
std::string waitForFile(const TempDir& d, const std::string& name)
{
    for (int i = 0; i < 1000; ++i) {
        std::string text = d.read(name);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

}  // namespace

TEST(Process, ArgumentsArriveUnchangedWhateverTheyHold)
{
    struct Case {
        const char* name;
        std::string argument;
    } cases[] = {
        {"plain", "table.csv"},
        {"blank and quote", "/tmp/my \"best\" job.csv"},
        {"shell words", "$(touch gotcha); `id` | ; & > x"},
        {"leading dash", "-rf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        std::string program = recorder(d, "record", d.file("args.txt"));
        std::string error;
        ASSERT_TRUE(startDetached({program, c.argument}, error)) << error;
        EXPECT_EQ(waitForFile(d, "args.txt"), c.argument + "\n");
        EXPECT_FALSE(std::filesystem::exists("gotcha"));
    }
}

TEST(Process, ProgramIsFoundOnPath)
{
    TempDir d;
    recorder(d, "stand-in-editor", d.file("args.txt"));
    std::string old = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (d.path + ":" + old).c_str(), 1);
    EXPECT_EQ(findProgram("stand-in-editor"), d.file("stand-in-editor"));
    std::string error;
    EXPECT_TRUE(startDetached({"stand-in-editor", "a b"}, error)) << error;
    EXPECT_EQ(waitForFile(d, "args.txt"), "a b\n");
    setenv("PATH", old.c_str(), 1);
}

TEST(Process, MissingOrUnrunnableProgramIsReported)
{
    TempDir d;
    d.write("not-executable", "#!/bin/sh\n");
    d.write("bad-interpreter", "#!/no/such/shell\n");
    chmod(d.file("bad-interpreter").c_str(), 0755);
    struct Case {
        const char* name;
        std::string program;
    } cases[] = {
        {"empty", ""},
        {"not on PATH", "no-such-program-here"},
        {"not executable", d.file("not-executable")},
        {"exec fails", d.file("bad-interpreter")},
        {"a directory", d.path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(startDetached({c.program, "x"}, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Process, NothingIsLeftToReap)
{
    TempDir d;
    std::string program = recorder(d, "record", d.file("args.txt"));
    std::string error;
    ASSERT_TRUE(startDetached({program, "x"}, error)) << error;
    waitForFile(d, "args.txt");
    int status;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
