// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: recording and undo, the section walk, picking, the tools, the layer
// history, the mouse behaviour of the main plan.
#include "painter_engine/painter_tools.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "painter_engine/painter_plan.h"

// ---------------------------------------------------------------------------------------------
// Recording and undo

namespace {
// Turns mouse and key input on the plan into layer changes of triangles. Picking finds the model
// position under the mouse, the section walk, rectangle test or flood gathers triangles, and
// setLayer changes each one, records its old layer and passes it on for filling. Changes made
// since undoGroup was last zeroed form one undo step, so a tool zeroes it before its first change.
// The visited marks stop repeats within a stroke, while m.sections holds only the latest walk.
// Layer choices, freezes and hides have a separate history, which oops steps back through.
void pushUndo(PainterTools& tools, int32_t triangle, uint8_t previous)
{
    // a change without room for its undo entry is still made
    try {
        tools.undoStack.push_back({triangle, tools.undoGroup, previous});
    } catch (const std::bad_alloc&) {
    }
}
}

// Changes the layer whether or not the old one is frozen; changeLayer adds that test. A triangle
// already on the layer returns false and leaves no undo entry, so callers can count real changes
// by the result.
bool forceLayer(PainterModel& m, PainterTools& tools, int32_t triangle, int layer)
{
    if (triangle < 0 || triangle >= m.nTriangles) return false;
    TriangleRecord& r = m.triangles[triangle];
    if (r.layer == uint8_t(layer)) return false;
    pushUndo(tools, triangle, r.layer);
    m.modified = m.areasChanged = m.volumesChanged = true;
    r.layer = uint8_t(layer);
    // The entry just pushed carries the number before this increment. Three changes in a stroke
    // are stored as 0, 1 and 2, and the 0 marks where the stroke began.
    ++tools.undoGroup;
    return true;
}

bool changeLayer(PainterModel& m, PainterTools& tools, const LayerPalette& p, int32_t triangle, int layer)
{
    // The range test has to come first, because the next line uses the triangle's layer as an
    // index into the frozen flags.
    if (triangle < 0 || triangle >= m.nTriangles) return false;
    if (p.frozen[m.triangles[triangle].layer]) return false;
    return forceLayer(m, tools, triangle, layer);
}

bool setLayer(PainterEngine& e, int32_t triangle)
{
    if (!changeLayer(e.model, e.tools, e.palette, triangle, e.palette.currentLayer)) return false;
    fillTriangleNow(e, triangle);
    return true;
}

bool undo(PainterEngine& e)
{
    PainterTools& t = e.tools;
    if (t.undoStack.empty()) {
        t.undoGroup = 0;
        requestRedraw(e.view);  // the command redraws whether or not there was anything to undo
        return false;
    }
    // Pops entries until the one numbered 0, the first change of the step, has been restored: 2,
    // 1, 0 and stop. Working backwards matters when a triangle was changed twice in a step, as its
    // oldest layer is then written last. The frozen flags are not consulted.
    do {
        UndoEntry u = t.undoStack.back();
        t.undoStack.pop_back();
        if (u.triangle >= 0 && u.triangle < e.model.nTriangles) e.model.triangles[u.triangle].layer = u.previousLayer;
        t.undoGroup = u.group;
    } while (t.undoGroup != 0 && !t.undoStack.empty());
    t.undoGroup = 0;
    e.model.areasChanged = e.model.volumesChanged = true;
    requestRedraw(e.view);
    return true;
}

void clearUndo(PainterTools& tools)
{
    tools.undoStack.clear();
    tools.undoGroup = 0;
}

// ---------------------------------------------------------------------------------------------
// Section walk

