// SPDX-License-Identifier: GPL-3.0-or-later
// Plan view.
//
//   plan transform ......... ComputePlanScale, PlanPixel
//   the picture ............ DrawPlanPicture (gathered in parts, drawn in bands), ResizePlan,
//                            RedrawPlan
//   eye marker ............. UpdateEyeMarker, EyeMoved, BearingFromPlanPoint
//   trail .................. AddTrailPosition, ClearTrail
#include "engine/plan_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/parallel.h"
#include "engine/store_access.h"
#include "platform/core/messages.h"
#include "platform/core/trace.h"

namespace {

constexpr const char* kBitmapFailed = "CreateCompatibleBitmap() for planBitmap failed.";

constexpr double kMarginMetres = 0.03;     // screen left around the model, and its least size
constexpr double kMarkerMetres = 0.015;    // length of the view and travel lines on the screen
constexpr double kPointingMetres = 0.002;  // a click this close to the eye is no bearing
constexpr int kCircleLow = 5, kCircleHigh = 6;  // the eye circle's box around the eye pixel
// The erase square always covers the circle, however large the screen's pixels.
constexpr int kLeastMarkerHalf = kCircleLow;

// Pixel coordinates stay within this, so sums of two never overflow an int.
constexpr int64_t kPixelLimit = 1000000000;

int clampPixel(int64_t v) { return int(std::clamp<int64_t>(v, -kPixelLimit, kPixelLimit)); }

// A usable extent for the scale: zero (or not a number) takes the other, both zero take 1.
void scaleExtents(double dx, double dy, double& sx, double& sy)
{
    const bool xOk = dx > 0 && std::isfinite(dx), yOk = dy > 0 && std::isfinite(dy);
    sx = xOk ? dx : yOk ? dy : 1;
    sy = yOk ? dy : xOk ? dx : 1;
}

// The plan transform, read once per pass.
struct PlanTransform {
    double minEast, minNorth, sx, sy;
    int ox, oy;
};

PlanTransform transformOf(const PlanView& pv, const ModelStore& store)
{
    const double* mn = storeMinimum(store);
    return {mn[0], mn[1], pv.planScaleX, pv.planScaleY, pv.planOriginX, pv.planOriginY};
}

inline IPoint toPixel(const PlanTransform& t, double east, double north)
{
    int64_t x = int64_t(screenCoordinate((east - t.minEast) * t.sx)) + t.ox;
    int64_t y = int64_t(t.oy) - screenCoordinate((north - t.minNorth) * t.sy);
    return {clampPixel(x), clampPixel(y)};
}

// Plan corners of a view triangle; false when an index lies outside the points in use.
inline bool planCorners(const PlanTransform& t, const StorePoint* pts, int32_t used, const ViewTriangle& v,
                        IPoint out[3])
{
    for (int k = 0; k < 3; ++k) {
        const int32_t i = v.corner[k];
        if (i < 0 || i >= used) return false;
        out[k] = toPixel(t, pts[i].x, pts[i].y);
    }
    return true;
}

// The plan's lines of a furniture object: its breaklines, and its ridges and streams with flow.
EdgeMasks planFurnitureMasks(const FurnitureDrawOptions& o)
{
    EdgeMasks m;
    if (!o.show) return m;
    if (o.breakline) m.draw |= EDGE_BREAKLINE;
    if (o.flow) m.draw |= EDGE_STREAM | EDGE_RIDGE;
    m.breakline = m.draw & EDGE_BREAKLINE;
    m.stream = m.draw & EDGE_STREAM;
    m.ridge = m.draw & EDGE_RIDGE;
    m.anyLines = o.edge || o.breakline || o.flow;
    return m;
}

// The options of a furniture triangle's object; null for an index outside them (not shown).
const FurnitureDrawOptions* objectOf(const PlanInputs& in, const ViewTriangle& v)
{
    if (!in.furniture || v.furnitureIndex >= in.nFurniture) return nullptr;
    return &in.furniture[v.furnitureIndex];
}

bool anyObjectLines(const PlanInputs& in)
{
    if (!in.furniture) return false;
    for (int k = 0; k < in.nFurniture; ++k)
        if (planFurnitureMasks(in.furniture[k]).anyLines) return true;
    return false;
}

// The four line pens, in the order PlanShapes::Line::pen counts them.
enum PlanPen : uint8_t { PEN_RIDGE, PEN_STREAM, PEN_BREAKLINE, PEN_EDGE };

// Fewer view triangles than this a part are gathered and drawn on one thread.
constexpr int kTrianglesPerPart = 32768;
// Rows a line of the widest plan pen may reach beyond its ends.
constexpr int kLineReach = 2;

// What one pass reads besides the triangles.
struct PassSetup {
    PlanTransform t;
    bool shadeModel, modelEdge, lines;
    EdgeMasks modelMasks;
    int width, height;
};

// A fill whose corners share a pixel column or row covers no pixel centre: most of a fine mesh
// seen whole, so it is dropped here rather than passed to the raster.
bool fillCovers(const IPoint c[3], int width, int height)
{
    const int x0 = std::min({c[0].x, c[1].x, c[2].x}), x1 = std::max({c[0].x, c[1].x, c[2].x});
    const int y0 = std::min({c[0].y, c[1].y, c[2].y}), y1 = std::max({c[0].y, c[1].y, c[2].y});
    return x0 != x1 && y0 != y1 && x1 > 0 && y1 > 0 && x0 < width && y0 < height;
}

bool lineShows(IPoint a, IPoint b, int width, int height)
{
    if (a.x == b.x && a.y == b.y) return false;  // a plain line draws nothing between equal ends
    return std::max(a.x, b.x) + kLineReach >= 0 && std::max(a.y, b.y) + kLineReach >= 0 &&
           std::min(a.x, b.x) - kLineReach < width && std::min(a.y, b.y) - kLineReach < height;
}

// Both passes of view triangles first .. last - 1, as shapes in vTriangles order.
void gatherPart(PlanShapes& out, const PassSetup& p, const PlanInputs& in, int32_t first, int32_t last)
{
    out.fills.clear();
    out.lines.clear();
    const ModelStore& store = in.store;
    const ViewTriangle* vt = storeViewTriangles(store);
    const StorePoint* pts = storePoints(store);
    const int32_t used = storePointsUsed(store);
    static constexpr int kEdgeOrder[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};  // edge, from, to
    for (int32_t i = first; i < last; ++i) {
        const ViewTriangle& v = vt[i];
        const TriangleRecord* source = viewSource(store, v);
        if (!source) continue;
        bool fill = p.shadeModel, every = p.modelEdge;
        EdgeMasks masks = p.modelMasks;
        if (v.isFurniture) {
            const FurnitureDrawOptions* o = objectOf(in, v);
            if (!o || !o->show) continue;
            fill = o->shade;
            every = o->edge;
            masks = planFurnitureMasks(*o);
        }
        const uint8_t* flags = source->edgeFlags;
        const bool lines = p.lines && (every || ((flags[0] | flags[1] | flags[2]) & masks.draw));
        if (!fill && !lines) continue;
        IPoint c[3];
        if (!planCorners(p.t, pts, used, v, c)) continue;
        if (fill && fillCovers(c, p.width, p.height)) out.fills.push_back({{c[0], c[1], c[2]}, v.colour});
        if (!lines) continue;
        for (const auto& e : kEdgeOrder) {
            const uint8_t f = flags[e[0]];
            if (!every && !(f & masks.draw)) continue;
            const uint8_t pen = (f & masks.ridge)       ? PEN_RIDGE
                                : (f & masks.stream)    ? PEN_STREAM
                                : (f & masks.breakline) ? PEN_BREAKLINE
                                                        : PEN_EDGE;
            if (lineShows(c[e[1]], c[e[2]], p.width, p.height)) out.lines.push_back({c[e[1]], c[e[2]], pen});
        }
    }
}

// Every gathered shape that reaches rows [top, bottom), fills of all parts before any line.
void drawBand(Surface& s, const std::vector<PlanShapes>& parts, int nParts, int top, int bottom,
              const Brush brushes[256], const Pen pens[4])
{
    setDrawingBand(top, bottom);
    for (int k = 0; k < nParts; ++k)
        for (const PlanShapes::Fill& f : parts[size_t(k)].fills) {
            const int y0 = std::min({f.corner[0].y, f.corner[1].y, f.corner[2].y});
            const int y1 = std::max({f.corner[0].y, f.corner[1].y, f.corner[2].y});
            if (y1 > top && y0 < bottom) fillPolygon(s, f.corner, 3, brushes[f.colour], nullPen);
        }
    for (int k = 0; k < nParts; ++k)
        for (const PlanShapes::Line& l : parts[size_t(k)].lines) {
            if (std::max(l.from.y, l.to.y) + kLineReach < top || std::min(l.from.y, l.to.y) - kLineReach >= bottom)
                continue;
            drawLine(s, l.from.x, l.from.y, l.to.x, l.to.y, pens[l.pen]);
        }
    setDrawingBand(0, INT_MAX);
}

// ---- rectangles of pixels, in 64 bits until clipped

struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;  // [left, right) x [top, bottom)
    bool empty() const { return right <= left || bottom <= top; }
};

