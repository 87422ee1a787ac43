// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/drainage.h"

#include <cmath>

#include "painter_engine/painter_engine.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_view.h"

namespace {

// Below this horizontal normal a triangle is level and has no flow arrow.
constexpr double LEVEL_NORMAL = 0.000001;

// Clipped to the window bounds in view coordinates, then drawn on screen.
void drawClippedLine(const PainterView& v, Surface& s, double x0, double y0, double x1, double y1, const Pen& pen)
{
    if (!clipLine(v, x0, y0, x1, y1, clipCode(v, x0, y0), clipCode(v, x1, y1))) return;
    drawLine(s, screenX(v, x0), screenY(v, y0), screenX(v, x1), screenY(v, y1), pen);
}

bool triangleOutside(const PainterModel& m, const TriangleRecord& r)
{
    // Without a clip code for every point nothing is ruled out here; the lines are still clipped
    // one by one.
    if (m.clipCodes.size() < size_t(m.nPoints)) return false;
    // A bit common to all three codes means the whole triangle lies beyond one side of the window.
    // Corners beyond different sides share no bit, so a triangle spanning the window is kept.
    return (m.clipCodes[size_t(r.vertex[0])] & m.clipCodes[size_t(r.vertex[1])] & m.clipCodes[size_t(r.vertex[2])]) != 0;
}

bool drawable(const PainterEngine& e, int32_t t)
{
    const PainterModel& m = e.model;
    if (t < 0 || t >= m.nTriangles) return false;
    const TriangleRecord& r = m.triangles[t];
    if (!verticesInRange(m, r) || m.viewPoints.size() < size_t(m.nPoints)) return false;
    return !triangleOutside(m, r);
}

}  // namespace

namespace {
// The edge's value with the out-of-model marks looked up once by the caller.
template <bool Marked>
int edgeValue(const PainterModel& m, int32_t t, int k, const uint8_t* marks)
{
    const TriangleRecord& T = m.triangles[t];
    // A result of -1 means no verdict, and classifyAll then leaves the stored bits as they were; 0
    // is a verdict and clears them.
    if (!hasNeighbour(T, k, m.nTriangles)) return -1;
    const TriangleRecord& N = m.triangles[T.neighbour[k]];
    // a triangle of zero or negative plan area is out of the model, as an invalid one is
    bool tValid = inModel<Marked>(T, marks, t), nValid = inModel<Marked>(N, marks, T.neighbour[k]);
    if (!tValid && !nValid) return 0;
    if (tValid != nValid) return EDGE_INVALID_SIDE;
    // Edge k lies opposite vertex k: for k = 1 it runs from vertex 2 to vertex 0, with vertex 1 as
    // the apex.
    int32_t ip = T.vertex[(k + 1) % 3], iq = T.vertex[(k + 2) % 3], ia = T.vertex[k];
    int32_t ib = N.vertex[T.neighbourEdge[k]];  // hasNeighbour checked the back edge
    if (!pointInRange(m, ip) || !pointInRange(m, iq) || !pointInRange(m, ia) || !pointInRange(m, ib)) return -1;
    const PointRecord &P = m.points[ip], &Q = m.points[iq];
    double ex = Q.x - P.x, ey = Q.y - P.y;
    double L2 = ex * ex + ey * ey;
    // Written as a negated test so that a NaN length is caught along with a zero one, before the
    // division by L2.
    if (!(L2 > 0)) return EDGE_INVALID_SIDE;
    auto below = [&](const PointRecord& c) {  // positive when the apex lies below the edge
        // s is the apex's position projected along the edge, 0 at P and 1 at Q. With P at 10, Q at
        // 20 and s = 0.25 the edge height is 12.5, so an apex at 11 gives +1.5.
        double s = ((c.x - P.x) * ex + (c.y - P.y) * ey) / L2;
        double zE = s * Q.z + (1 - s) * P.z;
        return zE - c.z;
    };
    double ha = below(m.points[ia]), hb = below(m.points[ib]);
    // An apex level with the edge gives 0 here whatever the other side does, so a ridge or stream
    // needs both apexes strictly on the same side.
    if ((ha >= 0 && hb <= 0) || (ha <= 0 && hb >= 0)) return 0;
    if (ha >= 0 && hb >= 0) return EDGE_RIDGE;
    return EDGE_STREAM;
}
template <bool Marked>
void classifyAll(PainterModel& m, const uint8_t* marks)
{
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        TriangleRecord& r = m.triangles[t];
        if (!inModel<Marked>(r, marks, t)) continue;
        for (int k = 0; k < 3; ++k) {
            int value = edgeValue<Marked>(m, t, k, marks);
            if (value < 0) continue;
            // the bits are rewritten, so a stale ridge never survives as a false 192
            uint8_t flags = uint8_t((r.edgeFlags[k] & ~EDGE_DRAINAGE_BITS) | value);
            if (flags != r.edgeFlags[k]) r.edgeFlags[k] = flags;  // untouched pages stay clean
        }
    }
}
}  // namespace

