// SPDX-License-Identifier: GPL-3.0-or-later
#include "painter_engine/painter_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Below this cosine a tilt is edge-on (as the line of sight through a screen point also takes it).
constexpr double COS_EDGE_ON = 0.001;

// The angles as the geometry uses them: a view within 0.01 degrees of plan is a plan.
void effectiveAngles(const PainterView& v, double& bearing, double& tilt)
{
    // One angle reaching 0.01 degrees keeps both as given: bearing 0.005 with tilt 30 stays 0.005,
    // while bearing 0.005 with tilt 0 gives a plan.
    bool rotated = std::fabs(v.bearing) >= 0.01 || std::fabs(v.tilt) >= 0.01;
    bearing = rotated ? v.bearing : 0;
    tilt = rotated ? v.tilt : 0;
}

// The bounds depend on the centre, the scales and the half sizes, so this must run after any of
// them changes and before clip codes are computed against the bounds.
void setBounds(PainterView& v)
{
    v.xmin = v.cx - v.pixCx / v.scaleX;
    v.xmax = v.cx + v.pixCx / v.scaleX;
    v.ymin = v.cy - v.pixCy / v.scaleY;
    v.ymax = v.cy + v.pixCy / v.scaleY;
}

// Sorts entries by depth, largest first: a radix sort on the ordered bits of the doubles, as a
// tilted view sorts every triangle of the model on each refresh.
void sortFarthestFirst(std::vector<DrawEntry>& list, int32_t count, std::vector<DrawEntry>& scratch)
{
    if (count < 2) return;
    constexpr int DIGITS = 4, RADIX = 1 << 16;
    auto key = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        // Read as unsigned bits, negative doubles sort above positive ones and in reverse.
        // Inverting the negatives and setting the top bit of the others puts the whole range in
        // ascending order.
        b = (b >> 63) ? ~b : b | (uint64_t(1) << 63);  // ascending as unsigned
        return ~b;                                       // largest depth first
    };
    // One pass counts all four 16-bit digits. The later passes only reorder the entries, so these
    // counts stay right for them.
    std::vector<uint32_t> counts(size_t(DIGITS) * RADIX, 0);
    for (int32_t i = 0; i < count; ++i) {
        uint64_t k = key(list[size_t(i)].depth);
        for (int d = 0; d < DIGITS; ++d) ++counts[size_t(d) * RADIX + (k >> (16 * d) & 0xffff)];
    }
    // The scratch list only grows here; the caller keeps it, so later refreshes can reuse the
    // memory.
    if (scratch.size() < size_t(count)) scratch.resize(size_t(count));
    DrawEntry* from = list.data();
    DrawEntry* to = scratch.data();
    for (int d = 0; d < DIGITS; ++d) {
        uint32_t* c = counts.data() + size_t(d) * RADIX;
        // Such a pass would copy the list in unchanged order. Skipping it also skips the swap, so
        // the number of passes made may be odd.
        if (c[key(from[0].depth) >> (16 * d) & 0xffff] == uint32_t(count)) continue;  // one digit for all
        // Turns the counts into start positions: 2, 0, 3 become 0, 2, 2.
        uint32_t sum = 0;
        for (int j = 0; j < RADIX; ++j) {
            uint32_t n = c[j];
            c[j] = sum;
            sum += n;
        }
        // Entries with the same digit keep their order, which the earlier passes on lower digits
        // set up; the sort fails without that.
        for (int32_t i = 0; i < count; ++i) to[c[key(from[i].depth) >> (16 * d) & 0xffff]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of passes the sorted entries lie in scratch and must be brought back.
    if (from != list.data()) std::copy(from, from + count, list.data());
}

// The scale comes first: it sets the bounds and clip codes, which is all a pan or zoom needs. The
// refresh then rebuilds the geometry only if it is marked dirty.
void refit(PainterView& v, PainterModel& m)
{
    fitScale(v, m);
    refreshGeometry(v, m);
}

}  // namespace

