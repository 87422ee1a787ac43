// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/temp_dir.h"
#include "viewer/view_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct ViewFileLines : testing::Test {
    TempDir dir;
    ViewSettings s;
    std::string logo, bitmap;
    ViewFileTarget target{s, logo, bitmap, 1000, 2000};
};

// An 82-character image file name used to read back as its first 68 characters, so a later
// export went to another file.
TEST_F(ViewFileLines, FileNamesOfAnyLengthReadBackWhole)
{
    for (size_t length : {68, 69, 79, 80, 82, 259, 4000}) {
        SCOPED_TRACE(length);
        std::string name = "/jobs/" + std::string(length - 10, 'b') + ".bmp";
        ASSERT_EQ(name.size(), length);
        ViewSettings written;
        written.flightFile = "/jobs/" + std::string(length, 'f') + ".hf1";
        std::string writtenLogo = "/lib/" + std::string(length, 'l') + ".bmp";
        ViewFileTarget source{written, writtenLogo, name, 1000, 2000};
        FILE* f = fopen(dir.file("v.uv1").c_str(), "w");
        ASSERT_TRUE(f);
        writeViewFile(f, source);
        fclose(f);

        ASSERT_TRUE(readViewFile(dir.file("v.uv1"), target));
        EXPECT_EQ(bitmap, name);
        EXPECT_EQ(logo, writtenLogo);
        EXPECT_EQ(s.flightFile, written.flightFile);
    }
}

TEST_F(ViewFileLines, LongLinesAreOneLineEach)
{
    const std::string megabyte(1 << 20, 'x');
    dir.write("v.uv1", megabyte + " bear 30\n" +            // one line: its later words are not a key
                           "bitMapFile " + megabyte + "\n" +  // a megabyte value, whole
                           "focal 0.25\r\n" +                 // a line end of the other kind
                           "pitch\n" +                        // only a key: ignored
                           "exag 2");                         // the last line without a line end
    s.camera.pitch = -5;
    ASSERT_TRUE(readViewFile(dir.file("v.uv1"), target));
    EXPECT_EQ(s.camera.bear, 0);
    EXPECT_EQ(bitmap, megabyte);
    EXPECT_DOUBLE_EQ(s.camera.focal, 0.25);
    EXPECT_DOUBLE_EQ(s.camera.pitch, -5);
    EXPECT_DOUBLE_EQ(s.camera.exag, 2);
}

}  // namespace
