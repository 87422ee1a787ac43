/*
 * Draws the model's view triangles from above into planBitmap, an off-screen picture, and lays the
 * eye marker and its trail over a copy of it on the screen surface. The marker goes only onto the
 * screen, so UpdateEyeMarker can wipe the old one by copying pixels back instead of filling the
 * triangles again. Drawing the plan also sets the scale and origin in PlanView, so a marker needs
 * a plan drawn before it. The eye pixel left by the last marker serves the next wipe and the
 * bearing towards a clicked point.
 */
#include "viewer/windows/plan_view_stub.h"

#include <algorithm>
#include <cmath>

#include "engine/store_access.h"

namespace {

constexpr double kMarkerMetres = 0.015;  // length of the view and travel lines on the screen
constexpr int kTrailLimit = 999;
constexpr int kTrailKept = 500;

// Fits the model into the window with 3 cm of screen left over, one scale for both directions.
// With 320 x 240 pixels of 0.00025 m and a model of 10 x 5, the fits are 0.05 / 10 = 0.005 and
// 0.03 / 5 = 0.006; the smaller wins and gives about 20 pixels per model unit. minScale takes over
// in a small window, where the fit could even be negative, and the plan then runs past the edges.
void planScale(PlanView& pv, const ModelStore& store, const ViewState& view)
{
    double dx = store.maximum[0] - store.minimum[0];
    double dy = store.maximum[1] - store.minimum[1];
    // a model without east or north extent takes the other one (or 1), never a division by zero
    if (!(dx > 0)) dx = dy > 0 ? dy : 1;
    if (!(dy > 0)) dy = dx;
    double minScale = std::min(0.03 / dx, 0.03 / dy);
    double fit = std::min((pv.width * view.metresPerPixelX - 0.03) / dx, (pv.height * view.metresPerPixelY - 0.03) / dy);
    double scale = fit < minScale ? minScale : fit;
    pv.planScaleX = scale / view.metresPerPixelX;
    pv.planScaleY = scale / view.metresPerPixelY;
    pv.planOriginX = int(0.5 * pv.width - 0.5 * dx * pv.planScaleX);
    pv.planOriginY = int(0.5 * (dy * pv.planScaleY + pv.height));
}

IPoint planPixel(const PlanView& pv, const ModelStore& store, double x, double y)
{
    return {screenCoordinate((x - store.minimum[0]) * pv.planScaleX) + pv.planOriginX,
            pv.planOriginY - screenCoordinate((y - store.minimum[1]) * pv.planScaleY)};
}

void drawPlanPicture(PlanView& pv, const PlanInputs& in)
{
    fillSurface(pv.planBitmap, in.palette.entry[BACKGROUND_INDEX]);
    int n = storeViewTriangleCount(in.store);
    if (n < 1) return;
    planScale(pv, in.store, in.view);
    const ViewTriangle* tris = storeViewTriangles(in.store);
    // Triangles are filled in stored order without a height test, so a later one covers an earlier
    // one.
    for (int i = 0; i < n; ++i) {
        const ViewTriangle& t = tris[i];
        if (t.isFurniture || !in.settings.show.Shade) continue;
        Vec3 c[3];
        if (!storeCorners(in.store, t, c)) continue;
        IPoint p[3];
        for (int k = 0; k < 3; ++k) p[k] = planPixel(pv, in.store, c[k].x, c[k].y);
        fillPolygon(pv.planBitmap, p, 3, solidBrush(in.palette.entry[t.colour]), nullPen);
    }
}

// Bearings run clockwise from north, angles anticlockwise from east, hence 90 - bearing. With
// 0.00025 m pixels the line is 60 pixels long: bearing 0 ends 60 rows above `from`, bearing 90
// ends 60 columns to its right.
IPoint lineEnd(IPoint from, double bearing, const ViewState& view)
{
    double a = (90 - bearing) * 0.017453292519943295;
    return {from.x + int(std::cos(a) * kMarkerMetres / view.metresPerPixelX + 0.5),
            from.y - int(std::sin(a) * kMarkerMetres / view.metresPerPixelY + 0.5)};
}

void drawMarker(PlanView& pv, Surface& screen, const PlanInputs& in)
{
    const Camera& cam = in.settings.camera;
    if (pv.showTrail) {
        // At 999 points the newest 500 move to the front and the new one makes 501, so the trail
        // never passes 999. The copy runs forward into lower places, which is sound for
        // overlapping ranges.
        if (pv.trail.count + 1 > kTrailLimit) {
            std::copy(pv.trail.positions.end() - kTrailKept, pv.trail.positions.end(), pv.trail.positions.begin());
            pv.trail.positions.resize(kTrailKept);
            pv.trail.count = kTrailKept;
        }
        pv.trail.positions.push_back({cam.eyeX, cam.eyeY, cam.eyeZ});
        pv.trail.count = int(pv.trail.positions.size());
    } else {
        ClearTrail(pv);
    }
    if (storeViewTriangleCount(in.store) < 1) return;
    IPoint eye = planPixel(pv, in.store, cam.eyeX, cam.eyeY);
    pv.eyePixelX = eye.x;
    pv.eyePixelY = eye.y;
    const SystemPens& pens = in.settings.pens;
    Pen travel = solidPen(colourFromSetting(pens.travel));
    Pen marker = solidPen(colourFromSetting(pens.marker));
    IPoint t = lineEnd(eye, in.settings.bTravel, in.view);
    drawLine(screen, eye.x, eye.y, t.x, t.y, travel);
    drawEllipse(screen, eye.x - 5, eye.y - 5, eye.x + 6, eye.y + 6, Brush{}, marker);
    IPoint v = lineEnd(eye, cam.bear, in.view);
    drawLine(screen, eye.x, eye.y, v.x, v.y, marker);
    // Wiping the old marker also cuts the trail inside that square, so the whole trail is drawn
    // again each time.
    if (pv.trail.count > 1) {
        Pen grid = solidPen(colourFromSetting(pens.grid));
        IPoint prev = planPixel(pv, in.store, pv.trail.positions[0].x, pv.trail.positions[0].y);
        for (int i = 1; i < pv.trail.count; ++i) {
            IPoint q = planPixel(pv, in.store, pv.trail.positions[size_t(i)].x, pv.trail.positions[size_t(i)].y);
            drawLine(screen, prev.x, prev.y, q.x, q.y, grid);
            prev = q;
        }
    }
    pv.markerDrawn = true;
}

}  // namespace