// Bearing, tilt and scales are left as they are. Nothing is computed yet: fitScale and
// refreshGeometry have to follow.
void initViewFromModel(PainterView& v, const PainterModel& m)
{
    v.px = m.xCentre;
    v.py = m.yCentre;
    v.pz = (m.zMin + m.zMax) / 2;
    v.cx = m.xCentre;
    v.cy = m.yCentre;
    v.w = v.fullW = m.xRange;
    v.h = v.fullH = m.yRange;
    // the centre is a model point: the first refresh turns it into the view
    v.prevBearing = v.prevTilt = 0;
    v.zoomHistory.clear();
    v.geometryDirty = true;
    v.repaintPending = true;
}

// Turns by the bearing about the pivot, then tilts. With the pivot at the origin, bearing 90 and
// tilt 0, point (1, 0, 0) gets xr 0, depth -1 and yr -1. The angles are used as set, without the
// 0.01 degree threshold.
void rotatePoint(const PainterView& v, double x, double y, double z, double& xr, double& yr, double& depth)
{
    double B = v.bearing * VIEW_DEGREES, T = v.tilt * VIEW_DEGREES;
    double dx = x - v.px, dy = y - v.py, dz = z - v.pz;
    xr = std::cos(B) * dx + std::sin(B) * dy + v.px;
    depth = std::cos(B) * dy - std::sin(B) * dx;
    yr = std::cos(T) * depth + std::sin(T) * dz + v.py;
}

// Stores sizes only; the scale and bounds follow at the next fitScale. The half sizes are whole
// pixels, so width 801 gives 400.
void setBitmapSize(PainterView& v, int width, int height)
{
    v.width = std::max(width, 0);
    v.height = std::max(height, 0);
    v.pixCx = v.width / 2;
    v.pixCy = v.height / 2;
}

void computeClipCodes(const PainterView& v, PainterModel& m)
{
    size_t np = std::min(m.viewPoints.size(), m.clipCodes.size());
    // Points 0 to 2 are passed over, as in refreshGeometry.
    for (size_t i = 3; i < np; ++i) m.clipCodes[i] = clipCode(v, m.viewPoints[i].x, m.viewPoints[i].y);
}

// Compares the two axes in millimetres and takes the smaller scale for both, so the model keeps
// its proportions on pixels that are not square. With 1 mm pixels, an 804 by 604 bitmap and w = h
// = 99, it gets min(800 / 100, 600 / 100) = 6.
void fitScale(PainterView& v, PainterModel& m)
{
    // A bitmap of 8 pixels or fewer keeps the previous scale on that axis, so the start value 0
    // must be replaced first.
    if (v.scaleX == 0) v.scaleX = 1.0;
    if (v.scaleY <= 0) v.scaleY = 1.0;
    double sX = v.scaleX * v.mmPerPixelX, sY = v.scaleY * v.mmPerPixelY;
    // Four pixels are kept as a margin, and the added 1 keeps an extent of 0 from dividing by
    // zero.
    if (v.width > 8) sX = (v.width - 4) * v.mmPerPixelX / (v.w + 1);
    if (v.height > 8) sY = (v.height - 4) * v.mmPerPixelY / (v.h + 1);
    double s = std::min(sX, sY);
    if (!(s > 0) || !std::isfinite(s)) s = 1.0;  // a negative or empty extent: keep a usable scale
    v.scaleX = s / v.mmPerPixelX;
    v.scaleY = s / v.mmPerPixelY;
    setBounds(v);
    computeClipCodes(v, m);
    v.repaintPending = true;
}

// Draws nothing itself. The flags are set before the hook runs, so the hook already sees them.
void requestRedraw(PainterView& v)
{
    v.repaintPending = true;
    v.redrawWanted = true;
    if (v.overviewShown) v.overviewRedrawWanted = true;
    if (v.onRequestRedraw) v.onRequestRedraw();
}