Box unite(const Box& a, const Box& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Box clipTo(const Box& b, int width, int height)
{
    Box c{std::clamp<int64_t>(b.left, 0, width), std::clamp<int64_t>(b.top, 0, height),
          std::clamp<int64_t>(b.right, 0, width), std::clamp<int64_t>(b.bottom, 0, height)};
    return c.empty() ? Box{} : c;
}

// Copies the box from one surface to the same place of the other, clipped to both.
void copyBox(const Surface& from, Surface& to, const Box& b)
{
    Box c = clipTo(clipTo(b, from.width, from.height), to.width, to.height);
    if (c.empty()) return;
    const size_t n = size_t(c.right - c.left) * sizeof(Colour);
    for (int64_t y = c.top; y < c.bottom; ++y)
        memcpy(to.pixels.data() + size_t(y) * to.width + c.left, from.pixels.data() + size_t(y) * from.width + c.left,
               n);
}

// Pixels of the screen for `metres` of screen along one axis, rounded.
int pixelsFor(double metres, double metresPerPixel) { return clampPixel(screenCoordinate(metres / metresPerPixel + 0.5)); }

// The square that erasing restores around the eye pixel; the marker lies inside it.
Box markerSquare(const PlanView& pv, const ViewState& view)
{
    const int hx = std::max(pixelsFor(kMarkerMetres, view.metresPerPixelX), kLeastMarkerHalf);
    const int hy = std::max(pixelsFor(kMarkerMetres, view.metresPerPixelY), kLeastMarkerHalf);
    return {int64_t(pv.eyePixelX) - hx, int64_t(pv.eyePixelY) - hy, int64_t(pv.eyePixelX) + hx + 1,
            int64_t(pv.eyePixelY) + hy + 1};
}

// End of a line of kMarkerMetres from the eye pixel towards `bearing`.
IPoint lineEnd(const PlanView& pv, const ViewState& view, double bearing)
{
    const double a = (90 - bearing) * 0.017453292519943295;
    const int64_t dx = screenCoordinate(std::cos(a) * kMarkerMetres / view.metresPerPixelX + 0.5);
    const int64_t dy = screenCoordinate(std::sin(a) * kMarkerMetres / view.metresPerPixelY + 0.5);
    return {clampPixel(pv.eyePixelX + dx), clampPixel(pv.eyePixelY - dy)};
}

// Records the eye in the trail and, with view triangles, draws the marker on the screen.
// Returns the box of every pixel it may have drawn.
Box drawMarker(PlanView& pv, Surface& screen, const PlanInputs& in)
{
    const Camera& cam = in.settings.camera;
    if (pv.showTrail) AddTrailPosition(pv.trail, {cam.eyeX, cam.eyeY, cam.eyeZ});
    else pv.trail.count = 0;
    if (storeViewTriangleCount(in.store) < 1) return {};

    const PlanTransform t = transformOf(pv, in.store);
    const IPoint eye = toPixel(t, cam.eyeX, cam.eyeY);
    pv.eyePixelX = eye.x;
    pv.eyePixelY = eye.y;
    const SystemPens& sp = in.settings.pens;
    const Pen travel = solidPen(colourFromSetting(sp.travel), 1);
    const Pen marker = solidPen(colourFromSetting(sp.marker), 1);
    const Pen trail = solidPen(colourFromSetting(sp.grid), 1);

    IPoint end = lineEnd(pv, in.view, in.settings.bTravel);
    drawLine(screen, eye.x, eye.y, end.x, end.y, travel);
    drawEllipse(screen, eye.x - kCircleLow, eye.y - kCircleLow, eye.x + kCircleHigh, eye.y + kCircleHigh,
                Brush{}, marker);
    end = lineEnd(pv, in.view, cam.bear);
    drawLine(screen, eye.x, eye.y, end.x, end.y, marker);
    pv.markerDrawn = true;

    Box drawn = markerSquare(pv, in.view);
    const int count = std::min(pv.trail.count, int(pv.trail.positions.size()));
    if (count < 2) return drawn;
    // a thin line never leaves the box of its ends
    IPoint prev = toPixel(t, pv.trail.positions[0].x, pv.trail.positions[0].y);
    Box path{prev.x, prev.y, int64_t(prev.x) + 1, int64_t(prev.y) + 1};
    for (int k = 1; k < count; ++k) {
        const IPoint p = toPixel(t, pv.trail.positions[size_t(k)].x, pv.trail.positions[size_t(k)].y);
        drawLine(screen, prev.x, prev.y, p.x, p.y, trail);
        path = unite(path, {p.x, p.y, int64_t(p.x) + 1, int64_t(p.y) + 1});
        prev = p;
    }
    return unite(drawn, path);
}

bool makePicture(PlanView& pv)
{
    if (pv.planBitmap.width == pv.width && pv.planBitmap.height == pv.height && !pv.planBitmap.pixels.empty())
        return true;
    if (resizeSurface(pv.planBitmap, pv.width, pv.height)) return true;
    pv.planBitmap = Surface{};
    showError("%s", kBitmapFailed);
    return false;
}

}  // namespace

