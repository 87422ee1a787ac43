// SPDX-License-Identifier: GPL-3.0-or-later
// BMP and Sun raster bytes against goldens written from the layout by hand
// (tests/data/surface/make_golden.py), the width rounding and the messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <QImage>
#include <QString>

#include "engine/image_export.h"
#include "platform/core/messages.h"
#include "platform/core/picture_file.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/scratch.h"

namespace {

struct Palette {
    Colour c[256];
    Palette()
    {
        // Red is the index itself, so no two entries are equal and a pixel's colour leads back to
        // one index. The blue value passes 255 from entry 37 on and only its low byte counts:
        // entry 100 has 700 - 512 = 188.
        for (int i = 0; i < 256; ++i) c[i] = rgb(i, 255 - i, 7 * i);
    }
};

// 11 x 3, pixel (x, y) the colour of palette entry (16 x + 5 y) & 255, as in make_golden.py
Surface goldenPicture(const Palette& p)
{
    Surface s;
    resizeSurface(s, 11, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x) s.pixels[size_t(y) * 11 + x] = p.c[(16 * x + 5 * y) & 255];
    return s;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector and no error, so callers must check the
    // size before they index or compare.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string tempPath(const char* name)
{
    return testScratchFolder() + "/surface_export_" + name;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // A byte becomes an int before it is shifted, and one of 128 or more shifted by 24 would not
    // fit there. That is why the top byte is made unsigned first.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

}  // namespace

TEST(ImageExport, FilesMatchTheGoldensByteForByte)
{
    Palette pal;
    Surface pic = goldenPicture(pal);
    struct Case {
        const char* golden;
        bool sun, bmp;
    };
    // With both flags set the Sun raster format wins, so the last row expects the same golden as
    // the second.
    const Case cases[] = {{"tiny.bmp", false, true}, {"tiny.ras", true, false}, {"tiny.ras", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.golden << " sun " << c.sun << " bmp " << c.bmp);
        std::string out = tempPath("golden");
        // Recorded messages add up across exports, so they are cleared to make the count below
        // belong to this one.
        clearRecordedMessages();
        ASSERT_TRUE(exportImage(pic, pal.c, out, c.sun, c.bmp));
        std::vector<uint8_t> want = readBytes(std::string(TS_DATA_DIR) + "/surface/" + c.golden);
        // An unreadable golden would come back empty and could match an empty output, so it has to
        // fail here.
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(readBytes(out), want);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Info);
        EXPECT_EQ(recordedMessages()[0].title, "Scenor: Info");
        EXPECT_EQ(recordedMessages()[0].text, "File  " + out + "  saved");
        std::remove(out.c_str());
    }
}

TEST(ImageExport, WidthIsRoundedDownToAMultipleOfEight)
{
    const int widths[][2] = {{803, 800}, {800, 800}, {807, 800}, {8, 8}, {15, 8}, {7, 0}, {0, 0}};
    for (auto& w : widths) EXPECT_EQ(exportWidth(w[0]), w[1]) << w[0];

    Palette pal;
    Surface s;
    resizeSurface(s, 803, 5);
    fillSurface(s, pal.c[3]);
    // Column 799 gets its own colour so that cutting at 800 shows: one column fewer would lose
    // index 77, and one more would put a 3 behind it.
    for (int y = 0; y < 5; ++y) s.pixels[size_t(y) * 803 + 799] = pal.c[77];  // last kept column
    std::string out = tempPath("wide.bmp");
    ASSERT_TRUE(exportImage(s, pal.c, out, false, true));
    std::vector<uint8_t> b = readBytes(out);
    // 54 bytes of headers, 256 palette entries of 4 bytes, then one byte per pixel.
    ASSERT_EQ(b.size(), 54u + 1024u + 800u * 5u);
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 18), 800u);
    EXPECT_EQ(le32(b, 22), 5u);
    EXPECT_EQ(le32(b, 34), 4000u);
    // Pixels begin at 54 + 1024 = 1078. All five rows are alike, so the order in which rows are
    // stored does not matter here.
    EXPECT_EQ(b[1078 + 798], 3);
    EXPECT_EQ(b[1078 + 799], 77);
    EXPECT_EQ(b[1078 + 800], 3);  // next row starts at once: no padding
    std::remove(out.c_str());

    out = tempPath("wide.ras");
    ASSERT_TRUE(exportImage(s, pal.c, out, true, false));
    b = readBytes(out);
    // The Sun raster header has 32 bytes and its palette 3 bytes per entry, 768 in all. Its
    // numbers are stored with the high byte first, hence be32.
    ASSERT_EQ(b.size(), 32u + 768u + 4000u);
    EXPECT_EQ(be32(b, 4), 800u);
    EXPECT_EQ(be32(b, 16), 4000u);
    std::remove(out.c_str());
}

