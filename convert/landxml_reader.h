// SPDX-License-Identifier: GPL-3.0-or-later
// LandXML surfaces read as a stream: points, faces (invisible ones left out) and breaklines of
// one TIN surface, with no document tree, so ten million points need only their own arrays.
#pragma once

#include "model/model_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LandXmlSurface {
    std::string name;
    std::vector<PointRecord> points;              // x east, y north, z level (the file writes north first)
    std::vector<std::array<int32_t, 3>> faces;    // indexes into `points`, as the file orders the corners
    std::vector<std::vector<PointRecord>> breaklines;
    int64_t invisibleFaces = 0;                   // faces with i="1", left out
    int epsgCode = 0;                             // from the file's coordinate system, 0 when none
};

// Which surface to take: `wanted` empty takes the first TIN surface. `surfaceNames` gets every
// surface of the file. Refuses, naming the file, the line and why: malformed XML, a point or a
// face that cannot be read, a face naming a point the surface does not have, a run of more than
// 64 MB inside one tag, and a wanted surface the file does not have.
struct LandXmlReader;
LandXmlReader* beginLandXml(const std::string& name, const std::string& wanted);
// Feeds the next bytes; false once the file was refused.
bool feedLandXml(LandXmlReader* r, const uint8_t* data, size_t size);
// After the last bytes: the surface, or false with `error`. Frees the reader.
bool endLandXml(LandXmlReader* r, LandXmlSurface& out, std::vector<std::string>& surfaceNames, std::string& error);

// A whole file read in blocks through the stream reader.
bool readLandXmlFile(const std::string& path, const std::string& wanted, LandXmlSurface& out,
                     std::vector<std::string>& surfaceNames, std::string& error);