// ---- plan transform

void ComputePlanScale(PlanView& pv, const ModelStore& store, const ViewState& view)
{
    const double* mn = storeMinimum(store);
    const double* mx = storeMaximum(store);
    const double dx = mx[0] - mn[0], dy = mx[1] - mn[1];
    double sdx, sdy;
    scaleExtents(dx, dy, sdx, sdy);
    const double W = pv.width, H = pv.height;
    const double mppX = view.metresPerPixelX, mppY = view.metresPerPixelY;
    const double minScale = std::min(kMarginMetres / sdx, kMarginMetres / sdy);
    const double fit = std::min((W * mppX - kMarginMetres) / sdx, (H * mppY - kMarginMetres) / sdy);
    const double scale = fit < minScale ? minScale : fit;
    pv.planScaleX = scale / mppX;
    pv.planScaleY = scale / mppY;
    // the model's own extent centres it, so a strip of zero width sits in the middle
    const double ex = std::isfinite(dx) ? dx : 0, ey = std::isfinite(dy) ? dy : 0;
    pv.planOriginX = clampPixel(screenCoordinate(0.5 * W - 0.5 * ex * pv.planScaleX));
    pv.planOriginY = clampPixel(screenCoordinate(0.5 * (ey * pv.planScaleY + H)));
}

