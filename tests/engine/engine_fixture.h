// SPDX-License-Identifier: GPL-3.0-or-later
// Small hand-made stores for the engine tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/perspective.h"
#include "engine/view_geometry.h"
#include "model/model_store.h"

struct TestTriangle {
    std::array<int, 3> v;  // anticlockwise in plan
    uint8_t layer = 0;
    std::array<uint8_t, 3> edgeFlags = {0, 0, 0};
    std::array<int, 3> neighbour = {-1, -1, -1};
    std::array<int8_t, 3> neighbourEdge = {0, 0, 0};
    uint8_t flags = 1;
};

// View triangle i drawn as a triangle of furniture object `object`, its record still the model's.
inline void markFurniture(ModelStore& s, int32_t i, uint16_t object)
{
    if (s.furnitureSources.size() <= object) s.furnitureSources.resize(size_t(object) + 1);
    s.furnitureSources[object] = {s.mTriangles.data(), s.nTriangles};
    s.vTriangles[size_t(i)].isFurniture = 1;
    s.vTriangles[size_t(i)].furnitureIndex = object;
}

// Store with the given points (store coordinates) and triangles, view triangles collected,
// extents over all points.
inline void makeStore(ModelStore& s, const std::vector<Vec3>& pts, const std::vector<TestTriangle>& tris)
{
    int n = int(pts.size()), t = int(tris.size());
    s.nPoints = s.modelPointsUsed = s.pointsUsed = n;
    s.maxPoints = n + 4;
    s.points.obtain(n + 4);
    s.tPoints.obtain(n + 4);
    for (int i = 0; i < n; ++i) s.points[i] = {pts[i].x, pts[i].y, pts[i].z};
    s.nTriangles = t;
    s.maxTrys = t + 4;
    s.mTriangles.obtain(t);
    s.vTriangles.obtain(t + 4);
    s.triMap.obtain(t + 4);
    for (int i = 0; i < t; ++i) {
        TriangleRecord& r = s.mTriangles[i];
        for (int k = 0; k < 3; ++k) {
            r.vertex[k] = tris[i].v[k];
            r.edgeFlags[k] = tris[i].edgeFlags[k];
            r.neighbour[k] = tris[i].neighbour[k];
            r.neighbourEdge[k] = tris[i].neighbourEdge[k];
        }
        r.layer = tris[i].layer;
        r.flags = tris[i].flags;
    }
    s.nViewTriangles = CollectActiveTriangles(s);
    for (int k = 0; k < 3; ++k) {
        s.minimum[k] = 1e300;
        s.maximum[k] = -1e300;
    }
    for (const Vec3& p : pts) {
        double c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            s.minimum[k] = std::min(s.minimum[k], c[k]);
            s.maximum[k] = std::max(s.maximum[k], c[k]);
        }
    }
}

// A viewport of w x h pixels with 1 mm pixels, so focal 0.4 gives a field of 2 * atan(w / 800).
inline void setViewport(ViewState& v, int w, int h)
{
    v.semiWidth = 0.5 * w;
    v.semiHeight = 0.5 * h;
    v.metresPerPixelX = v.metresPerPixelY = 0.001;
}

// The picture as text, one character per pixel: the legend maps colours to characters, '?' for
// any other colour.
inline std::vector<std::string> pictureText(const Surface& s, const std::vector<std::pair<Colour, char>>& legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < s.height; ++y) {
        std::string row;
        for (int x = 0; x < s.width; ++x) {
            Colour c = pixelAt(s, x, y);
            char ch = '?';
            for (auto& [col, chr] : legend)
                if (col == c) {
                    ch = chr;
                    break;
                }
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}
