// SPDX-License-Identifier: GPL-3.0-or-later
// The 3-D axis panel: the bearing and tilt of the plan in steps of 5 degrees or typed, back to
// plan, the pivot and the view centre, the axis tripod switch. Every change goes through the
// zoom history as drawn, so the previous-view command steps back through the turns.
#include "lang/tramb_controls.h"
#include "painter/painter_settings.h"
#include "painter/windows/panels.h"

namespace {

constexpr double STEP = 5;

Panel* panelOf(PainterState& p) { return p.panels[PANEL_AXIS3D]; }

// The history keeps the view as it was last drawn, not the angles about to be drawn.
void pushDrawnView(PainterView& v)
{
    double bearing = v.bearing, tilt = v.tilt;
    // Only the angles are exchanged for the push. If the plan was drawn at bearing 30 and a step
    // made it 35, the history receives 30 and v goes back to 35 for the next drawing.
    v.bearing = v.prevBearing, v.tilt = v.prevTilt;
    pushView(v);
    v.bearing = bearing, v.tilt = tilt;
}

void rememberPlace(PainterState& p)
{
    Panel* panel = panelOf(p);
    if (!panel) return;
    p.panelRemembered[PANEL_AXIS3D] = panelRect(panel);
    writeWindowPosition("AxisPos", p.panelRemembered[PANEL_AXIS3D]);
}

// The fields are rewritten at once because the next step starts by reading them; old text there
// would undo this turn. The push comes before the geometry refresh, while the previous angles are
// still those last drawn.
void turned(PainterState& p)
{
    PainterView& v = p.engine.view;
    v.repaintPending = true;
    v.geometryDirty = true;
    refreshAxis3d(p);
    pushDrawnView(v);
    refreshGeometryUnlessBusy(p);
}

void hide(PainterState& p)
{
    setPanelShown(p, PANEL_AXIS3D, false);
    showPanel(panelOf(p), false);
}

void command(PainterState& p, int id)
{
    PainterView& v = p.engine.view;
    switch (id) {
    case AXIS_BEARING_UP: readAxis3d(p); v.bearing += STEP; turned(p); break;
    case AXIS_BEARING_DOWN: readAxis3d(p); v.bearing -= STEP; turned(p); break;
    case AXIS_TILT_UP: readAxis3d(p); v.tilt -= STEP; turned(p); break;
    case AXIS_TILT_DOWN: readAxis3d(p); v.tilt += STEP; turned(p); break;
    case AXIS_PLAN: v.bearing = v.tilt = 0; turned(p); break;
    case AXIS_APPLY:
        p.settings.parametersChanged = true;
        readAxis3d(p);
        turned(p);
        if (panelOf(p)) updatePanelNow(panelOf(p));
        rememberPlace(p);
        break;
    case AXIS_OKAY:
        p.settings.parametersChanged = true;
        readAxis3d(p);
        refreshAxis3d(p);
        rememberPlace(p);
        v.repaintPending = v.geometryDirty = true;
        pushDrawnView(v);
        setPanelShown(p, PANEL_AXIS3D, false);
        refreshGeometryUnlessBusy(p);
        hide(p);
        break;
    case AXIS_CANCEL:
        v.repaintPending = v.geometryDirty = true;
        pushDrawnView(v);
        setPanelShown(p, PANEL_AXIS3D, false);
        refreshGeometryUnlessBusy(p);
        hide(p);
        break;
    default: break;
    }
}

}  // namespace

void refreshAxis3d(PainterState& p)
{
    Panel* panel = panelOf(p);
    if (!panel) return;
    const PainterView& v = p.engine.view;
    const std::pair<int, double> fields[] = {{AXIS_PIVOT_NORTH, v.py}, {AXIS_PIVOT_EAST, v.px}, {AXIS_PIVOT_LEVEL, v.pz},
                                             {AXIS_CENTRE_NORTH, v.cy}, {AXIS_CENTRE_EAST, v.cx}, {AXIS_BEARING, v.bearing},
                                             {AXIS_TILT, v.tilt}};
    for (const auto& f : fields) setNumberField(panel, f.first, f.second);
    checkControl(panel, AXIS_AXIS, v.options.axis);
}

void readAxis3d(PainterState& p)
{
    Panel* panel = panelOf(p);
    if (!panel) return;
    PainterView& v = p.engine.view;
    // an angle the box still shows keeps its digits: a move of the panel must not turn the plan
    v.tilt = numberField(panel, AXIS_TILT, v.tilt);
    v.bearing = numberField(panel, AXIS_BEARING, v.bearing);
    v.options.axis = controlChecked(panel, AXIS_AXIS);
}

PanelEvents axis3dEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_AXIS3D);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.closeRequested = [&p] {
        p.engine.view.repaintPending = true;
        hide(p);
    };
    ev.moved = [&p] {
        p.copyPending = true;
        if (!p.repaintTimerRunning) refreshGeometryUnlessBusy(p);
        // The read must precede the refresh, or typed text would be lost to the old angles; a
        // typed 7 comes back as 7.000.
        readAxis3d(p);
        refreshAxis3d(p);
    };
    return ev;
}
