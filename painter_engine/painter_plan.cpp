// SPDX-License-Identifier: GPL-3.0-or-later
// Index of this file: bitmap and paint, the plan passes, the axis tripod, incremental drawing,
// the overview.
#include "painter_engine/painter_plan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <type_traits>

#include "engine/parallel.h"
#include "painter_engine/drainage.h"
#include "painter_engine/plan_bands.h"
#include "painter_engine/painter_strings.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"

namespace {

// Draws the model into two bitmaps kept in the engine state, the plan and the overview.
// paintPlanWindow makes the plan bitmap fit the view and runs drawPlan, which converts the points
// to pixels once in planScreen, paints the triangles farthest first and lays breaklines, points
// and axes over them. Between full drawings, single triangles are refilled between
// beginIncrementalDraw and endIncrementalDraw. All of this relies on drawList, plotOrder and
// clipCodes being up to date with the view. drawOverview uses the same draw list but its own
// bounds, scale and clip codes.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool outside(const std::vector<uint8_t>& codes, const TriangleRecord& r)
{
    // A bit left after the AND means that all three vertices lie beyond the same side, so nothing
    // can be visible. Codes left, left + above, left share a bit and are skipped; left, above,
    // left share none, and the triangle is drawn although it may still miss the view.
    return (codes[size_t(r.vertex[0])] & codes[size_t(r.vertex[1])] & codes[size_t(r.vertex[2])]) != 0;
}

// An edge is drawn by the later of its two triangles (a missing neighbour was drawn earlier).
bool neighbourDrawnEarlier(const PainterModel& m, const TriangleRecord& r, int k, int32_t order)
{
    // Counting a missing neighbour as drawn lets the model's outer edges through. A neighbour that
    // is not in the drawing has rank 0, below any drawn rank, so the edge towards it is drawn as
    // well.
    if (!hasNeighbour(r, k, m.nTriangles)) return true;
    return m.plotOrder[size_t(r.neighbour[k])] < order;
}

// Under a hidden layer an edge shows only against a visible neighbour.
bool edgeShows(const PainterModel& m, const LayerPalette& p, const TriangleRecord& r, int k)
{
    // Between two hidden layers the edge disappears, and so does the outer edge of a hidden
    // triangle. The edge between a hidden and a visible triangle shows whichever of the two draws
    // it.
    if (!p.hidden[r.layer]) return true;
    return hasNeighbour(r, k, m.nTriangles) && !p.hidden[m.triangles[r.neighbour[k]].layer];
}

// Bit 4 is required in any case; bit 32 then shows the edge even with triangle edges switched off.
// Flags 36 are drawn regardless, flags 4 only with the option, flags 32 not at all.
bool edgeWanted(uint8_t flags, bool triangleEdges) { return (flags & 4) && (triangleEdges || (flags & 32)); }

// Where the shapes of a plan pass go when they are drawn at once; the same calls on a
// ShapeRecorder record them for the bands, so the routines below serve both.
struct DirectShapes {
    Surface* s;
    LayerPalette* palette;
};
bool copyMode(const DirectShapes& d) { return d.s->mode == DrawMode::Copy; }
int surfaceWidth(const DirectShapes& d) { return d.s->width; }
int surfaceHeight(const DirectShapes& d) { return d.s->height; }
void addFill(DirectShapes& d, const IPoint (&p)[3], uint8_t layer)
{
    fillPolygon(*d.s, p, 3, layerFillBrush(*d.palette, layer), nullPen);
}
void addLine(DirectShapes& d, IPoint a, IPoint b, const Pen& pen) { drawLine(*d.s, a.x, a.y, b.x, b.y, pen); }
void addPixel(DirectShapes& d, IPoint a, Colour c) { d.s->pixels[size_t(a.y) * size_t(d.s->width) + size_t(a.x)] = c; }
void addEllipse(DirectShapes& d, int left, int top, int right, int bottom, Colour c)
{
    drawEllipse(*d.s, left, top, right, bottom, solidBrush(c), nullPen);
}
void addMark(DirectShapes& d, IPoint p, Colour c) { drawPointMark(*d.s, p, c, 0, INT_MAX); }

// The screen positions of the points as the current view puts them.
PlanScreenKey planScreenKeyOf(const PainterEngine& e)
{
    const PainterView& v = e.view;
    return {e.model.viewPoints.data(), e.model.viewPoints.size(), e.model.viewStamp, v.cx, v.cy, v.scaleX, v.scaleY,
            v.pixCx, v.pixCy};
}
bool planScreenCurrent(const PainterEngine& e)
{
    return e.planScreen.size() == e.model.viewPoints.size() && e.planScreenKey == planScreenKeyOf(e);
}

// A clipped line between two points of the main plan.
template <class Shapes>
void viewLine(const PainterEngine& e, Shapes& out, int32_t p0, int32_t p1, const Pen& pen)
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
        if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && pen.width == 1 && copyMode(out)) {
            if (s0.x >= 0 && s0.y >= 0 && s0.x < surfaceWidth(out) && s0.y < surfaceHeight(out))
                addPixel(out, s0, pen.colour);
            return;
        }
        addLine(out, s0, s1, pen);
        return;
    }
    double x0 = m.viewPoints[size_t(p0)].x, y0 = m.viewPoints[size_t(p0)].y;
    double x1 = m.viewPoints[size_t(p1)].x, y1 = m.viewPoints[size_t(p1)].y;
    if (!clipLine(e.view, x0, y0, x1, y1, a, b)) return;
    addLine(out, {screenX(e.view, x0), screenY(e.view, y0)}, {screenX(e.view, x1), screenY(e.view, y1)}, pen);
}

