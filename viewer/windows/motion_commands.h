// SPDX-License-Identifier: GPL-3.0-or-later
// The Move and Fly commands, one function each, over the headless motion (viewer/motion.h):
// single steps, on ground, earthquake, Spin, Rotate, the flight commands, and the hooks through
// which a running motion redraws the windows.
#pragma once

#include "viewer/motion.h"

struct ViewerState;

void showMovePanel(ViewerState& v, int id);
void moveTowards(ViewerState& v, int id);
void moveAway(ViewerState& v, int id);
void moveForward(ViewerState& v, int id);
void moveBackward(ViewerState& v, int id);
void moveHigher(ViewerState& v, int id);
void moveLower(ViewerState& v, int id);
void moveLeft(ViewerState& v, int id);
void moveRight(ViewerState& v, int id);
void putOnGround(ViewerState& v, int id);
void toggleFollowTerrain(ViewerState& v, int id);
void earthquake(ViewerState& v, int id);
void showDrivingPanel(ViewerState& v, int id);
void startSpin(ViewerState& v, int id);
void startRotate(ViewerState& v, int id);
void flyPath(ViewerState& v, int id);
void newFlight(ViewerState& v, int id);
void recordFlight(ViewerState& v, int id);
void undoFlight(ViewerState& v, int id);
void saveFlight(ViewerState& v, int id);
void beginFlight(ViewerState& v, int id);
void continueFlight(ViewerState& v, int id);
void repeatFlight(ViewerState& v, int id);
void stopFlight(ViewerState& v, int id);
void flyFurniture(ViewerState& v, int id);
void toggleReadout(ViewerState& v, int id);

// Driving: the arrow keys change the speed by `step` (the Fast and Slow cap holds).
void changeDriveSpeed(ViewerState& v, double step);
// The flight file named in v.settings.flightFile starts playing from its start (a dropped file).
void startFlightFromFile(ViewerState& v);

// Binds v.motionHooks to the windows: the motion redraw without a busy cursor, the plan, the
// title when the flight count changed.
void installMotionHooks(ViewerState& v);