// With clean geometry this only invalidates the window. With dirty geometry it rebuilds in a fixed
// order: centre, bounds, view points, facing flags, drawing list, extents.
void refreshGeometry(PainterView& v, PainterModel& m)
{
    if (v.redrawWanted && !v.repaintPending && !v.busy && v.onRequestRedraw) v.onRequestRedraw();
    v.busy = true;
    if (v.geometryDirty) {
        double Bd, Td;
        effectiveAngles(v, Bd, Td);
        v.rotated = Bd != 0 || Td != 0;

        // re-centre: keep the centre on the same model point (at pivot height)
        double Bo = v.prevBearing * VIEW_DEGREES, To = v.prevTilt * VIEW_DEGREES;
        // 90 degrees in the view's own factor leaves cos at about 3e-10, not 0: treat a nearly
        // edge-on view as edge-on rather than throw the centre far off the model
        double X = v.cx - v.px, D = std::cos(To) > COS_EDGE_ON ? (v.cy - v.py) / std::cos(To) : 0;
        // Turns the centre's offset back by the old bearing into model directions; the next lines
        // turn it by the new one. A centre 10 east of the pivot in plan ends 10 below it at
        // bearing 90.
        double dX = std::cos(Bo) * X - std::sin(Bo) * D, dY = std::sin(Bo) * X + std::cos(Bo) * D;
        double B = Bd * VIEW_DEGREES, T = Td * VIEW_DEGREES;
        v.cx = std::cos(B) * dX + std::sin(B) * dY + v.px;
        // There is no height term because the centre is taken at pivot height.
        v.cy = (std::cos(B) * dY - std::sin(B) * dX) * std::cos(T) + v.py;
        setBounds(v);

        // view coordinates, extents and clip codes
        const double cb = std::cos(B), sb = std::sin(B), ct = std::cos(T), st = std::sin(T);
        // Starting from the pivot gives a model without points a range of 0 rather than an
        // inverted one.
        double exMin = v.px, exMax = v.px, eyMin = v.py, eyMax = v.py;
        size_t np = std::min({size_t(m.nPoints), m.viewPoints.size(), m.pointDepth.size(), m.clipCodes.size()});
        for (size_t i = 3; i < np; ++i) {
            const PointRecord& p = m.points[i];
            PointRecord& q = m.viewPoints[i];
            if (v.rotated) {
                double dx = p.x - v.px, dy = p.y - v.py, dz = p.z - v.pz;
                double depth = cb * dy - sb * dx;
                q.x = cb * dx + sb * dy + v.px;
                q.y = ct * depth + st * dz + v.py;
                // This is the depth before the tilt, so it does not include the point's height.
                m.pointDepth[i] = depth;
            } else {
                q.x = p.x;
                q.y = p.y;
                m.pointDepth[i] = 0;
            }
            q.z = p.z;
            exMin = std::min(exMin, q.x), exMax = std::max(exMax, q.x);
            eyMin = std::min(eyMin, q.y), eyMax = std::max(eyMax, q.y);
            m.clipCodes[i] = clipCode(v, q.x, q.y);
        }

        touchViewPoints(m);

        // facing flags and the drawing list
        const DisplayOptions& o = v.options;
        int32_t count = 0;
        size_t nt = std::min({size_t(m.nTriangles), m.plotOrder.size(), m.negTry.size(), m.backPaint.size(),
                              m.backPoly.size(), m.drawList.size()});
        for (size_t t = 0; t < nt; ++t) {
            const TriangleRecord& r = m.triangles[t];
            // 0 means not in the drawing list; listed triangles get their position from 1 upwards
            // below.
            m.plotOrder[t] = 0;
            bool valid = triangleUsable(m, int32_t(t)) && verticesInRange(m, r);
            bool front = false;
            if (valid) {
                const PointRecord &A = m.viewPoints[r.vertex[0]], &Bp = m.viewPoints[r.vertex[1]],
                                  &C = m.viewPoints[r.vertex[2]];
                // Twice the signed area in view coordinates: (0,0), (1,0), (0,1) gives 1 and faces
                // the viewer. A triangle seen edge-on gives 0 and does not.
                front = (Bp.x - A.x) * (C.y - A.y) - (Bp.y - A.y) * (C.x - A.x) > 0;
            }
            m.negTry[t] = front;
            // With the option on, only unusable triangles are flagged; with it off, those facing
            // away are too. A valid triangle seen from behind thus gets 0 or 1. The next line does
            // the same for fills.
            m.backPaint[t] = o.paintBackFaces ? !valid : !front;
            m.backPoly[t] = o.fillBackFaces ? !valid : !front;
            // The sum of the three depths orders triangles as their mean would, without the
            // division.
            if (front)
                m.drawList[size_t(count++)] = {int32_t(t), m.pointDepth[r.vertex[0]] + m.pointDepth[r.vertex[1]] +
                                                               m.pointDepth[r.vertex[2]]};
        }
        // Only the first drawCount entries of drawList belong to this refresh.
        m.drawCount = count;
        // In plan all depths are 0, so index order is kept without sorting.
        if (v.rotated) sortFarthestFirst(m.drawList, count, m.drawScratch);
        for (int32_t i = 0; i < count; ++i) m.plotOrder[size_t(m.drawList[size_t(i)].triangle)] = i + 1;

        v.vxMin = exMin, v.vxMax = exMax, v.vyMin = eyMin, v.vyMax = eyMax;
        v.vxRange = exMax - exMin;
        v.vyRange = eyMax - eyMin;
        if (v.overviewShown) {
            v.ox = (exMin + exMax) / 2;
            v.oy = (eyMin + eyMax) / 2;
            v.overviewRedrawWanted = true;
        }
        // The hook sees the new extents and overview centre, but busy and geometryDirty are still
        // set and the previous angles are still the old ones.
        if (v.onGeometryDone) v.onGeometryDone();
        v.repaintPending = true;
        v.geometryDirty = false;
        // The effective angles are stored, not the raw ones, because the next re-centring must
        // undo exactly the turn applied here.
        v.prevBearing = Bd;
        v.prevTilt = Td;
    }
    if (v.onInvalidate) v.onInvalidate();
    v.busy = false;
}

