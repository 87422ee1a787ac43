// SPDX-License-Identifier: GPL-3.0-or-later
// The Driving panel ("Dash Panel"): height above ground, looking direction, radius of the
// path, speed and travel direction of driving, and the buttons that start and stop it. While
// driving, turns and height changes are left pending for the next path step.
#include "platform/gui/window.h"
#include "viewer/motion.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

enum DrivingControl {
    kTravel = 380, kTravelLeft = 381, kTravelRight = 382, kUp = 383, kAboveGround = 384, kDown = 385,
    kFollow = 395, kCancel = 450, kLookLeft = 451, kLookRight = 452, kRadiusLeft = 453, kRadiusRight = 454,
    kFast = 455, kSlow = 456, kLooking = 457, kRadius = 458, kSpeed = 459, kStart = 460, kStop = 461,
    kStraight = 462, kReset = 463, kApply = 464,
};
constexpr double kTurnDegrees = 5;

Panel* drivingPanel(const ViewerState& v) { return viewerPanel(v, ViewerPanel::Driving); }

// A field's number, or `fallback` when it holds none.
double fieldOr(const ViewerState& v, int id, double fallback)
{
    FieldValue f = getNumberField(drivingPanel(v), id);
    return f.present ? f.value : fallback;
}

void takeAllFields(ViewerState& v)
{
    Panel* p = drivingPanel(v);
    DrivingFields f{getNumberField(p, kAboveGround), getNumberField(p, kLooking), getNumberField(p, kTravel),
                    getNumberField(p, kRadius), getNumberField(p, kSpeed)};
    FieldReport report;
    applyDrivingFields(f, v.settings, report);
    reportFields(report);
}

// Not driving, the travel turns from what its field shows, and the bearing with it.
void turnTravel(ViewerState& v, double degrees)
{
    if (!v.motion.driving) v.settings.bTravel = fieldOr(v, kTravel, v.settings.bTravel);
    steerDriving(v, degrees);
}

void changeHeight(ViewerState& v, int direction)
{
    if (v.motion.followTerrain) v.settings.aboveGround = fieldOr(v, kAboveGround, v.settings.aboveGround);
    drivingHeightStep(v, direction);
    fillParametersPanel(v, false);
    markViewChanged(v);
    redrawPerspectiveNow(v);
}

// Driving starts from the eye as it is, with the panel's settings.
void startDrivingFromPanel(ViewerState& v)
{
    stopMotion(v);
    redrawPlanWhenShown(v);
    takeAllFields(v);
    startDriving(v);
    requestRedraw(v);  // arms the idle step, which runs the motion
    redrawPerspectiveNow(v);
}

void drivingCommand(ViewerState& v, int id)
{
    ViewSettings& s = v.settings;
    switch (id) {
    case kTravelLeft: turnTravel(v, -kTurnDegrees); break;
    case kTravelRight: turnTravel(v, kTurnDegrees); break;
    case kUp: changeHeight(v, 1); break;
    case kDown: changeHeight(v, -1); break;
    case kFollow: v.motion.followTerrain = !v.motion.followTerrain; break;
    case kLookLeft: s.driveView = fieldOr(v, kLooking, s.driveView) - kTurnDegrees; break;
    case kLookRight: s.driveView = fieldOr(v, kLooking, s.driveView) + kTurnDegrees; break;
    case kRadiusLeft: s.curveRadius = radiusToLeft(fieldOr(v, kRadius, s.curveRadius)); break;
    case kRadiusRight: s.curveRadius = radiusToRight(fieldOr(v, kRadius, s.curveRadius)); break;
    case kFast: s.driveSpeed = fastSpeed(fieldOr(v, kSpeed, s.driveSpeed)); break;
    case kSlow: s.driveSpeed = slowSpeed(fieldOr(v, kSpeed, s.driveSpeed)); break;
    case kStart: startDrivingFromPanel(v); break;
    case kStop:
        stopMotion(v);
        fillDrivingPanel(v);
        focusMainWindow(v);
        break;
    case kStraight: s.curveRadius = 0; break;
    case kReset:
        resetDriving(v);
        focusMainWindow(v);
        break;
    case kApply: takeAllFields(v); break;
    case kCancel:
        stopMotion(v);
        redrawPlanWhenShown(v);
        takeAllFields(v);
        v.motion.driving = v.motion.furnitureFlying = false;
        fillParametersPanel(v, true);
        hideViewerPanel(v, ViewerPanel::Driving);
        break;
    case IdCancel: hideViewerPanel(v, ViewerPanel::Driving); return;  // Escape, as the close box
    default: return;
    }
    fillDrivingPanel(v);
    markViewChanged(v);
    requestRedraw(v);
}

}  // namespace

void fillDrivingPanel(ViewerState& v)
{
    Panel* p = drivingPanel(v);
    if (!p) return;
    const ViewSettings& s = v.settings;
    setNumberField(v, p, kAboveGround, s.aboveGround);
    setNumberField(v, p, kLooking, s.driveView);
    setNumberField(v, p, kTravel, s.bTravel);
    setNumberField(v, p, kRadius, s.curveRadius);
    setNumberField(v, p, kSpeed, s.driveSpeed);
    setFieldText(v, p, kFollow, v.motion.followTerrain ? "ON" : "OFF");
}

void bindDrivingPanel(ViewerState& v, PanelEvents& ev)
{
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) drivingCommand(*s, id);
    };
}