IPoint screenOf(const PainterView& v, const PointRecord& p) { return {screenX(v, p.x), screenY(v, p.y)}; }

template <class Shapes>
void fillScreenTriangle(Shapes& out, const TriangleRecord& r, const IPoint (&pts)[3])
{
    // a triangle of no area on the screen covers no pixel centre
    long long twice = (long long)(pts[1].x - pts[0].x) * (pts[2].y - pts[0].y) -
                      (long long)(pts[1].y - pts[0].y) * (pts[2].x - pts[0].x);
    if (twice == 0) return;
    addFill(out, pts, r.layer);
}

// The edge pen of every flag combination, looked up in the hot loop.
struct EdgePenTable {
    Pen pens[256];
    EdgePenTable()
    {
        for (int f = 0; f < 256; ++f) pens[f] = edgePen(uint8_t(f));
    }
    // An index of type uint8_t cannot leave the 256 entries, so no check is needed.
    const Pen& operator[](uint8_t f) const { return pens[f]; }
};
const EdgePenTable edgePens;

// The label of one drawn triangle; text is drawn only by a pass on one thread.
void drawLabel(PainterEngine& e, Surface& s, int32_t t)
{
    const PainterModel& m = e.model;
    const DisplayOptions& o = e.view.options;
    const TriangleRecord& r = m.triangles[t];
    if (!(o.triangleNumbers || o.layerNumbers) || !triangleUsable(m, t)) return;
    const PointRecord &A = m.viewPoints[size_t(r.vertex[0])], &B = m.viewPoints[size_t(r.vertex[1])],
                      &C = m.viewPoints[size_t(r.vertex[2])];
    double gx = (A.x + B.x + C.x) / 3, gy = (A.y + B.y + C.y) / 3;
    if (clipCode(e.view, gx, gy) != 0) return;
    char text[32];
    snprintf(text, sizeof text, "%ld", o.layerNumbers ? long(r.layer) : long(t));
    IPoint ext = textExtent(text, LABEL_PIXEL_HEIGHT);
    drawText(s, screenX(e.view, gx) - ext.x / 2, screenY(e.view, gy) - ext.y / 2, text, LABEL_PIXEL_HEIGHT,
             rgb(0, 0, 0));
}

