// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's windows follow the painter: a one-second timer that only arms the idle step, the
// idle step's look at the triangle file (never during a motion or a drag), the redraw after a
// change, and the "Follow Painter" command of the View menu.
#pragma once

struct ViewerState;

// Reads the user's "FollowPainter" setting and arms one idle round, in which the timer starts
// (it belongs to the main window, so it ends with it).
void installFollowPainter(ViewerState& v);
// From the idle step: starts the timer once the main window exists; when a second has passed
// and no motion or drag runs, looks at the file and redraws the perspective and the plan after
// a change.
void followPainterIdle(ViewerState& v);
// View menu "Follow Painter": on and off, kept per user; turning it on looks at once.
void toggleFollowPainter(ViewerState& v, int id);
