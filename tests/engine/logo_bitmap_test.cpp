// SPDX-License-Identifier: GPL-3.0-or-later
// Logo bitmaps: good files of each depth decode; damaged ones are refused in their checks' order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/logo_bitmap.h"

namespace {

// Stores the value low byte first, as BMP fields are, whatever the byte order of the machine: 40
// at offset 14 becomes 40, 0, 0, 0. The bytes must exist already, since indexing does not lengthen
// the string.
void put32(std::string& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (8 * k) & 255);
}
void put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v & 255);
    b[at + 1] = char(v >> 8);
}

// A BMP of w x h (negative: top-down) at `depth`, `colours` table entries of grey k * 10, pixel
// rows each filled with the byte `fill`; colours-used field `used`.
std::string bmp(int w, int h, int depth, int colours, uint32_t used, uint8_t fill = 1)
{
    const int rows = h < 0 ? -h : h;
    // Rows are padded to whole groups of 32 bits. Nine pixels at 1 bit need 9 bits, so 4 bytes;
    // five pixels at 8 bits need 40 bits, so 8 bytes.
    const size_t stride = (size_t(w) * depth + 31) / 32 * 4;
    // 14 bytes of file header and 40 of info header. Fields not set below stay 0, among them the
    // compression at offset 30.
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 14, 40);
    put32(b, 18, uint32_t(w));
    // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE.
    put32(b, 22, uint32_t(h));
    put16(b, 26, 1);
    put16(b, 28, uint16_t(depth));
    put32(b, 46, used);
    // A table entry is blue, green, red and a spare byte. From k = 26 on, k * 10 no longer fits in
    // a byte and the greys repeat, so the tests look at low entries.
    for (int k = 0; k < colours; ++k) b += std::string{char(k * 10), char(k * 10), char(k * 10), 0};
    b += std::string(stride * size_t(rows), char(fill));
    // The file size can be written only now that the table and rows are in place.
    put32(b, 2, uint32_t(b.size()));
    put32(b, 34, 0);  // image size 0 is allowed for uncompressed rows
    return b;
}

LogoBitmap decode(const std::string& b) { return decodeLogoBitmap(reinterpret_cast<const uint8_t*>(b.data()), b.size()); }

