// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/windows/motion_commands.h"

#include <algorithm>

#include "engine/readout.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/loop.h"
#include "platform/gui/window.h"
#include "viewer/flight_file.h"
#include "viewer/furniture_flights.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/plan_window.h"
#include "viewer/windows/viewer_panels.h"

namespace {

const FileFilter kHfFilter{"Orvel HF files (*.hf?)", "*.hf?"};
// String ids for moduleString: the title of the flight file dialogs and the two errors saveFlight
// can show.
constexpr int kFlyPathTitle = 2006, kNoFlights = 2012, kWrongExtension = 2008;

// Shared end of the commands that move the eye or switch the readout. The view is marked changed
// first, then a redraw is requested; nothing is drawn here.
void moved(ViewerState& v)
{
    markViewChanged(v);
    requestRedraw(v);
}

void step(ViewerState& v, EyeStep s)
{
    stepEye(v, s);
    moved(v);
}

void focusMain(ViewerState& v)
{
    if (v.mainWindow) focusWindow(v.mainWindow);
}

// The plan window can exist while hidden, so both tests are needed before drawing into it.
void redrawPlanIfShown(ViewerState& v)
{
    if (v.planWindow && windowVisible(v.planWindow)) redrawPlanWindow(v);
}

// The title can show the number of flights, so commands that change v.flightRecords call this
// afterwards.
void updateTitle(ViewerState& v) { setTitle(v, v.job.triangleFileName); }

// The idle step runs the motion that the headless part armed.
void armLoop(ViewerState& v)
{
    // Callers may come here without checking whether their start took effect: with idleArmed false
    // nothing is armed.
    if (!v.idleArmed) return;
    armIdle();
}

// Returns whether a file was chosen and leaves v.settings alone; callers test the extension before
// they keep the name.
bool chooseFlightFile(ViewerState& v, bool save, std::string& chosen)
{
    FileDialogRequest r;
    r.owner = v.mainWindow;
    r.save = save;
    r.title = moduleString(kFlyPathTitle);
    r.filters = {kHfFilter};
    r.initialName = v.settings.flightFile;
    // The conditional binds looser than the | operators, so saving gets three flags and opening
    // gets two.
    r.flags = save ? OverwritePrompt | HideReadOnly | PathMustExist : FileMustExist | HideReadOnly;
    return chooseFile(r, chosen);
}

// Plays the flight file from way point `from`; the loop runs it from the next idle round.
void playFlight(ViewerState& v, int from)
{
    // When the flight does not start, the loop stays unarmed and the eye marker stays where it
    // was.
    if (!startFlight(v, v.settings.flightFile, from)) return;
    armLoop(v);
    moveEyeMarker(v);
}

// The earthquake's pause: keys and the window's paints are taken, so Escape ends the shake.
void pauseTakingInput(ViewerState& v, int64_t ms)
{
    constexpr int kSliceMs = 10;  // how soon a stop is seen
    // Both conditions are tested again each round, because the events handled inside the loop can
    // end the quake or close the window.
    while (v.motion.quaking && v.mainWindow) {
        if (v.clock.waitUntilMs) {
            // a test's clock: what is queued is taken once, then its time passes at once
            processEvents();
            if (v.motion.quaking) motionWaitUntilMs(v, ms);
            break;
        }
        // ms is a point in time on the motionNowMs clock, not a duration. With ms 1000 and the
        // clock at 975, waits that last exactly their slice run 10, 10 and 5 ms, and then left is
        // 0 and the loop ends.
        int64_t left = ms - motionNowMs(v);
        if (left <= 0) break;
        // The minimum is taken in 64 bits, so the value cast to int is at most kSliceMs however
        // far off the deadline is.
        processEventsFor(int(std::min<int64_t>(left, kSliceMs)));
    }
    if (!v.mainWindow) v.motion.quaking = false;  // closed meanwhile: nothing left to shake
}

}  // namespace

void showMovePanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::Move); }
void moveTowards(ViewerState& v, int) { step(v, EyeStep::Towards); }
void moveAway(ViewerState& v, int) { step(v, EyeStep::Away); }
void moveForward(ViewerState& v, int) { step(v, EyeStep::Forward); }
void moveBackward(ViewerState& v, int) { step(v, EyeStep::Backward); }
void moveHigher(ViewerState& v, int) { step(v, EyeStep::Higher); }
void moveLower(ViewerState& v, int) { step(v, EyeStep::Lower); }
void moveLeft(ViewerState& v, int) { step(v, EyeStep::Left); }
void moveRight(ViewerState& v, int) { step(v, EyeStep::Right); }

void putOnGround(ViewerState& v, int)
{
    putEyeOnGround(v);
    redrawPlanIfShown(v);
    moved(v);
}

void toggleFollowTerrain(ViewerState& v, int)
{
    v.motion.followTerrain = !v.motion.followTerrain;
    markViewChanged(v);
}

void earthquake(ViewerState& v, int)
{
    // The call without an id picks the one-argument overload of the headless motion, so this is no
    // recursion. startSpin, startRotate, recordFlight and undoFlight work the same way.
    earthquake(v);
    requestRedraw(v);
}

void showDrivingPanel(ViewerState& v, int) { showViewerPanel(v, ViewerPanel::Driving); }

void startSpin(ViewerState& v, int)
{
    startSpin(v);
    armLoop(v);
    focusMain(v);
}

void startRotate(ViewerState& v, int)
{
    startRotate(v);
    armLoop(v);
    focusMain(v);
}

