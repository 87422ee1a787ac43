// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/follow_window.h"

#include "platform/gui/loop.h"
#include "viewer/command_ids.h"
#include "viewer/follow_painter.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/plan_window.h"

namespace {

constexpr int kFollowTimer = VC_FOLLOW_PAINTER;  // the main window's timer, named after its menu item
constexpr int kFollowIntervalMs = 1000;  // "about once a second"

void startTimer(ViewerState& v)
{
    if (!v.mainWindow || timerArmed(v.mainWindow, kFollowTimer)) return;
    ViewerState* s = &v;
    // the timer only asks: the look itself waits for an idle moment of the loop
    setTimer(v.mainWindow, kFollowTimer, kFollowIntervalMs, [s](int) {
        // nothing to follow: no wake-up (a text model is read whole at open)
        if (!s->follow.enabled || s->store.format != ModelFormat::Binary) return;
        s->follow.due = true;
        armIdle();
    });
}

}  // namespace

void installFollowPainter(ViewerState& v)
{
    readFollowPainterSetting(v.follow.enabled);
    v.idleArmed = true;
}

void followPainterIdle(ViewerState& v)
{
    startTimer(v);
    FollowPainter& f = v.follow;
    if (!f.due || !f.enabled || f.checking) return;
    // never between two motion frames or during a drag: the look waits for the next round
    if (motionRunning(v) || v.mouseCaptured || v.planButtonHeld) return;
    f.due = false;
    if (!followPainter(v)) return;
    redrawPerspectiveNow(v);
    redrawPlanWindow(v);
    setTitle(v, v.job.triangleFileName);
}

void toggleFollowPainter(ViewerState& v, int)
{
    FollowPainter& f = v.follow;
    f.enabled = !f.enabled;
    writeFollowPainterSetting(f.enabled);
    f.failedKnown = false;
    f.due = f.enabled;
    if (f.enabled) {
        startTimer(v);
        armIdle();
        v.idleArmed = true;
    }
}
