// SPDX-License-Identifier: GPL-3.0-or-later
// Surveyed points with breaklines and a boundary made into a model by constrained Delaunay
// triangulation: every breakline segment an edge flagged as breakline, crossings split.
#pragma once

#include "convert/point_file.h"
#include "convert/terrain_model.h"

#include <cstdint>
#include <string>
#include <vector>

struct TriangulateOptions {
    double mergeDistance = 0;  // points closer than this in plan become one (0: only equal places)
    double maxEdge = 0;        // > 0: outer triangles with a longer outer edge are trimmed away
};

struct TriangulateReport {
    int64_t merged = 0;     // points merged into another
    int64_t crossings = 0;  // points made where breaklines cross
    int64_t trimmed = 0;    // triangles cut away by the boundary or the longest-edge rule
};

// Refuses, naming the line and why: a breakline point outside the data (the boundary, or the
// points' hull without one), points that all lie on one line.
bool triangulateSurvey(const std::vector<PointRecord>& points, const std::vector<FeatureLine>& breaklines,
                       const FeatureLine* boundary, const TriangulateOptions& options, TerrainModel& out,
                       TriangulateReport& report, std::string& error);

// Whether (x, y) lies inside the polygon (even-odd rule; the ring need not repeat its first point).
bool insidePolygon(const std::vector<PointRecord>& ring, double x, double y);
