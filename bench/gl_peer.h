// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the perspective benchmarks: the same model and camera drawn by OpenGL on the
// software rasteriser (off-screen, so no display or GPU is needed), filled triangles in their
// palette colours with a depth test, at the same size.
#pragma once

#include <string>

#include "engine/palette.h"
#include "engine/view_geometry.h"
#include "model/model_store.h"
#include "platform/core/surface.h"

struct GlPeerResult {
    double msPerFrame = 0;   // clear, draw and finish of one picture
    double samePixels = 0;   // share of pixels of the same colour as `ours`
    std::string error;       // empty when it ran
};

// Draws the store's model view triangles `frames` times for the view in `view` (its matrix and
// far limit as MakeView left them) at ours' size, in a child process whose rasteriser runs
// `threads` threads (the rasteriser takes its thread count once a process), and compares the
// last picture with `ours`.
GlPeerResult RunGlPeer(const ModelStore& store, const Palette& pal, const ViewState& view, const Surface& ours,
                       int threads, int frames);