// Feature edges of one drawn triangle.
template <class Shapes>
void drawEdges(const PainterEngine& e, Shapes& out, int32_t t)
{
    const PainterModel& m = e.model;
    const DisplayOptions& o = e.view.options;
    const TriangleRecord& r = m.triangles[t];
    int32_t order = m.plotOrder[size_t(t)];
    for (int k = 0; k < 3; ++k) {
        uint8_t f = r.edgeFlags[k];
        if (!edgeWanted(f, o.triangleEdges) || !neighbourDrawnEarlier(m, r, k, order) ||
            !edgeShows(m, e.palette, r, k))
            continue;
        viewLine(e, out, r.vertex[(k + 1) % 3], r.vertex[(k + 2) % 3], edgePens[f]);
    }
}

template <class Shapes>
void drawBlobs(const PainterEngine& e, Shapes& out, int32_t t)
{
    const PainterModel& m = e.model;
    const TriangleRecord& r = m.triangles[t];
    int32_t order = m.plotOrder[size_t(t)];
    for (int k = 0; k < 3; ++k) {
        uint8_t f = r.edgeFlags[k];
        if (!(f & 2) || !(f & 4) || !neighbourDrawnEarlier(m, r, k, order)) continue;
        const PointRecord &P = m.viewPoints[size_t(r.vertex[(k + 1) % 3])], &Q = m.viewPoints[size_t(r.vertex[(k + 2) % 3])];
        double mx = (P.x + Q.x) / 2, my = (P.y + Q.y) / 2;
        if (clipCode(e.view, mx, my) != 0) continue;
        int sx = screenX(e.view, mx), sy = screenY(e.view, my);
        addEllipse(out, sx - 5, sy - 5, sx + 6, sy + 6, BLOB_COLOUR);
    }
}

// Entries of the drawing list between asking for a triangle record and reading it.
constexpr int32_t PREFETCH_AHEAD = 16;

// Triangles first .. last - 1 of the drawing list: fill, label, edges, blobs, drainage, flow.
// Labels, drainage and flow arrows are drawn only by the pass on one thread.
template <class Shapes>
void drawListedTriangles(PainterEngine& e, Shapes& out, int32_t first, int32_t last)
{
    const PainterModel& m = e.model;
    const DisplayOptions& o = e.view.options;
    const bool labels = o.triangleNumbers || o.layerNumbers;
    for (int32_t i = first; i < last; ++i) {
        // the list is in depth order, its triangles scattered over the file: ask for them early
        if (i + PREFETCH_AHEAD < last) __builtin_prefetch(&m.triangles[m.drawList[size_t(i + PREFETCH_AHEAD)].triangle]);
        int32_t t = m.drawList[size_t(i)].triangle;
        const TriangleRecord& r = m.triangles[t];
        if (outside(m.clipCodes, r)) continue;
        if (o.shading && !e.palette.hidden[r.layer]) {
            // listed triangles are usable: their points are in range and screen positions known
            const IPoint pts[3] = {e.planScreen[size_t(r.vertex[0])], e.planScreen[size_t(r.vertex[1])],
                                   e.planScreen[size_t(r.vertex[2])]};
            fillScreenTriangle(out, r, pts);
        }
        if constexpr (std::is_same_v<Shapes, DirectShapes>) {
            if (labels) drawLabel(e, *out.s, t);
        }
        drawEdges(e, out, t);
        if (o.blobs) drawBlobs(e, out, t);
        if constexpr (std::is_same_v<Shapes, DirectShapes>) {
            if (o.catchment) drawDrainageEdges(e, *out.s, t);
            if (o.flowDirection) drawFlowArrow(e, *out.s, t);
        }
    }
}

template <class Shapes>
void drawBreaklines(const PainterEngine& e, Shapes& out, int32_t first, int32_t last)
{
    const PainterModel& m = e.model;
    const Pen red = solidPen(BREAKLINE_COLOUR);
    for (int32_t i = first; i < last; ++i) {
        const BreaklineRecord& b = m.breaklines[i];
        if (b.from < 3 || b.from >= m.nPoints || b.to < 3 || b.to >= m.nPoints) continue;
        viewLine(e, out, b.from, b.to, red);
    }
}

template <class Shapes>
void drawPointMarks(const PainterEngine& e, Shapes& out, size_t first, size_t last)
{
    const PainterModel& m = e.model;
    for (size_t i = first; i < last; ++i) {
        if (m.clipCodes[i]) continue;
        addMark(out, e.planScreen[i], rgb(0, 0, 0));
    }
}

