// SPDX-License-Identifier: GPL-3.0-or-later
// Plan view: the model in plan in its own picture (view triangles filled with their palette
// colours, breaklines, ridges, streams and edges on top), and the eye marker with its trail drawn
// over a copy of that picture on the window. Moving the eye only erases and redraws the marker.
// Headless: draws into Surfaces; the window presents them.
#pragma once

#include <vector>

#include "engine/draw_context.h"
#include "engine/palette.h"
#include "engine/view_geometry.h"
#include "model/model_store.h"
#include "platform/core/surface.h"
#include "platform/core/window_rect.h"

// [SECTION] State
struct PlanTrail {                // up to 1000 eye positions, store coordinates
    std::vector<Vec3> positions;  // grows, never shrinks
    int count = 0;
};
constexpr int kTrailLimit = 999;  // one more position keeps only the newest kTrailKept
constexpr int kTrailKept = 500;

// Work lists of one plan pass, kept between passes so a redraw allocates nothing once they have
// grown: the shapes each part of the triangle list gathered, in list order.
struct PlanShapes {
    struct Fill {
        IPoint corner[3];
        uint8_t colour;
    };
    struct Line {
        IPoint from, to;
        uint8_t pen;  // index into the pass's pens
    };
    std::vector<Fill> fills;
    std::vector<Line> lines;
};

struct PlanView {
    Surface planBitmap;                     // the plan at the window's client size
    int width = 0, height = 0;              // client size
    double planScaleX = 0, planScaleY = 0;  // pixels per model unit
    int planOriginX = 0, planOriginY = 0;
    int eyePixelX = 0, eyePixelY = 0;  // last marker position
    bool markerDrawn = false;
    bool showTrail = true;
    PlanTrail trail;
    std::vector<PlanShapes> parts;  // scratch of the drawing pass
};

// Everything a plan pass reads; the caller binds it from the viewer's state.
struct PlanInputs {
    const ModelStore& store;
    const ViewSettings& settings;  // camera (eye, bear), show switches, pens, bTravel
    const ViewState& view;         // metresPerPixelX/Y of the screen
    const Palette& palette;
    const FurnitureDrawOptions* furniture = nullptr;  // per object, as DrawAll takes them
    int nFurniture = 0;
};

// [SECTION] The plan picture
// New client size: planBitmap re-made and the plan drawn into it ("\nPlan resize 1".."4").
// A size below one pixel (a minimised window) makes nothing and is not a failure. On failure
// ("CreateCompatibleBitmap() for planBitmap failed.") there is no plan picture until the next
// redraw makes one; the window keeps what it shows.
bool ResizePlan(PlanView& pv, int width, int height, const PlanInputs& in);
// The whole plan: drawn into planBitmap (made when missing), copied onto `screen` (the window's
// picture, client size) and the eye marker drawn on it. No view triangles: the screen is cleared
// to the background (index 9). The caller presents the screen.
bool RedrawPlan(PlanView& pv, Surface& screen, const PlanInputs& in);
// Plan scale and origin for the client size: the model fills the window less 3 cm of screen,
// the same scale on both axes, at least the scale that makes it 3 cm across, centred. An
// extent of zero takes the other one (both zero: 1) so a flat strip still has a scale.
void ComputePlanScale(PlanView& pv, const ModelStore& store, const ViewState& view);
// A store position through the plan transform (kept far inside int for any input).
IPoint PlanPixel(const PlanView& pv, const ModelStore& store, double east, double north);
// Fills planBitmap with the background and draws every view triangle and its lines into it;
// planBitmap must already have the client size. Large models are drawn on several threads, the
// picture the same pixel for pixel as one drawn on one thread.
void DrawPlanPicture(PlanView& pv, const PlanInputs& in);

// [SECTION] The eye marker
// Erases the last marker from planBitmap onto `screen` and draws it afresh; returns the screen
// rectangle that changed (union of old and new marker squares and trail), so the caller
// presents only that. Nothing to do (no picture): false.
bool UpdateEyeMarker(PlanView& pv, Surface& screen, const PlanInputs& in, WindowRect& changed);
// When not travelling bTravel follows bear; then UpdateEyeMarker. `settings` is the record
// that in.settings reads.
bool EyeMoved(PlanView& pv, Surface& screen, const PlanInputs& in, ViewSettings& settings, bool travelling,
              WindowRect& changed);
// bear from a pixel of the plan window; within 2 mm of the eye bear goes back to bearAtStart.
void BearingFromPlanPoint(const PlanView& pv, const ViewState& view, int px, int py, double bearAtStart,
                          ViewSettings& settings);

// [SECTION] The trail
// Appends one position; the one after kTrailLimit keeps the newest kTrailKept.
void AddTrailPosition(PlanTrail& trail, Vec3 p);
// Empties the trail (a model load).
void ClearTrail(PlanView& pv);
