// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's main loop: redraw requests merged into one idle pass, and the idle step that
// advances a running motion or performs the pending redraw.
#pragma once

struct ViewerState;

// Sets viewChanged (the view parameters changed since the last view computation).
void markViewChanged(ViewerState& v);
// Asks for a perspective redraw at the next idle moment: the travel bearing follows the view
// unless driving, the idle step is armed and the plan's eye marker moves.
void requestRedraw(ViewerState& v);
// True when the idle work is done for now; false to run again before the loop sleeps.
bool idleStep(ViewerState& v);
// Installs idleStep as the loop's idle work over v.idleArmed.
void installIdleStep(ViewerState& v);
