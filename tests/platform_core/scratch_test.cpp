// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch folder every test program works in: in the temporary folder it was given, gone
// when the program ends, and left alone by a forked child that ends.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/scratch.h"
#include "tests/common/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

TEST(ScratchFolder, LiesInTheTemporaryFolderAndServesTheTests)
{
    const std::string& dir = testScratchFolder();
    ASSERT_TRUE(fs::is_directory(dir));
    const char* tmp = getenv("TMPDIR");
    EXPECT_TRUE(fs::equivalent(fs::path(dir).parent_path(), tmp && tmp[0] == '/' ? tmp : "/tmp")) << dir;
    EXPECT_EQ(testing::TempDir(), dir + "/");
    TempDir one, two;
    EXPECT_NE(one.path, two.path);
    EXPECT_EQ(fs::path(one.path).parent_path(), fs::path(dir));
}

// A death test's child is this program started again, ending without its static destructors:
// it leaves no folder of its own (the run below looks).
TEST(ScratchFolder, ADeathTestsChildWorksInTheSameFolder)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(fs::is_directory(testScratchFolder()) ? 0 : 1), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(ScratchFolder, TheProgramRemovesItsOwnAndAForkedChildNone)
{
    // this program again, given an empty temporary folder, leaves it empty, death tests and all
    TempDir given;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "TMPDIR=", 7) != 0 && strncmp(*e, "TEST_TMPDIR=", 12) != 0 &&
            strncmp(*e, "TS_TEST_SCRATCH=", 16) != 0)
            env.push_back(*e);
    env.push_back("TMPDIR=" + given.path);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ScratchFolder.LiesIn*:ScratchFolder.ADeathTest*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_empty(given.path));

    // a death test's child ends through exit() in a copy of this process
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(exit(0), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_TRUE(fs::is_directory(testScratchFolder()));
}

}  // namespace
