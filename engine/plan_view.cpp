// Plan view.
//
//   plan transform ......... ComputePlanScale, PlanPixel
//   the picture ............ DrawPlanPicture (fill pass, line pass), ResizePlan, RedrawPlan
//   eye marker ............. UpdateEyeMarker, EyeMoved, BearingFromPlanPoint
//   trail .................. AddTrailPosition, ClearTrail
#include "engine/plan_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/store_access.h"
#include "model/viewer_messages.h"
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
    const TriangleRecord* src = v.source;
    if (!src) return false;
    for (int k = 0; k < 3; ++k) {
        int64_t i = int64_t(v.pointBase) + src->vertex[k];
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

void fillPass(Surface& s, const PlanTransform& t, const PlanInputs& in, const Brush brushes[256])
{
    const ModelStore& store = in.store;
    const ViewTriangle* vt = storeViewTriangles(store);
    const int32_t n = storeViewTriangleCount(store);
    const StorePoint* pts = storePoints(store);
    const int32_t used = storePointsUsed(store);
    const bool shadeModel = in.settings.show.Shade;
    for (int32_t i = 0; i < n; ++i) {
        const ViewTriangle& v = vt[i];
        if (v.isFurniture) {
            const FurnitureDrawOptions* o = objectOf(in, v);
            if (!o || !o->show || !o->shade) continue;
        } else if (!shadeModel) {
            continue;
        }
        IPoint c[3];
        if (planCorners(t, pts, used, v, c)) fillPolygon(s, c, 3, brushes[v.colour], nullPen);
    }
}

bool anyObjectLines(const PlanInputs& in)
{
    if (!in.furniture) return false;
    for (int k = 0; k < in.nFurniture; ++k)
        if (planFurnitureMasks(in.furniture[k]).anyLines) return true;
    return false;
}

void linePass(Surface& s, const PlanTransform& t, const PlanInputs& in)
{
    const ModelStore& store = in.store;
    const ViewTriangle* vt = storeViewTriangles(store);
    const int32_t n = storeViewTriangleCount(store);
    const StorePoint* pts = storePoints(store);
    const int32_t used = storePointsUsed(store);
    const PerspectivePens pens = MakePens(in.settings.pens);
    const EdgeMasks modelMasks = ModelEdgeMasks(in.settings.show);
    const bool modelEdge = in.settings.show.edge;
    static constexpr int kEdgeOrder[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};  // edge, from, to
    for (int32_t i = 0; i < n; ++i) {
        const ViewTriangle& v = vt[i];
        EdgeMasks masks = modelMasks;
        bool every = modelEdge;
        if (v.isFurniture) {
            const FurnitureDrawOptions* o = objectOf(in, v);
            if (!o || !o->show) continue;
            masks = planFurnitureMasks(*o);
            every = o->edge;
        }
        const uint8_t* flags = v.source ? v.source->edgeFlags : nullptr;
        if (!flags) continue;
        if (!every && !((flags[0] | flags[1] | flags[2]) & masks.draw)) continue;  // most triangles
        IPoint c[3];
        if (!planCorners(t, pts, used, v, c)) continue;
        for (const auto& e : kEdgeOrder) {
            const uint8_t f = flags[e[0]];
            if (!every && !(f & masks.draw)) continue;
            const Pen& pen = (f & masks.ridge)       ? pens.ridge
                             : (f & masks.stream)    ? pens.stream
                             : (f & masks.breakline) ? pens.breakline
                                                     : pens.edge;
            drawLine(s, c[e[1]].x, c[e[1]].y, c[e[2]].x, c[e[2]].y, pen);
        }
    }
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
    fillSurface(s, in.palette.entry[kBackgroundEntry]);
    if (storeViewTriangleCount(in.store) < 1) return;
    ComputePlanScale(pv, in.store, in.view);
    const PlanTransform t = transformOf(pv, in.store);

    Brush brushes[256];
    MakeBrushes(in.palette, brushes);
    fillPass(s, t, in, brushes);
    if (ModelEdgeMasks(in.settings.show).anyLines || anyObjectLines(in)) linePass(s, t, in);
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
        if (!screen.pixels.empty()) fillSurface(screen, in.palette.entry[kBackgroundEntry]);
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

bool UpdateEyeMarker(PlanView& pv, Surface& screen, const PlanInputs& in, PlanRect& changed)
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
              PlanRect& changed)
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