void flyPath(ViewerState& v, int)
{
    writeJobParameterFile(v);
    v.flightRecords.clear();
    redrawPlanIfShown(v);
    MotionFlags& m = v.motion;
    // The running motions are switched off before the dialog opens, so cancelling it leaves them
    // off and the recorded flight cleared.
    m.driving = m.furnitureFlying = m.circling = m.spinning = false;
    m.playedFrame = m.resumeFrame = 0;
    updateTitle(v);
    std::string chosen;
    // A file with another extension is passed over without a message here, while saveFlight
    // reports it.
    if (chooseFlightFile(v, false, chosen) && hasRunExtension(chosen, "hf")) {
        v.settings.flightFile = chosen;
        playFlight(v, 0);
    }
    focusMain(v);
}

void newFlight(ViewerState& v, int)
{
    stopMotion(v);
    v.flightRecords.clear();
    redrawPlanIfShown(v);
    updateTitle(v);
    focusMain(v);
}

void recordFlight(ViewerState& v, int)
{
    recordFlight(v);
    updateTitle(v);
}

void undoFlight(ViewerState& v, int)
{
    undoFlight(v);
    updateTitle(v);
}

void saveFlight(ViewerState& v, int)
{
    // With nothing recorded the command ends before the dialog opens, and flightFile keeps its
    // name.
    if (v.flightRecords.empty()) {
        showError("%s", moduleString(kNoFlights).c_str());
        return;
    }
    std::string chosen;
    if (chooseFlightFile(v, true, chosen)) {
        if (!hasRunExtension(chosen, "hf")) {
            showError("%s: %s", chosen.c_str(), moduleString(kWrongExtension).c_str());
        } else {
            // The saved file becomes the current flight file, so beginFlight plays it and the next
            // dialog offers its name.
            v.settings.flightFile = chosen;
            writeFlightFile(chosen, v.flightRecords);
        }
    }
    updateTitle(v);
    focusMain(v);
}

// Begin plays the flight file from its first way point; Continue from where Stop left it.
void beginFlight(ViewerState& v, int)
{
    v.motion.resumeFrame = 0;
    v.flightRecords.clear();
    redrawPlanIfShown(v);
    if (hasRunExtension(v.settings.flightFile, "hf")) playFlight(v, 0);
    updateTitle(v);
    focusMain(v);
}

void continueFlight(ViewerState& v, int)
{
    v.flightRecords.clear();
    redrawPlanIfShown(v);
    MotionFlags& m = v.motion;
    m.driving = m.circling = m.spinning = false;
    m.playedFrame = 0;
    // A resumeFrame of 0 means there is nothing to continue. At 12, say, the flight starts again
    // from 12, where beginFlight would start from 0.
    if (m.resumeFrame > 0 && hasRunExtension(v.settings.flightFile, "hf")) playFlight(v, m.resumeFrame);
    updateTitle(v);
    focusMain(v);
}

void repeatFlight(ViewerState& v, int) { v.motion.repeatFlight = !v.motion.repeatFlight; }
void stopFlight(ViewerState& v, int)
{
    stopMotion(v);
    requestRedraw(v);
}

void flyFurniture(ViewerState& v, int)
{
    startFurnitureFlying(v);
    // Set here so that armLoop below does not return early.
    v.idleArmed = true;
    markViewChanged(v);
    armLoop(v);
    focusMain(v);
    requestRedraw(v);
}

void toggleReadout(ViewerState& v, int)
{
    v.readoutAtEye = !v.readoutAtEye;
    moved(v);
}

void changeDriveSpeed(ViewerState& v, double step)
{
    double& speed = v.settings.driveSpeed;
    // The range is symmetric, so the speed may go negative; at kMaxDriveSpeed a further positive
    // step changes nothing.
    speed = std::clamp(speed + step, -kMaxDriveSpeed, kMaxDriveSpeed);
    // The hook may be unbound, and installMotionHooks does not set it, hence the test before the
    // call.
    if (v.motionHooks.drivingFieldsChanged) v.motionHooks.drivingFieldsChanged();
}

// Tests no extension and keeps v.flightRecords, unlike beginFlight, so the caller sets flightFile
// to a suitable name first.
void startFlightFromFile(ViewerState& v) { playFlight(v, 0); }

void installMotionHooks(ViewerState& v)
{
    // The lambdas below keep this pointer, so v must stay at the same address for as long as the
    // hooks can be called.
    ViewerState* s = &v;
    MotionHooks& h = v.motionHooks;
    h.redraw = [s] {
        // a motion redraw shows no busy cursor; the title follows only when its text changes
        redrawPerspectiveNow(*s, true);
        if (s->mainWindow) {
            std::string title = titleText(*s, s->job.triangleFileName);
            if (title != windowTitle(s->mainWindow)) setWindowTitle(s->mainWindow, title);
        }
    };
    h.present = [s] {
        if (s->mainWindow) presentNow(s->mainWindow);
    };
    h.pauseTakingInput = [s](int64_t ms) { pauseTakingInput(*s, ms); };
    h.redrawPlan = [s] { redrawPlanIfShown(*s); };
    h.titleChanged = [s] { updateTitle(*s); };
    h.advanceFurniture = [s](double wallSeconds) { return stepFurnitureFlights(*s, wallSeconds); };
    // Bound once; readoutAtEye is read at each drawing, so toggleReadout needs only a redraw to
    // show or remove the readout.
    v.persp.overlay = [s](Surface& picture) {
        if (!s->readoutAtEye) return;
        DrawEyeReadout(picture, ComputeEyeReadout(s->store, s->settings.camera, s->readoutSearch));
    };
}
