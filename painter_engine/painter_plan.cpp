// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: bitmap and paint, the plan passes, the axis tripod, incremental drawing,
// the overview.
#include "painter_engine/painter_plan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "painter_engine/drainage.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool outside(const std::vector<uint8_t>& codes, const TriangleRecord& r)
{
    return (codes[size_t(r.vertex[0])] & codes[size_t(r.vertex[1])] & codes[size_t(r.vertex[2])]) != 0;
}

// An edge is drawn by the later of its two triangles (a missing neighbour was drawn earlier).
bool neighbourDrawnEarlier(const PainterModel& m, const TriangleRecord& r, int k, int32_t order)
{
    if (!hasNeighbour(r, k, m.nTriangles)) return true;
    return m.plotOrder[size_t(r.neighbour[k])] < order;
}

// Under a hidden layer an edge shows only against a visible neighbour.
bool edgeShows(const PainterModel& m, const LayerPalette& p, const TriangleRecord& r, int k)
{
    if (!p.hidden[r.layer]) return true;
    return hasNeighbour(r, k, m.nTriangles) && !p.hidden[m.triangles[r.neighbour[k]].layer];
}

bool edgeWanted(uint8_t flags, bool triangleEdges) { return (flags & 4) && (triangleEdges || (flags & 32)); }

// A clipped line between two points of the main plan.
void drawViewLine(PainterEngine& e, Surface& s, int32_t p0, int32_t p1, const Pen& pen)
{
    const PainterModel& m = e.model;
    uint8_t a = m.clipCodes[size_t(p0)], b = m.clipCodes[size_t(p1)];
    if (a & b) return;
    if ((a | b) == 0 && e.planScreen.size() == m.viewPoints.size()) {
        const IPoint &s0 = e.planScreen[size_t(p0)], &s1 = e.planScreen[size_t(p1)];
        // a line ends before its end point: one from a pixel to itself covers nothing, one to a
        // neighbouring pixel only its first pixel
        int dx = s1.x - s0.x, dy = s1.y - s0.y;
        if (dx == 0 && dy == 0) return;
        if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && pen.width == 1 && s.mode == DrawMode::Copy) {
            if (s0.x >= 0 && s0.y >= 0 && s0.x < s.width && s0.y < s.height)
                s.pixels[size_t(s0.y) * size_t(s.width) + size_t(s0.x)] = pen.colour;
            return;
        }
        drawLine(s, s0.x, s0.y, s1.x, s1.y, pen);
        return;
    }
    double x0 = m.viewPoints[size_t(p0)].x, y0 = m.viewPoints[size_t(p0)].y;
    double x1 = m.viewPoints[size_t(p1)].x, y1 = m.viewPoints[size_t(p1)].y;
    if (!clipLine(e.view, x0, y0, x1, y1, a, b)) return;
    drawLine(s, screenX(e.view, x0), screenY(e.view, y0), screenX(e.view, x1), screenY(e.view, y1), pen);
}

IPoint screenOf(const PainterView& v, const PointRecord& p) { return {screenX(v, p.x), screenY(v, p.y)}; }

void fillScreenTriangle(PainterEngine& e, Surface& s, const TriangleRecord& r, IPoint (&pts)[3]);

void fillOne(PainterEngine& e, Surface& s, int32_t t)
{
    const PainterModel& m = e.model;
    const TriangleRecord& r = m.triangles[t];
    if (!triangleUsable(m, t) || e.palette.hidden[r.layer] || outside(m.clipCodes, r)) return;
    IPoint pts[3];
    for (int i = 0; i < 3; ++i)
        pts[i] = e.planScreen.size() == m.viewPoints.size() ? e.planScreen[size_t(r.vertex[i])]
                                                            : screenOf(e.view, m.viewPoints[size_t(r.vertex[i])]);
    fillScreenTriangle(e, s, r, pts);
}

void fillScreenTriangle(PainterEngine& e, Surface& s, const TriangleRecord& r, IPoint (&pts)[3])
{
    // a triangle of no area on the screen covers no pixel centre
    long long twice = (long long)(pts[1].x - pts[0].x) * (pts[2].y - pts[0].y) -
                      (long long)(pts[1].y - pts[0].y) * (pts[2].x - pts[0].x);
    if (twice == 0) return;
    fillPolygon(s, pts, 3, layerFillBrush(e.palette, r.layer), nullPen);
}

