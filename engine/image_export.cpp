// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/image_export.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/messages.h"
#include "platform/core/temp_file.h"

namespace {

// Turns a drawn picture into the bytes of an 8-bit indexed image and saves them. exportImage is
// the entry: it checks the picture, reads it back as palette indices, crops each row to the width
// from exportWidth and hands the rows to one of two builders. A builder appends header, colour
// table and pixels to one byte vector, so the order of its calls is the layout of the file.
void put16le(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32le(std::vector<uint8_t>& b, uint32_t v)
{
    put16le(b, v & 0xFFFF);
    put16le(b, v >> 16);
}
void put32be(std::vector<uint8_t>& b, uint32_t v)
{
    // Highest byte first: the shift runs 24, 16, 8, 0, and is signed so that the loop can end
    // below zero.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

constexpr uint32_t kBmpHeaderBytes = 54;  // 14-byte file header + 40-byte info header
constexpr uint32_t kColours = 256;
constexpr uint32_t kSunMagic = 0x59A66A95;
constexpr uint32_t kSunStandard = 1, kSunEqualRgbMap = 1;

}  // namespace

// The integer division drops the remainder before multiplying back. Widths below 8, negative ones
// included, give 0, which exportImage refuses.
int exportWidth(int surfaceWidth) { return surfaceWidth > 0 ? surfaceWidth / 8 * 8 : 0; }

// The width must be a multiple of 4: BMP rows are padded to 4 bytes and no padding is added here.
// `indices` must hold at least width * height entries.
std::vector<uint8_t> bmpFileBytes(const std::vector<uint8_t>& indices, int width, int height,
                                  const Colour palette[256])
{
    uint32_t w = uint32_t(width), h = uint32_t(height), image = w * h;
    std::vector<uint8_t> b;
    b.reserve(kBmpHeaderBytes + 4 * kColours + image);
    b.push_back('B');
    b.push_back('M');
    put32le(b, kBmpHeaderBytes + 4 * kColours + image);  // file size
    put16le(b, 0);
    put16le(b, 0);
    put32le(b, kBmpHeaderBytes + 4 * kColours);  // pixel data offset
    put32le(b, 40);                              // info header size
    put32le(b, w);
    put32le(b, h);  // positive: bottom row first
    put16le(b, 1);  // planes
    put16le(b, 8);  // bits per pixel
    put32le(b, 0);  // no compression
    put32le(b, image);
    put32le(b, 0);  // pixels per metre, x and y
    put32le(b, 0);
    put32le(b, kColours);  // used
    put32le(b, kColours);  // important
    // BMP colour entries are blue, green, red and a zero byte, 1024 bytes for the table.
    for (uint32_t i = 0; i < kColours; ++i) {
        b.push_back(uint8_t(colourB(palette[i])));
        b.push_back(uint8_t(colourG(palette[i])));
        b.push_back(uint8_t(colourR(palette[i])));
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + size_t(y) * w;
        b.insert(b.end(), row, row + w);
    }
    return b;
}

std::vector<uint8_t> sunRasterFileBytes(const std::vector<uint8_t>& indices, int width, int height,
                                        const Colour palette[256])
{
    uint32_t w = uint32_t(width), h = uint32_t(height);
    std::vector<uint8_t> b;
    b.reserve(32 + 3 * kColours + size_t(w) * h);
    put32be(b, kSunMagic);
    put32be(b, w);
    put32be(b, h);
    put32be(b, 8);  // depth
    // Sun raster rows are padded to an even length, so the plain product is right for even widths
    // only.
    put32be(b, w * h);
    put32be(b, kSunStandard);
    put32be(b, kSunEqualRgbMap);
    put32be(b, 3 * kColours);
    // The map is stored by channel, not by entry: 256 reds, then the greens, then the blues.
    for (uint32_t i = 0; i < kColours; ++i) b.push_back(uint8_t(colourR(palette[i])));
    for (uint32_t i = 0; i < kColours; ++i) b.push_back(uint8_t(colourG(palette[i])));
    for (uint32_t i = 0; i < kColours; ++i) b.push_back(uint8_t(colourB(palette[i])));
    b.insert(b.end(), indices.begin(), indices.begin() + ptrdiff_t(size_t(w) * h));
    return b;
}

bool exportImage(const Surface& picture, const Colour palette[256], const std::string& path, bool sunRaster,
                 bool bmpFormat)
{
    if (!sunRaster && !bmpFormat) return false;
    int w = exportWidth(picture.width), h = picture.height;
    if (w <= 0 || h <= 0 || picture.pixels.size() < size_t(picture.width) * size_t(h)) {
        showError("%s: the picture is too small to export (%d x %d pixels)", path.c_str(), picture.width, h);
        return false;
    }
    std::vector<uint8_t> all, indices;
    // Read at the full width, then cropped: with 803 columns, row 2 starts at 1606 in `all` and
    // lands at 1600 in `indices`.
    readIndexed(picture, palette, all);
    indices.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(all.begin() + ptrdiff_t(size_t(y) * picture.width), w, indices.begin() + ptrdiff_t(size_t(y) * w));
    std::vector<uint8_t> bytes = sunRaster ? sunRasterFileBytes(indices, w, h, palette)
                                           : bmpFileBytes(indices, w, h, palette);
    // written through the name, as a link or a device the user named is the destination;
    // readable and writable by all, less the umask, as the suite's files are
    if (!replaceFile(path, bytes, {.way = ReplaceWay::InPlace})) {
        showFileError(path.c_str());
        return false;
    }
    showInfo("File  %s  saved", path.c_str());
    return true;
}
