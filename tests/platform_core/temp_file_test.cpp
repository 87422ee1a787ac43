// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/temp_file.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace {

TEST(TempFile, EveryWriterGetsANameOfItsOwnBesideTheTarget)
{
    TempDir dir;
    std::string target = dir.file("hill.ot1");
    std::set<std::string> names;
    // The files stay in place during the loop, so each new name has to avoid all earlier ones.
    for (int i = 0; i < 20; ++i) {
        std::string temp;
        int fd = -1;
        ASSERT_TRUE(createFileBeside(target, temp, fd));
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_EQ(temp.rfind(target + ".", 0), 0u) << temp;
        // The suffix is a dot and six more characters.
        EXPECT_EQ(temp.size(), target.size() + 7);
        EXPECT_TRUE(std::filesystem::is_regular_file(temp));
        names.insert(temp);
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_FALSE(std::filesystem::exists(target));  // the target itself is never made

    // Neither value could come from a successful call, so any write to the outputs would be
    // noticed.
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

unsigned modeOf(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

size_t filesIn(const std::string& dir)
{
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename() != "";
    return n;
}

// Each way of the writers: what the file holds afterwards, its mode, the failing stage with its
// errno, and that no temporary is ever left beside it. A name too long for a temporary beside it
// (NAME.XXXXXX) stands for a folder that takes no new files, which root would not see.
TEST(ReplaceFile, EachWayWritesWholeOrReportsTheStage)
{
    const std::string longName(250, 'n');
    struct Row {
        const char* what;
        std::string name;
        ReplaceRules rules;
        const char* before;  // nullptr: no file there
        unsigned beforeMode;
        WriteStage stage;
        int error;
        const char* after;   // nullptr: no file there afterwards
        unsigned afterMode;
    } rows[] = {
        {"new file", "a.uh1", {}, nullptr, 0, WriteStage::Done, 0, "new", 0644},
        {"replaced, usual mode", "a.uh1", {}, "old", 0600, WriteStage::Done, 0, "new", 0644},
        {"replaced, mode kept", "a.uh1", {.keepMode = true}, "old", 0600, WriteStage::Done, 0, "new", 0600},
        {"no folder", "none/a.uh1", {}, nullptr, 0, WriteStage::Create, ENOENT, nullptr, 0},
        {"no room beside", longName, {}, "old", 0644, WriteStage::Create, ENAMETOOLONG, "old", 0644},
        {"no room beside, in place", longName, {.way = ReplaceWay::BesideElseInPlace}, "old", 0644,
         WriteStage::Done, 0, "new", 0644},
        {"in place keeps the mode", "a.bmp", {.way = ReplaceWay::InPlace}, "old", 0600, WriteStage::Done, 0, "new",
         0600},
        {"in place, no folder", "none/a.bmp", {.way = ReplaceWay::InPlace}, nullptr, 0, WriteStage::Create, ENOENT,
         nullptr, 0},
        {"synced", "a.ut1", {.sync = true}, nullptr, 0, WriteStage::Done, 0, "new", 0644},
    };
    mode_t oldMask = umask(022);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        std::string path = dir.file(r.name);
        if (r.before) {
            dir.write(r.name, r.before);
            chmod(path.c_str(), r.beforeMode);
        }
        WriteResult w = replaceFile(path, std::string("new"), r.rules);
        EXPECT_EQ(w.stage, r.stage);
        EXPECT_EQ(w.error, r.error);
        EXPECT_EQ(bool(w), r.stage == WriteStage::Done);
        if (r.after) {
            EXPECT_EQ(dir.read(r.name), r.after);
            EXPECT_EQ(modeOf(path), r.afterMode);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        EXPECT_EQ(filesIn(dir.path), r.after || r.before ? 1u : 0u);
    }
    umask(oldMask);
}

// A write cut off part-way: the file replaced beside keeps its old content; in place, a file
// this write made goes again and one that was there stays.
TEST(ReplaceFile, ACutOffWriteLeavesNoHalfFile)
{
    const std::string big(4096, 'x');
    struct Row {
        const char* what;
        ReplaceWay way;
        const char* before;
        bool remains;
    } rows[] = {
        {"beside, replaced", ReplaceWay::Beside, "old", true},
        {"beside, new", ReplaceWay::Beside, nullptr, false},
        {"in place, new", ReplaceWay::InPlace, nullptr, false},
        {"in place, existing", ReplaceWay::InPlace, "old", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        if (r.before) dir.write("a.bmp", r.before);
        WriteResult w;
        {
            FileSizeLimit limit(100);
            w = replaceFile(dir.file("a.bmp"), big, {.way = r.way});
        }
        EXPECT_EQ(w.stage, WriteStage::Write);
        EXPECT_EQ(w.error, EFBIG);
        EXPECT_EQ(errno, EFBIG);  // for the caller's message
        EXPECT_EQ(std::filesystem::exists(dir.file("a.bmp")), r.remains);
        if (r.remains && r.way == ReplaceWay::Beside) EXPECT_EQ(dir.read("a.bmp"), "old");
        EXPECT_EQ(filesIn(dir.path), r.remains ? 1u : 0u);
    }
}

// A pair is replaced only together: staged files leave the targets as they were until each is
// committed, and a discarded one leaves nothing behind.
TEST(ReplaceFile, StagedFilesTakeTheirNamesOnlyWhenCommitted)
{
    TempDir dir;
    dir.write("hill.ut1", "old triangles");
    dir.write("hill.up1", "old points");
    StagedFile t, p;
    ASSERT_TRUE(stageFile(dir.file("hill.ut1"), "tri", 3, {.sync = true}, t));
    ASSERT_TRUE(stageFile(dir.file("hill.up1"), "pts", 3, {}, p));
    EXPECT_EQ(dir.read("hill.ut1"), "old triangles");
    EXPECT_EQ(filesIn(dir.path), 4u);
    ASSERT_TRUE(commitStagedFile(t));
    discardStagedFile(p);
    discardStagedFile(p);  // twice is harmless
    EXPECT_EQ(dir.read("hill.ut1"), "tri");
    EXPECT_EQ(dir.read("hill.up1"), "old points");
    EXPECT_EQ(filesIn(dir.path), 2u);
    WriteResult again = commitStagedFile(p);
    EXPECT_FALSE(again);
    EXPECT_EQ(dir.read("hill.up1"), "old points");
}

// A staged file copied from a file holding its bytes, and the memory written instead where the
// copy cannot be made: a source shorter than the data, or one open only for writing.
TEST(ReplaceFile, StagedFilesCopyTheirSourceOrWriteFromMemory)
{
    TempDir dir;
    const std::string bytes = "triangles of the model, as memory holds them";
    dir.write("same", bytes);
    dir.write("short", "tri");
    struct Case {
        const char* what;
        const char* source;
        int flags;
    };
    const Case cases[] = {
        {"the mapped file", "same", O_RDONLY},
        {"a source too short", "short", O_RDONLY},
        {"a source that cannot be read", "same", O_WRONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int from = open(dir.file(c.source).c_str(), c.flags | O_CLOEXEC);
        ASSERT_GE(from, 0);
        StagedFile staged;
        ASSERT_TRUE(stageFile(dir.file("hill.ut1"), bytes.data(), bytes.size(), {.sync = true, .copyFrom = from},
                              staged));
        close(from);
        ASSERT_TRUE(commitStagedFile(staged));
        EXPECT_EQ(dir.read("hill.ut1"), bytes);
    }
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