// Fewer shapes than this to a part are gathered and drawn on one thread.
constexpr int32_t TRIANGLES_PER_PART = 16384;
// Parts and bands to a thread: a thread held up by other work leaves its next ones to the others.
constexpr int PARTS_PER_THREAD = 4, BANDS_PER_THREAD = 2;

int partsFor(int64_t count)
{
    if (EngineThreads() < 2) return 1;
    return int(std::clamp<int64_t>(count / TRIANGLES_PER_PART, 1, int64_t(EngineThreads()) * PARTS_PER_THREAD));
}
int bandsFor(int parts) { return std::min(parts, EngineThreads() * BANDS_PER_THREAD); }

// Runs fn(0) .. fn(count - 1) on the engine's threads, each thread taking the next when it is free.
template <class Fn>
void forEachPart(int count, Fn&& fn)
{
    std::atomic<int> next{0};
    ParallelFor(std::min(count, EngineThreads()), [&](int) {
        for (int k = next++; k < count; k = next++) fn(k);
    });
}

// Slice k of n of [0, count).
int64_t sliceStart(int64_t count, int k, int n) { return count * k / n; }

// The screen position of every point in the current view, on several threads for a large model.
void computePlanScreen(PainterEngine& e)
{
    const PainterModel& m = e.model;
    const size_t np = m.viewPoints.size();
    e.planScreen.resize(np);
    const int parts = partsFor(int64_t(np));
    forEachPart(parts, [&](int k) {
        size_t from = std::max<size_t>(3, size_t(sliceStart(int64_t(np), k, parts)));
        size_t to = size_t(sliceStart(int64_t(np), k + 1, parts));
        for (size_t i = from; i < to; ++i) e.planScreen[i] = screenOf(e.view, m.viewPoints[i]);
    });
    e.planScreenKey = planScreenKeyOf(e);
}

// Every layer's fill brush, for the bands (the palette's own brush cache is one thread's).
void fillBrushes(LayerPalette& p, Brush (&brushes)[256])
{
    for (int l = 0; l < 256; ++l) brushes[l] = layerFillBrush(p, l);
}

// Steps 2 to 4 of the plan on several threads; false (nothing drawn) when room for the shapes
// could not be had.
bool drawPlanInBands(PainterEngine& e, int parts)
{
    PainterModel& m = e.model;
    const DisplayOptions& o = e.view.options;
    const int64_t nBreaklines = o.breaklines ? m.nBreaklines : 0;
    const int64_t nMarks = o.allPoints ? int64_t(m.viewPoints.size()) : 0;
    if (!beginBands(e.bands, e.plan, 3, parts, bandsFor(parts))) return false;
    forEachPart(parts, [&](int k) {
        ShapeRecorder triangles = shapeRecorder(e.bands, 0, k);
        drawListedTriangles(e, triangles, int32_t(sliceStart(m.drawCount, k, parts)),
                            int32_t(sliceStart(m.drawCount, k + 1, parts)));
        ShapeRecorder lines = shapeRecorder(e.bands, 1, k);
        drawBreaklines(e, lines, int32_t(sliceStart(nBreaklines, k, parts)), int32_t(sliceStart(nBreaklines, k + 1, parts)));
        ShapeRecorder marks = shapeRecorder(e.bands, 2, k);
        drawPointMarks(e, marks, std::max<size_t>(3, size_t(sliceStart(nMarks, k, parts))),
                       size_t(sliceStart(nMarks, k + 1, parts)));
    });
    if (!bandsComplete(e.bands)) return false;
    Brush brushes[256];
    fillBrushes(e.palette, brushes);
    forEachPart(e.bands.bands, [&](int band) { drawBand(e.plan, e.bands, band, brushes); });
    return true;
}

