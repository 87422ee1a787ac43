// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/env.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(Environment, DollarNamesAlsoAnswerToUnderscoreAliases)
{
    // Both spellings are removed first, so values inherited from the shell cannot decide the
    // result.
    unsetenv("ORVL$PROG");
    unsetenv("ORVL_PROG");
    // The marker proves that a failed read leaves the output untouched.
    std::string out = "keep";
    EXPECT_FALSE(readEnvironment("ORVL$PROG", out));
    setenv("ORVL_PROG", "", 1);
    EXPECT_FALSE(readEnvironment("ORVL$PROG", out));  // empty counts as unset
    EXPECT_EQ(out, "keep");
    setenv("ORVL_PROG", "/opt/alias", 1);
    ASSERT_TRUE(readEnvironment("ORVL$PROG", out));
    EXPECT_EQ(out, "/opt/alias");
    // With both spellings set, the one with the dollar sign wins; the alias only fills in for it.
    setenv("ORVL$PROG", "/opt/dollar", 1);
    ASSERT_TRUE(readEnvironment("ORVL$PROG", out));
    EXPECT_EQ(out, "/opt/dollar");
    unsetenv("ORVL$PROG");
    unsetenv("ORVL_PROG");
    // a plain name has no alias
    unsetenv("TS_PLAIN");
    setenv("TS_PLAIN", "x", 1);
    EXPECT_TRUE(readEnvironment("TS_PLAIN", out));
    unsetenv("TS_PLAIN");
    EXPECT_FALSE(readEnvironment("TS_PLAIN", out));
}

TEST(Environment, WorkingDirectoryChanges)
{
    TempDir dir;
    std::string before = workingDirectory();
    ASSERT_TRUE(changeDirectory(dir.path));
    EXPECT_EQ(workingDirectory(), dir.path);
    // A failed change must leave the process in the folder it was in.
    EXPECT_FALSE(changeDirectory(dir.file("missing")));
    EXPECT_EQ(workingDirectory(), dir.path);
    // The old folder is restored before the temporary one goes out of scope, so later tests do not
    // start in a folder that is gone.
    ASSERT_TRUE(changeDirectory(before));
}

TEST(PathMapping, DriveTestsAndSeparators)
{
    EXPECT_TRUE(isAbsolutePath("/jobs"));
    EXPECT_FALSE(isAbsolutePath("jobs/hill.ut1"));
    EXPECT_FALSE(isAbsolutePath(""));
    EXPECT_EQ(lastComponent("/data/hill.ut1"), "hill.ut1");
    EXPECT_EQ(lastComponent("hill.ut1"), "hill.ut1");
    // Whatever follows the last separator is the component, so a trailing one leaves it empty.
    EXPECT_EQ(lastComponent("/data/"), "");
    EXPECT_EQ(directoryPart("/data/jobs/hill.ut1"), "/data/jobs");
    EXPECT_EQ(directoryPart("hill.ut1"), "");
    EXPECT_EQ(joinPath("/opt/orvel", "curjob"), "/opt/orvel/curjob");
    // A separator already at the end of the folder is not doubled.
    EXPECT_EQ(joinPath("/opt/orvel/", "curjob"), "/opt/orvel/curjob");
    EXPECT_EQ(toLocalSeparators("jobs\\hill.uh1"), "jobs/hill.uh1");
}

TEST(FirstLine, ReadsAsATextModeFgetsWould)
{
    // The capacity counts a closing zero, as with fgets, so at most capacity - 1 characters come
    // back: 5 gives "abcd", while 6 has room for "abcd" and its line feed. A capacity of 1 leaves
    // room for none.
    struct Case {
        const char* name;
        std::string bytes;
        size_t capacity;
        std::string line;
    } cases[] = {
        {"line feed kept", "hillside1\nnext\n", 64, "hillside1\n"},
        {"carriage return dropped", "hillside1\r\nnext", 64, "hillside1\n"},
        {"lone carriage return kept", "ab\rcd\n", 64, "ab\rcd\n"},
        {"no line feed", "hill", 64, "hill"},
        {"cut at capacity - 1", "abcdefgh\n", 5, "abcd"},
        {"line feed just fits", "abcd\n", 6, "abcd\n"},
        {"cut at a zero byte", std::string("ab\0cd\n", 6), 64, "ab"},
        {"empty", "", 64, ""},
        {"capacity too small", "abc\n", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstLineOf(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                              c.capacity),
                  c.line);
    }
}

TEST(FirstLine, FromAFile)
{
    TempDir dir;
    dir.write("curjob", "/jobs/hill\r\n/other\n");
    dir.write("empty", "");
    std::string line;
    ASSERT_TRUE(readFirstLine(dir.file("curjob"), 261, line));
    EXPECT_EQ(line, "/jobs/hill\n");
    EXPECT_FALSE(readFirstLine(dir.file("missing"), 261, line));
    // errno is checked straight after the failed read, before another call can change it.
    EXPECT_EQ(errno, ENOENT);
    // An empty file counts as a failure here, although firstLineOf simply returns an empty line
    // for no bytes.
    EXPECT_FALSE(readFirstLine(dir.file("empty"), 261, line));
    EXPECT_FALSE(readFirstLine(dir.path, 261, line));  // a directory is no file
}

}  // namespace