namespace {
// The record copies the triangle's layer and flags as they are now, so later changes to the
// triangle do not show in a section already walked. False means there was no room and nothing was
// added.
bool appendSection(PainterModel& m, double x, double y, double z, double chainage, int32_t triangle)
{
    if (!reserveSection(m)) return false;
    const TriangleRecord& r = m.triangles[triangle];
    m.sections[size_t(m.sectionCount++)] = {x, y, z, chainage, triangle, r.layer, r.flags};
    return true;
}

// Clips the segment to the rectangle (Liang-Barsky); false when it lies wholly outside.
bool clipToBox(double& x1, double& y1, double& x2, double& y2, double xlo, double xhi, double ylo, double yhi)
{
    // t0 and t1 bound the part of the segment still inside. For x from -5 to 15 and a box from 0
    // to 10, the left side gives t0 = -5 / -20 = 0.25 and the right side t1 = 15 / 20 = 0.75,
    // which leaves x from 0 to 10.
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - xlo, xhi - x1, y1 - ylo, yhi - y1};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this side never crosses it, so it is either outside altogether or
        // not limited by it; this also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    // All four results are worked out before any is stored, since the second end is also measured
    // from the old first end.
    double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy, nx2 = x1 + t1 * dx, ny2 = y1 + t1 * dy;
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
    return true;
}

// Located and with a height: the triangle of (x, y), or NOT_FOUND.
int32_t locateWithHeight(PainterModel& m, double x, double y, double& z)
{
    int32_t t = locateTriangle(m, x, y);
    if (t != NOT_FOUND && !heightAt(m, t, x, y, z)) {
        m.currentTriangle = 0;
        t = NOT_FOUND;
    }
    return t;
}
}

// Minimum crossing width and section length that the walk resolves.
constexpr double SECTION_EPS = 0.0001;

// Fills m.sections with the start point, the point where the line leaves each triangle, and the
// end point, and returns their number. Each crossing is recorded with the triangle being left, so
// the first triangle usually appears twice. A zero-length line skips the walk but can still give
// two records of the same point, which is how a single click reaches its triangle.
int sectionAlong(PainterModel& m, double x1, double y1, double x2, double y2)
{
    m.sectionCount = 0;
    if (m.nTriangles <= 0) return 0;
    double dx = x2 - x1, dy = y2 - y1, L = std::hypot(dx, dy);
    double ux = 1, uy = 0;
    if (L > 0) {
        if (!clipToBox(x1, y1, x2, y2, m.xMin, m.xMax, m.yMin, m.yMax)) return 0;
        ux = dx / L, uy = dy / L;
        // The direction keeps the values from the unclipped line, but the length must be that of
        // the clipped part, because chainage is counted from the clipped start.
        L = std::hypot(x2 - x1, y2 - y1);
    }

    double z;
    int32_t T = locateWithHeight(m, x1, y1, z);
    if (T != NOT_FOUND && appendSection(m, x1, y1, z, 0, T) && L >= SECTION_EPS) {
        // The step limit ends the walk even if the neighbour links run in a circle.
        for (int64_t steps = 0; steps <= m.nTriangles; ++steps) {
            const TriangleRecord& r = m.triangles[T];
            if (!verticesInRange(m, r)) break;
            double along[3], across[3], zz[3];
            for (int i = 0; i < 3; ++i) {
                const PointRecord& P = m.points[r.vertex[i]];
                double rx = P.x - x1, ry = P.y - y1;
                // Moves the corner into the line's own axes: along is the distance from the start,
                // across is positive to the left of the line and negative to the right.
                along[i] = rx * ux + ry * uy;
                across[i] = ry * ux - rx * uy;
                zz[i] = P.z;
            }
            // edges A->B, B->C, C->A and the neighbours across them
            const int from[3] = {0, 1, 2}, to[3] = {1, 2, 0}, across_nb[3] = {2, 0, 1};
            int exit = -1;
            double t = 0, h = 0;
            for (int e = 0; e < 3; ++e) {
                int P = from[e], Q = to[e];
                double dq = across[Q] - across[P];
                // With the corners in anticlockwise order, the line leaves through the edge that
                // runs from its right side to its left. Only the last edge also accepts a first
                // corner exactly on the line.
                bool pRight = e == 2 ? across[P] <= 0 : across[P] < 0;
                if (!(dq >= SECTION_EPS && pRight && across[Q] >= 0)) continue;
                // Interpolates to the point where across is zero. With across -2 and 6 and along 4
                // and 8, this is (6 * 4 + 2 * 8) / 8 = 5, a quarter of the way along the edge. The
                // height below uses the same weights.
                double tc = (across[Q] * along[P] - across[P] * along[Q]) / dq;
                if (tc < 0 || tc > L) continue;
                exit = across_nb[e];
                t = tc;
                h = (across[Q] * zz[P] - across[P] * zz[Q]) / dq;
                break;
            }
            // No exit within the length usually means that the end point lies in this triangle; it
            // is appended after the loop.
            if (exit < 0) break;
            if (!appendSection(m, x1 + t * ux, y1 + t * uy, h, t, T)) return m.sectionCount;
            if (!hasNeighbour(r, exit, m.nTriangles)) break;
            T = r.neighbour[exit];
            m.currentTriangle = T;
        }
    }

    // The end is located afresh rather than taken from the walk, so it is recorded even when the
    // walk stopped at a gap or an outer edge before reaching it.
    int32_t E = locateWithHeight(m, x2, y2, z);
    if (E != NOT_FOUND) appendSection(m, x2, y2, z, L, E);
    return m.sectionCount;
}