// ---------------------------------------------------------------------------------------------
// View operations

void pushView(PainterView& v) { v.zoomHistory.push_back({v.cx, v.cy, v.w, v.h, v.bearing, v.tilt}); }

void popView(PainterView& v, PainterModel& m)
{
    if (v.zoomHistory.empty()) return;
    SavedView s = v.zoomHistory.back();
    v.zoomHistory.pop_back();
    // Without a change of angle the view points still hold, and the new scale and bounds are
    // enough.
    if (std::fabs(s.tilt - v.tilt) >= 0.01 || std::fabs(s.bearing - v.bearing) >= 0.01) v.geometryDirty = true;
    v.cx = s.cx, v.cy = s.cy, v.w = s.w, v.h = s.h;
    v.bearing = s.bearing, v.tilt = s.tilt;
    // the saved centre is already in the saved angles' view: the refresh must not turn it again
    effectiveAngles(v, v.prevBearing, v.prevTilt);
    refit(v, m);
}

void zoomIn(PainterView& v, PainterModel& m)
{
    pushView(v);
    v.w *= 0.5, v.h *= 0.5;
    refit(v, m);
}

void zoomOut(PainterView& v, PainterModel& m)
{
    pushView(v);
    v.w *= 2, v.h *= 2;
    refit(v, m);
}

// Smaller rubber bands than this are clicks.
constexpr int RUBBER_BAND_MIN = 8;

// Accepts a drag in any direction. A band large enough both ways zooms, one small both ways pans,
// and one small in a single direction changes neither the view nor the history.
void zoomWindow(PainterView& v, PainterModel& m, int x0, int y0, int x1, int y1)
{
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    bool wide = x1 - x0 >= RUBBER_BAND_MIN, high = y1 - y0 >= RUBBER_BAND_MIN;
    if (wide && high) {
        pushView(v);
        // Moves by the band's middle relative to the window's: columns 100 to 300 with pixCx 400
        // give -200 pixels, or -100 units at scale 2.
        v.cx += ((x1 - x0) / 2 + x0 - v.pixCx) / v.scaleX;
        v.cy += (v.pixCy - y0 - (y1 - y0) / 2) / v.scaleY;
        // Uses the old scale, so it must come before refit: 200 pixels at scale 2 give an extent
        // of 100.
        v.w = (x1 - x0) / v.scaleX;
        v.h = (y1 - y0) / v.scaleY;
    } else if (!wide && !high) {
        // panTo saves the view and refits by itself, hence the return.
        panTo(v, m, x0, y0);
        return;
    }
    refit(v, m);
}

