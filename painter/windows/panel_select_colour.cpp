// SPDX-License-Identifier: GPL-3.0-or-later
// The colour selection panel: current layer and its name, the tool, the layer counts, and
// the layer cells drawn and clicked in its left part.
#include <cstdio>

#include "lang/tramb_controls.h"
#include "painter/windows/panels.h"
#include "painter_engine/layer_panel.h"
#include "painter_engine/table_edits.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"

namespace {

// The name strings of the tools, by tool mode.
constexpr int TOOL_NAME_STRING[] = {446, 445, 443, 444, 462, 470};
// Keeps one name for each tool mode, as refreshSelectColour indexes the table by mode up to
// TOOL_HIDE.
static_assert(std::size(TOOL_NAME_STRING) == TOOL_HIDE + 1);
constexpr int HELP_STRING = 471;

// The box that stands for the current layer (client pixels, exclusive edges).
constexpr int CURRENT_LEFT = 65, CURRENT_RIGHT = 80, CURRENT_TOP = 255, CURRENT_BOTTOM = 270;

// Takes a long so that the range is tested before the value is narrowed. A number outside the
// range becomes 0, not the nearest end: 300 gives 0, not 255.
int layerInRange(long value) { return value >= 0 && value <= 255 ? int(value) : 0; }

// Hides the panel and clears its shown flag together; the paint handler tests that flag.
void hide(PainterState& p)
{
    showPanel(p.panels[PANEL_SELECT_COLOUR], false);
    setPanelShown(p, PANEL_SELECT_COLOUR, false);
}

// Changes the current layer in place through a reference. Stepping on from 255 gives 0, and
// stepping back from 0 stays at 0.
void stepLayer(PainterState& p, int step)
{
    int& layer = p.engine.palette.currentLayer;
    // past either end is 0, as the menu's steps and every typed layer: never past the table
    layer = layerInRange(layer + step);
    pushLayerHistory(p.engine.tools, p.engine.tools.selectedSlot, layer);
    refreshSelectColour(p);
    refreshViewing(p);
    layerChanged(p);
}

void command(PainterState& p, int id)
{
    PainterView& v = p.engine.view;
    switch (id) {
    case SELECT_OK:
        // A refused number leaves the panel open and skips the rest, so the user can correct it.
        if (!readSelectColour(p)) break;
        refreshViewing(p);
        hide(p);
        v.repaintPending = true;
        break;
    case SELECT_APPLY:
        // Uses the same check as OK, but the panel stays open afterwards.
        if (!readSelectColour(p)) break;
        p.settings.parametersChanged = true;
        layerChanged(p);
        p.copyPending = true;
        requestRedraw(v);
        break;
    // Hides the panel without reading the controls, so a number or name typed since the last read
    // is dropped.
    case SELECT_CANCEL: hide(p); break;
    case SELECT_PICK:
    case SELECT_PAINT:
    case SELECT_BRUSH:
    case SELECT_FLOOD:
        // Relies on the four button ids being consecutive and in the order of the tool modes: the
        // button two after SELECT_PICK gives TOOL_PICK + 2.
        p.engine.tools.toolMode = TOOL_PICK + (id - SELECT_PICK);
        layerChanged(p);
        break;
    case SELECT_NEXT_LAYER: stepLayer(p, +1); break;
    case SELECT_PREVIOUS_LAYER: stepLayer(p, -1); break;
    case SELECT_HELP: showInfo("%s", moduleText(HELP_STRING).c_str()); break;
    default: break;
    }
}

// A click in the current layer's box changes that layer's flags directly; a click elsewhere is
// passed to clickLayerPanel. Both paths set changed, which decides whether the geometry is marked
// for rebuilding.
void mouseDown(PainterState& p, MouseButton button, int x, int y)
{
    if (button == MouseButton::Middle) return;
    LayerPalette& palette = p.engine.palette;
    bool changed;
    // The edges are excluded, so the box takes x 66 to 79 and y 256 to 269.
    if (x > CURRENT_LEFT && x < CURRENT_RIGHT && y > CURRENT_TOP && y < CURRENT_BOTTOM) {
        int L = layerInRange(palette.currentLayer);
        bool frozen = palette.frozen[L], hidden = palette.hidden[L];
        if (button == MouseButton::Left) palette.frozen[L] = palette.hidden[L] = false;
        else palette.frozen[L] = true;
        // Compared before readSelectColour, which may make another layer current; L still names
        // the layer whose flags were switched.
        changed = frozen != palette.frozen[L] || hidden != palette.hidden[L];
        readSelectColour(p);
    } else {
        // The hidden flags are copied first, so that a layer hidden or shown by the click counts
        // as a change even when clickLayerPanel itself returns false.
        bool hiddenBefore[256];
        std::copy(std::begin(palette.hidden), std::end(palette.hidden), hiddenBefore);
        changed = clickLayerPanel(palette, p.engine.tools, x, y,
                                  button == MouseButton::Left ? PanelButton::Left : PanelButton::Right);
        changed = changed || !std::equal(std::begin(palette.hidden), std::end(palette.hidden), hiddenBefore);
    }
    layerChanged(p);
    if (changed) {
        p.engine.view.repaintPending = true;
        p.engine.view.geometryDirty = true;
        refreshGeometryUnlessBusy(p);
    }
}

}  // namespace

