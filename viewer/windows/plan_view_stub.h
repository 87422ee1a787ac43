// Plan view of the model with the eye marker and its trail: the window code's interface to the
// plan drawing. A small stand-in until the engine's plan drawing lands; same signatures.
#pragma once

#include <vector>

#include "engine/palette.h"
#include "engine/perspective.h"
#include "engine/view_geometry.h"
#include "model/model_store.h"
#include "platform/core/surface.h"
#include "platform/core/window_rect.h"

struct PlanTrail {
    std::vector<Vec3> positions;
    int count = 0;
};
struct PlanView {
    Surface planBitmap;
    int width = 0, height = 0;
    double planScaleX = 0, planScaleY = 0;
    int planOriginX = 0, planOriginY = 0;
    int eyePixelX = 0, eyePixelY = 0;
    bool markerDrawn = false;
    bool showTrail = true;
    PlanTrail trail;
};
struct PlanInputs {
    const ModelStore& store;
    const ViewSettings& settings;
    const ViewState& view;
    const Palette& palette;
    const FurnitureDrawOptions* furniture = nullptr;
    int nFurniture = 0;
};

// New picture of the client size with the plan drawn into it.
bool ResizePlan(PlanView& pv, int width, int height, const PlanInputs& in);
// Draws the plan into planBitmap, copies it onto `screen` and draws the eye marker; the caller
// presents the window.
bool RedrawPlan(PlanView& pv, Surface& screen, const PlanInputs& in);
// Restores the square under the last marker from planBitmap and draws it afresh; `changed` is
// the part of `screen` that was touched.
bool UpdateEyeMarker(PlanView& pv, Surface& screen, const PlanInputs& in, WindowRect& changed);
// bTravel follows bear unless travelling, then the marker moves.
bool EyeMoved(PlanView& pv, Surface& screen, const PlanInputs& in, ViewSettings& settings, bool travelling,
              WindowRect& changed);
// Bearing towards plan pixel (px, py) from the eye marker; within 2 mm of it `bearAtStart`.
void BearingFromPlanPoint(const PlanView& pv, const ViewState& view, int px, int py, double bearAtStart,
                          ViewSettings& settings);
void ClearTrail(PlanView& pv);
