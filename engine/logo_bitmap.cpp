// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/logo_bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/core/file_map.h"

namespace {

// Turns the bytes of an uncompressed BMP into a top-down array of colours and copies that array
// onto a page. readLogoBitmap maps the file, decodeLogoBitmap checks and decodes the mapped bytes,
// and the map can then be dropped because the result owns its pixels. A refused file comes back as
// a default LogoBitmap, whose logoColours of 0 makes drawLogoBitmap do nothing.
constexpr size_t kFileHeader = 14, kInfoHeader = 40;

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

LogoBitmap decodeLogoBitmap(const uint8_t* data, size_t size)
{
    LogoBitmap none;
    if (!data || size < kFileHeader + kInfoHeader) return none;
    const uint8_t* info = data + kFileHeader;
    const uint64_t headerSize = u32(info);
    if (headerSize < kInfoHeader) return none;
    const int32_t width = int32_t(u32(info + 4)), height = int32_t(u32(info + 8));
    const int depth = u16(info + 14);
    const uint32_t compression = u32(info + 16), coloursUsed = u32(info + 32);
    if ((depth != 1 && depth != 4 && depth != 8 && depth != 24) || compression != 0) return none;
    const uint64_t colours = coloursUsed ? coloursUsed : depth <= 8 ? uint64_t(1) << depth : 0;
    if (colours == 0 || colours > (uint64_t(1) << depth)) return none;
    // Widened before the sign changes, since the negative of the lowest int32_t does not fit in 32
    // bits.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    if (width < 1 || width > kMaxLogoSide || rows < 1 || rows > kMaxLogoSide) return none;
    // table right after the info header, rows right after the table (the offset field is not used)
    const uint64_t table = kFileHeader + headerSize;
    const uint64_t tableBytes = depth <= 8 ? 4 * colours : 0;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes.
    const uint64_t stride = (uint64_t(width) * uint64_t(depth) + 31) / 32 * 4;
    const uint64_t pixelsAt = table + (depth <= 8 ? tableBytes : 4 * colours);
    // pixelsAt is compared with size first, so that size - pixelsAt cannot wrap below zero.
    if (table + tableBytes > size || pixelsAt > size || stride * uint64_t(rows) > size - pixelsAt) return none;

    LogoBitmap logo;
    logo.width = width;
    logo.height = int(rows);
    logo.logoColours = int(std::min<uint64_t>(colours, INT32_MAX));
    // Zeroed in full, because a pixel may hold an index beyond a short colour table; it then reads
    // a zero entry.
    Colour palette[256] = {};
    if (depth <= 8)
        for (uint64_t k = 0; k < colours; ++k) {
            const uint8_t* e = data + table + 4 * k;
            palette[k] = rgb(e[2], e[1], e[0]);
        }
    logo.pixels.resize(size_t(width) * size_t(rows));
    for (int64_t r = 0; r < rows; ++r) {
        // rows are stored bottom-up unless the height is negative
        const uint8_t* row = data + pixelsAt + stride * uint64_t(height < 0 ? r : rows - 1 - r);
        Colour* out = logo.pixels.data() + size_t(r) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            switch (depth) {
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
            case 1: out[x] = palette[row[x >> 3] >> (7 - (x & 7)) & 1]; break;
            case 4: out[x] = palette[row[x >> 1] >> (x & 1 ? 0 : 4) & 15]; break;
            case 8: out[x] = palette[row[x]]; break;
            default: out[x] = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            }
        }
    }
    return logo;
}

LogoBitmap readLogoBitmap(const std::string& path)
{
    FileMap map;
    if (!mapFileRead(path.c_str(), map)) return {};
    LogoBitmap logo = decodeLogoBitmap(map.data, map.size);
    unmapFile(map);
    return logo;
}

void drawLogoBitmap(Surface& page, const LogoBitmap& logo, int x, int y)
{
    if (logo.logoColours < 1 || logo.pixels.size() < size_t(logo.width) * size_t(logo.height)) return;
    // Summed in 64 bits so that a large x cannot overflow. With x = -3, x0 is 0 and the copy
    // starts at logo column 3.
    const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t(x) + logo.width, page.width);
    const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t(y) + logo.height, page.height);
    if (x0 >= x1) return;
    for (int64_t py = y0; py < y1; ++py)
        memcpy(page.pixels.data() + size_t(py) * page.width + x0,
               logo.pixels.data() + size_t(py - y) * logo.width + (x0 - x), size_t(x1 - x0) * sizeof(Colour));
}
