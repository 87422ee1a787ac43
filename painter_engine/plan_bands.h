// SPDX-License-Identifier: GPL-3.0-or-later
// The plan drawn on several threads: the shapes of a pass are gathered in parts of its list,
// each part sorting them into the bands of rows they reach, then every band draws the shapes of
// all parts in list order, clipped to its rows. So the picture is the one a single pass draws,
// pixel for pixel, whatever the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/surface.h"

// One part's shapes for one band, as packed records; the room is kept between passes.
struct ShapeStream {
    std::vector<uint8_t> bytes;
    size_t used = 0;
    bool failed = false;  // room could not be had: the pass is drawn on one thread instead
};

struct PlanBands {
    int phases = 0, parts = 0, bands = 0;
    int width = 0, height = 0;
    bool copyMode = true;              // the surface's mode when the pass began
    std::vector<uint16_t> rowBand;     // band of each row
    std::vector<int> bandTop;          // bands + 1 row boundaries
    std::vector<ShapeStream> streams;  // [(phase * parts + part) * bands + band]
};

// Sets up a pass of `phases` lists in `parts` parts over `bands` bands of the surface's rows;
// false when the room for it cannot be had.
bool beginBands(PlanBands& b, const Surface& s, int phases, int parts, int bands);
// True when every part found room for its shapes.
bool bandsComplete(const PlanBands& b);
// Draws band `band` of every phase and part, in order, with `brushes` for the fills.
void drawBand(Surface& s, const PlanBands& b, int band, const Brush brushes[256]);

// Where one part of one phase records its shapes. Only shapes that may reach the surface's
// rows are kept, in every band they reach.
struct ShapeRecorder {
    PlanBands* bands;
    ShapeStream* streams;  // this part's, one per band
};
ShapeRecorder shapeRecorder(PlanBands& b, int phase, int part);

// The shapes a plan pass draws, recorded. The same calls on the plan's direct drawing draw at
// once, so one routine of the pass serves both.
inline bool copyMode(const ShapeRecorder& r) { return r.bands->copyMode; }
inline int surfaceWidth(const ShapeRecorder& r) { return r.bands->width; }
inline int surfaceHeight(const ShapeRecorder& r) { return r.bands->height; }
// A triangle filled with brush number `brush`.
void addFill(ShapeRecorder& r, const IPoint (&p)[3], uint8_t brush);
void addLine(ShapeRecorder& r, IPoint a, IPoint b, const Pen& pen);
// One pixel inside the surface, written as it is (copy mode only).
void addPixel(ShapeRecorder& r, IPoint a, Colour c);
// A filled ellipse in [left, right) x [top, bottom) with no outline.
void addEllipse(ShapeRecorder& r, int left, int top, int right, int bottom, Colour c);
// A point's mark: the strokes y-1..y+1 and x-1..x+1.
void addMark(ShapeRecorder& r, IPoint p, Colour c);

// A point's mark drawn at once, for a thread whose drawing band is rows [top, bottom).
void drawPointMark(Surface& s, IPoint p, Colour c, int top, int bottom);