// ---------------------------------------------------------------------------------------------
// Picking

bool pickModelPoint(PainterEngine& e, int sx, int sy, int32_t& triangle, double& x, double& y, double& z)
{
    PainterModel& m = e.model;
    PainterView& v = e.view;
    triangle = NOT_FOUND;
    if (!v.rotated) {
        x = viewXAt(v, sx);
        y = viewYAt(v, sy);
        if (x < m.xMin || x > m.xMax || y < m.yMin || y > m.yMax) return false;
        int32_t t = locateWithHeight(m, x, y, z);
        if (t == NOT_FOUND) return false;
        triangle = t;
        return true;
    }

    // a rotated view: the line of sight through the screen point, nearest the viewer first
    double B = v.bearing * VIEW_DEGREES, T = v.tilt * VIEW_DEGREES;
    // Screen offsets are turned back into plan offsets from the pivot. The tilt shortens the
    // vertical direction by its cosine, so that is divided out unless the cosine is too near zero.
    double a = (v.cx - v.px) + (sx - v.pixCx) / v.scaleX;
    double b = (v.cy - v.py) + (v.pixCy - sy) / v.scaleY;
    if (std::fabs(std::cos(T)) > 0.001) b /= std::cos(T);
    double mx = std::cos(B) * a - std::sin(B) * b + v.px, my = std::sin(B) * a + std::cos(B) * b + v.py;
    // H is how far in plan the line of sight can shift between the pivot's height and the highest
    // ground. At a tilt of 60 degrees with 10 units between them it is about 17.3, and two pixels
    // are added as a margin.
    double H = std::fabs(std::cos(T)) > 0.001 ? std::fabs((m.zMax - v.pz) * std::sin(T) / std::cos(T)) : m.zMax - v.pz;
    H += std::fabs(2 / v.scaleY);
    double hx = H * std::sin(B), hy = -H * std::cos(B);
    int n = sectionAlong(m, mx + hx, my + hy, mx - hx, my - hy);

    bool searching = true, firstAbove = false;
    int prevRow = 0;
    bool havePrev = false;
    for (int i = 0; i < n; ++i) {
        const SectionRecord& s = m.sections[size_t(i)];
        double xr, yr, depth;
        // Each section point is projected to its screen row. The first usable one shows on which
        // side of the clicked row the ground starts, and the first later point to reach or pass
        // that row is the hit.
        rotatePoint(v, s.x, s.y, s.z, xr, yr, depth);
        int row = screenY(v, yr);
        bool valid = triangleUsable(m, s.triangle);
        bool hit = false, duringSearch = false;
        if (!valid) {
            // The next usable point then sets the side afresh, so the interpolation below never
            // spans a stretch of unusable triangles.
            searching = true;  // an invalid stretch restarts the search
        } else if (searching) {
            if (row == sy)
                hit = duringSearch = true;
            else
                searching = false, firstAbove = row < sy;
        } else if (firstAbove ? row >= sy : row <= sy) {
            hit = true;
        }
        if (hit) {
            triangle = s.triangle;
            if (duringSearch || !havePrev || row == prevRow) {
                x = s.x, y = s.y, z = s.z;
            } else {
                const SectionRecord& p = m.sections[size_t(i - 1)];
                // w is the weight of the previous point. With rows 110 then 98 and a click on row
                // 100, w = -2 / -12 = 1/6, and 110/6 + 98 * 5/6 gives 100.
                double w = double(row - sy) / double(row - prevRow);
                x = w * p.x + (1 - w) * s.x;
                y = w * p.y + (1 - w) * s.y;
                z = w * p.z + (1 - w) * s.z;
            }
            m.currentTriangle = triangle;
            return true;
        }
        prevRow = row;
        havePrev = true;
    }
    return false;
}

