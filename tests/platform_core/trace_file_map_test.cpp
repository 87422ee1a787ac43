// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/file_map.h"
#include "platform/core/trace.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the trace log, the file maps and the byte copy against what ends up on disk. The trace
// calls take no handle and share one open trace, so their order matters: open, log, then close,
// with a commit or a drop in between when the trace was opened held. The map tests reuse one
// FileMap and release it before mapping the next file. The last test copies from an ordinary file
// and from a memory file and compares the bytes.
TEST(TraceLog, WritesEachTextAsItComesAndTruncatesOnOpen)
{
    TempDir dir;
    std::string path = dir.file("Snr.txt");
    dir.write("Snr.txt", "old contents that must go");
    traceOpen(path.c_str(), "start \n");
    traceLog("\ncurrent path <%s>");  // a ready text is written verbatim, not formatted
    traceLogf("\nTime %.2f startup 1", 1.5);
    // flushed at once: visible before the log is closed
    EXPECT_EQ(dir.read("Snr.txt"), "start \n\ncurrent path <%s>\nTime 1.50 startup 1");
    traceClose("End \n");
    EXPECT_EQ(dir.read("Snr.txt"), "start \n\ncurrent path <%s>\nTime 1.50 startup 1End \n");
    traceLog("after close");  // nothing, and no crash
    EXPECT_EQ(dir.read("Snr.txt").find("after"), std::string::npos);
}

// a second painter refused its model used to cut the first one's trace before it knew
TEST(TraceLog, HeldTraceTouchesTheFileOnlyWhenCommitted)
{
    TempDir dir;
    std::string path = dir.file("Corvanis.txt");
    // The dropped round comes first, so text left over from it would turn up in the committed
    // round's file.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        dir.write("Corvanis.txt", "the running painter's trace");
        // The opening text is held back too, not only the lines logged after it.
        traceOpenHeld(path.c_str(), "Corvanis log file\n");
        traceLog("kept ");
        traceLogf("%d", 7);
        EXPECT_EQ(dir.read("Corvanis.txt"), "the running painter's trace");
        if (commit) {
            // The commit replaces the old contents with everything held so far. From here on,
            // texts are appended to the file.
            traceCommit();
            EXPECT_EQ(dir.read("Corvanis.txt"), "Corvanis log file\nkept 7");
            traceLog(" then");
            traceClose("\nend \n");
            EXPECT_EQ(dir.read("Corvanis.txt"), "Corvanis log file\nkept 7 then\nend \n");
        } else {
            // After the drop, logging and closing must both leave the file alone, closing text
            // included.
            traceDrop();
            traceLog("dropped");
            traceClose("\nend \n");
            EXPECT_EQ(dir.read("Corvanis.txt"), "the running painter's trace");
        }
    }
}

// There is nothing to compare here: the test passes if each call returns normally although no file
// could be opened.
TEST(TraceLog, UncreatableFileTracesNothing)
{
    traceOpen("/nonexistent-dir/Snr.txt", "start \n");
    traceLog("text");
    traceLogf("%d", 1);
    traceClose("End \n");
}

TEST(FileMap, ReadOnlyAndReadWriteMaps)
{
    TempDir dir;
    dir.write("points", "0123456789");
    dir.write("empty", "");
    FileMap map;
    ASSERT_TRUE(mapFileRead(dir.file("points").c_str(), map));
    ASSERT_EQ(map.size, 10u);
    EXPECT_EQ(memcmp(map.data, "0123456789", 10), 0);
    unmapFile(map);

    // A mapping of length zero is an error to mmap, so an empty file needs its own path. It counts
    // as success with null data, and callers must look at the size before they touch the data.
    ASSERT_TRUE(mapFileRead(dir.file("empty").c_str(), map));
    EXPECT_EQ(map.data, nullptr);
    EXPECT_EQ(map.size, 0u);
    unmapFile(map);

    EXPECT_FALSE(mapFileRead(dir.file("missing").c_str(), map));
    // Linux lets a directory be opened for reading, so a successful open alone is not enough to
    // accept a path.
    EXPECT_FALSE(mapFileRead(dir.path.c_str(), map));
    // a FIFO is refused at once, not waited on
    ASSERT_EQ(mkfifo(dir.file("fifo.ut1").c_str(), 0600), 0);
    // Nothing opens the other end, so an ordinary blocking open would hang the test instead of
    // failing it.
    EXPECT_FALSE(mapFileRead(dir.file("fifo.ut1").c_str(), map));

    ASSERT_TRUE(mapFileReadWrite(dir.file("points").c_str(), map));
    // The change must reach the file itself, which a private mapping would not do.
    map.data[0] = 'X';
    EXPECT_TRUE(flushFileMap(map));
    unmapFile(map);
    EXPECT_EQ(dir.read("points"), "X123456789");
    FileMap none;
    unmapFile(none);  // safe on an empty map
}

}  // namespace

// The kernel's copy between two files of one file system, the fallback from a memory file (a
// file system the kernel may not copy from), and a source shorter than asked for.
TEST(FileMap, CopiesFileBytesInTheKernelOrByReading)
{
    TempDir dir;
    std::string bytes(300000, '\0');
    // The pattern i * 7 alone would repeat every 256 bytes; adding i / 251 shifts it. Byte 0 is 0
    // while byte 256 is 1792 + 1, which is 1 in its low eight bits, so a block copied from the
    // wrong offset is likely to show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
    dir.write("source", bytes);
    struct Case {
        const char* what;
        bool fromMemoryFile;
        size_t size;
        bool ok;
    };
    const Case cases[] = {
        {"same file system", false, bytes.size(), true},
        {"leading part only", false, 1000, true},
        {"from a memory file", true, bytes.size(), true},
        {"source too short", false, bytes.size() + 10, false},
        {"memory source too short", true, bytes.size() + 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int from = -1;
        if (c.fromMemoryFile) {
            from = memfd_create("source", MFD_CLOEXEC);
            ASSERT_GE(from, 0);
            // Writing leaves the descriptor's position at the end and nothing rewinds it, so the
            // copy has to start at the beginning of the source by itself.
            ASSERT_EQ(write(from, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        } else {
            from = open(dir.file("source").c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(from, 0);
        }
        const std::string target = dir.file("copy");
        // Each case reuses this name. Without O_TRUNC the 1000-byte case would still find the tail
        // of the 300000-byte copy before it.
        int to = open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(to, 0);
        EXPECT_EQ(copyFileBytes(from, to, c.size), c.ok);
        close(from);
        close(to);
        // After a refused copy the target's contents are left unchecked, so this test promises
        // nothing about them.
        if (c.ok) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing both long byte strings.
            EXPECT_TRUE(dir.read("copy") == bytes.substr(0, c.size));
        }
    }
}
