// SPDX-License-Identifier: GPL-3.0-or-later
// The volume table panel: ten slices of the current layer with their areas, volumes and
// surfaces, the layer's levels and the volume settings; slice edits, recomputation, export.
#include <cstdio>

#include "lang/tramb_controls.h"
#include "painter/exports.h"
#include "painter/windows/panels.h"
#include "painter/windows/pointer_info.h"
#include "painter_engine/data_files.h"
#include "painter_engine/table_edits.h"
#include "platform/core/decimal.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"

namespace {

enum Control {
    // Control ids of neighbouring rows lie ten apart, with the level first and the six values
    // after it: in row 3 the level is VOLUME_FIRST_LEVEL + 30 and the last surface
    // VOLUME_FIRST_LEVEL + 36.
    ROW_STEP = 10,
};
constexpr int ROWS = 10;
// Smaller differences between a field and its setting count as no edit: with 0.5 held, 0.50005 is
// not stored and starts no recomputation.
constexpr double SETTING_CHANGE = 0.0001;
constexpr int TOOLS_POPUP = 2;

struct HelpRow {
    int command, string;
};
constexpr HelpRow HELP[] = {{1910, 495}, {1911, 497}, {1912, 496}, {1913, 1914}};
constexpr size_t HELP_MAX = 640;

// The mask keeps the index within 0 to 255, whatever the palette holds.
int currentLayer(const PainterState& p) { return p.engine.palette.currentLayer & 255; }

// Slice values of one row, in the order of the columns after the level.
double column(const Slice& s, int c)
{
    // The order must match the controls of a row, and c must lie in 0 to 5, as it is not checked.
    const double values[] = {s.areaAir, s.areaSoil, s.volumeAir, s.volumeSoil, s.surfaceAir, s.surfaceSoil};
    return values[c];
}

// Room for the slot after the last slice, the count as it was.
void makeRoom(LayerRegion& g)
{
    // The slot at index sliceCount lies outside the counted slices; readVolumeTable puts a typed
    // level there for insertSlice. The count is put back when the storage was new, so that making
    // room adds no slice.
    int count = g.sliceCount;
    bool fresh = g.sliceCapacity <= 0 || g.slices.empty();
    ensureSliceCapacity(g, count + 2);
    if (fresh) g.sliceCount = count;
}

void recompute(PainterState& p)
{
    PainterModel& m = p.engine.model;
    // Changed areas alone start nothing here; volumesChanged must be set too, which is why
    // VOLUME_UPDATE sets both. During a drag the flags stay set for a later call.
    if (!p.modelLoaded || p.engine.tools.dragging || !m.volumesChanged) return;
    if (m.areasChanged) computeLayerAreas(p.regions, m);
    computeVolumes(p.regions, m);
}

void selectionClosing(PainterState& p)
{
    LayerRegion& g = p.regions.layers[currentLayer(p)];
    // The selection may equal sliceCount, which is the empty row after the last slice. With row 0
    // at slice 0, a selection of 9 is past 0 + 8 and becomes the first shown slice, before the
    // refresh limits that to the last slice.
    g.selectedSlice = std::clamp(g.selectedSlice, 0, std::max(g.sliceCount, 0));
    if (!(g.firstShownSlice <= g.selectedSlice && g.selectedSlice <= g.firstShownSlice + ROWS - 2))
        g.firstShownSlice = g.selectedSlice;
    refreshVolumeTable(p);
}

void changed(PainterState& p)
{
    p.engine.model.volumesChanged = true;
    refreshVolumeTable(p);
}

void command(PainterState& p, int id)
{
    recompute(p);
    Panel* panel = p.panels[PANEL_VOLUME_TABLE];
    PainterModel& m = p.engine.model;
    RegionTable& r = p.regions;
    int L = currentLayer(p);
    LayerRegion& g = r.layers[L];
    switch (id) {
    case VOLUME_PAGE_UP: case VOLUME_PAGE_DOWN: case VOLUME_PLUS: case VOLUME_MINUS: case VOLUME_TOP: case VOLUME_BOTTOM: {
        readVolumeTable(p);
        const int steps[] = {10, -10, 1, -1, 0, 0};
        int& sel = g.selectedSlice;
        if (id == VOLUME_TOP) sel = 0;
        else if (id == VOLUME_BOTTOM) sel = g.sliceCount - 1;
        else sel += steps[id - VOLUME_PAGE_UP < 4 ? id - VOLUME_PAGE_UP : 0];
        selectionClosing(p);
        break;
    }
    case VOLUME_UPDATE:
        readVolumeTable(p);
        r.generateRequest = r.generate;
        m.areasChanged = m.volumesChanged = true;
        refreshVolumeTable(p);
        break;
    case VOLUME_GENERATE_NOW:
        readVolumeTable(p);
        generateSlices(r, L);
        changed(p);
        break;
    case VOLUME_CLEAR:
        readVolumeTable(p);
        clearSlices(g);
        refreshVolumeTable(p);
        break;
    case VOLUME_DELETE:
        traceLog("delete start \n");
        // The page is not read first, so text typed into it is overwritten by the refresh.
        deleteSlice(g);
        m.volumesChanged = true;
        refreshVolumeTable(p);
        traceLog("delete end \n");
        break;
    case VOLUME_INSERT: {
        // The result tells insertSlice whether the slot after the last slice holds a level typed
        // into the page.
        bool typed = readVolumeTable(p);
        insertSlice(g, typed);
        changed(p);
        break;
    }
    case VOLUME_SORT:
        readVolumeTable(p);
        sortSlices(g);
        changed(p);
        break;
    case VOLUME_OUTPUT:
        readVolumeTable(p);
        r.generateRequest = r.generate;
        m.volumesChanged = m.areasChanged = true;
        if (p.modelLoaded) computeVolumes(r, m);
        refreshVolumeTable(p);
        exportVolumeTable(p, p.mainWindow);
        refreshVolumeTable(p);
        break;
    case VOLUME_NOTEPAD: openTableInEditor(p); break;
    case VOLUME_MENU_TIDY:
        // State and check box change together, because readVolumeTable takes the state from the
        // box and would otherwise undo the menu's choice.
        r.tidy = !r.tidy;
        checkControl(panel, VOLUME_TIDY, r.tidy);
        break;
    case VOLUME_MENU_GENERATE:
        r.generate = !r.generate;
        checkControl(panel, VOLUME_GENERATE, r.generate);
        break;
    case VOLUME_OK:
        readVolumeTable(p);
        showPanel(panel, false);
        setPanelShown(p, PANEL_VOLUME_TABLE, false);
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    default:
        for (const HelpRow& h : HELP)
            if (h.command == id) showInfo("%s", moduleText(h.string).substr(0, HELP_MAX).c_str());
        break;
    }
}

// The outline of row 0 and the pitch of the rows, in client pixels.
bool rowGeometry(Panel* panel, WindowRect& row, int& pitch)
{
    WindowRect next;
    if (!controlRect(panel, VOLUME_FIRST_LEVEL, row) || !controlRect(panel, VOLUME_FIRST_LEVEL + ROW_STEP, next)) return false;
    WindowRect last;
    if (controlRect(panel, VOLUME_FIRST_LEVEL + 6, last)) row.right = last.right;
    row = {row.left - 2, row.top - 2, row.right + 2, row.bottom + 2};
    // Adding 2 takes back the margin just applied. Level fields at 100 and 118 give an outline top
    // of 98 and a pitch of 18. The minimum of 1 keeps mouseDown from dividing by zero.
    pitch = std::max(1, next.top - (row.top + 2));
    return true;
}

void paint(PainterState& p, Surface& s)
{
    Panel* panel = p.panels[PANEL_VOLUME_TABLE];
    if (!panel || !p.panelShown[PANEL_VOLUME_TABLE]) return;
    const LayerRegion& g = p.regions.layers[currentLayer(p)];
    WindowRect sw;
    if (controlRect(panel, VOLUME_SWATCH, sw))
        drawRectangle(s, sw.left, sw.top, sw.right, sw.bottom, solidLayerBrush(p.engine.palette, currentLayer(p)),
                      solidPen(rgb(0, 0, 0)));
    releaseLayerBrushes(p.engine.palette);
    WindowRect row;
    int pitch;
    int shownRow = g.selectedSlice - g.firstShownSlice;
    if (!rowGeometry(panel, row, pitch) || shownRow < 0 || shownRow >= ROWS) return;
    int top = row.top + pitch * shownRow;
    drawRectangle(s, row.left, top, row.right, top + row.height(), Brush{}, solidPen(rgb(0, 0, 0), 2));
}

void mouseDown(PainterState& p, int, int y)
{
    Panel* panel = p.panels[PANEL_VOLUME_TABLE];
    WindowRect row;
    int pitch;
    if (!panel || !rowGeometry(panel, row, pitch) || y < row.top - pitch) return;
    recompute(p);
    LayerRegion& g = p.regions.layers[currentLayer(p)];
    // With the outline top at 98 and a pitch of 18, y = 140 gives row 2. Division rounds towards
    // zero, so a click just above row 0 also gives 0; row 0 and the strip above it move the
    // selection back by one.
    int r = (y - row.top) / pitch;
    if (y < row.top || r <= 0) {
        if (g.selectedSlice > g.firstShownSlice) --g.selectedSlice;
        else if (g.selectedSlice > 0) --g.selectedSlice;
    } else if (r <= ROWS - 1) {
        g.selectedSlice = g.firstShownSlice + r;
    }
    selectionClosing(p);
}

}  // namespace