int layerAt(PainterEngine& e, int sx, int sy)
{
    int32_t t;
    double x, y, z;
    if (!pickModelPoint(e, sx, sy, t, x, y, z)) {
        e.model.currentTriangle = 0;
        return -1;
    }
    e.model.currentTriangle = t;
    if (!triangleUsable(e.model, t)) return -1;
    return e.model.triangles[t].layer;
}

bool pickLayer(PainterEngine& e, int sx, int sy)
{
    int L = layerAt(e, sx, sy);
    if (L < 0) return false;
    selectLayer(e.palette, e.tools, L, 0);
    return true;
}

// Without parts only the current layer changes, which lets pickLayer and oops choose a layer
// without adding to the history. The number is cut to 0..255 so it can index the palette.
bool selectLayer(LayerPalette& p, PainterTools& tools, int L, unsigned parts)
{
    int before = p.currentLayer;
    p.currentLayer = L & 255;
    if (parts & SELECT_HISTORY) pushLayerHistory(tools, tools.selectedSlot, p.currentLayer);
    if (parts & SELECT_SLOT) tools.slotLayer[tools.selectedSlot] = p.currentLayer;
    return p.currentLayer != before;
}

// ---------------------------------------------------------------------------------------------
// Tools

void beginStroke(PainterEngine& e)
{
    PainterModel& m = e.model;
    // Triangles flagged in backPaint start out as visited, so the brush passes over them. The
    // resize then gives one mark per triangle, unmarked where backPaint is shorter.
    m.visited.assign(m.backPaint.begin(), m.backPaint.end());
    m.visited.resize(size_t(m.nTriangles), 0);
    e.tools.undoGroup = 0;
}

void brushSegment(PainterEngine& e, int sx0, int sy0, int sx1, int sy1)
{
    PainterModel& m = e.model;
    double x0, y0, x1, y1, z;
    if (e.view.rotated) {
        int32_t t;
        // Both ends must be picked before the walk below, since a pick in a rotated view writes
        // its own section into m.sections. If either end misses the model, the whole segment is
        // skipped.
        if (!pickModelPoint(e, sx0, sy0, t, x0, y0, z) || !pickModelPoint(e, sx1, sy1, t, x1, y1, z)) return;
    } else {
        x0 = viewXAt(e.view, sx0), y0 = viewYAt(e.view, sy0);
        x1 = viewXAt(e.view, sx1), y1 = viewYAt(e.view, sy1);
    }
    if (m.visited.size() < size_t(m.nTriangles)) beginStroke(e);
    int n = sectionAlong(m, x0, y0, x1, y1);
    for (int i = 0; i < n; ++i) {
        int32_t t = m.sections[size_t(i)].triangle;
        if (!triangleUsable(m, t) || m.visited[size_t(t)]) continue;
        // Marked even if setLayer then refuses, for example on a frozen layer, so each triangle is
        // tried once per stroke.
        m.visited[size_t(t)] = 1;
        setLayer(e, t);
    }
}