void panTo(PainterView& v, PainterModel& m, int sx, int sy)
{
    pushView(v);
    v.cx += (sx - v.pixCx) / v.scaleX;
    v.cy += (v.pixCy - sy) / v.scaleY;
    refit(v, m);
}

// Moves the centre halfway to a bound, a quarter of the window: with bounds 0 and 100, Left takes
// it from 50 to 75, so the model shifts left. No view is saved.
void panQuarter(PainterView& v, PainterModel& m, PanKey key)
{
    switch (key) {
    case PanKey::Left: v.cx = (v.cx + v.xmax) / 2; break;
    case PanKey::Right: v.cx = (v.cx + v.xmin) / 2; break;
    case PanKey::Up: v.cy = (v.cy + v.ymin) / 2; break;
    case PanKey::Down: v.cy = (v.cy + v.ymax) / 2; break;
    }
    refit(v, m);
}

void zoomExtents(PainterView& v, PainterModel& m, bool saveView)
{
    if (saveView) pushView(v);
    // This is the pivot set by initViewFromModel; its offset is zero, so re-centring leaves it in
    // place at any angle.
    v.cx = m.xCentre;
    v.cy = m.yCentre;
    v.w = v.fullW;
    v.h = v.fullH;
    v.geometryDirty = true;
    refit(v, m);
}

// Unlike zoomExtents, this keeps the current extent.
void recentre(PainterView& v, PainterModel& m)
{
    pushView(v);
    v.cx = m.xCentre;
    v.cy = m.yCentre;
    refit(v, m);
}

// Only the sign of delta counts: each call is one step of factor 2, and 0 does nothing.
void wheelZoom(PainterView& v, PainterModel& m, int delta)
{
    if (delta < 0)
        zoomOut(v, m);
    else if (delta > 0)
        zoomIn(v, m);
}

// ---------------------------------------------------------------------------------------------
// Line clipping

bool clipLine(const PainterView& v, double& x0, double& y0, double& x1, double& y1, uint8_t a, uint8_t b)
{
    // Both ends beyond the same bound means no part can be visible.
    if (a & b) return false;
    const uint8_t bits[4] = {PLAN_CLIP_LEFT, PLAN_CLIP_RIGHT, PLAN_CLIP_BELOW, PLAN_CLIP_ABOVE};
    for (uint8_t bit : bits) {
        // The codes are those of the ends as moved so far, so a bound may have dropped out or come
        // in since the start.
        if (!((a | b) & bit)) continue;
        double x = 0, y = 0;
        switch (bit) {
        // Just one end can have this bit here, so the ends differ in x and the division is
        // defined. With xmin 0, the line (-10, 0) to (10, 20) is cut at (0, 10).
        case PLAN_CLIP_LEFT: x = v.xmin, y = y0 + (y1 - y0) * (v.xmin - x0) / (x1 - x0); break;
        case PLAN_CLIP_RIGHT: x = v.xmax, y = y0 + (y1 - y0) * (v.xmax - x0) / (x1 - x0); break;
        case PLAN_CLIP_BELOW: y = v.ymin, x = x0 + (x1 - x0) * (v.ymin - y0) / (y1 - y0); break;
        default: y = v.ymax, x = x0 + (x1 - x0) * (v.ymax - y0) / (y1 - y0); break;
        }
        // the bound itself is inside: pin the clipped coordinate so rounding cannot re-flag it
        if (a & bit) {
            x0 = x, y0 = y;
            a = clipCode(v, x0, y0) & uint8_t(~bit);
        } else {
            x1 = x, y1 = y;
            b = clipCode(v, x1, y1) & uint8_t(~bit);
        }
        // A line passing outside a corner shows up only after a cut. In a window of 0 to 100,
        // (-10, 95) to (10, 115) is cut at (0, 105), above the window like the other end. The
        // caller's coordinates have changed by then.
        if (a & b) return false;
    }
    return true;
}
