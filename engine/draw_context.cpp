// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/draw_context.h"

#include "engine/store_access.h"

// 0x00FF8000 gives red 0, green 128, blue 255; bits above the low 24 are ignored.
Colour colourFromSetting(unsigned c) { return rgb(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

PerspectivePens MakePens(const SystemPens& p)
{
    PerspectivePens pens;
    pens.grid = solidPen(colourFromSetting(p.grid), 1);
    pens.contour = solidPen(colourFromSetting(p.contour), 1);
    pens.edge = solidPen(colourFromSetting(p.edge), 1);
    pens.breakline = solidPen(colourFromSetting(p.breakline), 2);
    pens.stream = solidPen(colourFromSetting(p.stream), 2);
    pens.ridge = solidPen(colourFromSetting(p.ridge), 2);
    pens.flow = solidPen(colourFromSetting(p.flow), 1);
    return pens;
}

PerspectivePens MakePrintPens(const SystemPens& p)
{
    PerspectivePens pens = MakePens(p);
    pens.breakline = solidPen(colourFromSetting(p.breakline), 1);
    return pens;
}

EdgeMasks ModelEdgeMasks(const DisplaySwitches& sw)
{
    EdgeMasks m;
    if (sw.brk || sw.edge) m.draw |= EDGE_BREAKLINE;
    if (sw.stream) m.draw |= EDGE_STREAM;
    if (sw.ridge) m.draw |= EDGE_RIDGE;
    m.breakline = m.draw & EDGE_BREAKLINE;
    m.stream = m.draw & EDGE_STREAM;
    m.ridge = m.draw & EDGE_RIDGE;
    // Flow counts here but sets no bit in draw: a flow line is computed from the corners, not from
    // a flagged edge.
    m.anyLines = sw.edge || sw.brk || sw.stream || sw.ridge || sw.flow;
    return m;
}

EdgeMasks FurnitureEdgeMasks(const FurnitureDrawOptions& o)
{
    EdgeMasks m;
    if (!o.show) return m;
    if (o.edge || o.breakline) m.draw |= EDGE_BREAKLINE;
    // One flow switch stands for both streams and ridges here, unlike the model's separate
    // switches.
    if (o.flow) m.draw |= EDGE_STREAM | EDGE_RIDGE;
    m.breakline = m.draw & EDGE_BREAKLINE;
    m.stream = m.draw & EDGE_STREAM;
    m.ridge = m.draw & EDGE_RIDGE;
    m.anyLines = o.edge || o.breakline || o.flow;
    return m;
}

namespace {

// The Frobenius norm of the matrix's linear part times that of its inverse; infinite when it
// has none.
double conditionOf(const Mat43& m)
{
    const double det = Dot(m.R0, Cross(m.R1, m.R2));
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return HUGE_VAL;
    const Vec3 c0 = Cross(m.R1, m.R2), c1 = Cross(m.R2, m.R0), c2 = Cross(m.R0, m.R1);
    const double inverse = std::sqrt(Dot(c0, c0) + Dot(c1, c1) + Dot(c2, c2)) / std::fabs(det);
    const double k = std::sqrt(Dot(m.R0, m.R0) + Dot(m.R1, m.R1) + Dot(m.R2, m.R2)) * inverse;
    return std::isfinite(k) ? k : HUGE_VAL;
}

}  // namespace

void InitDrawContext(DrawContext& ctx, const Palette& pal)
{
    // A store point s is at most k (|v| + |T|) from the origin, v its view-frame position and k
    // the condition: each of the few roundings of a transform, and of a point interpolated on a
    // triangle, moves a coordinate by at most an ulp of that; 64 of them are far more than all.
    const Mat43& m = ctx.view.viewMatrix;
    const double k = conditionOf(m), t = std::fabs(m.T.x) + std::fabs(m.T.y) + std::fabs(m.T.z);
    constexpr double kRounding = 64 * 0x1p-53;
    ctx.pointErrorScale = kRounding * k;
    ctx.pointErrorBase = std::isfinite(t) ? kRounding * (k + 1) * t : HUGE_VAL;

    MakeBrushes(pal, ctx.brushes);
    ctx.pens = MakePens(ctx.settings.pens);
    ctx.current = ctx.pens.edge;
    ctx.model = ModelEdgeMasks(ctx.settings.show);
}

// ---- clipping

TransformedPoint IntersectPlane(const TransformedPoint& p, const TransformedPoint& q, uint32_t plane, double zFar)
{
    TransformedPoint r;
    double u;
    // The ends must lie on opposite sides of the plane, or the divisor can be zero. The side
    // planes are x = -z, x = z, y = -z and y = z. For CLIP_LEFT with p = (-4, 0, 2) and q = (0, 0,
    // 2), u = (2 - 4) / (-4 - 0 - 0) = 0.5 and the result is (-2, 0, 2).
    switch (plane) {
    case CLIP_NEAR:
        u = (1 - p.z) / (q.z - p.z);
        r = {p.x + u * (q.x - p.x), p.y + u * (q.y - p.y), 1, 0};
        break;
    case CLIP_FAR:
        u = (zFar - p.z) / (q.z - p.z);
        r = {p.x + u * (q.x - p.x), p.y + u * (q.y - p.y), zFar, 0};
        break;
    case CLIP_LEFT:
        u = (p.z + p.x) / (p.x - q.x - (q.z - p.z));
        r.z = p.z + u * (q.z - p.z);
        // x is taken from z instead of being interpolated, so rounding cannot move the point off
        // the plane.
        r = {-r.z, p.y + u * (q.y - p.y), r.z, 0};
        break;
    case CLIP_RIGHT:
        u = (p.z - p.x) / (q.x - p.x - (q.z - p.z));
        r.z = p.z + u * (q.z - p.z);
        r = {r.z, p.y + u * (q.y - p.y), r.z, 0};
        break;
    case CLIP_BOTTOM:
        u = (p.z + p.y) / (p.y - q.y - (q.z - p.z));
        r.z = p.z + u * (q.z - p.z);
        r = {p.x + u * (q.x - p.x), -r.z, r.z, 0};
        break;
    default:  // CLIP_TOP
        u = (p.z - p.y) / (q.y - p.y - (q.z - p.z));
        r.z = p.z + u * (q.z - p.z);
        r = {p.x + u * (q.x - p.x), r.z, r.z, 0};
        break;
    }
    r.clipCode = ComputeOutcode(r.x, r.y, r.z, zFar);
    return r;
}

// `out` needs room for 9 points and must not overlap `in`, which is still read after output
// begins. A triangle with one corner outside comes back with 4 points: two crossings and the two
// corners kept.
int ClipPolygonToPlane(const TransformedPoint* in, int n, uint32_t plane, double zFar, TransformedPoint* out)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && ((in[i - 1].clipCode ^ in[i].clipCode) & plane) && m < 9)
            out[m++] = IntersectPlane(in[i - 1], in[i], plane, zFar);
        if (!(in[i].clipCode & plane) && m < 9) out[m++] = in[i];
    }
    // The closing edge, last point to first, comes after the loop so that the output stays in
    // order round the polygon.
    if (n > 0 && ((in[n - 1].clipCode ^ in[0].clipCode) & plane) && m < 9)
        out[m++] = IntersectPlane(in[n - 1], in[0], plane, zFar);
    return m;
}