void paintRectangle(PainterEngine& e, int x0, int y0, int x1, int y1)
{
    PainterModel& m = e.model;
    PainterView& v = e.view;
    const double saved[4] = {v.xmin, v.xmax, v.ymin, v.ymax};
    double w = std::abs(x1 - x0) / v.scaleX, h = std::abs(y1 - y0) / v.scaleY;
    // The view's bounds are lent to the rectangle so that the clip codes tell which points lie in
    // it. With scale 2, pixels 100 to 200, pixCx 100 and cx 1000, the width is 50 and the bounds
    // run from 1000 to 1050.
    v.xmin = ((x0 + x1) / 2 - v.pixCx) / v.scaleX + v.cx - w / 2;
    v.xmax = v.xmin + w;
    v.ymin = (v.pixCy - (y0 + y1) / 2) / v.scaleY + v.cy - h / 2;
    v.ymax = v.ymin + h;
    computeClipCodes(v, m);
    size_t nt = std::min(size_t(m.nTriangles), m.backPaint.size());
    deferTriangleFills(e);
    for (size_t t = 0; t < nt; ++t) {
        const TriangleRecord& r = m.triangles[t];
        if (m.backPaint[t] || !triangleUsable(m, int32_t(t))) continue;
        // One corner inside is enough. A rectangle lying wholly within a large triangle finds no
        // corner, which is why plotLeftUp brushes the diagonal first.
        if (m.clipCodes[size_t(r.vertex[0])] == 0 || m.clipCodes[size_t(r.vertex[1])] == 0 ||
            m.clipCodes[size_t(r.vertex[2])] == 0)
            setLayer(e, int32_t(t));
    }
    fillDeferredTriangles(e);  // with the clip codes the changes were made under
    v.xmin = saved[0], v.xmax = saved[1], v.ymin = saved[2], v.ymax = saved[3];
    // The codes must be computed again after the bounds are restored, or they would still describe
    // the rectangle.
    computeClipCodes(v, m);
}

// Spreads from the clicked triangle across shared edges and returns how many triangles changed. It
// does not compare layers: it crosses into any layer that is not frozen and stops at unfilled or
// unusable triangles and at the barrier edges below.
int floodAt(PainterEngine& e, int sx, int sy)
{
    PainterModel& m = e.model;
    const LayerPalette& p = e.palette;
    const DisplayOptions& o = e.view.options;
    e.tools.undoGroup = 0;
    int32_t seed;
    double x, y, z;
    if (!pickModelPoint(e, sx, sy, seed, x, y, z)) return 0;
    if (!triangleUsable(m, seed) || m.backPoly.size() < size_t(m.nTriangles)) return 0;
    if (m.backPoly[size_t(seed)] || p.frozen[m.triangles[seed].layer]) return 0;

    // triangles not drawn filled are barriers
    m.visited.assign(m.backPoly.begin(), m.backPoly.begin() + m.nTriangles);
    int changed = 0;
    m.visited[size_t(seed)] = 1;
    deferTriangleFills(e);
    // A seed already on the current layer is not counted, but the flood still spreads from it.
    if (setLayer(e, seed)) ++changed;

    // depth first with an explicit stack, kept in the tools so a fill allocates nothing new
    std::vector<FloodFrame>& stack = e.tools.floodStack;
    stack.clear();
    stack.push_back({seed, 0});
    while (!stack.empty()) {
        FloodFrame& f = stack.back();
        if (f.nextEdge > 2) {
            stack.pop_back();
            continue;
        }
        // The edge counter moves on before a neighbour is pushed, because push_back may move the
        // frames and leave f invalid.
        int k = f.nextEdge++;
        const TriangleRecord& r = m.triangles[f.triangle];
        if (k == 0)  // the walk is a chain of loads from the file: ask for the neighbours early
            for (int j = 0; j < 3; ++j)
                if (hasNeighbour(r, j, m.nTriangles)) __builtin_prefetch(&m.triangles[r.neighbour[j]]);
        if (!hasNeighbour(r, k, m.nTriangles)) continue;
        int32_t n = r.neighbour[k];
        if (m.visited[size_t(n)]) continue;
        uint8_t flags = r.edgeFlags[k];
        // A breakline edge stops the flood only if it is also drawn, while a crossing edge does so
        // by itself; both count only while breaklines are shown. The test comes before the visited
        // mark, so a triangle behind a barrier can still be reached through another edge.
        bool breaklineBarrier = ((flags & EDGE_BREAKLINE) && (flags & EDGE_DRAWN)) || (flags & EDGE_CROSSING);
        if (o.breaklines && breaklineBarrier) continue;
        if (o.catchment && (flags & EDGE_RIDGE)) continue;
        m.visited[size_t(n)] = 1;
        if (!triangleUsable(m, n) || p.frozen[m.triangles[n].layer]) continue;
        if (setLayer(e, n)) ++changed;
        stack.push_back({n, 0});
    }
    fillDeferredTriangles(e);
    return changed;
}

