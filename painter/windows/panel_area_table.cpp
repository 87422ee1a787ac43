// SPDX-License-Identifier: GPL-3.0-or-later
// The area table panel: the plan area of ten layers from the first row's, optionally only the
// layers that have triangles, the model's total; stepping makes the first row's layer current.
#include "lang/tramb_controls.h"
#include "painter/windows/panels.h"
#include "painter_engine/table_edits.h"

namespace {

// Shows a window of ten layers with swatch, label and area, and moves its start by buttons or
// clicks. The shared state is p.firstAreaLayer: commands and clicks change it, and
// refreshAreaTable and paint both derive the rows from it through rowLayers. The check box lives
// in the panel, so prelude copies it to the settings before a command or click acts on it. Steps
// and clicks end in closing, which also makes the first row's layer current, while the update
// commands just refill the table.
constexpr int ROWS = 10;
constexpr int SWATCH = 20;

bool active(const PainterState& p, int L) { return p.regions.layers[L].area > ACTIVE_AREA; }
// A total of zero switches the filter off, since a scan that finds no active layer would run to
// 256 and leave the rows blank.
bool skipping(const PainterState& p) { return p.settings.panels.check && p.regions.totalArea > 0; }

// Returns k itself when it qualifies and 256 when nothing is left. With the filter on and just
// layers 3 and 7 active, 4 gives 7 and 8 gives 256.
int forwardOverInactive(const PainterState& p, int k)
{
    if (skipping(p))
        while (k <= 255 && !active(p, k)) ++k;
    return k;
}

// Stops at 0 whether or not layer 0 is active, so stepBack has to test the result: with layer 3
// the lowest active one, 2 gives 0.
int backOverInactive(const PainterState& p, int k)
{
    if (skipping(p))
        while (k > 0 && !active(p, k)) --k;
    return k;
}

// The layers of the ten rows (256 past the end).
void rowLayers(const PainterState& p, int layers[ROWS])
{
    int k = forwardOverInactive(p, p.firstAreaLayer);
    for (int i = 0; i < ROWS; ++i) {
        layers[i] = k;
        if (k <= 255) k = forwardOverInactive(p, k + 1);
    }
}

// Before any message: the check box once filled, and the areas when they changed (never
// while a stroke is under way).
void prelude(PainterState& p)
{
    Panel* panel = p.panels[PANEL_AREA_TABLE];
    if (p.areaTableFilled && panel) p.settings.panels.check = controlChecked(panel, AREA_ONLY_ACTIVE);
    if (p.engine.model.areasChanged && p.modelLoaded && !p.engine.tools.dragging)
        computeLayerAreas(p.regions, p.engine.model);
}

void closing(PainterState& p)
{
    p.firstAreaLayer = std::clamp(p.firstAreaLayer, 0, 255);
    refreshAreaTable(p);
    // Must follow the refresh, which may move firstAreaLayer on to the next active layer.
    selectLayer(p, p.firstAreaLayer, 0, false);
    refreshSelectColour(p);
    refreshViewing(p);
    layerChanged(p);
}

void stepForward(PainterState& p, int steps)
{
    for (int i = 0; i < steps && p.firstAreaLayer < 255; ++i) {
        int next = forwardOverInactive(p, p.firstAreaLayer + 1);
        if (next > 255) break;
        p.firstAreaLayer = next;
    }
}

void stepBack(PainterState& p, int steps)
{
    for (int i = 0; i < steps && p.firstAreaLayer > 0; ++i) {
        int before = backOverInactive(p, p.firstAreaLayer - 1);
        // No active layer lies further back, so the position stays where it was.
        if (skipping(p) && !active(p, before)) break;
        p.firstAreaLayer = before;
    }
}

int firstListed(const PainterState& p) { return skipping(p) ? std::min(forwardOverInactive(p, 0), 255) : 0; }

void command(PainterState& p, int id)
{
    prelude(p);
    switch (id) {
    case AREA_BACK_ONE: stepBack(p, 1); closing(p); break;
    case AREA_FORWARD_ONE: stepForward(p, 1); closing(p); break;
    case AREA_FORWARD_TEN: stepForward(p, 10); closing(p); break;
    case AREA_BACK_TEN: stepBack(p, 10); closing(p); break;
    case AREA_TOP: p.firstAreaLayer = firstListed(p); closing(p); break;
    case AREA_BOTTOM: p.firstAreaLayer = backOverInactive(p, 255); closing(p); break;
    case AREA_ONLY_ACTIVE: refreshAreaTable(p); break;
    case AREA_UPDATE:
        // Raising the flag makes prelude compute the areas again; firstListed comes after it
        // because it depends on the new total.
        p.engine.model.areasChanged = true;
        prelude(p);
        p.firstAreaLayer = firstListed(p);
        refreshAreaTable(p);
        break;
    case AREA_TABLE_UPDATE_FROM_NAMES:
        p.areaTableFilled = true;
        p.engine.model.areasChanged = true;
        p.firstAreaLayer = std::clamp(p.firstNameLayer, 0, 255);
        p.copyPending = true;
        prelude(p);
        // Looks back for a layer with area even when the box is unticked, and ends at 0 if there
        // is none.
        if (p.regions.totalArea > 0)
            while (p.firstAreaLayer > 0 && !active(p, p.firstAreaLayer)) --p.firstAreaLayer;
        refreshAreaTable(p);
        break;
    case AREA_OK:
        showPanel(p.panels[PANEL_AREA_TABLE], false);
        setPanelShown(p, PANEL_AREA_TABLE, false);
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    default: break;
    }
}

// Row i's band: the swatch beside its label, 20 pixels high on the label's middle.
bool rowTop(Panel* panel, int i, int& left, int& top)
{
    WindowRect label;
    if (!controlRect(panel, AREA_FIRST_LABEL + i, label)) return false;
    WindowRect column;
    left = controlRect(panel, AREA_SWATCH_COLUMN, column) ? column.left : 4;
    // A label at 100 that is 16 high puts the swatch at 100 + (16 - 20) / 2 = 98.
    top = label.top + (label.height() - SWATCH) / 2;
    return true;
}

void paint(PainterState& p, Surface& s)
{
    Panel* panel = p.panels[PANEL_AREA_TABLE];
    if (!p.areaTableFilled || !panel) return;
    int layers[ROWS];
    rowLayers(p, layers);
    for (int i = 0; i < ROWS && layers[i] <= 255; ++i) {
        int left, top;
        if (!rowTop(panel, i, left, top)) continue;
        drawRectangle(s, left, top, left + SWATCH, top + SWATCH, solidLayerBrush(p.engine.palette, layers[i]),
                      solidPen(rgb(0, 0, 0)));
    }
    releaseLayerBrushes(p.engine.palette);
}

void mouseDown(PainterState& p, int x, int y)
{
    Panel* panel = p.panels[PANEL_AREA_TABLE];
    int left, top0, top1;
    if (!panel || !rowTop(panel, 0, left, top0) || !rowTop(panel, 1, left, top1)) return;
    prelude(p);
    // The spacing of the first two labels serves for all rows. Tops of 30 and 56 give 26, so y =
    // 85 falls in row 55 / 26 = 2.
    int pitch = std::max(1, top1 - top0);
    if (y < top0) return;
    int r = (y - top0) / pitch;
    if (r > ROWS - 1 || (x >= 40 && x < left)) return;
    if (r <= 0) {
        if (p.firstAreaLayer >= 1) stepBack(p, 1);
    } else if (skipping(p)) {
        // With the filter on, row r lies r active layers ahead, not r numbers ahead. The plain
        // addition below may pass 255, which closing clamps.
        stepForward(p, r);
    } else {
        p.firstAreaLayer += r;
    }
    closing(p);
}

}  // namespace