// A point's mark: the strokes sy-1..sy+1 and sx-1..sx+1, written directly when they lie inside.
void markPoint(Surface& s, const IPoint& p, const Pen& pen)
{
    if (s.mode != DrawMode::Copy || p.x < 1 || p.y < 1 || p.x + 1 >= s.width || p.y + 1 >= s.height) {
        drawLine(s, p.x, p.y - 1, p.x, p.y + 2, pen);
        drawLine(s, p.x - 1, p.y, p.x + 2, p.y, pen);
        return;
    }
    Colour* row = s.pixels.data() + size_t(p.y) * size_t(s.width);
    row[p.x - 1] = row[p.x] = row[p.x + 1] = pen.colour;
    row[p.x - s.width] = row[p.x + s.width] = pen.colour;
}

// The edge pen of every flag combination, looked up in the hot loop.
struct EdgePenTable {
    Pen pens[256];
    EdgePenTable()
    {
        for (int f = 0; f < 256; ++f) pens[f] = edgePen(uint8_t(f));
    }
    const Pen& operator[](uint8_t f) const { return pens[f]; }
};
const EdgePenTable edgePens;

// Label and feature edges of one drawn triangle.
void drawLabelAndEdges(PainterEngine& e, Surface& s, int32_t t)
{
    const PainterModel& m = e.model;
    const DisplayOptions& o = e.view.options;
    const TriangleRecord& r = m.triangles[t];
    if ((o.triangleNumbers || o.layerNumbers) && triangleUsable(m, t)) {
        const PointRecord &A = m.viewPoints[size_t(r.vertex[0])], &B = m.viewPoints[size_t(r.vertex[1])],
                          &C = m.viewPoints[size_t(r.vertex[2])];
        double gx = (A.x + B.x + C.x) / 3, gy = (A.y + B.y + C.y) / 3;
        if (clipCode(e.view, gx, gy) == 0) {
            char text[32];
            snprintf(text, sizeof text, "%ld", o.layerNumbers ? long(r.layer) : long(t));
            IPoint ext = textExtent(text, LABEL_PIXEL_HEIGHT);
            drawText(s, screenX(e.view, gx) - ext.x / 2, screenY(e.view, gy) - ext.y / 2, text, LABEL_PIXEL_HEIGHT,
                     rgb(0, 0, 0));
        }
    }
    int32_t order = m.plotOrder[size_t(t)];
    for (int k = 0; k < 3; ++k) {
        uint8_t f = r.edgeFlags[k];
        if (!edgeWanted(f, o.triangleEdges) || !neighbourDrawnEarlier(m, r, k, order) ||
            !edgeShows(m, e.palette, r, k))
            continue;
        drawViewLine(e, s, r.vertex[(k + 1) % 3], r.vertex[(k + 2) % 3], edgePens[f]);
    }
}

void drawBlobs(PainterEngine& e, Surface& s, int32_t t)
{
    const PainterModel& m = e.model;
    const TriangleRecord& r = m.triangles[t];
    int32_t order = m.plotOrder[size_t(t)];
    const Brush blue = solidBrush(BLOB_COLOUR);
    for (int k = 0; k < 3; ++k) {
        uint8_t f = r.edgeFlags[k];
        if (!(f & 2) || !(f & 4) || !neighbourDrawnEarlier(m, r, k, order)) continue;
        const PointRecord &P = m.viewPoints[size_t(r.vertex[(k + 1) % 3])], &Q = m.viewPoints[size_t(r.vertex[(k + 2) % 3])];
        double mx = (P.x + Q.x) / 2, my = (P.y + Q.y) / 2;
        if (clipCode(e.view, mx, my) != 0) continue;
        int sx = screenX(e.view, mx), sy = screenY(e.view, my);
        drawEllipse(s, sx - 5, sy - 5, sx + 6, sy + 6, blue, nullPen);
    }
}

