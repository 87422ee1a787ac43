// SPDX-License-Identifier: GPL-3.0-or-later
// Catchments and drainage: every interior edge classed as ridge (both sides fall away), stream
// (both rise away) or neither, edges to triangles out of the model (invalid, or of zero or
// negative plan area) as both; the ridge and stream lines
// and the downhill arrows drawn over the plan. Ridges stop flood fill while the catchment
// switch is on (the flood reads EDGE_RIDGE).
#pragma once

#include <cstdint>

#include "platform/core/surface.h"

struct PainterModel;
struct PainterEngine;

constexpr uint8_t EDGE_DRAINAGE_BITS = 64 | 128;  // ridge and stream
constexpr uint8_t EDGE_INVALID_SIDE = 64 | 128;   // an edge between the model and a triangle out of it

// Pens of the drainage drawing.
constexpr Pen RIDGE_PEN{2, rgb(255, 127, 0)};
constexpr Pen STREAM_PEN{2, rgb(0, 127, 255)};
constexpr Pen FLOW_ARROW_PEN{1, rgb(0, 255, 0)};

// Rewrites bits 64 and 128 of every edge of every triangle in the model that has a neighbour
// (in the mapped triangle file); edges without a neighbour and triangles out of the model keep
// their flags.
bool classifyDrainage(PainterModel& m);
// The value of edge k of triangle t: 0, 64 ridge, 128 stream or 192; -1 when the edge has no
// usable neighbour or corner (left alone).
int drainageEdgeValue(const PainterModel& m, int32_t t, int k);

// Plan drawing steps for one triangle (view coordinates, clipped to the window).
void drawDrainageEdges(PainterEngine& e, Surface& s, int32_t triangle);
void drawFlowArrow(PainterEngine& e, Surface& s, int32_t triangle);

// Counts of the edges of triangles in the model carrying the ridge bit and the stream bit (each
// shared edge counts once from each side); the flags of triangles out of the model are stale.
bool countDrainageEdges(const PainterModel& m, long& ridgeEdges, long& streamEdges);