// The caller must pass an existing triangle and k from 0 to 2, as neither is checked here. Nothing
// is stored.
int drainageEdgeValue(const PainterModel& m, int32_t t, int k)
{
    const uint8_t* marks = outOfModelMarks(m);
    return marks ? edgeValue<true>(m, t, k, marks) : edgeValue<false>(m, t, k, nullptr);
}

bool classifyDrainage(PainterModel& m)
{
    const uint8_t* marks = outOfModelMarks(m);
    if (marks)
        classifyAll<true>(m, marks);
    else
        classifyAll<false>(m, nullptr);
    return true;
}

bool countDrainageEdges(const PainterModel& m, long& ridgeEdges, long& streamEdges)
{
    ridgeEdges = streamEdges = 0;
    const uint8_t* marks = outOfModelMarks(m);
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        const TriangleRecord& r = m.triangles[t];
        if (marks && marks[t]) continue;
        if (!(r.flags & 1)) continue;
        for (int k = 0; k < 3; ++k) {
            // An edge between two triangles of the model is met once from each side, so it can add
            // two to a total.
            if (r.edgeFlags[k] & EDGE_RIDGE) ++ridgeEdges;
            if (r.edgeFlags[k] & EDGE_STREAM) ++streamEdges;
        }
    }
    return true;
}

void drawDrainageEdges(PainterEngine& e, Surface& s, int32_t t)
{
    if (!drawable(e, t)) return;
    const PainterModel& m = e.model;
    const DisplayOptions& o = e.view.options;
    const TriangleRecord& r = m.triangles[t];
    // Without a complete plot order, a shared edge is drawn from both of its triangles.
    const bool haveOrder = m.plotOrder.size() >= size_t(m.nTriangles);
    for (int k = 0; k < 3; ++k) {
        uint8_t flags = r.edgeFlags[k];
        if (flags < 64) continue;
        // each shared edge is drawn by the later-drawn of its two triangles
        if (hasNeighbour(r, k, m.nTriangles) && haveOrder &&
            !(m.plotOrder[size_t(r.neighbour[k])] < m.plotOrder[size_t(t)]))
            continue;
        const Pen* pen = nullptr;
        // The ridge bit decides first: with ridges switched off such an edge is not tried as a
        // stream.
        if (flags & EDGE_RIDGE) {
            if (o.ridges) pen = &RIDGE_PEN;
        } else if (o.streams) {
            pen = &STREAM_PEN;
        }
        if (!pen) continue;
        const PointRecord& p = m.viewPoints[size_t(r.vertex[(k + 1) % 3])];
        const PointRecord& q = m.viewPoints[size_t(r.vertex[(k + 2) % 3])];
        drawClippedLine(e.view, s, p.x, p.y, q.x, q.y, *pen);
    }
}

void drawFlowArrow(PainterEngine& e, Surface& s, int32_t t)
{
    if (!drawable(e, t)) return;
    const PainterModel& m = e.model;
    const TriangleRecord& r = m.triangles[t];
    const PointRecord &A = m.viewPoints[size_t(r.vertex[0])], &B = m.viewPoints[size_t(r.vertex[1])],
                      &C = m.viewPoints[size_t(r.vertex[2])];
    // Heights come from the model points, while x and y come from the view points, so the arrow
    // follows the view's bearing.
    double za = m.points[r.vertex[0]].z, zb = m.points[r.vertex[1]].z, zc = m.points[r.vertex[2]].z;
    double ux = A.x - B.x, uy = A.y - B.y, uz = za - zb;
    double vx = A.x - C.x, vy = A.y - C.y, vz = za - zc;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    double H = std::sqrt(nx * nx + ny * ny);
    // H grows with the triangle's size as well as its slope. Leaving here also keeps K from being
    // zero.
    if (H <= LEVEL_NORMAL) return;
    // pointing downhill, shorter on steeper ground: length 1 / (1 + 2 sin of the inclination)
    double K = H + 2 * H * H / len;
    // The y part is negated because screen rows count downwards.
    double u = nx / K, v = -ny / K;
    // On a 30 degree slope the sine is 0.5 and the length 0.5, so the shaft reaches 12 pixels
    // either side of the centroid, the head starts 6 pixels out and its half width is 3.
    int a1 = int(24 * u), b1 = int(24 * v);
    int a2 = int(12 * u), b2 = int(12 * v);
    int a3 = int(6 * u), b3 = int(6 * v);
    int sx = screenX(e.view, (A.x + B.x + C.x) / 3), sy = screenY(e.view, (A.y + B.y + C.y) / 3);
    drawLine(s, sx - a1, sy - b1, sx + a1, sy + b1, FLOW_ARROW_PEN);
    IPoint head[4] = {{sx + a1, sy + b1}, {sx + a2 - b3, sy + b2 + a3}, {sx + a2 + b3, sy + b2 - a3}, {sx + a1, sy + b1}};
    drawPolyline(s, head, 4, FLOW_ARROW_PEN);
    // A short bar across the shaft at the centroid, as wide as the head.
    drawLine(s, sx + b3, sy - a3, sx - b3, sy + a3, FLOW_ARROW_PEN);
}
