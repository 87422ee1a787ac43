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

// The flow line of a triangle: from its centroid down the steepest descent to the edge it leaves
// by. False for a level triangle (level range under 0.001) or when no edge qualifies.
bool FlowLineOf(const Vec3 corners[3], Vec3& from, Vec3& to);

// Slices the triangle by the planes w = k * spacing (w: 0 east, 1 north, 2 level) and hands
// each segment to `draw`. A spacing that is not positive slices nothing. Returns the segments.
using SegmentSink = void (*)(void* context, Vec3 a, Vec3 b);
int SliceTriangle(const Vec3 corners[3], int axis, double spacing, bool contours, SegmentSink draw, void* context);
