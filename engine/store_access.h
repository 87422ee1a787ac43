// SPDX-License-Identifier: GPL-3.0-or-later
// Engine-private views of the model store: counts clamped to the arrays that really exist, so a
// store whose counts and arrays disagree is never read out of bounds.
#pragma once

#include <algorithm>

#include "engine/view_geometry.h"
#include "model/model_store.h"

using StorePoint = PointRecord;
using TPoint = TransformedPoint;

inline int32_t storePointCount(const ModelStore& s) { return s.nPoints; }
inline int32_t storePointsUsed(const ModelStore& s)
{
    size_t n = std::min({size_t(std::max(s.pointsUsed, 0)), s.points.size(), s.tPoints.size()});
    return int32_t(n);
}
inline int32_t storeViewTriangleCount(const ModelStore& s)
{
    size_t n = std::min({size_t(std::max(s.nViewTriangles, 0)), s.vTriangles.size(), s.triMap.size()});
    return int32_t(n);
}
inline int32_t storeTriangleCount(const ModelStore& s)
{
    return int32_t(std::min(size_t(std::max(s.nTriangles, 0)), s.mTriangles.size()));
}
inline const StorePoint* storePoints(const ModelStore& s) { return s.points.data(); }
inline TPoint* storeTPoints(ModelStore& s) { return s.tPoints.data(); }
inline const TPoint* storeTPoints(const ModelStore& s) { return s.tPoints.data(); }
inline ViewTriangle* storeViewTriangles(ModelStore& s) { return s.vTriangles.data(); }
inline const ViewTriangle* storeViewTriangles(const ModelStore& s) { return s.vTriangles.data(); }
inline int32_t* storeTriMap(ModelStore& s) { return s.triMap.data(); }
inline const int32_t* storeTriMap(const ModelStore& s) { return s.triMap.data(); }
inline const TriangleRecord* storeTriangles(const ModelStore& s) { return s.mTriangles.data(); }
inline const double* storeMinimum(const ModelStore& s) { return s.minimum; }
inline const double* storeMaximum(const ModelStore& s) { return s.maximum; }
inline void storeMarkShadingComputed(ModelStore& s) { s.shadingComputed = true; }

// A model point (not furniture) by a vertex index read from the triangle file.
inline bool storeModelPoint(const ModelStore& s, int32_t i, Vec3& out)
{
    int32_t n = std::min(s.modelPointsUsed, int32_t(std::min(s.points.size(), size_t(INT32_MAX))));
    if (i < 0 || i >= n) return false;
    const PointRecord& p = s.points[size_t(i)];
    out = {p.x, p.y, p.z};
    return true;
}

// Store-space corners of a view triangle; false when an index lies outside the points in use.
inline bool storeCorners(const ModelStore& store, const ViewTriangle& t, Vec3 c[3])
{
    if (!viewSource(store, t)) return false;
    const int32_t used = storePointsUsed(store);
    const StorePoint* pts = storePoints(store);
    for (int k = 0; k < 3; ++k) {
        const int32_t i = t.corner[k];
        if (i < 0 || i >= used) return false;
        c[k] = {pts[i].x, pts[i].y, pts[i].z};
    }
    return true;
}
