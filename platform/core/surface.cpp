// SPDX-License-Identifier: GPL-3.0-or-later
// Software raster of the drawing surface.
//
//   sizing and spans ....... resizeSurface, fillSurface, setPixel, span writers
//   polygons ............... fillPolygon (edge functions for small triangles, else an exact
//                            integer edge walk, even-odd)
//   lines .................. drawLine, drawPolyline (clipped Bresenham walk, wide pens as column spans)
//   boxes .................. drawRectangle, drawEllipse
//   read-back .............. readIndexed
// Text lives in surface_text.cpp (Qt).
#include "platform/core/surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <new>
#include <unordered_map>

namespace {

using i64 = int64_t;
using i128 = __int128;

// Larger surfaces are refused: a 600 dpi A3 page is 70 million pixels, far below the total.
constexpr int kMaxSide = 1 << 15;
constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr int kMaxPenWidth = 64;

// Rows that may be written: this thread's band, within the surface.
thread_local int bandTop = 0, bandBottom = INT_MAX;
inline int rowLo(const Surface& s) { return std::clamp(bandTop, 0, s.height); }
inline int rowHi(const Surface& s) { return std::clamp(bandBottom, 0, s.height); }

i64 clampI64(i128 v, i64 lo, i64 hi) { return v < lo ? lo : v > hi ? hi : i64(v); }

// Division rounding up / down for a positive divisor; the 64-bit path when the numerator fits.
i128 ceilDiv(i128 n, i64 d)
{
    if (n >= INT64_MIN && n <= INT64_MAX) {
        i64 a = i64(n);
        return a / d + (a % d > 0);
    }
    i128 q = n / d;
    return q + (n % d > 0);
}
i128 floorDiv(i128 n, i64 d)
{
    if (n >= INT64_MIN && n <= INT64_MAX) {
        i64 a = i64(n);
        return a / d - (a % d < 0);
    }
    i128 q = n / d;
    return q - (n % d < 0);
}

// Span writers: x in [xa, xb) on row y, already clipped.
void spanSolid(Surface& s, int y, int xa, int xb, Colour c)
{
    Colour* p = s.pixels.data() + size_t(y) * s.width;
    if (s.mode == DrawMode::Xor)
        for (int x = xa; x < xb; ++x) p[x] ^= c;
    else
        std::fill(p + xa, p + xb, c);
}

// Diagonal cross hatch: both diagonals every 8 pixels, fixed to the surface origin so that
// neighbouring triangles line up; the background shows between the lines.
inline bool onHatch(int x, int y) { return ((x + y) & 7) == 0 || ((x - y) & 7) == 0; }

void spanBrush(Surface& s, int y, int xa, int xb, const Brush& b)
{
    if (b.style == BrushStyle::Solid) {
        spanSolid(s, y, xa, xb, b.colour);
        return;
    }
    if (b.style != BrushStyle::CrossHatch) return;
    Colour* p = s.pixels.data() + size_t(y) * s.width;
    bool x_or = s.mode == DrawMode::Xor;
    for (int x = xa; x < xb; ++x)
        if (onHatch(x, y)) p[x] = x_or ? p[x] ^ b.colour : b.colour;
}

// Clipped rectangle [x0, x1) x [y0, y1) in a brush; any int64 bounds.
void fillBox(Surface& s, i64 x0, i64 y0, i64 x1, i64 y1, const Brush& b)
{
    int xa = int(std::clamp<i64>(x0, 0, s.width)), xb = int(std::clamp<i64>(x1, 0, s.width));
    int ya = int(std::clamp<i64>(y0, rowLo(s), rowHi(s))), yb = int(std::clamp<i64>(y1, rowLo(s), rowHi(s)));
    if (xa >= xb) return;
    for (int y = ya; y < yb; ++y) spanBrush(s, y, xa, xb, b);
}

// ---- polygons ----
//
// A pixel (px, py) is sampled at its centre (px + 0.5, py + 0.5). Vertices are integers, so a
// sample row never passes through a vertex and never lies on a horizontal edge: the top/bottom
// half of the top-left rule comes for free, and the left/right half is "a sample exactly on an
// edge belongs to the span on its right". Each edge is walked from its upper end whichever
// polygon it belongs to, in exact integer arithmetic, so two polygons sharing an edge compute
// the same boundary pixel on every row.

struct EdgeWalk {
    int yFirst, yEnd;  // rows [yFirst, yEnd) within the surface
    i64 x;             // first pixel whose centre is at or right of the edge, on the current row
    i64 r;             // remainder in [0, d): x - x0 = (n + r) / d
    i64 a, b, d;       // per row: x += a, r -= b, carried when negative
};

// Sets up the edge walk; false when the edge covers no row of the surface.
bool setupEdge(IPoint p, IPoint q, int top, int bottom, EdgeWalk& e)
{
    if (p.y == q.y) return false;
    if (p.y > q.y) std::swap(p, q);
    i64 dy = i64(q.y) - p.y, dx = i64(q.x) - p.x;
    i64 yFirst = std::max<i64>(p.y, top), yEnd = std::min<i64>(q.y, bottom);
    if (yFirst >= yEnd) return false;
    // on row py the edge is at x0 + (2 (py - y0) + 1) dx / 2dy; the first pixel centre at or
    // right of it is x0 + ceil(n / 2dy) with n = (2 (py - y0) + 1) dx - dy
    i64 d = 2 * dy;
    i128 n = i128(2 * (yFirst - p.y) + 1) * dx - dy;
    i128 qd = ceilDiv(n, d);
    e.yFirst = int(yFirst);
    e.yEnd = int(yEnd);
    e.x = i64(p.x + qd);  // bounded by the edge's x range plus one
    e.r = i64(qd * d - n);
    e.d = d;
    if (yEnd - yFirst == 1) {  // most edges of a fine mesh: no step, no second division
        e.a = e.b = 0;
        return true;
    }
    i128 step = floorDiv(i128(2) * dx, d);
    e.a = i64(step);
    e.b = 2 * dx - i64(step) * d;
    return true;
}

inline void stepEdge(EdgeWalk& e)
{
    e.x += e.a;
    e.r -= e.b;
    if (e.r < 0) {
        e.r += e.d;
        e.x += 1;
    }
}

// Small triangles (most of a perspective) by edge functions over their box: no divisions.
// The same rule as the edge walk: centres strictly inside, or on an edge with the inside on
// its right. Coordinates are doubled so that pixel centres are integers.
constexpr int kSmallBox = 64;  // pixels of the box below which the edge functions win

void fillSmallTriangle(Surface& s, IPoint a, IPoint b, IPoint c, int x0, int y0, int x1, int y1, const Brush& fill)
{
    // relative to the box corner; the box is small and touches the surface, so ints suffice
    int ax = a.x - x0, ay = a.y - y0, bx = b.x - x0, by = b.y - y0, cx = c.x - x0, cy = c.y - y0;
    int area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0) return;
    if (area < 0) {
        std::swap(bx, cx);
        std::swap(by, cy);
    }
    // columns of the box on the surface
    int iLo = std::max(0, -x0), iHi = std::min(x1, s.width) - x0;
    int yLo = std::max(y0, rowLo(s)), yHi = std::min(y1, rowHi(s));
    const int vx[3] = {ax, bx, cx}, vy[3] = {ay, by, cy};
    int e[3], stepX[3], stepY[3];
    for (int i = 0; i < 3; ++i) {
        int px = 2 * vx[i], py = 2 * vy[i], qx = 2 * vx[(i + 1) % 3], qy = 2 * vy[(i + 1) % 3];
        int dx = qx - px, dy = qy - py;
        stepX[i] = -2 * dy;
        stepY[i] = 2 * dx;
        // at the centre of pixel (iLo, yLo); > 0 inside, and on the edge only when the inside is right
        int cxd = 2 * iLo + 1, cyd = 2 * (yLo - y0) + 1;
        e[i] = dx * (cyd - py) - dy * (cxd - px) - (dy < 0 ? 0 : 1);
    }
    bool plain = fill.style == BrushStyle::Solid && s.mode == DrawMode::Copy;
    Colour colour = fill.colour;
    for (int y = yLo; y < yHi; ++y) {
        Colour* row = s.pixels.data() + size_t(y) * s.width;
        int e0 = e[0], e1 = e[1], e2 = e[2];
        if (plain) {
            for (int i = iLo; i < iHi; ++i) {  // a select per pixel, no branch
                row[x0 + i] = (e0 | e1 | e2) >= 0 ? colour : row[x0 + i];
                e0 += stepX[0];
                e1 += stepX[1];
                e2 += stepX[2];
            }
        } else {
            int xa = -1, xb = -1;
            for (int i = iLo; i < iHi; ++i) {
                if ((e0 | e1 | e2) >= 0) {
                    if (xa < 0) xa = i;
                    xb = i + 1;
                }
                e0 += stepX[0];
                e1 += stepX[1];
                e2 += stepX[2];
            }
            if (xa >= 0) spanBrush(s, y, x0 + xa, x0 + xb, fill);  // convex: one run per row
        }
        for (int i = 0; i < 3; ++i) e[i] += stepY[i];
    }
}

