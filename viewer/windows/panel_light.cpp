// SPDX-License-Identifier: GPL-3.0-or-later
// The Light Source panel: the light's pitch and bearing; OK and Apply shade the model again.
#include "lang/scenorw_controls.h"
#include "platform/gui/window.h"
#include "viewer/viewer_state.h"
#include "viewer/windows/commands.h"
#include "viewer/windows/main_loop.h"
#include "viewer/windows/panel_kinds.h"
#include "viewer/windows/viewer_panels.h"

namespace {

// Moves the light's two angles between the panel's fields and the settings. A click enters through
// the handler bound in bindLightPanel, lightCommand picks the action, and applyLight takes the
// fields in, shades and redraws. The settings are the master copy: Apply and Cancel both refill
// the fields from them.
void applyLight(ViewerState& v, bool ok)
{
    Panel* p = viewerPanel(v, ViewerPanel::LightSource);
    FieldReport report;
    takeField(getNumberField(p, LIGHT_PITCH), v.settings.ltpitch, "Light Pitch", report);
    takeField(getNumberField(p, LIGHT_BEARING), v.settings.ltbear, "Light Bearing", report);
    fillLightPanel(v);
    // With no perspective picture yet, shading and redraw are skipped; the settings are still
    // written to the parameter file below.
    if (v.persp.perspBitmap.width > 0) {
        showBusyCursor();
        ComputeShading(v.store, v.settings, v.palette);
        markViewChanged(v);
        requestRedraw(v);
        restoreCursor();
    }
    if (ok) hideViewerPanel(v, ViewerPanel::LightSource);
    redrawPlanWhenShown(v);
    writeJobParameterFile(v);
    reportFields(report);
}

void lightCommand(ViewerState& v, int id)
{
    switch (id) {
    case IdOk: applyLight(v, true); break;
    case 101: applyLight(v, false); break;
    case IdCancel:
        // Refilled before hiding, so edits that were not applied do not linger in the fields.
        fillLightPanel(v);
        hideViewerPanel(v, ViewerPanel::LightSource);
        break;
    default: break;
    }
}

}  // namespace

void fillLightPanel(ViewerState& v)
{
    Panel* p = viewerPanel(v, ViewerPanel::LightSource);
    if (!p) return;
    setNumberField(v, p, LIGHT_PITCH, v.settings.ltpitch);
    setNumberField(v, p, LIGHT_BEARING, v.settings.ltbear);
}

void bindLightPanel(ViewerState& v, PanelEvents& ev)
{
    // The handler keeps this pointer, so the viewer state must outlive the panel.
    ViewerState* s = &v;
    ev.command = [s](int id, int code) {
        if (code == NotifyClicked) lightCommand(*s, id);
    };
}
