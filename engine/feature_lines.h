// SPDX-License-Identifier: GPL-3.0-or-later
// Feature lines draped over a triangle: the east/north grid, contours and the flow line, computed
// in store coordinates and drawn through the view transform.
#pragma once

#include "engine/draw_context.h"

void DrawGridOnTriangle(DrawContext& ctx, const ViewTriangle& t);
void DrawContoursOnTriangle(DrawContext& ctx, const ViewTriangle& t);
void DrawFlowOnTriangle(DrawContext& ctx, const ViewTriangle& t);
// The same from the triangle's store-space corners, already read and checked.
void DrawGridOnCorners(DrawContext& ctx, const Vec3 corners[3]);
void DrawContoursOnCorners(DrawContext& ctx, const Vec3 corners[3]);
void DrawFlowOnCorners(DrawContext& ctx, const Vec3 corners[3]);

// What the grid `spacing` apart draws over a triangle, one code per direction: the low four
// bits for the lines of equal east, the high four for equal north; never 0, so 0 can stand for
// "not yet found". A fine mesh on the grid mostly meets a line at one corner or along one edge.
enum GridCode : unsigned {
    GRID_NOTHING = 1,
    GRID_GENERAL = 2,  // anything else: sliced again at every drawing
    GRID_CORNERS = 3,  // + 3 * from + to: one segment from corner `from` to corner `to`, ends
                       // the corners bit for bit (the same corner twice: a point)
};
uint8_t GridCodesOf(const Vec3 corners[3], double spacing);
constexpr uint8_t kGridNothingAtAll = GRID_NOTHING | GRID_NOTHING << 4;
// True when one direction's code is drawn from its corners' kept screen positions (`kept`:
// ScreenPositionsKept of the view).
inline bool GridFromKeptCorners(unsigned code, const TransformedPoint corner[3], bool kept)
{
    if (code < GRID_CORNERS || !kept) return false;
    const unsigned a = (code - GRID_CORNERS) / 3, b = (code - GRID_CORNERS) % 3;
    return a < 3 && (corner[a].clipCode | corner[b].clipCode) == 0;
}
// True when drawing the grid by `codes` needs the store-space corners: a direction to be sliced,
// or a segment with a corner the view did not keep on screen.
inline bool GridNeedsCorners(const DrawContext& ctx, const TransformedPoint corner[3], uint8_t codes)
{
    const bool kept = ScreenPositionsKept(ctx.view);
    const unsigned east = codes & 15u, north = unsigned(codes) >> 4;
    return (east != GRID_NOTHING && !GridFromKeptCorners(east, corner, kept)) ||
           (north != GRID_NOTHING && !GridFromKeptCorners(north, corner, kept));
}
// True when the triangle's grid, whatever lines it meets, draws one pixel: the view kept all
// three corners on screen in one pixel, so far inside it and the view volume that no rounding of
// a point between them reaches another, and the grid pen is one pixel drawn by plain copying.
bool GridInOnePixelCheck(const DrawContext& ctx, const TransformedPoint viewCorners[3]);
inline bool GridInOnePixel(const DrawContext& ctx, const TransformedPoint c[3])
{
    // most triangles are not: the kept positions tell without a call
    return c[0].screenX == c[1].screenX && c[0].screenX == c[2].screenX && c[0].screenY == c[1].screenY &&
           c[0].screenY == c[2].screenY && GridInOnePixelCheck(ctx, c);
}
// Draws the grid by `codes` (GridCodesOf the corners for ctx's spacing): pixel for pixel what
// DrawGridOnCorners draws. `corners` may be null when GridNeedsCorners says so.
void DrawGridByCodes(DrawContext& ctx, const TransformedPoint viewCorners[3], const Vec3* corners, uint8_t codes);

// The flow line of a triangle: from its centroid down the steepest descent to the edge it leaves
// by. False for a level triangle (level range under 0.001) or when no edge qualifies.
bool FlowLineOf(const Vec3 corners[3], Vec3& from, Vec3& to);

// Slices the triangle by the planes w = k * spacing (w: 0 east, 1 north, 2 level) and hands
// each segment to `draw`. A spacing that is not positive slices nothing. Returns the segments.
using SegmentSink = void (*)(void* context, Vec3 a, Vec3 b);
int SliceTriangle(const Vec3 corners[3], int axis, double spacing, bool contours, SegmentSink draw, void* context);
