// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/triangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
// Turns surveyed points, breaklines and an optional boundary into a triangle model. The points are
// merged and triangulated first, and missing line levels are read from that points-only surface
// before any line is inserted. The lines then become constraints, crossing points get levels, and
// faces are marked in or out by the boundary and the longest-edge rule. Faces still in are copied
// to the output, where the neighbours are computed. A NaN level marks a vertex still without one,
// and index -1 a vertex not yet written.
struct VertexInfo {
    double z = NAN;
    int32_t index = -1;
};
// Faces start as kept; the boundary test and the peeling clear the mark, and the output loop skips
// cleared faces.
struct FaceInfo {
    bool in = true;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// exact predicates with approximate crossing points: crossing breaklines are split, not refused
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using Point = K::Point_2;

// Keeps the levels as the line gave them, which may differ from those of the vertices it meets.
struct Segment {
    PointRecord a, b;
};

std::string pointText(double x, double y)
{
    char t[96];
    snprintf(t, sizeof t, "(%.3f, %.3f)", x, y);
    return t;
}

// The level of the points-only surface at p; false outside it.
bool surfaceLevel(const CDT& cdt, double x, double y, double& z)
{
    CDT::Locate_type lt;
    int li;
    CDT::Face_handle f = cdt.locate(Point(x, y), lt, li);
    // An infinite face has a corner without real coordinates, so it must be refused before the
    // corners are read.
    if (lt == CDT::OUTSIDE_CONVEX_HULL || lt == CDT::OUTSIDE_AFFINE_HULL || f == CDT::Face_handle() || cdt.is_infinite(f)) return false;
    const Point &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
    double area = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    if (area == 0) return false;
    // Each weight is the area of the triangle opposite that corner over the whole. Corners (0,0),
    // (10,0), (0,10) with levels 10, 20, 30 give (2,3) the weights 0.5, 0.2, 0.3 and the level 18.
    double wa = ((b.x() - x) * (c.y() - y) - (b.y() - y) * (c.x() - x)) / area;
    double wb = ((c.x() - x) * (a.y() - y) - (c.y() - y) * (a.x() - x)) / area;
    double wc = 1 - wa - wb;
    z = wa * f->vertex(0)->info().z + wb * f->vertex(1)->info().z + wc * f->vertex(2)->info().z;
    return std::isfinite(z);
}

// Sets t to the place of the nearest point along the segment, 0 at a and 1 at b, which callers use
// to interpolate levels. A segment of no length gives t = 0 and the distance to a.
double distanceToSegment(const Segment& s, double x, double y, double& t)
{
    double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l2 = dx * dx + dy * dy;
    t = l2 > 0 ? ((x - s.a.x) * dx + (y - s.a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s.a.x + t * dx - x, s.a.y + t * dy - y);
}

}  // namespace

bool insidePolygon(const std::vector<PointRecord>& ring, double x, double y)
{
    bool inside = false;
    size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointRecord &a = ring[i], &b = ring[j];
        // The uneven comparison counts a corner at height y once and skips level edges, so the
        // division is never by zero. In the square (0,0) to (4,4), the point (1,2) has only the
        // side x = 4 to its right: one flip, inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool triangulateSurvey(const std::vector<PointRecord>& points, const std::vector<FeatureLine>& breaklines,
                       const FeatureLine* boundary, const TriangulateOptions& options, TerrainModel& out,
                       TriangulateReport& report, std::string& error)
{
    report = TriangulateReport{};
    // merging: a grid of cells of the merge distance, each point checked against its 3 x 3 cells
    std::vector<std::pair<Point, VertexInfo>> kept;
    kept.reserve(points.size());
    if (options.mergeDistance > 0) {
        const double d = options.mergeDistance;
        std::unordered_map<uint64_t, std::vector<int32_t>> cells;
        // Cells whose keys coincide only add candidates, since the distance test below still
        // decides.
        auto key = [](int64_t i, int64_t j) { return (uint64_t(i) << 32) ^ uint64_t(uint32_t(j)); };
        for (const PointRecord& p : points) {
            // Points closer than d are at most one cell apart on each axis: with d = 0.5, x = 0.9
            // falls in cell 1 and x = 1.2 in cell 2.
            int64_t ci = int64_t(std::floor(p.x / d)), cj = int64_t(std::floor(p.y / d));
            bool near = false;
            for (int64_t i = ci - 1; i <= ci + 1 && !near; ++i)
                for (int64_t j = cj - 1; j <= cj + 1 && !near; ++j) {
                    auto it = cells.find(key(i, j));
                    if (it == cells.end()) continue;
                    for (int32_t k : it->second) {
                        const Point& q = kept[size_t(k)].first;
                        // Only kept points are compared, so chains do not collapse: at 0, 0.4 and
                        // 0.8 with d = 0.5 the middle point goes and the last stays. Points
                        // exactly d apart both stay.
                        if (std::hypot(q.x() - p.x, q.y() - p.y) < d) {
                            near = true;
                            break;
                        }
                    }
                }
            if (near) {
                ++report.merged;
                continue;
            }
            cells[key(ci, cj)].push_back(int32_t(kept.size()));
            kept.push_back({Point(p.x, p.y), VertexInfo{p.z, -1}});
        }
    } else {
        for (const PointRecord& p : points) kept.push_back({Point(p.x, p.y), VertexInfo{p.z, -1}});
    }
    CDT cdt;
    cdt.insert(kept.begin(), kept.end());
    // Points at the same place share one vertex, so the shortfall counts as merged: 10 points
    // giving 8 vertices add 2.
    report.merged += int64_t(kept.size()) - int64_t(cdt.number_of_vertices());
    // Swapping with an empty vector frees the memory, which clear() need not do.
    std::vector<std::pair<Point, VertexInfo>>().swap(kept);
    // Also true for an empty input or a single place, which have a dimension below 1.
    if (cdt.dimension() < 2) {
        error = "the points lie on one line: no triangle can be made";
        return false;
    }

    // levels of lines without them, and the check that every line lies on the data
    auto fillLevels = [&](FeatureLine& line, bool isBoundary) {
        for (size_t i = 0; i < line.vertices.size(); ++i) {
            PointRecord& v = line.vertices[i];
            // Boundary points are exempt, as the boundary may reach past the points. Breakline
            // points must lie in the boundary when there is one, otherwise within the hull of the
            // points.
            bool onData = isBoundary || !boundary || insidePolygon(boundary->vertices, v.x, v.y) ||
                          [&] {  // on the boundary itself counts as inside
                              for (size_t k = 0; k < boundary->vertices.size(); ++k) {
                                  Segment s{boundary->vertices[k], boundary->vertices[(k + 1) % boundary->vertices.size()]};
                                  double t;
                                  if (distanceToSegment(s, v.x, v.y, t) < 1e-6) return true;
                              }
                              return false;
                          }();
            double z = NAN;
            bool onSurface = surfaceLevel(cdt, v.x, v.y, z);
            if (!onData || (!boundary && !onSurface)) {
                error = line.where + ": " + (isBoundary ? "boundary" : "breakline") + " point " +
                        std::to_string(i + 1) + " " + pointText(v.x, v.y) + " lies outside the data";
                return false;
            }
            // A given level is kept; only a missing one is taken from the surface.
            if (std::isnan(v.z)) {
                if (!onSurface) {
                    error = line.where + ": " + (isBoundary ? "boundary" : "breakline") + " point " +
                            std::to_string(i + 1) + " " + pointText(v.x, v.y) +
                            " has no level and lies outside the points";
                    return false;
                }
                v.z = z;
            }
        }
        return true;
    };
    // Working copies, because missing levels are filled in and the caller's lines are const.
    std::vector<FeatureLine> lines = breaklines;
    FeatureLine ring;
    if (boundary) {
        ring = *boundary;
        // Drops a repeated closing point, A B C A becoming A B C; insertLine closes the ring
        // itself.
        if (ring.vertices.size() > 3 && ring.vertices.front().x == ring.vertices.back().x &&
            ring.vertices.front().y == ring.vertices.back().y)
            ring.vertices.pop_back();
        if (!fillLevels(ring, true)) return false;
    }
    for (auto& line : lines)
        if (!fillLevels(line, false)) return false;

    std::vector<Segment> segments, ringSegments;
    auto insertLine = [&](const FeatureLine& line, bool closed, std::vector<Segment>& into) {
        CDT::Vertex_handle first, previous;
        size_t n = line.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const PointRecord& v = line.vertices[i];
            CDT::Vertex_handle h = cdt.insert(Point(v.x, v.y));
            // Inserting at an occupied place returns the vertex already there. Its level stays, so
            // a surveyed point wins over a line, and an earlier line over a later one.
            if (std::isnan(h->info().z)) h->info().z = v.z;
            if (i == 0) first = h;
            // Repeated points yield the same vertex, and a constraint needs two different ends.
            if (i > 0 && h != previous) {
                cdt.insert_constraint(previous, h);
                into.push_back({line.vertices[i - 1], v});
            }
            previous = h;
        }
        if (closed && n >= 3 && previous != first) {
            cdt.insert_constraint(previous, first);
            into.push_back({line.vertices[n - 1], line.vertices[0]});
        }
    };
    // Breaklines go in before the boundary, so their levels hold where the two share a vertex.
    for (const auto& line : lines) insertLine(line, false, segments);
    if (boundary) insertLine(ring, true, ringSegments);

