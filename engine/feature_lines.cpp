#include "engine/feature_lines.h"

#include <cmath>
#include <algorithm>
#include <utility>

#include "engine/store_access.h"

namespace {

// More segments than this from one triangle and one direction cannot be told apart on any
// screen; the cap keeps a tiny spacing from a file from stalling the redraw.
constexpr int kMaxSlices = 100000;

// floor without a library call; values too large for int64 are whole numbers already
inline double floorOf(double x)
{
    if (!(std::fabs(x) < 4e18)) return x;
    double t = double(int64_t(x));
    return t > x ? t - 1 : t;
}

double coord(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

void drawToContext(void* context, Vec3 a, Vec3 b) { DrawLine3D(*static_cast<DrawContext*>(context), a, b); }

}  // namespace

int SliceTriangle(const Vec3 corners[3], int axis, double s, bool contours, SegmentSink draw, void* context)
{
    if (!(s > 0) || !std::isfinite(s)) return 0;
    {
        // no multiple of s within the triangle's range: nothing to slice (the margin keeps this
        // test on the safe side of rounding, so it never skips a line the exact steps would draw)
        double a = coord(corners[0], axis), b = coord(corners[1], axis), c = coord(corners[2], axis);
        const double inverse = 1 / s;
        double q0 = std::min(a, std::min(b, c)) * inverse, q1 = std::max(a, std::max(b, c)) * inverse;
        double margin = 1e-9 * (1 + std::fabs(q0) + std::fabs(q1));
        if (floorOf(q0 - margin) == floorOf(q1 + margin)) return 0;
    }
    Vec3 L = corners[0], M = corners[1], H = corners[2];
    if (coord(L, axis) > coord(H, axis)) std::swap(L, H);
    if (coord(M, axis) > coord(H, axis)) std::swap(M, H);
    else if (coord(M, axis) < coord(L, axis)) std::swap(L, M);
    const double lw = coord(L, axis), mw = coord(M, axis), hw = coord(H, axis);
    if (!std::isfinite(lw) || !std::isfinite(hw)) return 0;

    double v = lw - std::fmod(lw, s);
    if (v < lw) v = v + s;
    int segments = 0;
    // stops when the step no longer moves v (a spacing below the coordinates' precision)
    auto advance = [&] {
        double next = v + s;
        bool moved = next > v && ++segments < kMaxSlices;
        v = next;
        return moved;
    };
    while (v < mw) {
        draw(context, L + (H - L) * ((v - lw) / (hw - lw)), L + (M - L) * ((v - lw) / (mw - lw)));
        if (!advance()) return segments;
    }
    while (v < hw) {
        draw(context, L + (H - L) * ((v - lw) / (hw - lw)), M + (H - M) * ((v - mw) / (hw - mw)));
        if (!advance()) return segments;
    }
    if (contours && v == lw && lw == hw) {
        draw(context, L, M);
        draw(context, L, H);
        segments += 2;
    }
    if (v == mw) {
        draw(context, M, H);
        ++segments;
    }
    return segments;
}

void DrawLine3D(DrawContext& ctx, Vec3 a, Vec3 b)
{
    const Mat43& m = ctx.view.viewMatrix;
    Vec3 p = TransformPoint(a, m), q = TransformPoint(b, m);
    double zFar = ctx.view.zFar;
    DrawEdge(ctx, {p.x, p.y, p.z, ComputeOutcode(p.x, p.y, p.z, zFar)}, {q.x, q.y, q.z, ComputeOutcode(q.x, q.y, q.z, zFar)});
}

void DrawGridOnTriangle(DrawContext& ctx, const ViewTriangle& t)
{
    Vec3 c[3];
    if (!storeCorners(ctx.store, t, c)) return;
    ctx.current = ctx.pens.grid;
    SliceTriangle(c, 0, ctx.settings.gspace, false, drawToContext, &ctx);
    SliceTriangle(c, 1, ctx.settings.gspace, false, drawToContext, &ctx);
}

void DrawContoursOnTriangle(DrawContext& ctx, const ViewTriangle& t)
{
    Vec3 c[3];
    if (!storeCorners(ctx.store, t, c)) return;
    ctx.current = ctx.pens.contour;
    SliceTriangle(c, 2, ctx.settings.cspace, true, drawToContext, &ctx);
}

bool FlowLineOf(const Vec3 P[3], Vec3& from, Vec3& to)
{
    Vec3 G = (P[0] + P[1] + P[2]) * (1.0 / 3);
    int lo = 0, mid = 1, hi = 2;
    if (P[lo].z > P[hi].z) std::swap(lo, hi);
    if (P[mid].z > P[hi].z) std::swap(mid, hi);
    else if (P[mid].z < P[lo].z) std::swap(mid, lo);
    if (!(P[hi].z - P[lo].z >= 0.001)) return false;  // level (or not a number): no direction

    double tt = (G.z - P[lo].z) / (P[hi].z - P[lo].z);
    Vec3 Q = P[lo] + (P[hi] - P[lo]) * tt;
    double dx = Q.x - G.x, dy = Q.y - G.y;
    double e[3];
    for (int k = 0; k < 3; ++k) e[k] = (G.x - P[k].x) * dx + (G.y - P[k].y) * dy;
    for (int k = 0; k < 3; ++k) {
        int j = (k + 1) % 3;
        if (e[k] == e[j] || (e[k] > 0 && e[j] > 0) || (e[k] < 0 && e[j] < 0)) continue;
        double u = e[k] / (e[k] - e[j]);
        Vec3 X = P[k] + (P[j] - P[k]) * u;
        if (X.z <= G.z) {
            from = G;
            to = X;
            return true;
        }
    }
    return false;
}

void DrawFlowOnTriangle(DrawContext& ctx, const ViewTriangle& t)
{
    Vec3 P[3];
    if (!storeCorners(ctx.store, t, P)) return;
    ctx.current = ctx.pens.flow;
    Vec3 from, to;
    if (FlowLineOf(P, from, to)) DrawLine3D(ctx, from, to);
}
