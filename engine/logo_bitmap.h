// SPDX-License-Identifier: GPL-3.0-or-later
// Logo bitmaps for printing: a BMP file read whole and checked in order before any pixel is
// taken, so a short, damaged or hostile file is left off the page instead of read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/surface.h"

// Largest side a logo may have, in pixels (at 300 dpi over a metre and a half).
constexpr int kMaxLogoSide = 20000;

struct LogoBitmap {
    int logoColours = 0;  // entries of the colour table; 0: the file is not printed
    int width = 0, height = 0;  // height as a positive count of rows
    std::vector<Colour> pixels;  // width x height, top row first
};

// Checks, in this order: the two headers present; info header size at least 40; 1, 4, 8 or 24
// bits per pixel, uncompressed; a colour count (the colours-used field, else 2, 16 or 256 by
// depth; 24 bits need the field) of at most 2^depth; both sides from 1 to kMaxLogoSide; the colour
// table, which follows the info header, and the rows, which follow the table, inside the file.
// Any failure gives logoColours 0 and no pixels.
LogoBitmap decodeLogoBitmap(const uint8_t* data, size_t size);
// The same from a file; a file that cannot be read gives logoColours 0.
LogoBitmap readLogoBitmap(const std::string& path);
// Copies the logo onto `page` with its top-left corner at (x, y), one page pixel per logo pixel,
// clipped to the page.
void drawLogoBitmap(Surface& page, const LogoBitmap& logo, int x, int y);