    // points made where constraints cross take the mean level of the lines at that place
    double span = 0;
    {
        auto b = cdt.finite_vertices_begin()->point();
        double minX = b.x(), maxX = b.x(), minY = b.y(), maxY = b.y();
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
            minX = std::min(minX, v->point().x());
            maxX = std::max(maxX, v->point().x());
            minY = std::min(minY, v->point().y());
            maxY = std::max(maxY, v->point().y());
        }
        span = std::hypot(maxX - minX, maxY - minY);
    }
    // Computed crossing points are rounded and may sit slightly off their lines, so the allowance
    // grows with the extent: a span of 5000 gives 0.000005, and the tests below accept 1000 times
    // that, 0.005.
    const double tolerance = std::max(1e-9, span * 1e-9);
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (!std::isnan(v->info().z)) continue;
        double x = v->point().x(), y = v->point().y(), sum = 0;
        int n = 0;
        for (const auto* list : {&segments, &ringSegments})
            for (const Segment& s : *list) {
                double t;
                if (distanceToSegment(s, x, y, t) <= tolerance * 1000) {
                    // Each line near the crossing adds its own level there: halfway along a line
                    // from 10 to 20 gives 15, and with a flat line at 17 the vertex gets 16.
                    sum += s.a.z + t * (s.b.z - s.a.z);
                    ++n;
                }
            }
        v->info().z = n > 0 ? sum / n : 0;
        ++report.crossings;
    }

    auto onRing = [&](const Point& a, const Point& b) {
        // The middle is tested rather than the ends, since an edge across the interior can also
        // join two ring points.
        double mx = (a.x() + b.x()) / 2, my = (a.y() + b.y()) / 2, t;
        for (const Segment& s : ringSegments)
            if (distanceToSegment(s, mx, my, t) <= tolerance * 1000) return true;
        return false;
    };
    if (boundary) {
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            const Point &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
            // The ring is already constrained, so no face straddles it and the centre speaks for
            // the whole face.
            f->info().in = insidePolygon(ring.vertices, (a.x() + b.x() + c.x()) / 3, (a.y() + b.y() + c.y()) / 3);
        }
    }
    if (options.maxEdge > 0) {
        // peel from the outside inwards: a triangle goes while its outer edge is too long
        std::deque<CDT::Face_handle> queue;
        // Every face is queued once; one that becomes outer later is queued again when its
        // neighbour goes.
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) queue.push_back(f);
        while (!queue.empty()) {
            CDT::Face_handle f = queue.front();
            queue.pop_front();
            // A face can be queued several times. It is cut at most once and queues at most three
            // others, so the loop ends.
            if (!f->info().in) continue;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle g = f->neighbor(i);
                bool outer = cdt.is_infinite(g) || !g->info().in;
                // A constrained edge stops the peeling however long it is, which protects
                // breaklines and the boundary.
                if (!outer || cdt.is_constrained(CDT::Edge(f, i))) continue;
                const Point &a = f->vertex(cdt.cw(i))->point(), &b = f->vertex(cdt.ccw(i))->point();
                if (std::hypot(a.x() - b.x(), a.y() - b.y()) > options.maxEdge) {
                    f->info().in = false;
                    for (int j = 0; j < 3; ++j)
                        if (!cdt.is_infinite(f->neighbor(j))) queue.push_back(f->neighbor(j));
                    break;
                }
            }
        }
    }

    // The output is first touched here, so the refusals above leave the caller's model as it was.
    out.points.clear();
    out.triangles.clear();
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->info().in) {
            ++report.trimmed;
            continue;
        }
        int32_t v[3];
        for (int i = 0; i < 3; ++i) {
            VertexInfo& info = f->vertex(i)->info();
            // Points are numbered on first use, so those belonging only to trimmed faces are not
            // written. The first face takes 0, 1, 2, and a face sharing two of its vertices adds
            // at most one more.
            if (info.index < 0) {
                info.index = int32_t(out.points.size());
                const Point& p = f->vertex(i)->point();
                out.points.push_back({p.x(), p.y(), info.z});
            }
            v[i] = info.index;
        }
        // CGAL lists the vertices of a face anticlockwise, so two adjacent triangles run their
        // shared edge in opposite directions, as computeNeighbours requires.
        TriangleRecord t = modelTriangle(v[0], v[1], v[2]);
        // CGAL also numbers an edge by its opposite vertex, so i serves both sides. Constrained
        // edges on the ring do not get the breakline flag.
        for (int i = 0; i < 3; ++i)
            if (cdt.is_constrained(CDT::Edge(f, i)) &&
                !onRing(f->vertex(cdt.cw(i))->point(), f->vertex(cdt.ccw(i))->point()))
                t.edgeFlags[i] |= EDGE_BREAKLINE;
        out.triangles.push_back(t);
    }
    if (out.triangles.empty()) {
        error = "no triangle is left inside the boundary";
        return false;
    }
    return computeNeighbours(out, error);
}