IPoint PlanPixel(const PlanView& pv, const ModelStore& store, double east, double north)
{
    return toPixel(transformOf(pv, store), east, north);
}

// ---- the picture

void DrawPlanPicture(PlanView& pv, const PlanInputs& in)
{
    Surface& s = pv.planBitmap;
    fillSurface(s, in.palette.entry[BACKGROUND_INDEX]);
    const int32_t n = storeViewTriangleCount(in.store);
    if (n < 1 || s.width < 1 || s.height < 1) return;
    ComputePlanScale(pv, in.store, in.view);

    PassSetup p;
    p.t = transformOf(pv, in.store);
    p.shadeModel = in.settings.show.Shade;
    p.modelEdge = in.settings.show.edge;
    p.modelMasks = ModelEdgeMasks(in.settings.show);
    p.lines = p.modelMasks.anyLines || anyObjectLines(in);
    p.width = s.width;
    p.height = s.height;
    Brush brushes[256];
    MakeBrushes(in.palette, brushes);
    const PerspectivePens made = MakePens(in.settings.pens);
    const Pen pens[4] = {made.ridge, made.stream, made.breakline, made.edge};

    // gather in parts of the list, then draw in bands of rows: every band sees the shapes in
    // list order, so the picture does not depend on how many threads drew it
    const int parts = std::clamp(n / kTrianglesPerPart, 1, EngineThreads());
    if (pv.parts.size() < size_t(parts)) pv.parts.resize(size_t(parts));
    ParallelFor(parts, [&](int k) {
        gatherPart(pv.parts[size_t(k)], p, in, int32_t(int64_t(n) * k / parts), int32_t(int64_t(n) * (k + 1) / parts));
    });
    ParallelFor(parts, [&](int k) {
        drawBand(s, pv.parts, parts, s.height * k / parts, s.height * (k + 1) / parts, brushes, pens);
    });
}