void refreshSelectColour(PainterState& p)
{
    Panel* panel = p.panels[PANEL_SELECT_COLOUR];
    if (!panel) return;
    const LayerPalette& palette = p.engine.palette;
    int L = layerInRange(palette.currentLayer);
    int frozen = 0, hidden = 0;
    // Each flag adds 0 or 1. With 3 layers frozen and 1 hidden, the texts below become "253 : 255"
    // for the active counts and "3 : 1" for the others.
    for (int i = 0; i < 256; ++i) frozen += palette.frozen[i], hidden += palette.hidden[i];
    char text[64];
    setControlInt(panel, SELECT_LAYER_EDIT, L);
    setControlText(panel, SELECT_NAME_EDIT, p.regions.layers[L].name);
    int tool = p.engine.tools.toolMode;
    // A tool mode outside the table shows an empty name instead of indexing past its end.
    setControlText(panel, SELECT_TOOL_NAME, tool >= 0 && tool <= TOOL_HIDE ? moduleString(TOOL_NAME_STRING[tool]) : "");
    snprintf(text, sizeof text, "%d : %d", 256 - frozen, 256 - hidden);
    setControlText(panel, SELECT_ACTIVE_COUNTS, text);
    snprintf(text, sizeof text, "%d : %d", frozen, hidden);
    setControlText(panel, SELECT_FROZEN_COUNTS, text);
    invalidatePanel(panel);
}

// Returns false only for a refused layer number, after showing the error and before anything is
// changed. With no panel there is nothing to read and the result is true.
bool readSelectColour(PainterState& p)
{
    Panel* panel = p.panels[PANEL_SELECT_COLOUR];
    if (!panel) return true;
    bool ok = false;
    // The flag starts as false and is tested along with the range, so text that is not a number is
    // refused too.
    long typed = controlInt(panel, SELECT_LAYER_EDIT, &ok);
    // a number out of range would have renamed whatever layer it was cut to
    if (!ok || typed < 0 || typed > 255) {
        showError("The layer must be a number from 0 to 255, not \"%s\"", controlText(panel, SELECT_LAYER_EDIT).c_str());
        return false;
    }
    int L = int(typed);
    // The layer is selected first, and the name read next is stored for this typed layer.
    selectLayer(p, L, 0, false);
    std::string name = cutLayerName(controlText(panel, SELECT_NAME_EDIT));
    LayerRegion& region = p.regions.layers[L];
    // An empty field does not erase the name, and an unchanged name does not mark the layer names
    // as changed.
    if (!name.empty() && name != region.name) {
        region.name = name;
        // a new name is kept in the layer file, as one typed in the layer names panel
        p.settings.layerNamesChanged = true;
    }
    return true;
}

// The handlers keep a reference to p, which must stay alive as long as the events are in use.
PanelEvents selectColourEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_SELECT_COLOUR);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.mouseDown = [&p](MouseButton b, int x, int y) { mouseDown(p, b, x, y); };
    ev.paint = [&p](Surface& s) {
        if (p.panelShown[PANEL_SELECT_COLOUR]) drawLayerPanel(s, p.engine.palette);
    };
    return ev;
}