void fillPolygonArea(Surface& s, const IPoint* pts, int n, const Brush& fill);

void fillPolygonInside(Surface& s, const IPoint* pts, int n, const Brush& fill)
{
    if (n == 3) {
        // sample rows and columns of the box: centres strictly between its sides
        int x0 = std::min({pts[0].x, pts[1].x, pts[2].x}), x1 = std::max({pts[0].x, pts[1].x, pts[2].x});
        int y0 = std::min({pts[0].y, pts[1].y, pts[2].y}), y1 = std::max({pts[0].y, pts[1].y, pts[2].y});
        if (x1 <= 0 || y1 <= rowLo(s) || x0 >= s.width || y0 >= rowHi(s) || x0 == x1 || y0 == y1) return;
        if (i64(x1) - x0 <= kSmallBox && i64(y1) - y0 <= kSmallBox && (i64(x1) - x0) * (i64(y1) - y0) <= kSmallBox) {
            fillSmallTriangle(s, pts[0], pts[1], pts[2], x0, y0, x1, y1, fill);
            return;
        }
    }
    fillPolygonArea(s, pts, n, fill);
}

void fillPolygonArea(Surface& s, const IPoint* pts, int n, const Brush& fill)
{
    EdgeWalk edges[kMaxPolygonVertices];
    int lo = rowLo(s), hi = rowHi(s), ne = 0, yTop = hi, yBot = lo;
    for (int i = 0; i < n; ++i) {
        EdgeWalk& e = edges[ne];
        if (!setupEdge(pts[i], pts[i + 1 == n ? 0 : i + 1], lo, hi, e)) continue;
        yTop = std::min(yTop, e.yFirst);
        yBot = std::max(yBot, e.yEnd);
        ++ne;
    }
    i64 xs[kMaxPolygonVertices];
    for (int y = yTop; y < yBot; ++y) {
        int nx = 0;
        for (int i = 0; i < ne; ++i) {
            EdgeWalk& e = edges[i];
            if (y < e.yFirst || y >= e.yEnd) continue;
            i64 x = e.x;
            int j = nx++;
            for (; j > 0 && xs[j - 1] > x; --j) xs[j] = xs[j - 1];
            xs[j] = x;
            stepEdge(e);
        }
        // even-odd: spans between the first and second crossing, third and fourth, ...
        for (int i = 0; i + 1 < nx; i += 2) {
            int xa = int(std::clamp<i64>(xs[i], 0, s.width));
            int xb = int(std::clamp<i64>(xs[i + 1], 0, s.width));
            if (xa < xb) spanBrush(s, y, xa, xb, fill);
        }
    }
}

