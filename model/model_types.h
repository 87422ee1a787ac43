// SPDX-License-Identifier: GPL-3.0-or-later
// Records of the binary model files, shared by both programs on disk and in memory.
#pragma once

#include <cstdint>

// One record of a points file: 24 bytes, little-endian. Records 0..2 are reserved.
struct PointRecord {
    double x;  // east
    double y;  // north
    double z;  // level
};
static_assert(sizeof(PointRecord) == 24);

// Edge k is opposite corner k: edge 0 joins corners 1-2, edge 1 joins 2-0, edge 2 joins 0-1.
enum EdgeFlag : uint8_t {
    EDGE_BREAKLINE = 1,
    EDGE_DRAWN = 4,    // the painter's drawn-edge flag; text loaders set it on every edge
    EDGE_RIDGE = 64,
    EDGE_STREAM = 128,
};

// One record of a triangle file: 32 bytes, little-endian.
struct TriangleRecord {
    int32_t neighbour[3];     // triangle sharing edge k; negative on the boundary
    int8_t neighbourEdge[3];  // which edge of neighbour k is the shared one
    uint8_t layer;            // painter layer 0..255
    int32_t vertex[3];        // corner point indexes, anticlockwise in plan
    uint8_t edgeFlags[3];     // EdgeFlag bits of edge k; other bits carried unchanged
    uint8_t flags;            // bit 0: active; other bits carried unchanged
};
static_assert(sizeof(TriangleRecord) == 32);

// Palette entry 9 (viewer) and layer colour 9 (painter): the background of both programs' pictures.
constexpr int BACKGROUND_INDEX = 9;

inline bool triangleActive(const TriangleRecord& t) { return t.flags & 1; }

// A neighbour usable by a walk: in range with a valid back edge. Anything else is no neighbour,
// so a corrupt file can never send a walk out of bounds.
inline bool hasNeighbour(const TriangleRecord& t, int k, int32_t nTriangles)
{
    return t.neighbour[k] >= 0 && t.neighbour[k] < nTriangles && t.neighbourEdge[k] >= 0 &&
           t.neighbourEdge[k] <= 2;
}
