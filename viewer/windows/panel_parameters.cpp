// SPDX-License-Identifier: GPL-3.0-or-later
// The Parameters panel: the eye, the view direction and the view settings; OK and Apply take
// them into the view, Get and Save go through the main window's view file commands.
#include "platform/gui/window.h"
#include "viewer/motion.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/legend_panel.h"
#include "viewer/windows/main_loop.h"
#include "viewer/command_ids.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

enum ParametersControl {
    kEyeEast = 127, kEyeNorth = 126, kEyeLevel = 125, kBearing = 129, kPitch = 122, kAboveGround = 187,
    kFly = 225, kFrames = 190, kFocal = 128, kFarPlane = 123, kExag = 124,
    kApply = 101, kGetView = 180, kSaveView = 181,
};

ParametersFields readFields(const Panel* p)
{
    ParametersFields f;
    f.eyeEast = getNumberField(p, kEyeEast);
    f.eyeNorth = getNumberField(p, kEyeNorth);
    f.eyeLevel = getNumberField(p, kEyeLevel);
    f.bearing = getNumberField(p, kBearing);
    f.pitch = getNumberField(p, kPitch);
    f.aboveGround = getNumberField(p, kAboveGround);
    f.fly = getIntegerField(p, kFly);
    f.viewFields = true;
    f.focal = getNumberField(p, kFocal);
    f.farPlane = getNumberField(p, kFarPlane);
    f.exag = getNumberField(p, kExag);
    return f;
}

void applyParameters(ViewerState& v, bool ok)
{
    Panel* p = viewerPanel(v, ViewerPanel::Parameters);
    if (!p) return;
    showBusyCursor();
    FieldReport report;
    ParametersResult r = applyParametersFields(readFields(p), v.store.offsetEast, v.store.offsetNorth, v.settings,
                                               v.motion.resumeFrame, report);
    if (r.exagChanged) {
        ComputeShading(v.store, v.settings, v.palette);
        if (!v.store.statisticsComputed) RefreshLegendPanel(v);  // the legend's slopes follow the scale
    }
    fillParametersPanel(v, true);
    if (ok) hideViewerPanel(v, ViewerPanel::Parameters);
    markViewChanged(v);
    requestRedraw(v);
    redrawPlanWhenShown(v);
    writeJobParameterFile(v);
    restoreCursor();
    reportFields(report);
}

void parametersCommand(ViewerState& v, int id)
{
    switch (id) {
    case IdOk: applyParameters(v, true); break;
    case kApply: applyParameters(v, false); break;
    case IdCancel:
        fillParametersPanel(v, true);
        hideViewerPanel(v, ViewerPanel::Parameters);
        break;
    case kGetView: sendToMainWindow(v, VC_GET_VIEW); break;
    case kSaveView:
        writeJobParameterFile(v);
        sendToMainWindow(v, VC_SAVE_VIEW);
        break;
    default: break;
    }
}

}  // namespace

void fillParametersPanel(ViewerState& v, bool viewFields)
{
    Panel* p = viewerPanel(v, ViewerPanel::Parameters);
    if (!p) return;
    const Camera& c = v.settings.camera;
    setNumberField(v, p, kEyeEast, c.eyeX + v.store.offsetEast);
    setNumberField(v, p, kEyeNorth, c.eyeY + v.store.offsetNorth);
    setNumberField(v, p, kEyeLevel, c.eyeZ);
    setNumberField(v, p, kBearing, c.bear);
    setNumberField(v, p, kPitch, c.pitch);
    setNumberField(v, p, kAboveGround, v.settings.aboveGround);
    setIntegerField(v, p, kFly, v.motion.resumeFrame);
    setIntegerField(v, p, kFrames, motionFrameRate(v.motion));
    if (!viewFields) return;
    setNumberField(v, p, kFocal, c.focal);
    setNumberField(v, p, kFarPlane, c.farPlane);
    setNumberField(v, p, kExag, c.exag);
}

void bindParametersPanel(ViewerState& v, PanelEvents& ev)
{
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) parametersCommand(*s, id);
    };
}