// ---- lines ----
//
// The walk of a line from (x0, y0) to (x1, y1) along its major axis: step i = 0 .. count - 1
// (the end point, step count, is not drawn) is at major offset i and minor offset
// k(i) = floor((2 i dmin + dmaj) / 2 dmaj), the nearest pixel with halves rounded away from the
// start. Steps are found by formula, so clipping starts the walk where it enters the surface.

struct LineWalk {
    i64 m0, n0;    // start on the major and minor axis
    int sm, sn;    // direction on each axis, +1 or -1
    i64 dmaj, dmin;
    i64 count;     // pixels drawn (= dmaj)
    bool xMajor;
};

LineWalk makeWalk(int x0, int y0, int x1, int y1)
{
    LineWalk w;
    i64 dx = i64(x1) - x0, dy = i64(y1) - y0;
    w.xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    i64 dM = w.xMajor ? dx : dy, dN = w.xMajor ? dy : dx;
    w.m0 = w.xMajor ? x0 : y0;
    w.n0 = w.xMajor ? y0 : x0;
    w.sm = dM < 0 ? -1 : 1;
    w.sn = dN < 0 ? -1 : 1;
    w.dmaj = dM < 0 ? -dM : dM;
    w.dmin = dN < 0 ? -dN : dN;
    w.count = w.dmaj;
    return w;
}