TEST(LogoBitmap, GoodFilesOfEachDepthDecode)
{
    struct Row {
        const char* name;
        std::string file;
        int colours, width, height;
        Colour firstPixel;
    };
    // Pixels are packed from the high bits down: 0x21 at 4 bits starts with entry 2, grey 20. At
    // 24 bits the fill bytes are the colour itself and the table is not looked up. A colours-used
    // field of 0 means the full table of the depth, so three entries at 8 bits are too few.
    const Row rows[] = {
        {"1 bit", bmp(9, 2, 1, 2, 0, 0x80), 2, 9, 2, rgb(10, 10, 10)},  // top bit set: entry 1
        {"4 bits", bmp(3, 2, 4, 16, 0, 0x21), 16, 3, 2, rgb(20, 20, 20)},
        {"8 bits, 3 colours used", bmp(5, 3, 8, 3, 3, 2), 3, 5, 3, rgb(20, 20, 20)},
        {"8 bits, the table shorter than the depth's", bmp(5, 3, 8, 3, 0, 2), 0, 0, 0, 0},
        {"top-down 8 bits", bmp(4, -2, 8, 256, 0, 7), 256, 4, 2, rgb(70, 70, 70)},
        {"24 bits with a colour count", bmp(2, 2, 24, 1, 1, 0x40), 1, 2, 2, rgb(0x40, 0x40, 0x40)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const LogoBitmap l = decode(r.file);
        EXPECT_EQ(l.logoColours, r.colours);
        // A row with 0 colours expects a refusal, and there is then no first pixel to compare.
        if (r.colours == 0) {
            EXPECT_TRUE(l.pixels.empty());
            continue;
        }
        EXPECT_EQ(l.width, r.width);
        EXPECT_EQ(l.height, r.height);
        ASSERT_EQ(l.pixels.size(), size_t(r.width) * r.height);
        EXPECT_EQ(l.pixels[0], r.firstPixel);
    }
}

TEST(LogoBitmap, RowsAreStoredBottomUpUnlessTheHeightIsNegative)
{
    std::string up = bmp(1, 2, 8, 2, 2, 0), down = bmp(1, -2, 8, 2, 2, 0);
    // Two table entries of 4 bytes follow the 54 header bytes, so the rows start at 62, and at 4
    // bytes a row the second starts at 66.
    const size_t rows = 54 + 8;
    up[rows] = 1;    // first stored row
    down[rows] = 1;
    const LogoBitmap u = decode(up), d = decode(down);
    ASSERT_EQ(u.pixels.size(), 2u);
    ASSERT_EQ(d.pixels.size(), 2u);
    // Decoded pixels run from the top row down, so the first stored row of a bottom-up file comes
    // out last.
    EXPECT_EQ(u.pixels[1], rgb(10, 10, 10));  // the bottom row
    EXPECT_EQ(u.pixels[0], rgb(0, 0, 0));
    EXPECT_EQ(d.pixels[0], rgb(10, 10, 10));  // the top row
}

TEST(LogoBitmap, DamagedFilesAreRefusedInOrder)
{
    const std::string good = bmp(4, 4, 8, 256, 0);
    // Patches one header field in a copy of the good file; `sixteen` is for two-byte fields such
    // as the depth at 28. The other offsets used below are 14 header size, 18 width, 22 height, 30
    // compression and 46 colours used.
    auto with = [&](size_t at, uint32_t v, bool sixteen = false) {
        std::string b = good;
        if (sixteen) put16(b, at, uint16_t(v));
        else put32(b, at, v);
        return b;
    };
    struct Row {
        const char* name;
        std::string file;
    };
    // The extreme values aim at the size arithmetic: 0x80000000 read as a signed height has no
    // positive counterpart in 32 bits. The good file has 54 + 1024 + 16 bytes, so a cut at 54 +
    // 1000 falls inside the colour table.
    const Row rows[] = {
        {"empty", ""},
        {"15 bytes", good.substr(0, 15)},
        {"54 bytes but one", good.substr(0, 53)},
        {"header size below 40", with(14, 12)},
        {"header size past the file", with(14, 0xFFFFFFF0u)},
        {"16 bits per pixel", with(28, 16, true)},
        {"24 bits without a colour table", bmp(2, 2, 24, 0, 0)},
        {"compressed rows", with(30, 1)},
        {"more colours than the depth has", with(46, 257)},
        {"a huge colour count", with(46, 0xFFFFFFFFu)},
        {"width 0", with(18, 0)},
        {"huge width", with(18, 0x7FFFFFFF)},
        {"huge height", with(22, 0x7FFFFFFF)},
        {"most negative height", with(22, 0x80000000u)},
        {"colour table past the end", good.substr(0, 54 + 1000)},
        {"rows past the end", good.substr(0, good.size() - 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const LogoBitmap l = decode(r.file);
        EXPECT_EQ(l.logoColours, 0);
        EXPECT_TRUE(l.pixels.empty());
    }
    EXPECT_EQ(readLogoBitmap("/nonexistent/ologo.bmp").logoColours, 0);
}

TEST(LogoBitmap, DrawsOnePagePixelPerLogoPixelClipped)
{
    const LogoBitmap l = decode(bmp(3, 2, 8, 2, 2, 1));
    ASSERT_EQ(l.logoColours, 2);
    Surface page;
    ASSERT_TRUE(resizeSurface(page, 4, 4));
    fillSurface(page, rgb(255, 255, 255));
    // The logo covers columns 2 to 4 and rows -1 to 0, which leaves two pixels on the 4 x 4 page:
    // (2, 0) and (3, 0).
    drawLogoBitmap(page, l, 2, -1);  // half off the top and right
    EXPECT_EQ(pixelAt(page, 2, 0), rgb(10, 10, 10));
    EXPECT_EQ(pixelAt(page, 3, 0), rgb(10, 10, 10));
    EXPECT_EQ(pixelAt(page, 1, 0), rgb(255, 255, 255));
    EXPECT_EQ(pixelAt(page, 2, 1), rgb(255, 255, 255));
}

}  // namespace