bool bitmapMatchesView(const PainterEngine& e)
{
    // The width test keeps a bitmap that has not been made from matching a view of zero size.
    return e.plan.width > 0 && e.plan.width == e.view.width && e.plan.height == e.view.height;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bitmap and paint

bool createPlanBitmap(PainterEngine& e)
{
    int32_t before = e.model.nTriangles;
    // The cut comes before the first drawing into the new bitmap, so the zero-filled records do
    // not take part in it.
    cutTriangleTail(e.model);
    if (e.model.nTriangles != before) {
        e.view.geometryDirty = true;  // the drawing list may hold triangles of the cut tail
        refreshGeometry(e.view, e.model);
    }
    // The tests run left to right, so resizeSurface is not asked for an empty bitmap.
    if (e.view.width <= 0 || e.view.height <= 0 || !resizeSurface(e.plan, e.view.width, e.view.height)) {
        showError("CreateCompatibleBitmap() for fullPlanBitmap failed.(3)");
        return false;
    }
    // The new bitmap does not hold the plan yet; this makes paintPlanWindow draw it.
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
    // Below 5 pixels in either direction nothing is drawn, but the request stays set and is met
    // once the window has grown.
    if (e.view.repaintPending && e.view.width >= 5 && e.view.height >= 5) drawPlan(e);
    return true;
}

Pen edgePen(uint8_t f)
{
    // The first match wins, so the order of the tests is the priority: flags 38 (32 + 4 + 2) take
    // the colour of bit 32, flags 7 (4 + 2 + 1) that of bit 2. Bit 4 alone falls through to the
    // last colour.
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
    computePlanScreen(e);

    // 2: triangles farthest first, 3: breaklines, 4: points; on several threads unless a pass
    // draws text or the drainage overlays, which only one thread draws
    const int parts = o.triangleNumbers || o.layerNumbers || o.catchment || o.flowDirection ? 1 : partsFor(m.drawCount);
    if (parts < 2 || !drawPlanInBands(e, parts)) {
        DirectShapes out{&s, &e.palette};
        drawListedTriangles(e, out, 0, m.drawCount);
        if (o.breaklines) drawBreaklines(e, out, 0, m.nBreaklines);
        if (o.allPoints) drawPointMarks(e, out, 3, m.viewPoints.size());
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
    // Moves the letter away from the arrow tip, mostly towards the middle of the 200-pixel square
    // around (100, 100), so that it stays inside. A tip at (200, 100) puts the lower left corner
    // at (185, 85), a tip at (100, 30) puts it at (115, 45). The first matching test decides.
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
    // The letter is 10 pixels wide and high, with (lx, ly) as its lower left corner, since screen
    // rows grow downwards.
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
    // Thick black strokes, 70 of the arrow's 100 units long, go down first and form a dark border
    // around the shafts painted over them.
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
            // The arrow's length goes to the axis being drawn and the barbs to the other two. The
            // values are taken from a, b and cc, not from x, y and z, so the assignments do not
            // disturb one another.
            if (axis == 'Z') x = b, y = cc, z = a;
            if (axis == 'Y') x = cc, y = a, z = b;
            // Turned by the bearing, then foreshortened by the tilt. At bearing 0 and tilt 0 the X
            // tip is at (200, 100), the Y tip at (100, 0), and the Z arrow shrinks to the centre.
            // floor rounds negative and positive values in the same direction, where a bare int()
            // would cut both towards the centre.
            pts[i] = {100 + int(std::floor(y * sB + x * cB)), 100 - int(std::floor((y * cB - x * sB) * cT + z * sT))};
        }
        drawPolyline(s, pts, 14, pen);
        // Point 1 of the frame is the tip, which is where the letter belongs.
        drawLetter(s, axis, pts[1].x, pts[1].y, solidPen(c, 1));
    };
    const double p = -sB, q = cB, r = sT;
    const char* order;
    if (p >= q)
        order = p < r ? "YZX" : r < q ? "ZXY" : "ZYX";
    else
        order = q >= r ? (r < p ? "YXZ" : "XYZ") : "XZY";
    // Arrows paint over one another, so the last axis of the string ends up on top.
    for (int i = 0; i < 3; ++i) drawArrow(order[i]);
}

// ---------------------------------------------------------------------------------------------
// Incremental drawing

