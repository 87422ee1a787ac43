// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/terrain_model.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <thread>

// Builds and queries the topology of a terrain model from the vertex indexes of its triangles.
// Edge k of a triangle lies opposite vertex k and runs from vertex k+1 to vertex k+2, modulo 3;
// the neighbour search and the edge flags both rest on this. buildPointTriangles lists the corners
// at each point, and computeNeighbours and flagEdges search only those lists instead of the whole
// model. flagEdges takes the lists from its caller, so they must be rebuilt after vertex indexes
// change.
TriangleRecord modelTriangle(int32_t a, int32_t b, int32_t c)
{
    TriangleRecord t{};
    for (int k = 0; k < 3; ++k) {
        t.neighbour[k] = -1;
        t.neighbourEdge[k] = 0;
        t.edgeFlags[k] = EDGE_DRAWN;
    }
    t.vertex[0] = a;
    t.vertex[1] = b;
    t.vertex[2] = c;
    t.layer = 0;
    t.flags = 1;
    return t;
}

double planArea2(const PointRecord& p, const PointRecord& q, const PointRecord& r)
{
    // For (0,0), (4,0), (0,3) this gives 4 * 3 - 0 * 0 = 12, twice the area of 6.
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

namespace {

// Runs body(begin, end) over [0, n) in one slice per core.
template <class Body>
void parallelRanges(int64_t n, Body body)
{
    // hardware_concurrency may return 0 when the count is unknown, so the result is raised to at
    // least 1.
    unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (n < 100000 || cores == 1) {
        body(int64_t(0), n);
        return;
    }
    std::vector<std::thread> threads;
    // Rounded up so that the slices cover all of n: 100001 items on 8 cores give steps of 12501
    // and a shorter last slice.
    int64_t step = (n + cores - 1) / cores;
    for (unsigned i = 0; i < cores; ++i) {
        int64_t b = int64_t(i) * step, e = std::min(n, b + step);
        if (b < e) threads.emplace_back(body, b, e);
    }
    for (auto& t : threads) t.join();
}

}  // namespace

void buildPointTriangles(const TerrainModel& m, PointTriangles& pt)
{
    const int64_t nPoints = int64_t(m.points.size());
    // Counts go one place late, so that the running sum below turns them into starts: 2, 1 and 3
    // corners give 0, 2, 3, 6.
    pt.first.assign(size_t(nPoints + 1), 0);
    for (const TriangleRecord& t : m.triangles)
        for (int k = 0; k < 3; ++k)
            if (t.vertex[k] >= 0 && t.vertex[k] < nPoints) ++pt.first[size_t(t.vertex[k]) + 1];
    for (int64_t i = 0; i < nPoints; ++i) pt.first[size_t(i + 1)] += pt.first[size_t(i)];
    pt.corner.assign(size_t(pt.first[size_t(nPoints)]), 0);
    // A moving copy of the starts; `first` itself must stay unchanged for the look-ups.
    std::vector<uint32_t> fill(pt.first.begin(), pt.first.end() - 1);
    for (size_t t = 0; t < m.triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            int32_t v = m.triangles[t].vertex[k];
            if (v >= 0 && v < nPoints) pt.corner[size_t(fill[size_t(v)]++)] = uint32_t(t * 3 + size_t(k));
        }
}

bool computeNeighbours(TerrainModel& m, std::string& error)
{
    // Must come before the look-up is built, because triangle * 3 + corner has to fit 32 bits.
    if (!fitsTriangleFile(m.points.size(), m.triangles.size())) {
        error = "too many points or triangles for a triangle file";
        return false;
    }
    PointTriangles pt;
    buildPointTriangles(m, pt);
    const int64_t nPoints = int64_t(m.points.size());
    std::atomic<int64_t> badTriangle{std::numeric_limits<int64_t>::max()};
    // Each thread writes only the neighbour fields of its own triangles and reads just the
    // vertices of others, so no lock is needed.
    parallelRanges(int64_t(m.triangles.size()), [&](int64_t begin, int64_t end) {
        for (int64_t t = begin; t < end; ++t) {
            TriangleRecord& T = m.triangles[size_t(t)];
            for (int k = 0; k < 3; ++k) {
                int32_t a = T.vertex[(k + 1) % 3], b = T.vertex[(k + 2) % 3];
                T.neighbour[k] = -1;
                T.neighbourEdge[k] = 0;
                if (a < 0 || a >= nPoints || b < 0 || b >= nPoints) continue;
                int found = 0;
                // the neighbour runs the edge the other way, b -> a; a second a -> b is a fold
                for (uint32_t i = pt.first[size_t(b)]; i < pt.first[size_t(b) + 1]; ++i) {
                    int64_t u = int64_t(pt.corner[size_t(i)] / 3);
                    int j = int(pt.corner[size_t(i)] % 3);
                    if (u == t) continue;
                    const TriangleRecord& U = m.triangles[size_t(u)];
                    if (U.vertex[(j + 1) % 3] == a) {
                        if (++found > 1) break;
                        T.neighbour[k] = int32_t(u);
                        // With t = (0,1,2) and u = (2,1,3), edge 0 of t runs 1 -> 2. Point 2 is
                        // corner 0 of u and is followed by 1, so the shared edge is number 2 of u.
                        T.neighbourEdge[k] = int8_t((j + 2) % 3);
                    } else if (U.vertex[(j + 2) % 3] == a) {
                        found = 2;  // same direction: u lies on top of t
                        break;
                    }
                }
                if (found > 1) {
                    int64_t seen = badTriangle.load();
                    // Keeps the lowest bad index, so the message is the same whichever thread
                    // finishes first.
                    while (t < seen && !badTriangle.compare_exchange_weak(seen, t)) {
                    }
                }
            }
        }
    });
    if (badTriangle.load() != std::numeric_limits<int64_t>::max()) {
        int64_t t = badTriangle.load();
        char text[200];
        snprintf(text, sizeof text, "triangle %lld overlaps another triangle: no 2.5-D surface", (long long)t + 1);
        error = text;
        return false;
    }
    return true;
}

int64_t flagEdges(TerrainModel& m, const PointTriangles& pt, const std::vector<std::pair<int32_t, int32_t>>& pairs,
                  uint8_t flag)
{
    const int64_t nPoints = int64_t(m.points.size());
    int64_t edges = 0;
    for (auto [a, b] : pairs) {
        if (a < 0 || a >= nPoints || b < 0 || b >= nPoints || a == b) continue;
        bool isEdge = false;
        for (uint32_t i = pt.first[size_t(a)]; i < pt.first[size_t(a) + 1]; ++i) {
            TriangleRecord& U = m.triangles[size_t(pt.corner[size_t(i)] / 3)];
            int j = int(pt.corner[size_t(i)] % 3);
            // the edge a -> next is opposite the corner after next, a <- previous opposite next
            if (U.vertex[(j + 1) % 3] == b) {
                U.edgeFlags[(j + 2) % 3] |= flag;
                isEdge = true;
            } else if (U.vertex[(j + 2) % 3] == b) {
                U.edgeFlags[(j + 1) % 3] |= flag;
                isEdge = true;
            }
        }
        edges += isEdge;
    }
    return edges;
}

// The largest allowed triangle count is 1431655765, whose last corner number, 4294967294, still
// fits uint32_t.
bool fitsTriangleFile(size_t points, size_t triangles)
{
    // three reserved records precede the points in the points file
    return points + 3 <= size_t(std::numeric_limits<int32_t>::max()) &&
           triangles <= size_t(std::numeric_limits<uint32_t>::max()) / 3;
}

void modelExtent(const TerrainModel& m, double low[3], double high[3])
{
    for (int k = 0; k < 3; ++k) low[k] = high[k] = 0;
    if (m.points.empty()) return;
    // Starts from a real point; starting from zero would stretch the extent of a distant model to
    // the origin.
    low[0] = high[0] = m.points[0].x;
    low[1] = high[1] = m.points[0].y;
    low[2] = high[2] = m.points[0].z;
    for (const auto& p : m.points) {
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k]);
            high[k] = std::max(high[k], v[k]);
        }
    }
}