inline i64 minorStep(const LineWalk& w, i64 i) { return i64(floorDiv(i128(2) * i * w.dmin + w.dmaj, 2 * w.dmaj)); }

// The range [tLo, tHi] of t (a step i or a minor offset k) with start + dir * t in [cLo, cHi].
void rangeOnAxis(i64 start, int dir, i64 cLo, i64 cHi, i64& tLo, i64& tHi)
{
    if (dir > 0) {
        tLo = cLo - start;
        tHi = cHi - start;
    } else {
        tLo = start - cHi;
        tHi = start - cLo;
    }
}

// The steps of the walk whose pixel lies in the major range [mLo, mHi] and minor range
// [nLo, nHi]; false when there are none.
bool clipWalk(const LineWalk& w, i64 mLo, i64 mHi, i64 nLo, i64 nHi, i64& iLo, i64& iHi)
{
    iLo = 0;
    iHi = w.count - 1;
    i64 a, b;
    rangeOnAxis(w.m0, w.sm, mLo, mHi, a, b);
    iLo = std::max(iLo, a);
    iHi = std::min(iHi, b);
    rangeOnAxis(w.n0, w.sn, nLo, nHi, a, b);  // bounds on k(i), which rises with i
    if (b < 0) return false;
    a = std::max<i64>(a, 0);
    if (w.dmin == 0) {
        if (a > 0) return false;
    } else {
        // k(i) >= a  <=>  i >= ceil((2 a dmaj - dmaj) / 2 dmin)
        i128 lo = ceilDiv(i128(2) * a * w.dmaj - w.dmaj, 2 * w.dmin);
        // k(i) <= b  <=>  2 i dmin < 2 (b + 1) dmaj - dmaj
        i128 hi = ceilDiv(i128(2) * (b + 1) * w.dmaj - w.dmaj, 2 * w.dmin) - 1;
        iLo = std::max(iLo, clampI64(lo, INT64_MIN / 4, INT64_MAX / 4));
        iHi = std::min(iHi, clampI64(hi, INT64_MIN / 4, INT64_MAX / 4));
    }
    return iLo <= iHi;
}

