// SPDX-License-Identifier: GPL-3.0-or-later
// Image export of the perspective picture: 8-bit indexed BMP or Sun raster files with the
// 256-entry palette as their colour table. PNG files are written by the platform (picture_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/surface.h"

// Exported width: the picture's width rounded down to a multiple of 8 (803 gives 800), so BMP
// rows need no padding. The left columns are kept.
int exportWidth(int surfaceWidth);

// The file bytes, built in memory; `indices` are W x H palette indices, top row first.
std::vector<uint8_t> bmpFileBytes(const std::vector<uint8_t>& indices, int width, int height,
                                  const Colour palette[256]);
std::vector<uint8_t> sunRasterFileBytes(const std::vector<uint8_t>& indices, int width, int height,
                                        const Colour palette[256]);

// Writes `path` from the picture as a Sun raster file when `sunRaster` is set, else as a BMP
// file when `bmpFormat` is set, else writes nothing and returns false. Pixels are read back as
// palette indices (exact palette colours to their index, others to the nearest entry).
// Success: "File  %s  saved" through showInfo, returns true. Failure to create or write the
// file: an error message, returns false, no saved message; a file this write created is
// removed, anything the path named before (a file, a link, a device) stays.
bool exportImage(const Surface& picture, const Colour palette[256], const std::string& path, bool sunRaster,
                 bool bmpFormat);