void beginIncrementalDraw(PainterEngine& e)
{
    // Must be paired with endIncrementalDraw, which drops the brushes collected in between.
    e.incrementalOpen = true;
    realisePalette(e.palette);
}

namespace {
// A changed triangle filled when the plan shows it filled.
template <class Shapes>
void fillIfShown(const PainterEngine& e, Shapes& out, int32_t t, bool screenKnown)
{
    const PainterModel& m = e.model;
    if (t < 0 || t >= m.nTriangles) return;
    if (size_t(t) >= m.plotOrder.size() || m.plotOrder[size_t(t)] == 0) return;  // not in the drawing
    if (m.clipCodes.empty() || !e.view.options.shading) return;
    const TriangleRecord& r = m.triangles[t];
    if (!triangleUsable(m, t) || e.palette.hidden[r.layer] || outside(m.clipCodes, r)) return;
    IPoint pts[3];
    for (int i = 0; i < 3; ++i)
        pts[i] = screenKnown ? e.planScreen[size_t(r.vertex[i])] : screenOf(e.view, m.viewPoints[size_t(r.vertex[i])]);
    fillScreenTriangle(out, r, pts);
}

void fillListedNow(PainterEngine& e, const std::vector<int32_t>& list)
{
    if (!bitmapMatchesView(e)) return;
    const bool known = planScreenCurrent(e);
    DirectShapes out{&e.plan, &e.palette};
    for (int32_t t : list) fillIfShown(e, out, t, known);
}
}

void fillTriangleNow(PainterEngine& e, int32_t t)
{
    if (e.fillsDeferred) {
        try {
            e.deferredFills.push_back(t);
            return;
        } catch (const std::bad_alloc&) {
            // no room to hold it: what is held is filled first, so the order stays
            fillListedNow(e, e.deferredFills);
            e.deferredFills.clear();
        }
    }
    if (!bitmapMatchesView(e)) return;
    DirectShapes out{&e.plan, &e.palette};
    fillIfShown(e, out, t, planScreenCurrent(e));
}

void deferTriangleFills(PainterEngine& e)
{
    e.fillsDeferred = EngineThreads() > 1;  // one thread gains nothing by holding them
    e.deferredFills.clear();
}

void fillDeferredTriangles(PainterEngine& e)
{
    e.fillsDeferred = false;
    std::vector<int32_t>& list = e.deferredFills;
    const int64_t n = int64_t(list.size());
    const int parts = partsFor(n);
    bool done = false;
    if (parts > 1 && bitmapMatchesView(e)) {
        // many fills: gathered in parts and drawn in bands, in the order they were held
        if (!planScreenCurrent(e)) computePlanScreen(e);
        if (beginBands(e.bands, e.plan, 1, parts, bandsFor(parts))) {
            forEachPart(parts, [&](int k) {
                ShapeRecorder out = shapeRecorder(e.bands, 0, k);
                for (int64_t i = sliceStart(n, k, parts), end = sliceStart(n, k + 1, parts); i < end; ++i) {
                    if (i + PREFETCH_AHEAD < end) {
                        int32_t ahead = list[size_t(i + PREFETCH_AHEAD)];
                        if (ahead >= 0 && ahead < e.model.nTriangles && size_t(ahead) < e.model.plotOrder.size()) {
                            __builtin_prefetch(&e.model.triangles[ahead]);
                            __builtin_prefetch(&e.model.plotOrder[size_t(ahead)]);
                        }
                    }
                    fillIfShown(e, out, list[size_t(i)], true);
                }
            });
            if (bandsComplete(e.bands)) {
                Brush brushes[256];
                fillBrushes(e.palette, brushes);
                forEachPart(e.bands.bands, [&](int band) { drawBand(e.plan, e.bands, band, brushes); });
                done = true;
            }
        }
    }
    if (!done) fillListedNow(e, list);
    list.clear();
}