TEST(ImageExport, PenColoursOutsideThePaletteGetTheNearestEntry)
{
    Palette pal;
    Surface s;
    resizeSurface(s, 8, 1);
    fillSurface(s, pal.c[9]);
    // Entry 100 differs by 1, 5 and 2, and its neighbour 101, which is (101, 154, 195), by 0, 4
    // and 5. The squares add up to 30 against 41, so 100 is nearer although 101 matches the red
    // exactly.
    s.pixels[2] = rgb(101, 150, 190);  // nearest (100, 155, 188)
    std::string out = tempPath("near.ras");
    ASSERT_TRUE(exportImage(s, pal.c, out, true, false));
    std::vector<uint8_t> b = readBytes(out);
    ASSERT_EQ(b.size(), 808u);
    // Pixels start at 32 + 768 = 800. A colour that is in the palette keeps its own index.
    EXPECT_EQ(b[800], 9);
    EXPECT_EQ(b[802], 100);
    std::remove(out.c_str());
}

TEST(ImageExport, FailuresWriteNothingAndShowNoSavedMessage)
{
    Palette pal;
    Surface pic = goldenPicture(pal);
    clearRecordedMessages();
    std::string none = tempPath("none.bmp");
    EXPECT_FALSE(exportImage(pic, pal.c, none, false, false));  // neither format: no file, no message
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_NE(access(none.c_str(), F_OK), 0);

    struct Case {
        const char* name;
        std::string path;
        int width;
    };
    const Case cases[] = {
        {"missing directory", tempPath("no/such/dir.bmp"), 11},
        {"a directory", testScratchFolder(), 11},
        {"narrower than 8", tempPath("narrow.bmp"), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = pic;
        // Only the width matters here: 7 rounds down to 0 columns, which must be refused with an
        // error and must leave no file.
        resizeSurface(s, c.width, 3);
        clearRecordedMessages();
        EXPECT_FALSE(exportImage(s, pal.c, c.path, false, true));
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Error);
    }
    EXPECT_NE(access(tempPath("narrow.bmp").c_str(), F_OK), 0);
}

