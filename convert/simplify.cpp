// SPDX-License-Identifier: GPL-3.0-or-later
// Greedy insertion over a grid: each triangle finds its cell centre furthest from its plane and
// takes it while that is beyond the bound; triangles that passed are not scanned again.
#include "convert/grid_source.h"
#include "convert/model_writers.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct FaceState {
    bool passed = false;  // every cell centre inside is within the bound
    bool hole = false;    // covers a cell without value that no valid centre can split
    int64_t corners[3] = {-1, -1, -1};  // the face the verdict is for: a flip reuses the face
    int64_t worstCell = -1;             // the centre to insert next, while the face stands
    double worstError = 0;              // its distance from the face (infinite over a hole)
};

// Each round takes the candidates within this share of the round's largest error: close to
// one-at-a-time greedy insertion (and its triangle count) at a fraction of its rounds.
constexpr double ROUND_SHARE = 0.9;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int64_t, K>;
using Fb = CGAL::Triangulation_face_base_with_info_2<FaceState, K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using DT = CGAL::Delaunay_triangulation_2<K, Tds>;

}  // namespace

bool simplifyGrid(ElevationGrid& g, double maxError, TerrainModel& m, std::string& error)
{
    const int W = g.columns, H = g.rows;
    auto valid = [&](int c, int r) { return c >= 0 && r >= 0 && c < W && r < H && !std::isnan(g.z[size_t(r) * W + c]); };
    // the grid's cells in plan: column and row scaled to the spacing, so Delaunay sees true shapes
    double sx = W > 1 ? std::hypot(g.x[1] - g.x[0], g.y[1] - g.y[0]) : 1;
    double sy = H > 1 ? std::hypot(g.x[size_t(W)] - g.x[0], g.y[size_t(W)] - g.y[0]) : 1;
    if (!(sx > 0) || !(sy > 0)) sx = sy = 1;
    DT dt;
    // every point beside a cell without value, so holes and the true outline stay as they are;
    // along the grid's own border the corners do, the rest come in as the bound needs them
    auto missing = [&](int c, int r) { return c >= 0 && r >= 0 && c < W && r < H && std::isnan(g.z[size_t(r) * W + c]); };
    std::vector<std::pair<K::Point_2, int64_t>> start;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            if (!valid(c, r)) continue;
            bool corner = (c == 0 || c == W - 1) && (r == 0 || r == H - 1);
            bool edge = corner || missing(c - 1, r) || missing(c + 1, r) || missing(c, r - 1) || missing(c, r + 1) ||
                        missing(c - 1, r - 1) || missing(c + 1, r + 1) || missing(c - 1, r + 1) || missing(c + 1, r - 1);
            if (edge) start.push_back({K::Point_2(c * sx, r * sy), int64_t(r) * W + c});
        }
    dt.insert(start.begin(), start.end());
    std::vector<std::pair<K::Point_2, int64_t>>().swap(start);
    if (dt.dimension() < 2) {
        error = "the grid has too few values for a triangle";
        return false;
    }
    std::vector<std::pair<double, int64_t>> candidates;  // error, cell
    for (;;) {
        candidates.clear();
        double roundMax = 0;
        for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
            FaceState& s = f->info();
            bool same = true;
            for (int i = 0; i < 3; ++i) same = same && s.corners[i] == f->vertex(i)->info();
            if (same) {  // judged before and unchanged: its candidate stands
                if (!s.passed && !s.hole) {
                    candidates.push_back({s.worstError, s.worstCell});
                    roundMax = std::max(roundMax, s.worstError);
                }
                continue;
            }
            s = FaceState{false, false, {f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()}, -1, 0};
            double px[3], py[3], pz[3];
            for (int i = 0; i < 3; ++i) {
                int64_t cell = f->vertex(i)->info();
                px[i] = double(cell % W);
                py[i] = double(cell / W);
                pz[i] = g.z[size_t(cell)];
            }
            double area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
            int c0 = int(std::floor(std::min({px[0], px[1], px[2]}))), c1 = int(std::ceil(std::max({px[0], px[1], px[2]})));
            int r0 = int(std::floor(std::min({py[0], py[1], py[2]}))), r1 = int(std::ceil(std::max({py[0], py[1], py[2]})));
            double worstError = maxError;
            int64_t worstCell = -1, anyValid = -1;
            bool missing = false;
            double cx = (px[0] + px[1] + px[2]) / 3, cy = (py[0] + py[1] + py[2]) / 3, nearest = 1e300;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    double w0 = ((px[1] - c) * (py[2] - r) - (py[1] - r) * (px[2] - c)) / area;
                    double w1 = ((px[2] - c) * (py[0] - r) - (py[2] - r) * (px[0] - c)) / area;
                    double w2 = 1 - w0 - w1;
                    if (w0 < -1e-9 || w1 < -1e-9 || w2 < -1e-9) continue;
                    int64_t cell = int64_t(r) * W + c;
                    if (!valid(c, r)) {
                        missing = true;
                        continue;
                    }
                    bool corner = w0 > 1 - 1e-9 || w1 > 1 - 1e-9 || w2 > 1 - 1e-9;
                    if (corner) continue;
                    double d = (c - cx) * (c - cx) + (r - cy) * (r - cy);
                    if (d < nearest) {
                        nearest = d;
                        anyValid = cell;
                    }
                    double e = std::fabs(w0 * pz[0] + w1 * pz[1] + w2 * pz[2] - g.z[size_t(cell)]);
                    if (e > worstError) {
                        worstError = e;
                        worstCell = cell;
                    }
                }
            // a triangle over a hole is split until it holds no valid centre, then dropped
            if (missing && anyValid >= 0) {
                worstCell = anyValid;
                worstError = HUGE_VAL;
            }
            if (missing && anyValid < 0) {
                s.hole = true;
                continue;
            }
            if (worstCell < 0) {
                s.passed = true;
                continue;
            }
            s.worstCell = worstCell;
            s.worstError = worstError;
            candidates.push_back({worstError, worstCell});
            if (std::isfinite(worstError)) roundMax = std::max(roundMax, worstError);
        }
        if (candidates.empty()) break;
        std::vector<std::pair<K::Point_2, int64_t>> insert;
        const double take = std::max(maxError, roundMax * ROUND_SHARE);
        for (auto [e, cell] : candidates)
            if (e >= take) insert.push_back({K::Point_2(double(cell % W) * sx, double(cell / W) * sy), cell});
        std::sort(insert.begin(), insert.end(), [](auto& a, auto& b) { return a.second < b.second; });
        insert.erase(std::unique(insert.begin(), insert.end(), [](auto& a, auto& b) { return a.second == b.second; }),
                     insert.end());
        dt.insert(insert.begin(), insert.end());
    }
    m.points.clear();
    m.triangles.clear();
    std::vector<int32_t> index;
    std::vector<int64_t> cells;
    for (auto v = dt.finite_vertices_begin(); v != dt.finite_vertices_end(); ++v) cells.push_back(v->info());
    std::sort(cells.begin(), cells.end());
    for (int64_t c : cells) m.points.push_back({g.x[size_t(c)], g.y[size_t(c)], g.z[size_t(c)]});
    auto pointOf = [&](int64_t cell) {
        return int32_t(std::lower_bound(cells.begin(), cells.end(), cell) - cells.begin());
    };
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
        if (f->info().hole) continue;  // every face was judged in the last round, which changed nothing
        int32_t a = pointOf(f->vertex(0)->info()), b = pointOf(f->vertex(1)->info()), c = pointOf(f->vertex(2)->info());
        double area = planArea2(m.points[size_t(a)], m.points[size_t(b)], m.points[size_t(c)]);
        if (area > 0)
            m.triangles.push_back(modelTriangle(a, b, c));
        else if (area < 0)
            m.triangles.push_back(modelTriangle(a, c, b));
    }
    m.crsWkt = g.crsWkt;
    if (m.triangles.empty()) {
        error = "no triangle is left";
        return false;
    }
    return computeNeighbours(m, error);
}
