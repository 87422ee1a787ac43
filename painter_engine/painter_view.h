// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's view of its model: the plan or rotated view state, display options, the scale
// fit, the geometry refresh (view coordinates, clip codes, facing flags, drawing order), line
// clipping, the view operations with the zoom history, and the deferred redraw hooks.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "painter_engine/painter_model.h"

// Degrees to radians as the view code has always converted them (slightly short of pi/180).
constexpr double VIEW_DEGREES = 0.017453292516666667;

// Clip code bits of a point against the plan window (the viewer's perspective clip bits are others).
enum PlanClipBit : uint8_t { PLAN_CLIP_LEFT = 1, PLAN_CLIP_RIGHT = 2, PLAN_CLIP_BELOW = 4, PLAN_CLIP_ABOVE = 8 };

// Display options, stored in the parameter file; the defaults are the start values.
struct DisplayOptions {
    bool shading = true;
    bool triangleEdges = true;
    bool allPoints = true;
    bool breaklines = true;  // also makes breakline edges flood barriers
    bool blobs = true;
    bool triangleNumbers = false;
    bool layerNumbers = false;  // wins over triangle numbers
    bool paintBackFaces = false;
    bool fillBackFaces = true;
    bool catchment = false;  // drainage drawing and the ridge barrier of flood fill
    bool ridges = false;
    bool streams = false;
    bool flowDirection = false;
    bool axis = false;
    bool overviewShading = true;
    bool overviewEdges = true;
    bool overviewBreaklines = true;
    bool overviewFollowsRotation = true;
};

struct SavedView {
    double cx, cy, w, h, bearing, tilt;
};

struct PainterView {
    int width = 0, height = 0;  // plan bitmap size
    int pixCx = 0, pixCy = 0;
    double cx = 0, cy = 0;                 // view centre (view coordinates)
    double w = 0, h = 0;                   // view extent
    double fullW = 0, fullH = 0;           // the model's x and y range
    double mmPerPixelX = 1.0, mmPerPixelY = 1.0;
    double scaleX = 0, scaleY = 0;         // pixels per model unit
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // window bounds
    double bearing = 0, tilt = 0;          // degrees
    double prevBearing = 0, prevTilt = 0;  // the angles of the last geometry refresh
    double px = 0, py = 0, pz = 0;         // pivot
    bool rotated = false;
    // View extents of the last refresh (view coordinates).
    double vxMin = 0, vxMax = 0, vyMin = 0, vyMax = 0;
    double vxRange = 0, vyRange = 0;

    // Redraw protocol: state here, timers wired by the window.
    bool geometryDirty = true;
    bool repaintPending = true;
    bool busy = false;
    bool redrawWanted = false;
    std::function<void()> onRequestRedraw;   // restart the 250 ms (and overview 1000 ms) timers
    std::function<void()> onInvalidate;      // invalidate and update the main window
    std::function<void()> onGeometryDone;    // overview re-centred, axis panel to update

    // Overview plan
    bool overviewShown = false;
    int oWidth = 0, oHeight = 0;
    double ox = 0, oy = 0;           // overview centre
    double oScaleX = 1, oScaleY = 1;
    int oCx = 0, oCy = 0;
    double oxmin = 0, oxmax = 0, oymin = 0, oymax = 0;
    bool overviewRedrawWanted = false;

    std::vector<SavedView> zoomHistory;
    DisplayOptions options;
    double drawSeconds = 0;          // time of the last plan drawing
    double overviewSeconds = 0;
};

// A pixel coordinate, held within the int range however far the view is zoomed.
inline int pixelOf(double p)
{
    if (!(p > -1e9)) return p == p ? -1000000000 : 0;
    if (p > 1e9) return 1000000000;
    int i = int(p);  // truncation, then down to the floor (faster than a floor call)
    return i - (double(i) > p);
}
// Screen transform of view coordinates.
inline int screenX(const PainterView& v, double x) { return pixelOf((x - v.cx) * v.scaleX + v.pixCx + 0.5); }
inline int screenY(const PainterView& v, double y) { return pixelOf((v.cy - y) * v.scaleY + v.pixCy + 0.5); }
inline double viewXAt(const PainterView& v, double sx) { return (sx - v.pixCx) / v.scaleX + v.cx; }
inline double viewYAt(const PainterView& v, double sy) { return (v.pixCy - sy) / v.scaleY + v.cy; }
// Clip code of a view point against the window bounds (strict comparisons).
inline uint8_t clipCode(const PainterView& v, double x, double y)
{
    return uint8_t((x < v.xmin ? PLAN_CLIP_LEFT : 0) | (x > v.xmax ? PLAN_CLIP_RIGHT : 0) |
                   (y < v.ymin ? PLAN_CLIP_BELOW : 0) | (y > v.ymax ? PLAN_CLIP_ABOVE : 0));
}

// Cohen-Sutherland on view coordinates against the window bounds, given the end points' clip
// codes; false when invisible.
bool clipLine(const PainterView& v, double& x0, double& y0, double& x1, double& y1, uint8_t a, uint8_t b);

// Set-up after a load: pivot at the bounding-box centre, centre and extents from the model,
// zoom history emptied, geometry dirty.
void initViewFromModel(PainterView& v, const PainterModel& m);
// Rotated view coordinates of one loaded point; depth out.
void rotatePoint(const PainterView& v, double x, double y, double z, double& xr, double& yr, double& depth);
void setBitmapSize(PainterView& v, int width, int height);
void fitScale(PainterView& v, PainterModel& m);
void computeClipCodes(const PainterView& v, PainterModel& m);
void refreshGeometry(PainterView& v, PainterModel& m);
// Deferred redraw: sets repaintPending and calls the window's hook.
void requestRedraw(PainterView& v);

// View operations (each with fitScale and refreshGeometry)
void pushView(PainterView& v);
void popView(PainterView& v, PainterModel& m);
void zoomIn(PainterView& v, PainterModel& m);
void zoomOut(PainterView& v, PainterModel& m);
void zoomWindow(PainterView& v, PainterModel& m, int x0, int y0, int x1, int y1);
void panTo(PainterView& v, PainterModel& m, int sx, int sy);
enum class PanKey { Left, Right, Up, Down };
void panQuarter(PainterView& v, PainterModel& m, PanKey key);
// The middle button passes saveView false.
void zoomExtents(PainterView& v, PainterModel& m, bool saveView = true);
void recentre(PainterView& v, PainterModel& m);
// Mouse wheel: towards the user (delta < 0) zooms out, away zooms in.
void wheelZoom(PainterView& v, PainterModel& m, int delta);
