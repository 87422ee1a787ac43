// SPDX-License-Identifier: GPL-3.0-or-later
// The plan window: the model from above with the eye marker, redrawn in full only after a load,
// a colour or furniture change and a resize; the eye marker moves on its own. Clicks move the
// eye (left) or aim the bearing (right, and dragging either).
#pragma once

struct ViewerState;

// Created at v.mainWindowRect (or the default place, 320 x 240), owned by the main window.
bool createPlanWindow(ViewerState& v);
// The whole plan drawn again and shown (nothing while the window is missing).
void redrawPlanWindow(ViewerState& v);
// Only the eye marker, drawn where the eye now is; bTravel follows the bearing unless driving.
void moveEyeMarker(ViewerState& v);
// Mouse input of the plan window, in client pixels.
void planMouseDown(ViewerState& v, bool right, int x, int y);
void planMouseMove(ViewerState& v, int x, int y);
void planMouseUp(ViewerState& v, int x, int y);