void freezeAt(PainterEngine& e, int sx, int sy)
{
    int L = layerAt(e, sx, sy);
    // Only a real change enters the history, so oops never spends a step on a layer that was
    // already frozen.
    if (L >= 0 && !e.palette.frozen[L]) {
        pushLayerHistory(e.tools, HISTORY_FREEZE, L);
        e.palette.frozen[L] = true;
    }
    requestRedraw(e.view);
}

void hideAt(PainterEngine& e, int sx, int sy)
{
    int L = layerAt(e, sx, sy);
    // Hiding also freezes, so the tools cannot change triangles that are out of sight. A layer
    // frozen but still shown passes this test.
    if (L >= 0 && (!e.palette.frozen[L] || !e.palette.hidden[L])) {
        pushLayerHistory(e.tools, HISTORY_HIDE, L);
        e.palette.frozen[L] = e.palette.hidden[L] = true;
    }
    requestRedraw(e.view);
}

// ---------------------------------------------------------------------------------------------
// Layer history

void pushLayerHistory(PainterTools& tools, int kind, int layer)
{
    auto& h = tools.layerHistory;
    // Repeating the newest slot choice adds nothing, while freezes and hides are stored every
    // time.
    if (kind < HISTORY_FREEZE && !h.empty() && h.back().kind == kind && h.back().layer == layer) return;
    h.push_back({kind, layer});
}

// Steps back one entry and returns 1 if a layer was thawed or shown again, otherwise 0. With 3
// then 5 chosen in the selected slot and 5 current, the newest entry only repeats the present
// state, so it is dropped and layer 3 is selected.
int oops(PainterTools& tools, LayerPalette& p)
{
    auto& h = tools.layerHistory;
    if (h.empty()) return 0;
    LayerHistoryEntry e = h.back();
    h.pop_back();
    bool undoesNothing = (e.kind == tools.selectedSlot || e.kind == HISTORY_FREEZE || e.kind == HISTORY_HIDE) &&
                         e.layer == p.currentLayer;
    if (!h.empty() && undoesNothing) {
        e = h.back();
        h.pop_back();
    }
    int L = e.layer & 255;
    if (e.kind == HISTORY_FREEZE) {
        p.frozen[L] = false;
        return 1;
    }
    if (e.kind == HISTORY_HIDE) {
        p.frozen[L] = p.hidden[L] = false;
        return 1;
    }
    bool slot = e.kind >= 0 && e.kind < SLOT_COUNT;
    if (slot) tools.selectedSlot = e.kind;
    selectLayer(p, tools, L, slot ? unsigned(SELECT_SLOT) : 0u);
    return 0;
}

