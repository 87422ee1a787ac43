// SPDX-License-Identifier: GPL-3.0-or-later
// The Parameters panel: the eye, the view direction and the view settings; OK and Apply take
// them into the view, Get and Save go through the main window's view file commands.
#include "lang/scenorw_controls.h"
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

// Passes the eye, direction and view settings between the panel's fields and the viewer state. A
// click reaches parametersCommand; OK and Apply gather the fields with readFields, let
// applyParametersFields take them into the settings, then refill the panel from the result. The
// fill functions also serve a running motion, which updates the panel without any button.
ParametersFields readFields(const Panel* p)
{
    ParametersFields f;
    f.eyeEast = getNumberField(p, PARAM_EYE_EAST);
    f.eyeNorth = getNumberField(p, PARAM_EYE_NORTH);
    f.eyeLevel = getNumberField(p, PARAM_EYE_LEVEL);
    f.bearing = getNumberField(p, PARAM_BEARING);
    f.pitch = getNumberField(p, PARAM_PITCH);
    f.aboveGround = getNumberField(p, PARAM_ABOVE_GROUND);
    f.fly = getIntegerField(p, PARAM_FLY);
    f.viewFields = true;
    f.focal = getNumberField(p, PARAM_FOCAL);
    f.farPlane = getNumberField(p, PARAM_FAR_PLANE);
    f.exag = getNumberField(p, PARAM_EXAG);
    return f;
}

void applyParameters(ViewerState& v, bool ok)
{
    Panel* p = viewerPanel(v, ViewerPanel::Parameters);
    if (!p) return;
    showBusyCursor();
    FieldReport report;
    // The east and north fields show world positions, while the camera is relative to the store's
    // offsets, so the offsets go along: with an offset of 500000, a camera x of 120 is shown as
    // 500120.
    ParametersResult r = applyParametersFields(readFields(p), v.store.offsetEast, v.store.offsetNorth, v.settings,
                                               v.motion.resumeFrame, report);
    // The shading depends on the vertical scale, so it is computed again only when that changed,
    // and before the redraw requested below.
    if (r.exagChanged) {
        ComputeShading(v.store, v.settings, v.palette);
        if (!v.store.statisticsComputed) RefreshLegendPanel(v);  // the legend's slopes follow the scale
    }
    // Shows the values now in force, in place of whatever was typed.
    fillParametersPanel(v, true);
    if (ok) hideViewerPanel(v, ViewerPanel::Parameters);
    markViewChanged(v);
    requestRedraw(v);
    redrawPlanWhenShown(v);
    writeJobParameterFile(v);
    restoreCursor();
    // Comes last, so a message appears only after the redraw is requested, the file written and
    // the cursor restored.
    reportFields(report);
}

void parametersCommand(ViewerState& v, int id)
{
    switch (id) {
    case IdOk: applyParameters(v, true); break;
    case PARAM_APPLY: applyParameters(v, false); break;
    case IdCancel:
        fillParametersPanel(v, true);
        hideViewerPanel(v, ViewerPanel::Parameters);
        break;
    case PARAM_GET_VIEW: sendToMainWindow(v, VC_GET_VIEW); break;
    case PARAM_SAVE_VIEW:
        // The fields are not read here: edits count only once OK or Apply has taken them into the
        // settings.
        writeJobParameterFile(v);
        sendToMainWindow(v, VC_SAVE_VIEW);
        break;
    default: break;
    }
}

}  // namespace

// With viewFields false the focal length, far plane and exaggeration are left alone; a running
// motion uses this, as it reports only the eye, the direction and the path.
void fillParametersPanel(ViewerState& v, bool viewFields)
{
    Panel* p = viewerPanel(v, ViewerPanel::Parameters);
    if (!p) return;
    const Camera& c = v.settings.camera;
    setNumberField(v, p, PARAM_EYE_EAST, c.eyeX + v.store.offsetEast);
    setNumberField(v, p, PARAM_EYE_NORTH, c.eyeY + v.store.offsetNorth);
    setNumberField(v, p, PARAM_EYE_LEVEL, c.eyeZ);
    setNumberField(v, p, PARAM_BEARING, c.bear);
    setNumberField(v, p, PARAM_PITCH, c.pitch);
    setNumberField(v, p, PARAM_ABOVE_GROUND, v.settings.aboveGround);
    setIntegerField(v, p, PARAM_FLY, v.motion.resumeFrame);
    // Display only: readFields does not read this field back.
    setIntegerField(v, p, PARAM_FRAMES, motionFrameRate(v.motion));
    if (!viewFields) return;
    setNumberField(v, p, PARAM_FOCAL, c.focal);
    setNumberField(v, p, PARAM_FAR_PLANE, c.farPlane);
    setNumberField(v, p, PARAM_EXAG, c.exag);
}

// Updates the frame rate alone, so a rate change need not refill the other fields.
void fillFramesField(ViewerState& v)
{
    if (Panel* p = viewerPanel(v, ViewerPanel::Parameters)) setIntegerField(v, p, PARAM_FRAMES, motionFrameRate(v.motion));
}

void bindParametersPanel(ViewerState& v, PanelEvents& ev)
{
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) parametersCommand(*s, id);
    };
}
