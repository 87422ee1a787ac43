// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context of one pass over the view triangles, with its pens and edge masks, and the
// clipped edge and line drawing that the triangles and their feature lines share.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/palette.h"
#include "engine/view_compute.h"
#include "engine/view_geometry.h"
#include "model/model_store.h"
#include "platform/core/surface.h"

// [SECTION] Pens
struct PerspectivePens {
    Pen grid, contour, edge, breakline, stream, ridge, flow;
};
// The seven perspective pens from the system pen colours (red in the low byte).
PerspectivePens MakePens(const SystemPens& p);
// The printer's: the same but for the breakline, 1 pixel wide as the other edges of the page.
PerspectivePens MakePrintPens(const SystemPens& p);
Colour colourFromSetting(unsigned rgbLowRed);

// [SECTION] Edge masks
// Per-object drawing options of a furniture object
struct FurnitureDrawOptions {
    bool show = true, shade = true, edge = false, contour = false, grid = false, breakline = false, flow = false;
};

// Edge masks of one kind of triangle (the model, or one furniture object)
struct EdgeMasks {
    uint8_t draw = 0, breakline = 0, stream = 0, ridge = 0;
    bool anyLines = false;
};
EdgeMasks ModelEdgeMasks(const DisplaySwitches& sw);
EdgeMasks FurnitureEdgeMasks(const FurnitureDrawOptions& o);

// [SECTION] The context
// Everything one drawing pass reads; made by DrawAll, usable alone by tests.
struct DrawContext {
    Surface& surface;
    const ModelStore& store;
    const ViewState& view;
    const ViewSettings& settings;
    Brush brushes[256] = {};
    PerspectivePens pens = {};
    Pen current = {};  // the pen the feature lines draw with
    EdgeMasks model = {};
    const FurnitureDrawOptions* furniture = nullptr;
    int nFurniture = 0;
    // By model view triangle (the first gridCodeCount), what the grid draws over it
    // (GridCodesOf), 0 until found; null: the grid is sliced afresh for every triangle.
    uint8_t* gridCodes = nullptr;
    int32_t gridCodeCount = 0;
    // A bound on the rounding in any view-frame coordinate of a point on a triangle, computed
    // from the store: pointErrorScale * (the largest |x| + |y| + |z| of its view-frame corners)
    // + pointErrorBase. Set by InitDrawContext from the view matrix; infinite when unknown.
    double pointErrorScale = HUGE_VAL, pointErrorBase = HUGE_VAL;
};
void InitDrawContext(DrawContext& ctx, const Palette& pal);

// [SECTION] Clipping and lines
// Planes in the order every polygon and segment is clipped against them.
constexpr uint32_t kClipPlaneOrder[6] = {CLIP_NEAR, CLIP_LEFT, CLIP_RIGHT, CLIP_BOTTOM, CLIP_TOP, CLIP_FAR};

// Clips the segment to the view volume and draws it, end pixel included, in ctx.current.
void DrawEdge(DrawContext& ctx, TransformedPoint a, TransformedPoint b);
// The raster step of DrawEdge: a segment between pixel positions, end pixel included.
void DrawScreenSegment(Surface& s, ScreenPoint p, ScreenPoint q, const Pen& pen);
// Transforms two store-space points by the view matrix and draws the segment as DrawEdge does.
// Feature lines draw through here, inline, so a segment inside the view volume goes straight to
// the raster.
inline void DrawLine3D(DrawContext& ctx, Vec3 a, Vec3 b)
{
    const ViewState& v = ctx.view;
    const Vec3 p = TransformPoint(a, v.viewMatrix), q = TransformPoint(b, v.viewMatrix);
    const TransformedPoint from{p.x, p.y, p.z, ComputeOutcode(p.x, p.y, p.z, v.zFar)};
    const TransformedPoint to{q.x, q.y, q.z, ComputeOutcode(q.x, q.y, q.z, v.zFar)};
    if (from.clipCode | to.clipCode) DrawEdge(ctx, from, to);
    else DrawScreenSegment(ctx.surface, ProjectToScreen(p, v), ProjectToScreen(q, v), ctx.current);
}
// True when the points' kept screen positions (those of clip code 0) are for this viewport.
inline bool ScreenPositionsKept(const ViewState& v)
{
    return v.screenSemiWidth == v.semiWidth && v.screenSemiHeight == v.semiHeight && v.semiWidth > 0;
}

// Sutherland-Hodgman against one plane (a ClipBit); returns the output vertex count (<= 9).
int ClipPolygonToPlane(const TransformedPoint* in, int n, uint32_t plane, double zFar, TransformedPoint* out);
// Intersection of segment p-q with a plane, with its clip code computed afresh.
TransformedPoint IntersectPlane(const TransformedPoint& p, const TransformedPoint& q, uint32_t plane, double zFar);
