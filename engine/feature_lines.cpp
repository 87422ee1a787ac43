// SPDX-License-Identifier: GPL-3.0-or-later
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

template <int Axis>
inline double coordOf(const Vec3& p)
{
    if constexpr (Axis == 0) return p.x;
    else if constexpr (Axis == 1) return p.y;
    else return p.z;
}

// fmod(x, s) for finite x and s > 0, the same value without the library's bit loop: while
// |x / s| < 2^50 the quotient from x * inverse is off by at most one, a wrong one shows in the
// remainder's sign or size, and with the right one fma gives the remainder exactly (a
// remainder is always representable). The zero keeps the sign of x, as fmod's does.
inline double remainderOf(double x, double s, double inverse)
{
    const double t = x * inverse;
    if (!(std::fabs(t) < 0x1p50)) return std::fmod(x, s);
    const double q = double(int64_t(t));  // trunc
    double r = std::fma(-q, s, x);
    if (x >= 0) {
        if (r < 0) r = std::fma(-(q - 1), s, x);
        else if (r >= s) r = std::fma(-(q + 1), s, x);
    } else {
        if (r > 0) r = std::fma(-(q + 1), s, x);
        else if (r <= -s) r = std::fma(-(q - 1), s, x);
    }
    return r == 0 ? std::copysign(0.0, x) : r;
}

// False when no multiple of s lies within the triangle's range on the axis, so there is nothing
// to slice (the margin keeps this test on the safe side of rounding: it never skips a line the
// exact steps would draw). `inverse` is 1 / s.
template <int Axis>
inline bool mayCross(const Vec3 corners[3], double inverse)
{
    double a = coordOf<Axis>(corners[0]), b = coordOf<Axis>(corners[1]), c = coordOf<Axis>(corners[2]);
    double q0 = std::min(a, std::min(b, c)) * inverse, q1 = std::max(a, std::max(b, c)) * inverse;
    double margin = 1e-9 * (1 + std::fabs(q0) + std::fabs(q1));
    return floorOf(q0 - margin) != floorOf(q1 + margin);
}

// The slicing of SliceTriangle for one axis; draw(a, b) takes each segment.
template <int Axis, class Draw>
int sliceAxis(const Vec3 corners[3], double s, double inverse, bool contours, Draw&& draw)
{
    if (!mayCross<Axis>(corners, inverse)) return 0;
    Vec3 L = corners[0], M = corners[1], H = corners[2];
    if (coordOf<Axis>(L) > coordOf<Axis>(H)) std::swap(L, H);
    if (coordOf<Axis>(M) > coordOf<Axis>(H)) std::swap(M, H);
    else if (coordOf<Axis>(M) < coordOf<Axis>(L)) std::swap(L, M);
    const double lw = coordOf<Axis>(L), mw = coordOf<Axis>(M), hw = coordOf<Axis>(H);
    if (!std::isfinite(lw) || !std::isfinite(hw)) return 0;

    double v = lw - remainderOf(lw, s, inverse);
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
        draw(L + (H - L) * ((v - lw) / (hw - lw)), L + (M - L) * ((v - lw) / (mw - lw)));
        if (!advance()) return segments;
    }
    while (v < hw) {
        draw(L + (H - L) * ((v - lw) / (hw - lw)), M + (H - M) * ((v - mw) / (hw - mw)));
        if (!advance()) return segments;
    }
    if (contours && v == lw && lw == hw) {
        draw(L, M);
        draw(L, H);
        segments += 2;
    }
    if (v == mw) {
        draw(M, H);
        ++segments;
    }
    return segments;
}

bool usableSpacing(double s) { return s > 0 && std::isfinite(s); }

}  // namespace

int SliceTriangle(const Vec3 corners[3], int axis, double s, bool contours, SegmentSink draw, void* context)
{
    if (!usableSpacing(s)) return 0;
    auto sink = [&](Vec3 a, Vec3 b) { draw(context, a, b); };
    const double inverse = 1 / s;
    if (axis == 0) return sliceAxis<0>(corners, s, inverse, contours, sink);
    if (axis == 1) return sliceAxis<1>(corners, s, inverse, contours, sink);
    return sliceAxis<2>(corners, s, inverse, contours, sink);
}

unsigned GridLinesMet(const Vec3 c[3], double s)
{
    if (!usableSpacing(s)) return 0;
    const double inverse = 1 / s;
    return (mayCross<0>(c, inverse) ? GRID_EAST : 0u) | (mayCross<1>(c, inverse) ? GRID_NORTH : 0u);
}

void DrawGridOnCorners(DrawContext& ctx, const Vec3 c[3], unsigned met)
{
    ctx.current = ctx.pens.grid;
    const double s = ctx.settings.gspace;
    if (!usableSpacing(s)) return;
    const double inverse = 1 / s;
    auto draw = [&](Vec3 a, Vec3 b) { DrawLine3D(ctx, a, b); };
    // most triangles of a fine mesh meet no grid line: test here before the slicing call
    if ((met & GRID_EAST) && mayCross<0>(c, inverse)) sliceAxis<0>(c, s, inverse, false, draw);
    if ((met & GRID_NORTH) && mayCross<1>(c, inverse)) sliceAxis<1>(c, s, inverse, false, draw);
}

void DrawContoursOnCorners(DrawContext& ctx, const Vec3 c[3])
{
    ctx.current = ctx.pens.contour;
    const double s = ctx.settings.cspace;
    if (!usableSpacing(s)) return;
    sliceAxis<2>(c, s, 1 / s, true, [&](Vec3 a, Vec3 b) { DrawLine3D(ctx, a, b); });
}

void DrawFlowOnCorners(DrawContext& ctx, const Vec3 P[3])
{
    ctx.current = ctx.pens.flow;
    Vec3 from, to;
    if (FlowLineOf(P, from, to)) DrawLine3D(ctx, from, to);
}

void DrawGridOnTriangle(DrawContext& ctx, const ViewTriangle& t)
{
    Vec3 c[3];
    if (storeCorners(ctx.store, t, c)) DrawGridOnCorners(ctx, c);
}

void DrawContoursOnTriangle(DrawContext& ctx, const ViewTriangle& t)
{
    Vec3 c[3];
    if (storeCorners(ctx.store, t, c)) DrawContoursOnCorners(ctx, c);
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
    if (storeCorners(ctx.store, t, P)) DrawFlowOnCorners(ctx, P);
}