void refreshVolumeTable(PainterState& p)
{
    Panel* panel = p.panels[PANEL_VOLUME_TABLE];
    if (!panel) return;
    int L = currentLayer(p);
    LayerRegion& g = p.regions.layers[L];
    showBusyCursor();
    makeRoom(g);
    recompute(p);
    // Done after recompute, so that the limits use the slice count it leaves.
    g.selectedSlice = std::clamp(g.selectedSlice, 0, std::max(g.sliceCount, 0));
    // A selection outside the page is brought to the second row: first shown 0 and selected 15 of
    // 20 gives first shown 14. The next line corrects the -1 that a selection of 0 can give.
    if (g.selectedSlice < g.firstShownSlice || g.selectedSlice > g.firstShownSlice + ROWS - 1)
        g.firstShownSlice = g.selectedSlice - 1;
    g.firstShownSlice = g.sliceCount > 0 ? std::clamp(g.firstShownSlice, 0, g.sliceCount - 1) : 0;
    char text[300];
    for (int row = 0; row < ROWS; ++row) {
        int k = g.firstShownSlice + row;
        int id = VOLUME_FIRST_LEVEL + ROW_STEP * row;
        if (k < g.sliceCount && size_t(k) < g.slices.size()) {
            const Slice& s = g.slices[size_t(k)];
            setNumberField(panel, id, s.level);
            for (int c = 0; c < 6; ++c) setControlText(panel, id + 1 + c, formatSliceValue(column(s, c)));
        } else {
            for (int c = 0; c < 7; ++c) setControlText(panel, id + c, " ");
        }
    }
    snprintf(text, sizeof text, "At %d of %d focus %d", g.firstShownSlice, g.sliceCount, g.selectedSlice);
    setControlText(panel, VOLUME_POSITION, text);
    // labelLiteral doubles each ampersand, as a label would take a single one as a key mark: "Sand
    // & clay" is passed as "Sand && clay".
    snprintf(text, sizeof text, "Colour %d layer <%s>", L, labelLiteral(g.name).c_str());
    setControlText(panel, VOLUME_LAYER_TEXT, text);
    const RegionTable& r = p.regions;
    const std::pair<int, double> fields[] = {
        {VOLUME_INCREMENT, r.volumeIncrement}, {VOLUME_LOWEST, g.lowestLevel}, {VOLUME_HIGHEST, g.highestLevel}, {VOLUME_EXTRA_HEIGHT, r.extraHeight}};
    for (const auto& f : fields) setNumberField(panel, f.first, f.second);
    checkControl(panel, VOLUME_TIDY, r.tidy);
    checkControl(panel, VOLUME_GENERATE, r.generate);
    enableControl(panel, VOLUME_NOTEPAD, p.tableWritten);
    invalidatePanel(panel);
    restoreCursor();
}

