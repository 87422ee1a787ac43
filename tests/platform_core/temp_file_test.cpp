// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/temp_file.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

TEST(TempFile, EveryWriterGetsANameOfItsOwnBesideTheTarget)
{
    TempDir dir;
    std::string target = dir.file("hill.ot1");
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        std::string temp;
        int fd = -1;
        ASSERT_TRUE(createFileBeside(target, temp, fd));
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_EQ(temp.rfind(target + ".", 0), 0u) << temp;
        EXPECT_EQ(temp.size(), target.size() + 7);
        EXPECT_TRUE(std::filesystem::is_regular_file(temp));
        names.insert(temp);
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_FALSE(std::filesystem::exists(target));  // the target itself is never made

    std::string temp = "unchanged";
    int fd = -7;
    EXPECT_FALSE(createFileBeside(dir.file("no-such-folder/hill.ot1"), temp, fd));
    EXPECT_EQ(temp, "unchanged");
    EXPECT_EQ(fd, -7);
}

TEST(TempFile, ReplaceableCreatesNothing)
{
    TempDir dir;
    struct Row {
        std::string name;
        bool replaceable;
    } rows[] = {
        {dir.file("new.ot1"), true},
        {dir.file("no-such-folder/new.ot1"), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(canReplaceFile(r.name), r.replaceable);
        EXPECT_FALSE(std::filesystem::exists(r.name));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace

namespace {

// copies a writer killed in mid-save left beside a file: only those of that file's own name go
TEST(TempFile, LeftTemporariesOfOneFileAreRemoved)
{
    TempDir dir;
    const char* gone[] = {"hill.uu1.Kx9q2Z", "hill.uu1.000000"};
    const char* kept[] = {"hill.uu1", "hill.uu1.keep", "hill.uu1.Kx9q2Z1", "hill.uo1.Kx9q2Z", "hill.uu1.K-9q2Z",
                          "xhill.uu1.Kx9q2Z"};
    for (const char* n : gone) dir.write(n, "x");
    for (const char* n : kept) dir.write(n, "x");
    std::filesystem::create_directory(dir.file("hill.uu1.dirAB1"));
    removeLeftTemporaries(dir.file("hill.uu1"));
    for (const char* n : gone) EXPECT_FALSE(std::filesystem::exists(dir.file(n))) << n;
    for (const char* n : kept) EXPECT_TRUE(std::filesystem::exists(dir.file(n))) << n;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("hill.uu1.dirAB1")));
}

}  // namespace
