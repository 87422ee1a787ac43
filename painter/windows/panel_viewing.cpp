// SPDX-License-Identifier: GPL-3.0-or-later
// The display options panel: the current layer and one control per display option of the
// plan and the overview, read back by VIEWING_OK and Apply.
#include "lang/tramb_controls.h"
#include "painter/windows/panels.h"
#include "platform/core/trace.h"

namespace {

// Pairs a control id with a pointer to a DisplayOptions member, so one loop can fill or read all
// the plain on/off options. The three number choices are handled apart because they exclude each
// other.
struct OptionControl {
    int id;
    bool DisplayOptions::*option;
};
// The check boxes; a module whose template lacks one leaves its option as it is.
constexpr OptionControl CHECKS[] = {
    {150, &DisplayOptions::shading},
    {171, &DisplayOptions::overviewShading},
    {160, &DisplayOptions::allPoints},
    {152, &DisplayOptions::triangleEdges},
    {163, &DisplayOptions::paintBackFaces},
    {164, &DisplayOptions::fillBackFaces},
    {172, &DisplayOptions::overviewEdges},
    {153, &DisplayOptions::blobs},
    {166, &DisplayOptions::streams},
    {167, &DisplayOptions::ridges},
    {168, &DisplayOptions::flowDirection},
    {161, &DisplayOptions::breaklines},
    {173, &DisplayOptions::overviewBreaklines},
    {174, &DisplayOptions::overviewFollowsRotation},
};

// The swatch of the current layer's colour, right of the layer field.
constexpr int SWATCH_GAP = 8, SWATCH_SIZE = 20;

// A value outside 0 to 255 becomes layer 0 and is not clamped to the nearest end: 255 stays 255,
// 300 gives 0.
int layerInRange(long value) { return value >= 0 && value <= 255 ? int(value) : 0; }

void hide(PainterState& p)
{
    // Both steps are needed: with the shown flag left set, the next showPanels would bring the
    // panel back. setPanelShown also updates the flag kept for the parameter file.
    showPanel(p.panels[PANEL_VIEWING], false);
    setPanelShown(p, PANEL_VIEWING, false);
}

void afterReading(PainterState& p)
{
    // The flag is set first, so the request for a repaint stands even when the refresh is left out
    // because the timer is running, the view is busy or no model is loaded.
    p.engine.view.repaintPending = true;
    if (!p.repaintTimerRunning) refreshGeometryUnlessBusy(p);
}

void command(PainterState& p, int id)
{
    switch (id) {
    case VIEWING_OK:
        readViewing(p);
        refreshSelectColour(p);
        hide(p);
        afterReading(p);
        break;
    case VIEWING_APPLY:
        p.settings.parametersChanged = true;
        readViewing(p);
        // Fills the controls again from the state, so that number choices settled during reading
        // show as they were settled.
        refreshViewing(p);
        refreshSelectColour(p);
        afterReading(p);
        break;
    case VIEWING_CANCEL: hide(p); break;
    default: break;
    }
}

void paintSwatch(PainterState& p, Surface& s)
{
    if (!p.panelShown[PANEL_VIEWING]) return;
    WindowRect r;
    if (!controlRect(p.panels[PANEL_VIEWING], VIEWING_LAYER_EDIT, r)) return;
    LayerPalette& palette = p.engine.palette;
    // Centred on the layer field, also where the field is lower than the swatch: a height of 14
    // gives (14 - 20) / 2 = -3, three pixels above the field's top.
    int left = r.right + SWATCH_GAP, top = r.top + (r.height() - SWATCH_SIZE) / 2;
    drawRectangle(s, left, top, left + SWATCH_SIZE, top + SWATCH_SIZE,
                  solidBrush(layerColourRef(palette, layerInRange(palette.currentLayer))), solidPen(rgb(0, 0, 0)));
}

}  // namespace

void refreshViewing(PainterState& p)
{
    Panel* panel = p.panels[PANEL_VIEWING];
    DisplayOptions& o = p.engine.view.options;
    // Layer numbers win over triangle numbers. This stands before the panel test, so the options
    // are settled even when the module has no such panel.
    if (o.layerNumbers) o.triangleNumbers = false;
    if (!panel) return;
    setControlInt(panel, VIEWING_LAYER_EDIT, layerInRange(p.engine.palette.currentLayer));
    for (const OptionControl& c : CHECKS) checkControl(panel, c.id, o.*c.option);
    checkControl(panel, VIEWING_TRIANGLE_NUMBERS, o.triangleNumbers);
    checkControl(panel, VIEWING_LAYER_NUMBERS, o.layerNumbers);
    checkControl(panel, VIEWING_NO_NUMBERS, !o.triangleNumbers && !o.layerNumbers);
    invalidatePanel(panel);
}

void readViewing(PainterState& p)
{
    Panel* panel = p.panels[PANEL_VIEWING];
    if (!panel) return;
    DisplayOptions& o = p.engine.view.options;
    for (const OptionControl& c : CHECKS)
        if (hasControl(panel, c.id)) o.*c.option = controlChecked(panel, c.id);
    // The catchment option has no entry in CHECKS and follows from the two just read: streams on
    // and ridges off gives true.
    o.catchment = o.ridges || o.streams;
    if (hasControl(panel, VIEWING_TRIANGLE_NUMBERS)) o.triangleNumbers = controlChecked(panel, VIEWING_TRIANGLE_NUMBERS);
    if (hasControl(panel, VIEWING_LAYER_NUMBERS)) o.layerNumbers = controlChecked(panel, VIEWING_LAYER_NUMBERS);
    // Read after the two number choices because it overrides both of them.
    if (controlChecked(panel, VIEWING_NO_NUMBERS)) {
        o.triangleNumbers = o.layerNumbers = false;
        traceLog("\nno numbers check\n");
    }
    traceLog(o.triangleNumbers ? "show tids" : "noshow TIDS");
    traceLog(o.layerNumbers ? "showlay found" : "no showlay");
    if (hasControl(panel, VIEWING_LAYER_EDIT)) {
        bool ok = false;
        long typed = controlInt(panel, VIEWING_LAYER_EDIT, &ok);
        // Text that does not read as a number selects layer 0, as does a number out of range.
        selectLayer(p, ok ? layerInRange(typed) : 0, 0, false);
    }
    if (o.layerNumbers) o.triangleNumbers = false;
    p.engine.view.geometryDirty = true;
    p.engine.view.repaintPending = true;
}

PanelEvents viewingEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_VIEWING);
    ev.command = [&p](int id, int code) {
        // Other notifications, such as those of typing in the layer field, are ignored, so the
        // state changes on a click on OK or Apply.
        if (code == NotifyClicked) command(p, id);
    };
    ev.paint = [&p](Surface& s) { paintSwatch(p, s); };
    return ev;
}
