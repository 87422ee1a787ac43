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