bool ResizePlan(PlanView& pv, int width, int height, const PlanInputs& in)
{
    // The size is stored before the bitmap is resized: if that fails, RedrawPlan sees the mismatch
    // and tries again.
    pv.width = width;
    pv.height = height;
    pv.markerDrawn = false;
    if (width < 1 || height < 1) return true;
    if (!resizeSurface(pv.planBitmap, width, height)) return false;
    drawPlanPicture(pv, in);
    return true;
}

bool RedrawPlan(PlanView& pv, Surface& screen, const PlanInputs& in)
{
    if (pv.width < 1 || pv.height < 1) return true;
    if (pv.planBitmap.width != pv.width || pv.planBitmap.height != pv.height)
        if (!resizeSurface(pv.planBitmap, pv.width, pv.height)) return false;
    drawPlanPicture(pv, in);
    if (!resizeSurface(screen, pv.width, pv.height)) return false;
    screen.pixels = pv.planBitmap.pixels;
    drawMarker(pv, screen, in);
    return true;
}

bool UpdateEyeMarker(PlanView& pv, Surface& screen, const PlanInputs& in, WindowRect& changed)
{
    changed = {};
    if (pv.planBitmap.width < 1 || screen.width != pv.planBitmap.width || screen.height != pv.planBitmap.height)
        return false;
    if (pv.markerDrawn) {
        // The square reaches as far as the marker's lines do, 60 pixels each way at 0.00025 m per
        // pixel, and is clipped to the screen because the eye may lie outside the window.
        int rx = int(kMarkerMetres / in.view.metresPerPixelX + 0.5), ry = int(kMarkerMetres / in.view.metresPerPixelY + 0.5);
        int left = std::max(0, pv.eyePixelX - rx), right = std::min(screen.width, pv.eyePixelX + rx + 1);
        int top = std::max(0, pv.eyePixelY - ry), bottom = std::min(screen.height, pv.eyePixelY + ry + 1);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                screen.pixels[size_t(y) * screen.width + x] = pv.planBitmap.pixels[size_t(y) * screen.width + x];
    }
    drawMarker(pv, screen, in);
    changed = {0, 0, screen.width, screen.height};
    return true;
}

bool EyeMoved(PlanView& pv, Surface& screen, const PlanInputs& in, ViewSettings& settings, bool travelling,
              WindowRect& changed)
{
    // This must come before the marker is drawn, and `settings` must be the object `in` refers to,
    // or the travel line shows the old direction.
    if (!travelling) settings.bTravel = settings.camera.bear;
    return UpdateEyeMarker(pv, screen, in, changed);
}

void BearingFromPlanPoint(const PlanView& pv, const ViewState& view, int px, int py, double bearAtStart,
                          ViewSettings& settings)
{
    double dx = (px - pv.eyePixelX) * view.metresPerPixelX;
    double dy = (pv.eyePixelY - py) * view.metresPerPixelY;
    if (std::fabs(dx) <= 0.002 && std::fabs(dy) <= 0.002) {
        settings.camera.bear = bearAtStart;
        return;
    }
    // atan2 gives -180 to 180, so b lies between -90 and 270 and only negative values need a full
    // turn added. A point up and to the left gives 90 - 135 = -45, which becomes 315.
    double b = 90 - std::atan2(dy, dx) * 57.29577951308232;
    settings.camera.bear = b < 0 ? b + 360 : b;
}

void ClearTrail(PlanView& pv)
{
    pv.trail.positions.clear();
    pv.trail.count = 0;
}