void showIncrementalDraw(PainterEngine& e)
{
    // The callback is optional; without one the bitmap changes but nothing is shown.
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
    // Bounds, clip codes and drawing in the overview must all use the same coordinates, so points
    // are fetched through this function rather than directly.
    return e.view.options.overviewFollowsRotation ? e.model.viewPoints[size_t(i)] : e.model.points[i];
}
IPoint overviewScreen(const PainterView& v, double x, double y)
{
    // y is turned over because screen rows grow downwards. overviewClick reverses this mapping, so
    // the two have to change together.
    return {pixelOf((x - v.ox) * v.oScaleX + v.oCx + 0.5), pixelOf((v.oy - y) * v.oScaleY + v.oCy + 0.5)};
}
uint8_t overviewCode(const PainterView& v, double x, double y)
{
    // A point exactly on a bound counts as inside; one beyond a corner carries two bits.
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
    // Taking the smaller size keeps the loop inside both arrays when they differ in length or are
    // empty.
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
    // A bitmap too narrow to show anything is left alone, and overviewRedrawWanted keeps its
    // value.
    if (s.width < 4) {
        if (s.width <= 0) traceLog("bit map failed \n");
        return;
    }
    realisePalette(e.palette);
    // Computed anew on each drawing, because bounds, rotation and the choice of coordinates may
    // have changed since the last one.
    computeOverviewClipCodes(e);
    fillSurface(s, layerColourRef(e.palette, BACKGROUND_INDEX));
    if (o.overviewShading) {
        // This is the main view's list, so triangles facing away there stay unfilled here, even
        // when the overview shows the loaded coordinates.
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
            // All fills are finished by now, so the rank does not matter and the index is enough
            // to avoid drawing an edge twice: of triangles 7 and 12, number 12 draws it. An
            // unusable neighbour draws nothing, so this triangle takes over. If 12 was skipped as
            // outside, the shared edge is outside too.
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
    // The frame goes onto this copy, so the overview bitmap stays free of it and the frame can
    // move without a new drawOverview.
    window.pixels = e.overview.pixels;
    const Pen blue = solidPen(OVERVIEW_FRAME_COLOUR, 2);
    // std::clamp needs a lower limit no greater than the upper one. For a window 5 wide the upper
    // limit would be 1, so it is raised to 2.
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
            // Offsets from the pivot, about which the view is turned.
            double a = cx[i] - v.px, d = cy[i] - v.py;
            // The tilt shortened this direction by cos(T), so it is stretched back: at 60 degrees
            // a view height of 100 spans 200 in the model. Near 90 degrees the division would run
            // towards infinity and is left out.
            if (std::fabs(std::cos(T)) > 0.001) d /= std::cos(T);
            // The bearing turned back, which makes the frame a slanted rectangle in the overview.
            double x = std::cos(B) * a - std::sin(B) * d + v.px, y = std::sin(B) * a + std::cos(B) * d + v.py;
            pts[i] = overviewScreen(v, x, y);
        }
        // The first corner again, to close the outline.
        pts[4] = pts[0];
        drawPolyline(window, pts, 5, blue);
    }
    char text[300];
    // The title shows the time of the last plan drawing and the last overview drawing added
    // together.
    snprintf(text, sizeof text, "%s Plan %.3f", painterString(STR_PRODUCT).c_str(), v.drawSeconds + v.overviewSeconds);
    title = text;
    return true;
}

void overviewClick(PainterEngine& e, int sx, int sy)
{
    PainterView& v = e.view;
    // The reverse of overviewScreen, giving a position in the coordinates the overview shows.
    double x = (sx - v.oCx) / v.oScaleX + v.ox, y = (v.oy - (sy - v.oCy) / v.oScaleY);
    if (v.options.overviewFollowsRotation || !v.rotated) {
        v.cx = x, v.cy = y;  // the overview shows view coordinates
    } else {
        double xr, yr, depth;
        // A click carries no height, so the pivot's height is used; the point is then turned into
        // view coordinates, in which the centre is kept.
        rotatePoint(v, x, y, v.pz, xr, yr, depth);
        v.cx = xr, v.cy = yr;
    }
    fitScale(v, e.model);
    // Set before refreshGeometry, as after a tail cut, because everything derived from the view's
    // position is now out of date.
    v.geometryDirty = true;
    refreshGeometry(v, e.model);
}