bool bitmapMatchesView(const PainterEngine& e)
{
    return e.plan.width > 0 && e.plan.width == e.view.width && e.plan.height == e.view.height;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bitmap and paint

bool createPlanBitmap(PainterEngine& e)
{
    int32_t before = e.model.nTriangles;
    cutTriangleTail(e.model);
    if (e.model.nTriangles != before) {
        e.view.geometryDirty = true;  // the drawing list may hold triangles of the cut tail
        refreshGeometry(e.view, e.model);
    }
    if (e.view.width <= 0 || e.view.height <= 0 || !resizeSurface(e.plan, e.view.width, e.view.height)) {
        showError("CreateCompatibleBitmap() for fullPlanBitmap failed.(3)");
        return false;
    }
    e.view.repaintPending = true;
    return true;
}

bool paintPlanWindow(PainterEngine& e)
{
    if (e.view.width <= 0 || e.view.height <= 0) return true;  // a minimised window: nothing to show
    if (!bitmapMatchesView(e) && !createPlanBitmap(e)) {
        traceLog("bitmap failed in paint full (1)\n");
        showError("bitmap failed (2)");
        return false;
    }
    if (e.view.repaintPending && e.view.width >= 5 && e.view.height >= 5) drawPlan(e);
    return true;
}

Pen edgePen(uint8_t f)
{
    if (f & 32) return solidPen(EDGE_FLAG32_COLOUR);
    if (f & 2) return solidPen(EDGE_FLAG2_COLOUR);
    if (f & (8 | 16)) return solidPen(EDGE_FLAG8_16_COLOUR);
    if (f & 1) return solidPen(EDGE_FLAG1_COLOUR);
    return solidPen(EDGE_OTHER_COLOUR);
}

// ---------------------------------------------------------------------------------------------
// The plan passes

bool drawPlan(PainterEngine& e)
{
    auto start = std::chrono::steady_clock::now();
    PainterModel& m = e.model;
    PainterView& v = e.view;
    const DisplayOptions& o = v.options;
    Surface& s = e.plan;
    if (!bitmapMatchesView(e)) return false;
    realisePalette(e.palette);

    // 1: background
    fillSurface(s, layerColourRef(e.palette, BACKGROUND_INDEX));

    e.planScreen.resize(m.viewPoints.size());
    for (size_t i = 3; i < m.viewPoints.size(); ++i) e.planScreen[i] = screenOf(v, m.viewPoints[i]);

    // 2: triangles farthest first
    for (int32_t i = 0; i < m.drawCount; ++i) {
        int32_t t = m.drawList[size_t(i)].triangle;
        const TriangleRecord& r = m.triangles[t];
        if (outside(m.clipCodes, r)) continue;
        if (o.shading && !e.palette.hidden[r.layer]) {
            // listed triangles are usable: their points are in range and screen positions known
            IPoint pts[3] = {e.planScreen[size_t(r.vertex[0])], e.planScreen[size_t(r.vertex[1])],
                             e.planScreen[size_t(r.vertex[2])]};
            fillScreenTriangle(e, s, r, pts);
        }
        drawLabelAndEdges(e, s, t);
        if (o.blobs) drawBlobs(e, s, t);
        if (o.catchment) drawDrainageEdges(e, s, t);
        if (o.flowDirection) drawFlowArrow(e, s, t);
    }

    // 3: breaklines
    if (o.breaklines) {
        const Pen red = solidPen(BREAKLINE_COLOUR);
        for (int32_t i = 0; i < m.nBreaklines; ++i) {
            const BreaklineRecord& b = m.breaklines[i];
            if (b.from < 3 || b.from >= m.nPoints || b.to < 3 || b.to >= m.nPoints) continue;
            drawViewLine(e, s, b.from, b.to, red);
        }
    }

    // 4: points
    if (o.allPoints) {
        const Pen black = solidPen(rgb(0, 0, 0));
        for (size_t i = 3; i < m.viewPoints.size(); ++i) {
            if (m.clipCodes[i]) continue;
            markPoint(s, e.planScreen[i], black);
        }
    }

    // 5: axis tripod
    if (o.axis && s.width >= 101 && s.height >= 101) drawAxisTripod(s, v.bearing, v.tilt);

    releaseLayerBrushes(e.palette);
    v.repaintPending = false;
    v.drawSeconds = secondsSince(start);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Axis tripod

namespace {
// The arrow in its own frame, length coordinate first.
constexpr int arrowFrame[14][3] = {{0, 0, 0},   {100, 0, 0}, {70, 4, 0},  {70, 0, 4},  {100, 0, 0},
                                   {70, -4, 0}, {70, 0, -4}, {100, 0, 0}, {70, -4, 0}, {70, 0, 4},
                                   {100, 0, 0}, {70, 0, -4}, {70, 4, 0},  {100, 0, 0}};

void drawLetter(Surface& s, char letter, int tipX, int tipY, const Pen& pen)
{
    int lx = tipX, ly = tipY;
    constexpr int M = 15;
    if (tipX > 160)
        lx -= M, ly -= M;
    else if (tipX < 40)
        ly -= M;
    else if (tipY < 40)
        ly += M, lx += M;
    else if (tipY < 161)
        ly += tipY < 100 ? -M : M, lx += tipX < 100 ? -M : M;
    else
        lx += M;
    const int top = ly - 10, right = lx + 10, cxm = lx + 5, cym = ly - 5;
    switch (letter) {
    case 'X':
        drawLine(s, lx, ly, right, top, pen);
        drawLine(s, lx, top, right, ly, pen);
        break;
    case 'Y':
        drawLine(s, lx, top, cxm, cym, pen);
        drawLine(s, right, top, cxm, cym, pen);
        drawLine(s, cxm, cym, cxm, ly, pen);
        break;
    default:
        drawLine(s, lx, top, right, top, pen);
        drawLine(s, right, top, lx, ly, pen);
        drawLine(s, lx, ly, right, ly, pen);
        break;
    }
}
}

void drawAxisTripod(Surface& s, double bearingDegrees, double tiltDegrees)
{
    const double B = bearingDegrees * VIEW_DEGREES, T = tiltDegrees * VIEW_DEGREES;
    const double sB = std::sin(B), cB = std::cos(B), sT = std::sin(T), cT = std::cos(T);
    const Pen shadow = solidPen(rgb(0, 0, 0), 7);
    drawLine(s, 100, 100, int(100 + 70 * cB), int(100 + 70 * sB * cT), shadow);
    drawLine(s, 100, 100, int(100 + 70 * sB), int(100 - 70 * cB * cT), shadow);
    drawLine(s, 100, 100, 100, int(100 - 70 * sT), shadow);

    auto drawArrow = [&](char axis) {
        Colour c = axis == 'X' ? rgb(255, 0, 0) : axis == 'Y' ? rgb(0, 255, 0) : rgb(0, 127, 255);
        Pen pen = solidPen(c, 3);
        IPoint pts[14];
        for (int i = 0; i < 14; ++i) {
            double a = arrowFrame[i][0], b = arrowFrame[i][1], cc = arrowFrame[i][2];
            double x = a, y = b, z = cc;  // x arrow
            if (axis == 'Z') x = b, y = cc, z = a;
            if (axis == 'Y') x = cc, y = a, z = b;
            pts[i] = {100 + int(std::floor(y * sB + x * cB)), 100 - int(std::floor((y * cB - x * sB) * cT + z * sT))};
        }
        drawPolyline(s, pts, 14, pen);
        drawLetter(s, axis, pts[1].x, pts[1].y, solidPen(c, 1));
    };
    const double p = -sB, q = cB, r = sT;
    const char* order;
    if (p >= q)
        order = p < r ? "YZX" : r < q ? "ZXY" : "ZYX";
    else
        order = q >= r ? (r < p ? "YXZ" : "XYZ") : "XZY";
    for (int i = 0; i < 3; ++i) drawArrow(order[i]);
}

// ---------------------------------------------------------------------------------------------
// Incremental drawing

void beginIncrementalDraw(PainterEngine& e)
{
    e.incrementalOpen = true;
    realisePalette(e.palette);
}

void fillTriangleNow(PainterEngine& e, int32_t t)
{
    const PainterModel& m = e.model;
    if (!bitmapMatchesView(e) || t < 0 || t >= m.nTriangles) return;
    if (size_t(t) >= m.plotOrder.size() || m.plotOrder[size_t(t)] == 0) return;  // not in the drawing
    if (!m.clipCodes.empty() && !outside(m.clipCodes, m.triangles[t]) && e.view.options.shading) {
        e.planScreen.clear();  // the view may have moved since the last drawing
        fillOne(e, e.plan, t);
    }
}

void showIncrementalDraw(PainterEngine& e)
{
    if (e.onShowBitmap) e.onShowBitmap(e);
}

void endIncrementalDraw(PainterEngine& e)
{
    releaseLayerBrushes(e.palette);
    e.incrementalOpen = false;
}

// ---------------------------------------------------------------------------------------------
// Overview

namespace {
const PointRecord& overviewPoint(const PainterEngine& e, int32_t i)
{
    return e.view.options.overviewFollowsRotation ? e.model.viewPoints[size_t(i)] : e.model.points[i];
}
IPoint overviewScreen(const PainterView& v, double x, double y)
{
    return {pixelOf((x - v.ox) * v.oScaleX + v.oCx + 0.5), pixelOf((v.oy - y) * v.oScaleY + v.oCy + 0.5)};
}
uint8_t overviewCode(const PainterView& v, double x, double y)
{
    return uint8_t((x < v.oxmin ? PLAN_CLIP_LEFT : 0) | (x > v.oxmax ? PLAN_CLIP_RIGHT : 0) |
                   (y < v.oymin ? PLAN_CLIP_BELOW : 0) | (y > v.oymax ? PLAN_CLIP_ABOVE : 0));
}

void overviewLine(PainterEngine& e, int32_t p0, int32_t p1, const Pen& pen)
{
    const PainterModel& m = e.model;
    uint8_t a = m.planClipCodes[size_t(p0)], b = m.planClipCodes[size_t(p1)];
    if (a & b) return;
    const PointRecord &P = overviewPoint(e, p0), &Q = overviewPoint(e, p1);
    // clip against the overview bounds with the same routine, on a view holding those bounds
    PainterView bounds;
    bounds.xmin = e.view.oxmin, bounds.xmax = e.view.oxmax, bounds.ymin = e.view.oymin, bounds.ymax = e.view.oymax;
    double x0 = P.x, y0 = P.y, x1 = Q.x, y1 = Q.y;
    if (!clipLine(bounds, x0, y0, x1, y1, a, b)) return;
    IPoint s0 = overviewScreen(e.view, x0, y0), s1 = overviewScreen(e.view, x1, y1);
    drawLine(e.overview, s0.x, s0.y, s1.x, s1.y, pen);
}
}

void computeOverviewClipCodes(PainterEngine& e)
{
    PainterModel& m = e.model;
    size_t np = std::min(m.planClipCodes.size(), m.viewPoints.size());
    for (size_t i = 3; i < np; ++i) {
        const PointRecord& p = overviewPoint(e, int32_t(i));
        m.planClipCodes[i] = overviewCode(e.view, p.x, p.y);
    }
}

void drawOverview(PainterEngine& e)
{
    auto start = std::chrono::steady_clock::now();
    PainterModel& m = e.model;
    PainterView& v = e.view;
    const DisplayOptions& o = v.options;
    Surface& s = e.overview;
    if (s.width < 4) {
        if (s.width <= 0) traceLog("bit map failed \n");
        return;
    }
    realisePalette(e.palette);
    computeOverviewClipCodes(e);
    fillSurface(s, layerColourRef(e.palette, BACKGROUND_INDEX));
    if (o.overviewShading) {
        for (int32_t i = 0; i < m.drawCount; ++i) {
            int32_t t = m.drawList[size_t(i)].triangle;
            const TriangleRecord& r = m.triangles[t];
            if (!triangleUsable(m, t) || e.palette.hidden[r.layer] || outside(m.planClipCodes, r)) continue;
            IPoint pts[3];
            for (int k = 0; k < 3; ++k) {
                const PointRecord& p = overviewPoint(e, r.vertex[k]);
                pts[k] = overviewScreen(v, p.x, p.y);
            }
            // a frozen layer shows solid in the system colour 3
            Brush b = e.palette.frozen[r.layer] ? solidLayerBrush(e.palette, 3) : solidLayerBrush(e.palette, r.layer);
            fillPolygon(s, pts, 3, b, nullPen);
        }
    }
    if (o.overviewBreaklines) {
        const Pen red = solidPen(BREAKLINE_COLOUR);
        for (int32_t i = 0; i < m.nBreaklines; ++i) {
            const BreaklineRecord& b = m.breaklines[i];
            if (b.from < 3 || b.from >= m.nPoints || b.to < 3 || b.to >= m.nPoints) continue;
            overviewLine(e, b.from, b.to, red);
        }
    }
    // edges by index: each drawn by the higher-indexed of its two triangles
    for (int32_t t = 0; t < m.nTriangles; ++t) {
        if (!triangleUsable(m, t)) continue;
        const TriangleRecord& r = m.triangles[t];
        if (outside(m.planClipCodes, r)) continue;
        for (int k = 0; k < 3; ++k) {
            uint8_t f = r.edgeFlags[k];
            if (!edgeWanted(f, o.overviewEdges) || !edgeShows(m, e.palette, r, k)) continue;
            if (hasNeighbour(r, k, m.nTriangles) && triangleUsable(m, r.neighbour[k]) && r.neighbour[k] > t) continue;
            overviewLine(e, r.vertex[(k + 1) % 3], r.vertex[(k + 2) % 3], edgePen(f));
        }
    }
    releaseLayerBrushes(e.palette);
    v.overviewRedrawWanted = false;
    v.overviewSeconds = secondsSince(start);
}

bool paintOverview(PainterEngine& e, Surface& window, std::string& title)
{
    const PainterView& v = e.view;
    if (e.overview.width <= 0 || e.overview.height <= 0) {
        traceLog("bitmap failed in paint map (5)\n");
        showError("help bitmap not set");
        return false;
    }
    if (window.width != e.overview.width || window.height != e.overview.height)
        resizeSurface(window, e.overview.width, e.overview.height);
    window.pixels = e.overview.pixels;
    const Pen blue = solidPen(OVERVIEW_FRAME_COLOUR, 2);
    auto clampX = [&](int x) { return std::clamp(x, 2, std::max(2, window.width - 4)); };
    auto clampY = [&](int y) { return std::clamp(y, 2, std::max(2, window.height - 4)); };
    if (v.options.overviewFollowsRotation) {
        IPoint a = overviewScreen(v, v.xmin, v.ymax), b = overviewScreen(v, v.xmax, v.ymin);
        drawRectangle(window, clampX(a.x), clampY(a.y), clampX(b.x), clampY(b.y), Brush{}, blue);
    } else {
        // the main window's corners turned back into model coordinates, at pivot height
        double B = v.rotated ? v.bearing * VIEW_DEGREES : 0, T = v.rotated ? v.tilt * VIEW_DEGREES : 0;
        const double cx[4] = {v.xmin, v.xmax, v.xmax, v.xmin}, cy[4] = {v.ymax, v.ymax, v.ymin, v.ymin};
        IPoint pts[5];
        for (int i = 0; i < 4; ++i) {
            double a = cx[i] - v.px, d = cy[i] - v.py;
            if (std::fabs(std::cos(T)) > 0.001) d /= std::cos(T);
            double x = std::cos(B) * a - std::sin(B) * d + v.px, y = std::sin(B) * a + std::cos(B) * d + v.py;
            pts[i] = overviewScreen(v, x, y);
        }
        pts[4] = pts[0];
        drawPolyline(window, pts, 5, blue);
    }
    char text[300];
    snprintf(text, sizeof text, "%s Plan %.3f", painterString(STR_PRODUCT).c_str(), v.drawSeconds + v.overviewSeconds);
    title = text;
    return true;
}

void overviewClick(PainterEngine& e, int sx, int sy)
{
    PainterView& v = e.view;
    double x = (sx - v.oCx) / v.oScaleX + v.ox, y = (v.oy - (sy - v.oCy) / v.oScaleY);
    if (v.options.overviewFollowsRotation || !v.rotated) {
        v.cx = x, v.cy = y;  // the overview shows view coordinates
    } else {
        double xr, yr, depth;
        rotatePoint(v, x, y, v.pz, xr, yr, depth);
        v.cx = xr, v.cy = yr;
    }
    fitScale(v, e.model);
    v.geometryDirty = true;
    refreshGeometry(v, e.model);
}