// Removes freezes and hides from the newest end only; those older than a slot choice stay.
void dropFreezeHideHistory(PainterTools& tools)
{
    auto& h = tools.layerHistory;
    while (!h.empty() && (h.back().kind == HISTORY_FREEZE || h.back().kind == HISTORY_HIDE)) h.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Mouse behaviour in the main plan

namespace {
const Pen rubberBandPen = solidPen(rgb(0, 127, 127), 2);
constexpr int BAND_MIN = 8;

void drawBand(PainterEngine& e, int x, int y)
{
    Surface& s = e.plan;
    DrawMode keep = s.mode;
    // Drawing the same band twice in Xor mode restores the pixels, so eraseBand simply repeats the
    // last one. The press point and bandX, bandY must therefore stay unchanged while it is shown.
    s.mode = DrawMode::Xor;
    drawRectangle(s, std::min(e.tools.pressX, x), std::min(e.tools.pressY, y), std::max(e.tools.pressX, x),
                  std::max(e.tools.pressY, y), Brush{}, rubberBandPen);
    s.mode = keep;
}

void eraseBand(PainterEngine& e)
{
    if (!e.tools.bandShown) return;
    drawBand(e, e.tools.bandX, e.tools.bandY);
    e.tools.bandShown = false;
}
}

ActionResult plotLeftDown(PainterEngine& e, int sx, int sy)
{
    PainterTools& t = e.tools;
    ActionResult r;
    switch (t.toolMode) {
    case TOOL_PICK: {
        int before = e.palette.currentLayer;
        size_t entries = t.layerHistory.size();
        // The old layer is stored before the new one, so that oops can drop the picked layer as
        // the present state and return to this one.
        pushLayerHistory(t, t.selectedSlot, e.palette.currentLayer);
        int L = layerAt(e, sx, sy);
        if (L >= 0) selectLayer(e.palette, t, L, SELECT_HISTORY | SELECT_SLOT);
        // a pick of the layer already current that the history already holds changes nothing
        r.layerChanged = e.palette.currentLayer != before || t.layerHistory.size() > entries + 1;
        break;
    }
    case TOOL_PAINT:
        t.dragging = true;
        t.pressX = sx, t.pressY = sy;
        t.bandShown = false;
        e.view.busy = true;
        beginIncrementalDraw(e);
        r.capture = true;
        break;
    case TOOL_BRUSH:
        t.dragging = true;
        t.prevX = sx, t.prevY = sy;
        e.view.busy = true;
        beginIncrementalDraw(e);
        beginStroke(e);
        // A segment of no length paints the triangle under the press, so a click without a drag
        // has an effect.
        brushSegment(e, sx, sy, sx, sy);
        showIncrementalDraw(e);
        r.capture = true;
        break;
    case TOOL_FLOOD:
        e.view.busy = true;
        beginIncrementalDraw(e);
        // The whole flood runs within the press. dragging is not set and no capture is asked for,
        // so the release that follows does nothing.
        beginStroke(e);
        floodAt(e, sx, sy);
        showIncrementalDraw(e);
        endIncrementalDraw(e);
        e.view.busy = false;
        e.view.repaintPending = true;
        requestRedraw(e.view);
        r.layerChanged = true;
        break;
    case TOOL_FREEZE:
        freezeAt(e, sx, sy);
        r.layerChanged = r.visibilityChanged = r.redraw = true;
        break;
    case TOOL_HIDE:
        hideAt(e, sx, sy);
        r.layerChanged = r.visibilityChanged = r.redraw = true;
        break;
    default: break;
    }
    return r;
}

ActionResult plotMouseMove(PainterEngine& e, int sx, int sy, bool leftHeld)
{
    PainterTools& t = e.tools;
    if (!leftHeld || !t.dragging) return {};
    if (t.toolMode == TOOL_BRUSH) {
        // Starting from the previous position covers the triangles between two mouse events,
        // however far apart they are.
        brushSegment(e, t.prevX, t.prevY, sx, sy);
        t.prevX = sx, t.prevY = sy;
        showIncrementalDraw(e);
    } else if (t.toolMode == TOOL_PAINT) {
        eraseBand(e);
        if (std::abs(sx - t.pressX) >= BAND_MIN && std::abs(sy - t.pressY) >= BAND_MIN) {
            drawBand(e, sx, sy);
            t.bandShown = true;
            t.bandX = sx, t.bandY = sy;
        }
        showIncrementalDraw(e);
    }
    return {};
}

ActionResult plotLeftUp(PainterEngine& e, int sx, int sy)
{
    PainterTools& t = e.tools;
    if (!t.dragging) return {};
    t.dragging = false;
    if (t.toolMode == TOOL_BRUSH) {
        brushSegment(e, t.prevX, t.prevY, sx, sy);
    } else if (t.toolMode == TOOL_PAINT) {
        // The band has to go before any triangle is filled, since a second Xor over changed pixels
        // would not restore them.
        eraseBand(e);
        t.undoGroup = 0;
        beginStroke(e);
        // The diagonal and the rectangle share one undo step because the group is not zeroed
        // between them. Triangles changed here are already on the layer when the rectangle reaches
        // them, so they get no second entry.
        brushSegment(e, t.pressX, t.pressY, sx, sy);
        paintRectangle(e, t.pressX, t.pressY, sx, sy);
    }
    showIncrementalDraw(e);
    endIncrementalDraw(e);
    e.view.busy = false;
    requestRedraw(e.view);
    ActionResult r;
    r.layerChanged = r.release = true;
    return r;
}

ActionResult plotCharacter(PainterEngine& e, char32_t c)
{
    PainterView& v = e.view;
    PainterModel& m = e.model;
    DisplayOptions& o = v.options;
    LayerPalette& pal = e.palette;
    int L = pal.currentLayer & 255;
    ActionResult r;
    // the option keys: refreshed at once or only when idle, some with the layer panels
    auto option = [&r](bool whenIdle, bool panels) {
        r.refresh = true;
        r.refreshWhenIdle = whenIdle;
        r.layerChanged = panels;
    };
    switch (c) {
    case '*': case 'O': case 'o': zoomOut(v, m); break;
    case '/': case 'I': case 'i': zoomIn(v, m); break;
    case '-': popView(v, m); break;
    // The keys that thaw, freeze and hide set the flags directly and add nothing to the layer
    // history, so oops does not take them back.
    case '+': pal.frozen[L] = false; option(false, true); break;
    case 'A': case 'a': o.allPoints = !o.allPoints; option(true, true); break;
    case 'B': case 'b': o.blobs = !o.blobs; option(true, false); break;
    case 'C': case 'c': o.triangleNumbers = !o.triangleNumbers; option(true, true); break;
    case 'E': case 'e': pal.frozen[L] = true; option(true, true); break;
    case 'F': case 'f': zoomExtents(v, m); break;
    case 'G': case 'g': {
        // All three options follow the new catchment state, whatever ridges and streams were set
        // to before.
        bool on = !o.catchment;
        o.catchment = o.ridges = o.streams = on;
        option(false, false);
        break;
    }
    case 'H': case 'h': pal.hidden[L] = pal.frozen[L] = true; option(true, true); break;
    case 'J': case 'j': o.breaklines = !o.breaklines; option(true, true); break;
    case 'K': o.flowDirection = !o.flowDirection; option(true, false); break;
    case 'L': case 'l':
        o.layerNumbers = !o.layerNumbers;
        o.triangleNumbers = false;
        option(true, false);
        break;
    case 'T': case 't': o.triangleEdges = !o.triangleEdges; option(true, true); break;
    default: break;
    }
    return r;
}
