// SPDX-License-Identifier: GPL-3.0-or-later
// The model a conversion builds: points with real coordinates and triangle records over them,
// plus the coordinate system; and the topology every written triangle file must carry.
#pragma once

#include "model/model_types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TerrainModel {
    std::vector<PointRecord> points;        // real coordinates, the model's own points only
    std::vector<TriangleRecord> triangles;  // `vertex` 0-based into `points`
    std::string crsWkt;                     // empty when the system is not known
};

// An active triangle a, b, c with every edge drawn and no neighbours yet.
TriangleRecord modelTriangle(int32_t a, int32_t b, int32_t c);
// Twice the signed plan area of the triangle p, q, r: positive when anticlockwise.
double planArea2(const PointRecord& p, const PointRecord& q, const PointRecord& r);

// Triangles around each point, for edge look-ups over millions of triangles without a hash.
struct PointTriangles {
    std::vector<uint32_t> first;   // per point: where its triangles start in `corner` (size points + 1)
    std::vector<uint32_t> corner;  // triangle * 3 + corner index
};
void buildPointTriangles(const TerrainModel& m, PointTriangles& pt);

// Fills `neighbour` and `neighbourEdge` of every triangle. False, with the triangle named in
// `error`, when an edge is used twice in one direction or by more than two triangles: the
// triangles then fold over each other and are no 2.5-D surface.
bool computeNeighbours(TerrainModel& m, std::string& error);

// Sets `flag` on both sides of every edge a-b (point indexes) of the model; returns how many
// of the pairs are edges.
int64_t flagEdges(TerrainModel& m, const PointTriangles& pt, const std::vector<std::pair<int32_t, int32_t>>& pairs,
                  uint8_t flag);

// The smallest and largest east, north and level of the points (all 0 without points).
void modelExtent(const TerrainModel& m, double low[3], double high[3]);

// Whether the 32-bit indexes of the files (and the corner look-up) can hold the counts.
bool fitsTriangleFile(size_t points, size_t triangles);