void thinLine(Surface& s, const LineWalk& w, Colour c)
{
    // allowed ranges on the major and minor axis, inclusive
    i64 mLo = w.xMajor ? 0 : rowLo(s), mHi = (w.xMajor ? s.width : rowHi(s)) - 1;
    i64 nLo = w.xMajor ? rowLo(s) : 0, nHi = (w.xMajor ? rowHi(s) : s.width) - 1;
    i64 iLo = 0, iHi = w.count - 1, k = 0, e = w.dmaj;  // e in [0, 2 dmaj)
    i64 mEnd = w.m0 + w.sm * w.dmaj, nEnd = w.n0 + w.sn * w.dmin;
    bool inside = w.m0 >= mLo && w.m0 <= mHi && w.n0 >= nLo && w.n0 <= nHi && mEnd >= mLo && mEnd <= mHi &&
                  nEnd >= nLo && nEnd <= nHi;
    if (!inside) {  // start the walk where it enters the surface
        if (!clipWalk(w, mLo, mHi, nLo, nHi, iLo, iHi)) return;
        k = minorStep(w, iLo);
        e = i64(i128(2) * iLo * w.dmin + w.dmaj - i128(k) * 2 * w.dmaj);
    }
    i64 twoMaj = 2 * w.dmaj, twoMin = 2 * w.dmin;
    i64 m = w.m0 + w.sm * iLo, n = w.n0 + w.sn * k;
    std::ptrdiff_t stride = s.width;
    std::ptrdiff_t majStep = w.xMajor ? w.sm : w.sm * stride;
    std::ptrdiff_t minStep = w.xMajor ? w.sn * stride : w.sn;
    Colour* p = s.pixels.data() + (w.xMajor ? n * stride + m : m * stride + n);
    bool x_or = s.mode == DrawMode::Xor;
    for (i64 i = iLo; i <= iHi; ++i) {
        *p = x_or ? *p ^ c : c;
        p += majStep;
        e += twoMin;
        if (e >= twoMaj) {
            e -= twoMaj;
            p += minStep;
        }
    }
}

// A wide pen stamps a width x width square, offsets [-h, width - 1 - h], on every step of the
// walk. The union is drawn once, one span across the line per major coordinate, so the
// exclusive-or mode shows the line instead of toggling overlapping stamps.
void wideLine(Surface& s, const LineWalk& w, int width, Colour c)
{
    int h = (width - 1) / 2;
    i64 mLo = w.xMajor ? 0 : rowLo(s), mHi = (w.xMajor ? s.width : rowHi(s)) - 1;
    i64 nLo = w.xMajor ? rowLo(s) : 0, nHi = (w.xMajor ? rowHi(s) : s.width) - 1;
    if (mLo > mHi || nLo > nHi) return;
    i64 iLo, iHi;
    if (!clipWalk(w, mLo - width, mHi + width, nLo - width, nHi + width, iLo, iHi)) return;
    // stamp of step i covers major steps j with j - i in [lo, hi]
    i64 lo = w.sm > 0 ? -h : -(width - 1 - h), hi = w.sm > 0 ? width - 1 - h : h;
    i64 jLo = iLo + lo, jHi = iHi + hi;
    i64 a, b;
    rangeOnAxis(w.m0, w.sm, mLo, mHi, a, b);
    jLo = std::max(jLo, a);
    jHi = std::min(jHi, b);
    Brush brush = solidBrush(c);
    for (i64 j = jLo; j <= jHi; ++j) {
        i64 i0 = std::max<i64>(j - hi, 0), i1 = std::min<i64>(j - lo, w.count - 1);
        if (i0 > i1) continue;
        i64 nA = w.n0 + w.sn * minorStep(w, i0), nB = w.n0 + w.sn * minorStep(w, i1);
        i64 nMin = std::min(nA, nB) - h, nMax = std::max(nA, nB) - h + width;  // exclusive
        i64 m = w.m0 + w.sm * j;
        if (w.xMajor)
            fillBox(s, m, nMin, m + 1, nMax, brush);
        else
            fillBox(s, nMin, m, nMax, m + 1, brush);
    }
}

