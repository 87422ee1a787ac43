// Pictures of surfaces as image files, for review tools and tests.
#pragma once

#include <string>

#include "platform/core/surface.h"

// Writes `s` as a PNG file; false when it cannot be written.
bool saveSurfacePng(const Surface& s, const std::string& path);
// Reads a PNG (or any image Qt reads) into `out`; false when it cannot be read.
bool loadSurfaceImage(const std::string& path, Surface& out);