bool readVolumeTable(PainterState& p)
{
    Panel* panel = p.panels[PANEL_VOLUME_TABLE];
    if (!panel) return false;
    RegionTable& r = p.regions;
    PainterModel& m = p.engine.model;
    // Text that cannot be read gives 0 here, not the held value.
    double inc = numberField(panel, VOLUME_INCREMENT, r.volumeIncrement);
    double extra = numberField(panel, VOLUME_EXTRA_HEIGHT, r.extraHeight);
    if (std::fabs(inc - r.volumeIncrement) > SETTING_CHANGE) r.volumeIncrement = inc, m.volumesChanged = true;
    if (std::fabs(extra - r.extraHeight) > SETTING_CHANGE) r.extraHeight = extra, m.volumesChanged = true;
    r.tidy = controlChecked(panel, VOLUME_TIDY);
    r.generate = controlChecked(panel, VOLUME_GENERATE);
    LayerRegion& g = r.layers[currentLayer(p)];
    makeRoom(g);
    if (size_t(g.sliceCount) >= g.slices.size()) return false;
    Slice& slot = g.slices[size_t(g.sliceCount)];
    // Cleared on each reading, so no level from an earlier one is left in it.
    slot = Slice{};
    bool typed = false;
    for (int row = 0; row < ROWS; ++row) {
        int k = g.firstShownSlice + row;
        // The row after the last slice is still read, for a new level, and those below it are not:
        // with 3 slices shown from 0, rows 0 to 3 are read.
        if (k > g.sliceCount) break;
        std::string t = controlText(panel, VOLUME_FIRST_LEVEL + ROW_STEP * row);
        double shown = k < g.sliceCount ? g.slices[size_t(k)].level : 0;
        double read = readNumber(t.c_str());
        // a row counts only where its text was changed from what the table wrote there
        if (k == g.sliceCount ? read == 0 : readsAsShown(read, shown) || !levelTyped(shown, read)) continue;
        // There is one slot, so when several rows were changed the lowest on the page wins. The
        // existing slices keep their levels.
        slot.level = read;
        typed = true;
        m.volumesChanged = true;
    }
    return typed;
}

PanelEvents volumeTableEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_VOLUME_TABLE);
    // Replaces the shared handler to ask for a repaint as well. Unlike VOLUME_OK, it closes
    // without reading the page.
    ev.closeRequested = [&p] {
        showPanel(p.panels[PANEL_VOLUME_TABLE], false);
        setPanelShown(p, PANEL_VOLUME_TABLE, false);
        p.copyPending = true;
        p.engine.view.repaintPending = true;
    };
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.paint = [&p](Surface& s) { paint(p, s); };
    ev.mouseDown = [&p](MouseButton, int x, int y) { mouseDown(p, x, y); };
    ev.menuOpening = [&p](int position) {
        if (position != TOOLS_POPUP) return;
        // The marks are set from the state as the menu opens, since the check boxes can change it
        // without touching the menu.
        checkPanelMenuItem(p.panels[PANEL_VOLUME_TABLE], VOLUME_MENU_GENERATE, p.regions.generate);
        checkPanelMenuItem(p.panels[PANEL_VOLUME_TABLE], VOLUME_MENU_TIDY, p.regions.tidy);
    };
    return ev;
}