void DrawScreenSegment(Surface& s, ScreenPoint p, ScreenPoint q, const Pen& pen)
{
    // the polyline start, end, one pixel right of the end: the end pixel is drawn too
    if (pen.width == 1) {
        // most distant lines are a pixel or two: a walk of one step is its start pixel
        const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
        if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
            if (dx || dy) setPixel(s, p.x, p.y, pen.colour);
        } else {
            drawLine(s, p.x, p.y, q.x, q.y, pen);
        }
        setPixel(s, q.x, q.y, pen.colour);  // what the one-pixel segment covers
        return;
    }
    IPoint line[3] = {{p.x, p.y}, {q.x, q.y}, {q.x + 1, q.y}};
    drawPolyline(s, line, 3, pen);
}

namespace {

void drawSegment(Surface& s, const ViewState& v, const TransformedPoint& a, const TransformedPoint& b, const Pen& pen)
{
    DrawScreenSegment(s, ProjectToScreen({a.x, a.y, a.z}, v), ProjectToScreen({b.x, b.y, b.z}, v), pen);
}

}  // namespace

void DrawEdge(DrawContext& ctx, TransformedPoint a, TransformedPoint b)
{
    const double zFar = ctx.view.zFar;
    if (a.clipCode | b.clipCode) {
        // Both ends lie beyond the same plane, so no part of the segment can be visible.
        if (a.clipCode & b.clipCode) return;
        for (uint32_t plane : kClipPlaneOrder) {
            if (!((a.clipCode | b.clipCode) & plane)) continue;
            // Just one end has this bit, since a shared bit has already returned. The cut replaces
            // that end and its code, which the later planes then test.
            if (a.clipCode & plane) a = IntersectPlane(a, b, plane, zFar);
            else b = IntersectPlane(b, a, plane, zFar);
            // A cut can show that the segment passes outside a corner of the volume.
            if (a.clipCode & b.clipCode) return;
        }
    }
    drawSegment(ctx.surface, ctx.view, a, b, ctx.current);
}