bool ResizePlan(PlanView& pv, int width, int height, const PlanInputs& in)
{
    traceLog("\nPlan resize 1");
    pv.width = width;
    pv.height = height;
    pv.markerDrawn = false;  // the window shows the marker again with its next full redraw
    if (width < 1 || height < 1) return true;
    pv.planBitmap = Surface{};
    traceLog("\nPlan resize 2");
    if (!makePicture(pv)) return false;
    traceLog("\nPlan resize 3");
    DrawPlanPicture(pv, in);
    traceLog("\nPlan resize 4");
    return true;
}

bool RedrawPlan(PlanView& pv, Surface& screen, const PlanInputs& in)
{
    if (pv.width < 1 || pv.height < 1) {
        pv.width = screen.width;
        pv.height = screen.height;
    }
    if (storeViewTriangleCount(in.store) < 1) {
        if (!screen.pixels.empty()) fillSurface(screen, in.palette.entry[BACKGROUND_INDEX]);
        pv.markerDrawn = false;
        return true;
    }
    if (pv.width < 1 || pv.height < 1) return true;  // minimised: nothing to draw into
    if (!makePicture(pv)) return false;
    DrawPlanPicture(pv, in);
    copyBox(pv.planBitmap, screen, {0, 0, pv.planBitmap.width, pv.planBitmap.height});
    pv.markerDrawn = false;
    drawMarker(pv, screen, in);
    return true;
}

// ---- eye marker

bool UpdateEyeMarker(PlanView& pv, Surface& screen, const PlanInputs& in, WindowRect& changed)
{
    changed = {};
    if (pv.planBitmap.pixels.empty() || screen.pixels.empty()) return false;
    Box all;
    if (pv.markerDrawn) {
        all = markerSquare(pv, in.view);
        copyBox(pv.planBitmap, screen, all);
        pv.markerDrawn = false;
    }
    all = unite(all, drawMarker(pv, screen, in));
    const Box c = clipTo(all, screen.width, screen.height);
    changed = {int(c.left), int(c.top), int(c.right), int(c.bottom)};
    return true;
}

bool EyeMoved(PlanView& pv, Surface& screen, const PlanInputs& in, ViewSettings& settings, bool travelling,
              WindowRect& changed)
{
    if (!travelling) settings.bTravel = settings.camera.bear;
    const PlanInputs bound{in.store, settings, in.view, in.palette, in.furniture, in.nFurniture};
    return UpdateEyeMarker(pv, screen, bound, changed);
}

void BearingFromPlanPoint(const PlanView& pv, const ViewState& view, int px, int py, double bearAtStart,
                          ViewSettings& settings)
{
    const double dx = (double(px) - pv.eyePixelX) * view.metresPerPixelX;
    const double dy = (double(pv.eyePixelY) - py) * view.metresPerPixelY;
    double& bear = settings.camera.bear;
    if (std::fabs(dx) <= kPointingMetres && std::fabs(dy) <= kPointingMetres) {
        bear = bearAtStart;
        return;
    }
    bear = 90 - std::atan2(dy, dx) * kRadToDeg;
    if (bear < 0) bear += 360;
}

// ---- trail

void AddTrailPosition(PlanTrail& trail, Vec3 p)
{
    trail.count = std::clamp(trail.count, 0, int(trail.positions.size()));
    if (size_t(trail.count) < trail.positions.size()) trail.positions[size_t(trail.count)] = p;
    else trail.positions.push_back(p);
    ++trail.count;
    if (trail.count <= kTrailLimit) return;
    std::copy(trail.positions.begin() + (trail.count - kTrailKept), trail.positions.begin() + trail.count,
              trail.positions.begin());
    trail.count = kTrailKept;
}

void ClearTrail(PlanView& pv) { pv.trail.count = 0; }