// Frame of a box drawn by the pen along (l, t) .. (r - 1, b - 1), the same pixels as the closed
// polyline of its corners, as four strips that never overlap.
void frameBox(Surface& s, i64 l, i64 t, i64 r, i64 b, const Pen& pen)
{
    int w = std::min(pen.width, kMaxPenWidth), h = (w - 1) / 2;
    Brush br = solidBrush(pen.colour);
    i64 ox0 = l - h, oy0 = t - h, ox1 = r - 1 - h + w, oy1 = b - 1 - h + w;  // outer, exclusive
    i64 ix0 = l - h + w, iy0 = t - h + w, ix1 = r - 1 - h, iy1 = b - 1 - h;    // inner hole
    if (ix0 >= ix1 || iy0 >= iy1) {
        fillBox(s, ox0, oy0, ox1, oy1, br);
        return;
    }
    fillBox(s, ox0, oy0, ox1, iy0, br);  // top
    fillBox(s, ox0, iy1, ox1, oy1, br);  // bottom
    fillBox(s, ox0, iy0, ix0, iy1, br);  // left
    fillBox(s, ix1, iy0, ox1, iy1, br);  // right
}

// Ellipse inscribed in [l, r) x [t, b): the pixels whose centres lie inside it; one span per row.
// Doubled coordinates keep the centre and half-axes integral.
bool ellipseSpan(i64 l, i64 t, i64 r, i64 b, i64 y, i64& xa, i64& xb)
{
    i64 A = r - l, B = b - t;  // twice the half-axes
    if (A <= 0 || B <= 0) return false;
    double cy = double(t + b), cx = double(l + r);
    double v = (2.0 * y + 1 - cy) / double(B);
    double q = 1 - v * v;
    if (q < 0) return false;
    double half = std::sqrt(q) * double(A);  // doubled half-width of the row
    // pixel centres 2x + 1 within [cx - half, cx + half]
    xa = i64(std::ceil((cx - half - 1) / 2));
    xb = i64(std::floor((cx + half - 1) / 2)) + 1;
    return xa < xb;
}

void ellipseArea(Surface& s, i64 l, i64 t, i64 r, i64 b, const Brush* fill, i64 il, i64 it, i64 ir, i64 ib,
                 const Brush* ring)
{
    i64 ya = std::max<i64>(t, rowLo(s)), yb = std::min<i64>(b, rowHi(s));
    for (i64 y = ya; y < yb; ++y) {
        i64 xa, xb;
        if (!ellipseSpan(l, t, r, b, y, xa, xb)) continue;
        i64 ia = 0, ib2 = 0;
        bool inner = ring && ellipseSpan(il, it, ir, ib, y, ia, ib2);
        auto put = [&](i64 a, i64 c, const Brush& br) {
            int x0 = int(std::clamp<i64>(a, 0, s.width)), x1 = int(std::clamp<i64>(c, 0, s.width));
            if (x0 < x1) spanBrush(s, int(y), x0, x1, br);
        };
        if (!ring) {
            put(xa, xb, *fill);
        } else if (!inner) {
            put(xa, xb, *ring);
        } else {
            put(xa, ia, *ring);
            put(ib2, xb, *ring);
            if (fill) put(ia, ib2, *fill);
        }
    }
}

}  // namespace

// ---- sizing ----

bool resizeSurface(Surface& s, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || i64(width) * height > kMaxPixels)
        return false;
    try {
        s.pixels.resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    s.width = width;
    s.height = height;
    return true;
}

void setDrawingBand(int top, int bottom)
{
    bandTop = top;
    bandBottom = bottom;
}

void fillSurface(Surface& s, Colour c) { std::fill(s.pixels.begin(), s.pixels.end(), c); }

