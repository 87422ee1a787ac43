// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/file_map.h"
#include "platform/core/trace.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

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
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        dir.write("Corvanis.txt", "the running painter's trace");
        traceOpenHeld(path.c_str(), "Corvanis log file\n");
        traceLog("kept ");
        traceLogf("%d", 7);
        EXPECT_EQ(dir.read("Corvanis.txt"), "the running painter's trace");
        if (commit) {
            traceCommit();
            EXPECT_EQ(dir.read("Corvanis.txt"), "Corvanis log file\nkept 7");
            traceLog(" then");
            traceClose("\nend \n");
            EXPECT_EQ(dir.read("Corvanis.txt"), "Corvanis log file\nkept 7 then\nend \n");
        } else {
            traceDrop();
            traceLog("dropped");
            traceClose("\nend \n");
            EXPECT_EQ(dir.read("Corvanis.txt"), "the running painter's trace");
        }
    }
}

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

    ASSERT_TRUE(mapFileRead(dir.file("empty").c_str(), map));
    EXPECT_EQ(map.data, nullptr);
    EXPECT_EQ(map.size, 0u);
    unmapFile(map);

    EXPECT_FALSE(mapFileRead(dir.file("missing").c_str(), map));
    EXPECT_FALSE(mapFileRead(dir.path.c_str(), map));
    // a FIFO is refused at once, not waited on
    ASSERT_EQ(mkfifo(dir.file("fifo.ut1").c_str(), 0600), 0);
    EXPECT_FALSE(mapFileRead(dir.file("fifo.ut1").c_str(), map));

    ASSERT_TRUE(mapFileReadWrite(dir.file("points").c_str(), map));
    map.data[0] = 'X';
    EXPECT_TRUE(flushFileMap(map));
    unmapFile(map);
    EXPECT_EQ(dir.read("points"), "X123456789");
    FileMap none;
    unmapFile(none);  // safe on an empty map
}

}  // namespace
