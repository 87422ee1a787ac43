// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the plan into its off-screen bitmap: fills, labels, shared edges drawn once, blobs,
// drainage, breaklines, points and the axis tripod; the overview plan; the incremental drawing
// of the tools.
#pragma once

#include <cstdint>
#include <string>

#include "model/model_types.h"
#include "painter_engine/painter_engine.h"
#include "platform/core/surface.h"

// Colours of the drawing tools.
constexpr Colour BREAKLINE_COLOUR = rgb(255, 0, 0);
constexpr Colour BLOB_COLOUR = rgb(0, 0, 255);
constexpr Colour EDGE_FLAG32_COLOUR = rgb(205, 0, 255);
constexpr Colour EDGE_FLAG2_COLOUR = rgb(255, 255, 127);
constexpr Colour EDGE_FLAG8_16_COLOUR = rgb(0, 0, 0);
constexpr Colour EDGE_FLAG1_COLOUR = rgb(0, 205, 255);
constexpr Colour EDGE_OTHER_COLOUR = rgb(0, 255, 0);
constexpr Colour OVERVIEW_FRAME_COLOUR = rgb(0, 0, 255);
constexpr int LABEL_PIXEL_HEIGHT = 12;

// Plan bitmap at the view's size (and the zero-filled tail of the triangle file cut off);
// false after "CreateCompatibleBitmap() for fullPlanBitmap failed.(3)".
bool createPlanBitmap(PainterEngine& e);
// The window's paint: creates the bitmap when needed and draws it when a repaint is pending.
// False when there is no bitmap (after the trace line and "bitmap failed (2)").
bool paintPlanWindow(PainterEngine& e);
// The whole plan into the bitmap; false (nothing drawn) when the bitmap is not the view's size.
bool drawPlan(PainterEngine& e);

// The pen of a feature edge by its flags.
Pen edgePen(uint8_t flags);
void drawAxisTripod(Surface& s, double bearingDegrees, double tiltDegrees);

// Tools: changed triangles are filled into the plan bitmap at once.
void beginIncrementalDraw(PainterEngine& e);
void fillTriangleNow(PainterEngine& e, int32_t triangle);
// A tool that may change many triangles holds their fills and fills them together at its end,
// on several threads for a large change, in the order they were changed.
void deferTriangleFills(PainterEngine& e);
void fillDeferredTriangles(PainterEngine& e);
void showIncrementalDraw(PainterEngine& e);
void endIncrementalDraw(PainterEngine& e);

// Overview plan (its size, scales and bounds are set by the overview window)
void computeOverviewClipCodes(PainterEngine& e);
void drawOverview(PainterEngine& e);
// Copies the overview bitmap into `window` and outlines the main view; the title out.
bool paintOverview(PainterEngine& e, Surface& window, std::string& title);
// A click at overview pixel (sx, sy) re-centres the main view there.
void overviewClick(PainterEngine& e, int sx, int sy);
