// SPDX-License-Identifier: GPL-3.0-or-later
// Spatial blocks of the model's view triangles: a grid of cells over the triangles' centres in
// plan, the triangles of each cell one block with the box of their corners and their points.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "model/model_store.h"

namespace {

constexpr int64_t kMaxCellsAcross = 4096;

// The corners of view triangle t; false when one is not a finite model point.
bool modelCorners(const ModelStore& s, const ViewTriangle& t, const PointRecord* c[3])
{
    const int64_t used = std::min<int64_t>(s.modelPointsUsed, int64_t(s.points.size()));
    for (int k = 0; k < 3; ++k) {
        const int32_t i = t.corner[k];
        if (i < 0 || i >= used) return false;
        const PointRecord& p = s.points[size_t(i)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        c[k] = &p;
    }
    return true;
}

// Cell index of a coordinate over [lo, lo + width) cut into n cells; anything out of range or
// not a number goes to the nearest end.
int64_t cellOf(double v, double lo, double width, int64_t n)
{
    double f = width > 0 ? (v - lo) / width * double(n) : 0;
    return f >= 0 ? (f < double(n) ? int64_t(f) : n - 1) : 0;
}

// The plan centre of a triangle whose corners modelCorners set.
inline void centreOf(const ModelStore& s, const ViewTriangle& t, double& x, double& y)
{
    const PointRecord &a = s.points[size_t(t.corner[0])], &b = s.points[size_t(t.corner[1])],
                      &c = s.points[size_t(t.corner[2])];
    x = (a.x + b.x + c.x) / 3, y = (a.y + b.y + c.y) / 3;
}

// The plan centre of view triangle t when its corners are finite model points; false otherwise
// (the triangle is then loose).
inline bool blockCentre(const ModelStore& s, const ViewTriangle& t, double& x, double& y)
{
    const PointRecord* c[3];
    x = y = NAN;
    if (modelCorners(s, t, c)) centreOf(s, t, x, y);
    return std::isfinite(x) && std::isfinite(y);
}

void buildBlocks(ModelStore& s, int32_t count, int64_t perBlock, ViewBlocks& vb)
{
    ViewTriangle* vt = s.vTriangles.data();
    // the extent of the centres in plan. The centres (and the cells) are found again in each pass
    // rather than kept: on a large model such a list would be the largest array of the load.
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    int64_t nBlocked = 0;
    for (int32_t i = 0; i < count; ++i) {
        double x, y;
        if (!blockCentre(s, vt[i], x, y)) {
            vb.loose.push_back(i);
            continue;
        }
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
        ++nBlocked;
    }
    static std::atomic<uint64_t> made{0};
    vb.covered = count;
    vb.modelPoints = s.modelPointsUsed;
    vb.madeFor = vt;
    vb.generation = ++made;
    if (nBlocked == 0) return;

    // a grid of about nBlocked / perBlock cells, as square as the extent allows
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    const int64_t cells = std::max<int64_t>(1, nBlocked / perBlock);
    int64_t nx = 1, ny = 1;
    if (w > 0 && h > 0 && std::isfinite(w / h)) {
        nx = std::clamp<int64_t>(int64_t(std::lround(std::sqrt(double(cells) * w / h))), 1, kMaxCellsAcross);
        ny = std::clamp<int64_t>((cells + nx - 1) / nx, 1, kMaxCellsAcross);
    } else if (w > 0) {
        nx = std::min(cells, kMaxCellsAcross);
    } else if (h > 0) {
        ny = std::min(cells, kMaxCellsAcross);
    }
    // one past the top so the largest centre falls in the last cell
    const double cw = w * (1 + 1e-9), ch = h * (1 + 1e-9);
    // the cell of a triangle that blockCentre accepted; -1 for a loose one
    auto cellOfTriangle = [&](const ViewTriangle& t) -> int64_t {
        double x, y;
        if (!blockCentre(s, t, x, y)) return -1;
        return cellOf(y, lo[1], ch, ny) * nx + cellOf(x, lo[0], cw, nx);
    };

    // counting sort of the triangles by cell, ascending within each
    std::vector<int32_t> start(size_t(nx * ny) + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t c = cellOfTriangle(vt[i]);
        if (c >= 0) ++start[size_t(c) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    vb.triangles.resize(size_t(nBlocked));
    {
        std::vector<int32_t> place(start.begin(), start.end() - 1);
        for (int32_t i = 0; i < count; ++i) {
            const int64_t c = cellOfTriangle(vt[i]);
            if (c >= 0) vb.triangles[size_t(place[size_t(c)]++)] = i;
        }
    }

    // each point is owned by the first block that uses it; later blocks list it as shared, once
    const size_t nPoints = size_t(std::max(s.modelPointsUsed, 0));
    std::vector<int32_t> owner(nPoints, -1);
    vb.points.reserve(nPoints);  // each point is owned once: no regrowth on a large model
    for (size_t c = 0; c + 1 < start.size(); ++c) {
        if (start[c] == start[c + 1]) continue;
        const int32_t b = int32_t(vb.blocks.size());
        ViewBlock blk{};
        blk.firstTriangle = start[c];
        blk.triangleCount = start[c + 1] - start[c];
        blk.firstPoint = int32_t(vb.points.size());
        blk.firstShared = int32_t(vb.shared.size());
        for (int k = 0; k < 3; ++k) blk.lo[k] = INFINITY, blk.hi[k] = -INFINITY;
        for (int32_t j = blk.firstTriangle; j < blk.firstTriangle + blk.triangleCount; ++j) {
            const ViewTriangle& t = vt[vb.triangles[size_t(j)]];
            for (int k = 0; k < 3; ++k) {
                const int32_t p = t.corner[k];
                const PointRecord& q = s.points[size_t(p)];
                const double xyz[3] = {q.x, q.y, q.z};
                for (int a = 0; a < 3; ++a) blk.lo[a] = std::min(blk.lo[a], xyz[a]), blk.hi[a] = std::max(blk.hi[a], xyz[a]);
                const int32_t o = owner[size_t(p)];
                if (o == b) continue;
                if (o < 0) {
                    owner[size_t(p)] = b;
                    vb.points.push_back(p);
                } else {
                    vb.shared.push_back({p, o});
                }
            }
        }
        blk.ownPoints = int32_t(vb.points.size()) - blk.firstPoint;
        // a shared point met by several of the block's triangles is listed once
        auto firstShared = vb.shared.begin() + blk.firstShared;
        std::sort(firstShared, vb.shared.end(), [](const SharedPoint& x, const SharedPoint& y) { return x.point < y.point; });
        vb.shared.erase(std::unique(firstShared, vb.shared.end(),
                                    [](const SharedPoint& x, const SharedPoint& y) { return x.point == y.point; }),
                        vb.shared.end());
        blk.sharedPoints = int32_t(vb.shared.size()) - blk.firstShared;
        // in memory order, for the transform's sake
        std::sort(vb.points.begin() + blk.firstPoint, vb.points.end());
        vb.blocks.push_back(blk);
    }
}

}  // namespace

void BuildViewBlocks(ModelStore& s, int32_t count, int32_t perBlock)
{
    ViewBlocks& vb = s.viewBlocks;
    vb = ViewBlocks{};
    count = int32_t(std::clamp<int64_t>(count, 0, int64_t(s.vTriangles.size())));
    try {
        buildBlocks(s, count, std::max(perBlock, 1), vb);
    } catch (const std::bad_alloc&) {
        vb = ViewBlocks{};  // no blocks: every view is computed triangle by triangle
    }
}