void refreshAreaTable(PainterState& p)
{
    Panel* panel = p.panels[PANEL_AREA_TABLE];
    if (!panel) return;
    if (p.engine.model.areasChanged && p.modelLoaded && !p.engine.tools.dragging)
        computeLayerAreas(p.regions, p.engine.model);
    // While this is false, prelude leaves the check box unread and paint draws nothing, so
    // half-written controls are not used.
    p.areaTableFilled = false;
    // the first row's layer is the one the steps and the total start from
    p.firstAreaLayer = std::min(forwardOverInactive(p, p.firstAreaLayer), 255);
    int layers[ROWS];
    rowLayers(p, layers);
    for (int i = 0; i < ROWS; ++i) {
        int k = layers[i];
        if (k <= 255) {
            setControlText(panel, AREA_FIRST_LABEL + i, "(" + std::to_string(k) + ") " + labelLiteral(p.regions.layers[k].name));
            setControlText(panel, AREA_FIRST_AREA + i, areaText(p.regions.layers[k].area));
        } else {
            setControlText(panel, AREA_FIRST_AREA + i, "  ");
            setControlText(panel, AREA_FIRST_LABEL + i, " ");
        }
    }
    setControlText(panel, AREA_TOTAL, areaTotalText(p.firstAreaLayer, p.regions.totalArea));
    checkControl(panel, AREA_ONLY_ACTIVE, p.settings.panels.check);
    invalidatePanel(panel);
    p.areaTableFilled = true;
}

PanelEvents areaTableEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_AREA_TABLE);
    ev.closeRequested = [&p] {
        showPanel(p.panels[PANEL_AREA_TABLE], false);
        setPanelShown(p, PANEL_AREA_TABLE, false);
        p.copyPending = true;
        p.engine.view.repaintPending = true;
    };
    p.areaTableFilled = false;
    p.firstAreaLayer = firstListed(p);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.paint = [&p](Surface& s) { paint(p, s); };
    ev.mouseDown = [&p](MouseButton, int x, int y) { mouseDown(p, x, y); };
    return ev;
}