void setPixel(Surface& s, int x, int y, Colour c)
{
    if (x < 0 || y < rowLo(s) || x >= s.width || y >= rowHi(s)) return;
    Colour& p = s.pixels[size_t(y) * s.width + x];
    p = s.mode == DrawMode::Xor ? p ^ c : c;
}

// ---- shapes ----

void fillPolygon(Surface& s, const IPoint* pts, int n, const Brush& fill, const Pen& outline)
{
    if (n < 2 || n > kMaxPolygonVertices || s.width <= 0) return;
    if (n >= 3 && fill.style != BrushStyle::Null) fillPolygonInside(s, pts, n, fill);
    if (outline.width <= 0) return;
    for (int i = 0; i < n; ++i) {
        const IPoint& a = pts[i];
        const IPoint& b = pts[i + 1 == n ? 0 : i + 1];
        drawLine(s, a.x, a.y, b.x, b.y, outline);
    }
}

void drawLine(Surface& s, int x0, int y0, int x1, int y1, const Pen& pen)
{
    if (pen.width <= 0 || s.width <= 0 || (x0 == x1 && y0 == y1)) return;
    LineWalk w = makeWalk(x0, y0, x1, y1);
    if (pen.width == 1)
        thinLine(s, w, pen.colour);
    else
        wideLine(s, w, std::min(pen.width, kMaxPenWidth), pen.colour);
}

void drawPolyline(Surface& s, const IPoint* pts, int n, const Pen& pen)
{
    for (int i = 0; i + 1 < n; ++i) drawLine(s, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pen);
}

void drawRectangle(Surface& s, int left, int top, int right, int bottom, const Brush& fill, const Pen& outline)
{
    if (s.width <= 0) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (outline.width <= 0) {
        fillBox(s, left, top, right, bottom, fill);
        return;
    }
    int w = std::min(outline.width, kMaxPenWidth), h = (w - 1) / 2;
    if (left == right || top == bottom) return;
    fillBox(s, i64(left) - h + w, i64(top) - h + w, i64(right) - 1 - h, i64(bottom) - 1 - h, fill);
    frameBox(s, left, top, right, bottom, outline);
}

void drawEllipse(Surface& s, int left, int top, int right, int bottom, const Brush& fill, const Pen& outline)
{
    if (s.width <= 0) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const Brush* f = fill.style == BrushStyle::Null ? nullptr : &fill;
    if (outline.width <= 0) {
        if (f) ellipseArea(s, left, top, right, bottom, f, 0, 0, 0, 0, nullptr);
        return;
    }
    // the ring is the ellipse less the one inset by the pen width on every side
    i64 w = std::min(outline.width, kMaxPenWidth);
    Brush ring = solidBrush(outline.colour);
    ellipseArea(s, left, top, right, bottom, f, left + w, top + w, right - w, bottom - w, &ring);
}

// ---- read-back ----

void readIndexed(const Surface& s, const Colour palette[256], std::vector<uint8_t>& out)
{
    out.resize(s.pixels.size());
    std::unordered_map<Colour, uint8_t> known;
    known.reserve(512);
    for (int i = 255; i >= 0; --i) known[palette[i] & 0xFFFFFF] = uint8_t(i);  // lowest index wins
    auto nearest = [&](Colour c) {
        int best = 0;
        i64 bestD = INT64_MAX;
        for (int i = 0; i < 256; ++i) {
            i64 dr = colourR(c) - colourR(palette[i]), dg = colourG(c) - colourG(palette[i]),
                db = colourB(c) - colourB(palette[i]);
            i64 d = dr * dr + dg * dg + db * db;
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return uint8_t(best);
    };
    Colour last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        Colour c = s.pixels[i] & 0xFFFFFF;
        if (!haveLast || c != last) {
            auto it = known.find(c);
            if (it == known.end()) it = known.emplace(c, nearest(c)).first;
            last = c;
            lastIndex = it->second;
            haveLast = true;
        }
        out[i] = lastIndex;
    }
}
