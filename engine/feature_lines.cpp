// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/feature_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The slicing of SliceTriangle for one axis; draw(a, b) takes each segment. `Crosses`: the
// caller knows mayCross holds.
template <int Axis, bool Crosses = false, class Draw>
int sliceAxis(const Vec3 corners[3], double s, double inverse, bool contours, Draw&& draw)
{
    if (!Crosses && !mayCross<Axis>(corners, inverse)) return 0;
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

void DrawGridOnCorners(DrawContext& ctx, const Vec3 c[3])
{
    ctx.current = ctx.pens.grid;
    const double s = ctx.settings.gspace;
    if (!usableSpacing(s)) return;
    const double inverse = 1 / s;
    auto draw = [&](Vec3 a, Vec3 b) { DrawLine3D(ctx, a, b); };
    // most triangles of a fine mesh meet no grid line: test here before the slicing call
    if (mayCross<0>(c, inverse)) sliceAxis<0>(c, s, inverse, false, draw);
    if (mayCross<1>(c, inverse)) sliceAxis<1>(c, s, inverse, false, draw);
}

namespace {

bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// The corner whose every coordinate has p's bits, or -1.
int cornerWithBitsOf(const Vec3 c[3], const Vec3& p)
{
    for (int k = 0; k < 3; ++k)
        if (sameBits(c[k], p)) return k;
    return -1;
}

// What sliceAxis<Axis> draws, as one direction's code.
template <int Axis>
unsigned gridCodeOf(const Vec3 c[3], double s, double inverse)
{
    int segments = 0;
    Vec3 from, to;
    sliceAxis<Axis>(c, s, inverse, false, [&](Vec3 a, Vec3 b) {
        if (segments++ == 0) from = a, to = b;
    });
    if (segments == 0) return GRID_NOTHING;
    if (segments > 1) return GRID_GENERAL;
    const int a = cornerWithBitsOf(c, from), b = cornerWithBitsOf(c, to);
    return a < 0 || b < 0 ? GRID_GENERAL : GRID_CORNERS + 3 * unsigned(a) + unsigned(b);
}

}  // namespace

uint8_t GridCodesOf(const Vec3 c[3], double s)
{
    if (!usableSpacing(s)) return GRID_NOTHING | GRID_NOTHING << 4;
    const double inverse = 1 / s;
    return uint8_t(gridCodeOf<0>(c, s, inverse) | gridCodeOf<1>(c, s, inverse) << 4);
}

bool GridInOnePixelCheck(const DrawContext& ctx, const TransformedPoint c[3])
{
    const ViewState& v = ctx.view;
    if (ctx.pens.grid.width != 1 || ctx.surface.mode != DrawMode::Copy || !ScreenPositionsKept(v)) return false;
    if (c[0].clipCode | c[1].clipCode | c[2].clipCode) return false;
    const int px = c[0].screenX, py = c[0].screenY;
    if (c[1].screenX != px || c[2].screenX != px || c[1].screenY != py || c[2].screenY != py) return false;
    double size = 0, zNear = HUGE_VAL, zFar = 0;
    for (int k = 0; k < 3; ++k) {
        size = std::max(size, std::fabs(c[k].x) + std::fabs(c[k].y) + std::fabs(c[k].z));
        zNear = std::min(zNear, c[k].z);
        zFar = std::max(zFar, c[k].z);
    }
    // a pixel position is off by at most 2 * semi * error / z: keep that well inside the margin
    constexpr double kMargin = 1.0 / 1024;  // pixels
    const double error = ctx.pointErrorScale * size + ctx.pointErrorBase;
    if (!(zNear * kMargin > 8 * std::max(v.semiWidth, v.semiHeight) * error && zNear > 1 + 4 * error &&
          zFar < v.zFar - 4 * error))
        return false;
    // the corners' positions as ProjectToScreen finds them, before they are cut to whole pixels
    // (the view volume's sides are at 0.5 and 2 * semi + 0.5)
    const double loX = std::max(px + 0.0, 0.5) + kMargin, hiX = std::min(px + 1.0, 2 * v.semiWidth + 0.5) - kMargin;
    const double loY = std::max(py + 0.0, 0.5) + kMargin, hiY = std::min(py + 1.0, 2 * v.semiHeight + 0.5) - kMargin;
    for (int k = 0; k < 3; ++k) {
        const double x = (c[k].x / c[k].z + 1) * v.semiWidth + 0.5, y = (1 - c[k].y / c[k].z) * v.semiHeight + 0.5;
        if (!(x >= loX && x <= hiX && y >= loY && y <= hiY)) return false;
    }
    return true;
}

void DrawGridByCodes(DrawContext& ctx, const TransformedPoint corner[3], const Vec3* c, uint8_t codes)
{
    ctx.current = ctx.pens.grid;
    const double s = ctx.settings.gspace;
    if (!usableSpacing(s)) return;
    const double inverse = 1 / s;
    const bool kept = ScreenPositionsKept(ctx.view);
    auto draw = [&](Vec3 a, Vec3 b) { DrawLine3D(ctx, a, b); };
    for (int axis = 0; axis < 2; ++axis) {
        const unsigned code = axis == 0 ? codes & 15u : unsigned(codes) >> 4;
        if (code == GRID_NOTHING) continue;
        if (GridFromKeptCorners(code, corner, kept)) {
            // the segment's ends are the corners bit for bit: they transform and project to
            // the positions the view kept
            const TransformedPoint& a = corner[(code - GRID_CORNERS) / 3];
            const TransformedPoint& b = corner[(code - GRID_CORNERS) % 3];
            DrawScreenSegment(ctx.surface, {a.screenX, a.screenY}, {b.screenX, b.screenY}, ctx.current);
        } else if (c) {
            // a code other than nothing was found where mayCross held
            if (axis == 0) sliceAxis<0, true>(c, s, inverse, false, draw);
            else sliceAxis<1, true>(c, s, inverse, false, draw);
        }
    }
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
