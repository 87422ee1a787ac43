// SPDX-License-Identifier: GPL-3.0-or-later
// Feature lines draped over a triangle: the east/north grid, contours and the flow line, computed
// in store coordinates and drawn through the view transform.
#pragma once

#include "engine/draw_context.h"

// Directions of grid lines: of equal east, of equal north.
enum GridDirection : unsigned { GRID_EAST = 1, GRID_NORTH = 2 };

void DrawGridOnTriangle(DrawContext& ctx, const ViewTriangle& t);
void DrawContoursOnTriangle(DrawContext& ctx, const ViewTriangle& t);
void DrawFlowOnTriangle(DrawContext& ctx, const ViewTriangle& t);
// The same from the triangle's store-space corners, already read and checked; the grid only
// in the directions `met` names (GridLinesMet's bits), both by default.
void DrawGridOnCorners(DrawContext& ctx, const Vec3 corners[3], unsigned met = GRID_EAST | GRID_NORTH);
void DrawContoursOnCorners(DrawContext& ctx, const Vec3 corners[3]);
void DrawFlowOnCorners(DrawContext& ctx, const Vec3 corners[3]);

// The grid directions in which a triangle may meet a line of the grid `spacing` apart: bit
// GRID_EAST for lines of equal east, GRID_NORTH for equal north. A triangle without a bit meets
// no line of that direction, so its drawing can pass over it.
unsigned GridLinesMet(const Vec3 corners[3], double spacing);

// The flow line of a triangle: from its centroid down the steepest descent to the edge it leaves
// by. False for a level triangle (level range under 0.001) or when no edge qualifies.
bool FlowLineOf(const Vec3 corners[3], Vec3& from, Vec3& to);

// Slices the triangle by the planes w = k * spacing (w: 0 east, 1 north, 2 level) and hands
// each segment to `draw`. A spacing that is not positive slices nothing. Returns the segments.
using SegmentSink = void (*)(void* context, Vec3 a, Vec3 b);
int SliceTriangle(const Vec3 corners[3], int axis, double spacing, bool contours, SegmentSink draw, void* context);
