// SPDX-License-Identifier: GPL-3.0-or-later
// Perspective drawing: clears the picture to the background, fills the visible view triangles
// farthest first, and draws each one's marked edges and feature lines right after it, so nearer
// ground hides farther surface and lines alike.
#pragma once

#include <functional>

#include "engine/draw_context.h"
#include "engine/palette.h"
#include "engine/view_compute.h"
#include "model/model_store.h"
#include "platform/core/surface.h"

// [SECTION] Drawing
// Pictures that the parts of a drawing pass draw into before they are laid over each other;
// kept between passes so a redraw allocates nothing.
struct DrawScratch {
    std::vector<Surface> layers;
    // How the last pass shared out its triangles and how long each part took, so that the next
    // pass can cut where the work, not the count, halves (the picture is the same for any cut).
    static constexpr int kMaxParts = 8;
    int lastParts = 0;
    double lastEnd[kMaxParts] = {};      // end of part k as a fraction of the list
    double lastSeconds[kMaxParts] = {};  // time part k took
    // What the grid draws over each model triangle (DrawContext::gridCodes), kept while the
    // model and the grid spacing are the same.
    std::vector<uint8_t> gridCodes;
    uint64_t gridCodesModel = 0;  // ViewBlocks::generation
    double gridCodesSpacing = 0;
};

// Draws every triMap entry in order; furniture options are indexed by furnitureIndex (an index
// outside them is an object that is not shown). Large views are drawn in parts on several
// threads, each part into its own layer, and the layers laid over the picture in drawing order:
// the picture is the same pixel for pixel as one drawn on one thread. With a scratch kept
// between passes, the parts are cut where the last pass's work divided evenly. `pens`: the pen
// set drawn with, null for the screen's (MakePens of the settings).
void DrawAll(Surface& surface, const ModelStore& store, const ViewState& view, const ViewSettings& settings,
             const Palette& pal, const FurnitureDrawOptions* furniture = nullptr, int nFurniture = 0,
             DrawScratch* scratch = nullptr, const PerspectivePens* pens = nullptr);
// Fills one view triangle and draws its marked edges and feature lines (draw_context.h has the
// context, the clipping and the edge drawing).
void DrawTriangle(DrawContext& ctx, const ViewTriangle& t);

// [SECTION] The perspective picture and its redraw
struct PerspectiveState {
    Surface perspBitmap;
    int clientWidth = 0, clientHeight = 0;
    bool readyToDraw = true;   // off while the language module is being replaced
    bool viewChanged = false;  // something changed the picture without moving the camera
    double redrawSeconds = 0;
    double lastMakeViewMs = 0, lastDrawAllMs = 0;
    const FurnitureDrawOptions* furniture = nullptr;
    int nFurniture = 0;
    DrawScratch scratch;
    std::function<void()> beforeView;                    // refresh panels, move the plan's eye marker
    std::function<void(const Surface&)> copyToWindow;    // the window's copy of the picture
    std::function<void(Surface&)> overlay;               // drawn over the finished picture (the readout)
};

// Redraw: with the camera unchanged and viewChanged clear (and not forced) nothing happens.
// Otherwise normalises the camera, runs MakeView, draws into perspBitmap and hands it to
// copyToWindow. Returns false when the picture could not be made (message shown).
bool RedrawPerspective(PerspectiveState& ps, ModelStore& store, ViewSettings& settings, ViewState& view,
                       const Palette& pal, bool force = false);
// New client size: viewport, MakeView, a new picture drawn in full.
bool ResizePerspective(PerspectiveState& ps, int width, int height, ModelStore& store, ViewSettings& settings,
                       ViewState& view, const Palette& pal);
