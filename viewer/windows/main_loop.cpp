// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/main_loop.h"

#include "platform/gui/loop.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/follow_window.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/plan_window.h"

// Gathers redraw requests in flags and serves them from one idle step. requestRedraw sets the
// pending flag and arms the loop; idleStep then serves a running motion first, next a pending
// redraw, and last the look at the painter's file and the title.
void markViewChanged(ViewerState& v) { v.persp.viewChanged = true; }

void requestRedraw(ViewerState& v)
{
    if (!v.motion.driving) v.settings.bTravel = v.settings.camera.bear;
    v.redrawPending = true;
    armIdle();
    v.idleArmed = true;
    moveEyeMarker(v);
}

bool idleStep(ViewerState& v)
{
    // the shake's pauses take input, not idle work: it asks for its redraw when it ends
    if (v.motion.quaking) return true;
    if (motionRunning(v)) {
        bool finished = motionStep(v);
        // The loop may rest only when the motion has finished and no redraw is waiting.
        return finished && !v.redrawPending;
    }
    if (v.redrawPending) {
        redrawPerspectiveNow(v);
        if (v.redrawPending) return true;
    }
    followPainterIdle(v);
    setTitle(v, v.job.triangleFileName);
    return true;
}

void installIdleStep(ViewerState& v)
{
    ViewerState* state = &v;
    setIdleStep([state] { return idleStep(*state); }, &v.idleArmed);
    installFollowPainter(v);
}