// A write that fails part-way removes the file only when this write made it and it is a
// regular file; what the path named before (a link to a device, the user's file) stays.
TEST(ImageExport, FailedWriteRemovesOnlyAFileItCreated)
{
    Palette pal;
    Surface pic = goldenPicture(pal);
    struct Case {
        const char* name;
        bool existing;      // a file is there before the export
        bool linkToFull;    // the path is a link to /dev/full, which refuses every write
        bool remainsAfter;
    };
    const Case cases[] = {
        {"new file cut off", false, false, false},
        {"existing file cut off", true, false, true},
        {"link to a full device", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tempPath("cut.bmp");
        // A file left by an earlier case or run would make symlink fail and would turn the
        // new-file case into an existing-file one.
        std::remove(path.c_str());
        if (c.linkToFull) {
            // The link case comes last, so skipping here still leaves the two cases before it
            // checked.
            if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
            ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
        }
        if (c.existing) std::ofstream(path) << "the user's file";
        clearRecordedMessages();
        bool ok;
        if (c.linkToFull) {
            ok = exportImage(pic, pal.c, path, false, true);
        } else {
            // The limit lives in its own block so that it ends with the export and does not reach
            // the checks or the next case.
            FileSizeLimit limit(100);  // the 11 x 3 picture needs 1102 bytes
            ok = exportImage(pic, pal.c, path, false, true);
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].kind, MsgKind::Error);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the path.
        EXPECT_EQ(recordedMessages()[0].text.rfind(path + ": ", 0), 0u) << recordedMessages()[0].text;
        struct stat st{};
        // lstat looks at the link itself. stat would follow it to the device and could not tell
        // whether the link is still there.
        EXPECT_EQ(lstat(path.c_str(), &st) == 0, c.remainsAfter);
        if (c.linkToFull) {
            // The export must write through the link and not put a regular file in its place.
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        std::remove(path.c_str());
    }
    EXPECT_EQ(access("/dev/full", F_OK), 0);
}

TEST(ImageExport, FileIsReadableAndWritableByAllLessTheUmask)
{
    Palette pal;
    std::string out = tempPath("mode.bmp");
    // The umask belongs to the whole process. With 0 the file shows the full mode the export asks
    // for, and the old value is put back before the first ASSERT, which could leave the test
    // early.
    mode_t old = umask(0);
    bool ok = exportImage(goldenPicture(pal), pal.c, out, false, true);
    umask(old);
    ASSERT_TRUE(ok);
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    std::remove(out.c_str());
}

TEST(ImageExport, PngKeepsTheFullPictureInTrueColour)
{
    Palette pal;
    Surface pic = goldenPicture(pal);
    // This colour is not in the palette, where entry 1 is (1, 254, 7). Mapping to the nearest
    // entry, as the other formats do, would lose it.
    pic.pixels[5] = rgb(1, 2, 3);
    std::string out = tempPath("pic.png");
    ASSERT_TRUE(writePng(pic, out));
    QImage back(QString::fromStdString(out));
    ASSERT_EQ(back.width(), 11);
    ASSERT_EQ(back.height(), 3);
    // QImage returns the alpha in the top byte, so it is masked off before the comparison.
    EXPECT_EQ(back.pixel(5, 0) & 0xFFFFFF, rgb(1, 2, 3));
    // The last column is at x = 10, beyond the 8 that the other formats would keep. Its index is
    // 160 + 10 = 170.
    EXPECT_EQ(back.pixel(10, 2) & 0xFFFFFF, pal.c[(160 + 10) & 255]);
    std::remove(out.c_str());
    EXPECT_FALSE(writePng(pic, tempPath("no/such/dir.png")));
}

// Optional: an ordinary image tool reads both files to the same pixels.
TEST(ImageExport, ConvertReadsBothFormatsWhenInstalled)
{
    if (std::system("command -v convert > /dev/null 2>&1") != 0) GTEST_SKIP() << "convert not installed";
    Palette pal;
    Surface pic = goldenPicture(pal);
    for (const char* ext : {"bmp", "ras"}) {
        SCOPED_TRACE(ext);
        std::string out = tempPath("conv.") + ext, txt = out + ".txt";
        // The bmp flag is set for both files, and the sun flag alone decides which format is
        // written.
        ASSERT_TRUE(exportImage(pic, pal.c, out, ext[0] == 'r', true));
        // The rgb: output is bare bytes, three per pixel with no header, so a pixel's place
        // follows from its coordinates alone. The quotes keep a path with blanks in one piece.
        std::string cmd = "convert '" + out + "' -depth 8 'rgb:" + txt + "' 2> /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::vector<uint8_t> rgbBytes = readBytes(txt);
        // Of the 11 columns 8 are kept, in 3 rows of 3 bytes per pixel: 72 bytes.
        ASSERT_EQ(rgbBytes.size(), 8u * 3u * 3u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 8; ++x) {
                Colour c = pal.c[(16 * x + 5 * y) & 255];
                size_t at = (size_t(y) * 8 + x) * 3;
                EXPECT_EQ(rgb(rgbBytes[at], rgbBytes[at + 1], rgbBytes[at + 2]), c) << x << "," << y;
            }
        std::remove(out.c_str());
        std::remove(txt.c_str());
    }
}
