// SPDX-License-Identifier: GPL-3.0-or-later
// The Driving panel ("Dash Panel"): height above ground, looking direction, radius of the
// path, speed and travel direction of driving, and the buttons that start and stop it. While
// driving, turns and height changes are left pending for the next path step.
#include "lang/scenorw_controls.h"
#include "platform/gui/window.h"
#include "viewer/motion.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/main_window.h"
#include "viewer/windows/motion_commands.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

constexpr double kTurnDegrees = 5;

Panel* drivingPanel(const ViewerState& v) { return viewerPanel(v, ViewerPanel::Driving); }

// A field's number, or `setting` when it holds none or still shows the setting.
double fieldOr(const ViewerState& v, int id, double setting)
{
    return ::fieldOr(getNumberField(drivingPanel(v), id), setting);
}

void takeAllFields(ViewerState& v)
{
    Panel* p = drivingPanel(v);
    DrivingFields f{getNumberField(p, DRIVE_ABOVE_GROUND), getNumberField(p, DRIVE_LOOKING), getNumberField(p, DRIVE_TRAVEL),
                    getNumberField(p, DRIVE_RADIUS), getNumberField(p, DRIVE_SPEED)};
    FieldReport report;
    applyDrivingFields(f, v.settings, report);
    reportFields(report);
}

// Not driving, the travel turns from what its field shows, and the bearing with it.
void turnTravel(ViewerState& v, double degrees)
{
    if (!v.motion.driving) v.settings.bTravel = fieldOr(v, DRIVE_TRAVEL, v.settings.bTravel);
    steerDriving(v, degrees);
}

void changeHeight(ViewerState& v, int direction)
{
    if (v.motion.followTerrain) v.settings.aboveGround = fieldOr(v, DRIVE_ABOVE_GROUND, v.settings.aboveGround);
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
    case DRIVE_TRAVEL_LEFT: turnTravel(v, -kTurnDegrees); break;
    case DRIVE_TRAVEL_RIGHT: turnTravel(v, kTurnDegrees); break;
    case DRIVE_UP: changeHeight(v, 1); break;
    case DRIVE_DOWN: changeHeight(v, -1); break;
    case DRIVE_FOLLOW: v.motion.followTerrain = !v.motion.followTerrain; break;
    case DRIVE_LOOK_LEFT: s.driveView = fieldOr(v, DRIVE_LOOKING, s.driveView) - kTurnDegrees; break;
    case DRIVE_LOOK_RIGHT: s.driveView = fieldOr(v, DRIVE_LOOKING, s.driveView) + kTurnDegrees; break;
    case DRIVE_RADIUS_LEFT: s.curveRadius = radiusToLeft(fieldOr(v, DRIVE_RADIUS, s.curveRadius)); break;
    case DRIVE_RADIUS_RIGHT: s.curveRadius = radiusToRight(fieldOr(v, DRIVE_RADIUS, s.curveRadius)); break;
    case DRIVE_FAST: s.driveSpeed = fastSpeed(fieldOr(v, DRIVE_SPEED, s.driveSpeed)); break;
    case DRIVE_SLOW: s.driveSpeed = slowSpeed(fieldOr(v, DRIVE_SPEED, s.driveSpeed)); break;
    case DRIVE_START: startDrivingFromPanel(v); break;
    case DRIVE_STOP:
        stopMotion(v);
        fillDrivingPanel(v);
        focusMainWindow(v);
        break;
    case DRIVE_STRAIGHT: s.curveRadius = 0; break;
    case DRIVE_RESET:
        resetDriving(v);
        focusMainWindow(v);
        break;
    case DRIVE_APPLY: takeAllFields(v); break;
    case DRIVE_CANCEL:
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
    setNumberField(v, p, DRIVE_ABOVE_GROUND, s.aboveGround);
    setNumberField(v, p, DRIVE_LOOKING, s.driveView);
    setNumberField(v, p, DRIVE_TRAVEL, s.bTravel);
    setNumberField(v, p, DRIVE_RADIUS, s.curveRadius);
    setNumberField(v, p, DRIVE_SPEED, s.driveSpeed);
    setFieldText(v, p, DRIVE_FOLLOW, v.motion.followTerrain ? "ON" : "OFF");
}

void bindDrivingPanel(ViewerState& v, PanelEvents& ev)
{
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) drivingCommand(*s, id);
    };
}
