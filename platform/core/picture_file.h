// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of surfaces as image files: the one place a PNG is written (batch rendering, the
// review tools, tests). Headless: Qt Gui encodes and decodes, no window system is needed.
#pragma once

#include <string>

#include "platform/core/surface.h"

// Writes `s` as a true-colour PNG file at its full size; false when the picture is empty or
// the file cannot be written. Shows no message: the caller says what failed in its own words.
bool writePng(const Surface& s, const std::string& path);
// Reads a PNG (or any image Qt reads) into `out`; false when it cannot be read.
bool loadSurfaceImage(const std::string& path, Surface& out);
