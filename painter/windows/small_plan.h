// SPDX-License-Identifier: GPL-3.0-or-later
// The small plan: the whole model as an overview with the main view outlined, in a window of
// its own made from the module's "SmallPlan" template. Timer 601 redraws the overview; a
// click in it moves the main view there. Its place is the settings value "SmallPlanPos".
//
//   Window     showSmallPlan, setSmallPlanShown (createSmallPlan, destroySmallPlan,
//              toggleSmallPlan, hideSmallPlan are the main window's, in painter_windows.h)
//   Placement  placeSmallPlan, recordSmallPlanRect
//   Drawing    renderOverview, smallPlanTimerFired (fitOverview, armSmallPlanTimer there too)
#pragma once

#include "painter/painter_state.h"
#include "painter/windows/painter_windows.h"

constexpr int SMALL_PLAN_INTERVAL_MS = 1000;
constexpr int SMALL_PLAN_RETRY_MS = 250;   // while the main plan is drawing
constexpr int SMALL_PLAN_MIN_SIZE = 32;    // window width and height at least

// ---- Window --------------------------------------------------------------------------------

// createSmallPlan makes the window hidden from the current module's template, none when the
// module lacks it.
// Shows it (its timer armed, the overview marked for drawing) or hides it; the flag stays.
void showSmallPlan(PainterState& p, bool show);
// The flag, kept in step with the parameter file's plan flag and the overview's.
void setSmallPlanShown(PainterState& p, bool shown);

// ---- Placement -----------------------------------------------------------------------------

// At the settings' rectangle (each side raised to 32) or at (128, 64) with its present size;
// the client size taken as the overview's, the rectangle written back.
void placeSmallPlan(PainterState& p);
// The window's present rectangle and client size become the remembered ones and are written.
void recordSmallPlanRect(PainterState& p);

// ---- Drawing -------------------------------------------------------------------------------

// fitOverview: scale, bounds and clip codes of the overview for its client size, marked for
// drawing.
// A new overview bitmap of client size, fitted and drawn (only while shown).
void renderOverview(PainterState& p);
// Expiry of timer 601: draws the overview and shows it, or retries while the plan is busy.
void smallPlanTimerFired(PainterState& p);
