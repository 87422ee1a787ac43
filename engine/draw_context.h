// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context of one pass over the view triangles, with its pens and edge masks, and the
// clipped edge and line drawing that the triangles and their feature lines share.
#pragma once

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
    // By model view triangle (the first gridMetCount), the grid directions it meets with
    // GRID_KNOWN set once found; null: found afresh for every triangle.
    uint8_t* gridMet = nullptr;
    int32_t gridMetCount = 0;
};
constexpr uint8_t GRID_KNOWN = 0x80;
void InitDrawContext(DrawContext& ctx, const Palette& pal);

// [SECTION] Clipping and lines
// Planes in the order every polygon and segment is clipped against them.
constexpr uint32_t kClipPlaneOrder[6] = {CLIP_NEAR, CLIP_LEFT, CLIP_RIGHT, CLIP_BOTTOM, CLIP_TOP, CLIP_FAR};

// Clips the segment to the view volume and draws it, end pixel included, in ctx.current.
void DrawEdge(DrawContext& ctx, TransformedPoint a, TransformedPoint b);
// Transforms two store-space points by the view matrix and draws the segment as DrawEdge does.
void DrawLine3D(DrawContext& ctx, Vec3 a, Vec3 b);

// Sutherland-Hodgman against one plane (a ClipBit); returns the output vertex count (<= 9).
int ClipPolygonToPlane(const TransformedPoint* in, int n, uint32_t plane, double zFar, TransformedPoint* out);
// Intersection of segment p-q with a plane, with its clip code computed afresh.
TransformedPoint IntersectPlane(const TransformedPoint& p, const TransformedPoint& q, uint32_t plane, double zFar);
