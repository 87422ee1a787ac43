// SPDX-License-Identifier: GPL-3.0-or-later
// The tool panel: the six tool buttons with the bar beside the active one, Oops, Undo,
// Close, and the eight colour slots drawn below the buttons.
#include "lang/tramb_controls.h"
#include "painter/command_ids.h"
#include "painter/windows/panels.h"
#include "platform/gui/window.h"

namespace {

// The tool buttons by tool mode, with the top of the bar drawn beside each.
struct ToolButton {
    int id;
    int barTop;
};
// A button's position in this table is its tool mode, so the order is part of the data. The bar
// tops go in steps of 26 pixels: mode 2 has 10 + 2 * 26 = 62.
constexpr ToolButton TOOL_BUTTONS[] = {
    {FLOAT_PICK, 10}, {FLOAT_PAINT, 36}, {FLOAT_BRUSH, 62}, {FLOAT_FLOOD, 88}, {FLOAT_FREEZE, 114}, {FLOAT_HIDE, 140},
};
// The loops over modes and the index in paint run from 0 to TOOL_HIDE, so a new tool mode needs
// its own row here.
static_assert(std::size(TOOL_BUTTONS) == TOOL_HIDE + 1);
constexpr int BAR_LEFT = 2, BAR_WIDTH = 6, BAR_HEIGHT = 22;

// The colour slots and the marker of the selected one (client pixels: left, top, width, height).
struct SlotBox {
    int left, top, width, height;
    int markerLeft;
};
// Two columns and four rows, 26 pixels apart. The marker lies on the outer side of its slot: x 2
// for the left column, x 56 for the right.
constexpr SlotBox SLOTS[] = {
    {10, 166, 20, 22, 2},  {33, 166, 20, 22, 56}, {10, 192, 20, 22, 2}, {33, 192, 20, 22, 56},
    {10, 218, 20, 22, 2},  {33, 218, 20, 22, 56}, {10, 244, 20, 22, 2}, {33, 244, 20, 22, 56},
};
static_assert(std::size(SLOTS) == SLOT_COUNT);
constexpr int MARKER_WIDTH = 6;
constexpr int HIDDEN_SQUARE = 11;  // a hidden layer shows only this much of its slot
constexpr int UNDO_COMMAND = PC_UNDO;  // the main window's undo
constexpr int BACKGROUND_LAYER_OF_PANEL = 7;

// Gives layer 0 for a stored value outside 0 to 255, so the result can index the palette's tables.
// The slot itself is not checked and must be within 0 to SLOT_COUNT - 1.
int slotLayer(const PainterState& p, int slot)
{
    int L = p.engine.tools.slotLayer[slot];
    return L >= 0 && L <= 255 ? L : 0;
}

// The mode is stored first because refreshToolButtons reads it to decide which button is checked.
void selectTool(PainterState& p, int mode)
{
    p.engine.tools.toolMode = mode;
    layerChanged(p);
    refreshToolButtons(p);
    focusMainWindow(p);
}

void command(PainterState& p, int id)
{
    // Tool buttons are matched before the switch; the index of the matching row is the new mode.
    for (int mode = 0; mode <= TOOL_HIDE; ++mode)
        if (TOOL_BUTTONS[mode].id == id) return selectTool(p, mode);
    PainterTools& t = p.engine.tools;
    switch (id) {
    case FLOAT_OOPS:
        // Only a result of 1 marks the geometry as changed; the history push and the layer refresh
        // below happen either way.
        if (oops(t, p.engine.palette) == 1) {
            p.engine.view.repaintPending = true;
            p.engine.view.geometryDirty = true;
            refreshGeometryUnlessBusy(p);
        }
        pushLayerHistory(t, t.selectedSlot, p.engine.palette.currentLayer);
        layerChanged(p);
        focusMainWindow(p);
        break;
    case FLOAT_UNDO:
        if (p.mainWindow) sendCommand(p.mainWindow, UNDO_COMMAND);
        break;
    case FLOAT_CLOSE:
        dropFreezeHideHistory(t);
        showPanel(p.panels[PANEL_FLOAT_TOOL], false);
        setPanelShown(p, PANEL_FLOAT_TOOL, false);
        break;
    default: break;
    }
}

// The left button selects the slot, makes its layer current and clears both flags. The right
// button only freezes the layer and leaves the selection alone.
void mouseDown(PainterState& p, MouseButton button, int x, int y)
{
    int slot = floatToolSlotAt(x, y);
    if (slot < 0 || button == MouseButton::Middle) return;
    LayerPalette& palette = p.engine.palette;
    PainterTools& t = p.engine.tools;
    int L = slotLayer(p, slot);
    // The flags are copied before the click changes them, so that the test at the end can skip the
    // geometry work when, say, a layer already visible and unfrozen is clicked.
    bool frozen = palette.frozen[L], hidden = palette.hidden[L];
    if (button == MouseButton::Left) {
        t.selectedSlot = slot;
        selectLayer(p, L, 0, false);
        palette.frozen[L] = palette.hidden[L] = false;
    } else {
        palette.frozen[L] = true;
    }
    // After a right click this still records the current layer under the selected slot, not the
    // clicked one.
    pushLayerHistory(t, t.selectedSlot, palette.currentLayer);
    layerChanged(p);
    invalidatePanel(p.panels[PANEL_FLOAT_TOOL]);
    if (frozen != palette.frozen[L] || hidden != palette.hidden[L]) {
        p.engine.view.repaintPending = true;
        p.engine.view.geometryDirty = true;
        // While the repaint timer runs, only the two flags above are set.
        if (!p.repaintTimerRunning) refreshGeometryUnlessBusy(p);
    }
}

void paint(PainterState& p, Surface& s)
{
    if (!p.panelShown[PANEL_FLOAT_TOOL]) return;
    LayerPalette& palette = p.engine.palette;
    const PainterTools& t = p.engine.tools;
    realisePalette(palette);
    fillSurface(s, layerColourRef(palette, BACKGROUND_LAYER_OF_PANEL));
    // A selection outside the table falls back to slot 0, since it indexes SLOTS below.
    int selected = t.selectedSlot >= 0 && t.selectedSlot < SLOT_COUNT ? t.selectedSlot : 0;
    Brush selectedBrush = solidLayerBrush(palette, slotLayer(p, selected));
    if (t.toolMode >= 0 && t.toolMode <= TOOL_HIDE) {
        int top = TOOL_BUTTONS[t.toolMode].barTop;
        drawRectangle(s, BAR_LEFT, top, BAR_LEFT + BAR_WIDTH, top + BAR_HEIGHT, selectedBrush, nullPen);
    }
    const Pen black = solidPen(rgb(0, 0, 0));
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const SlotBox& b = SLOTS[i];
        int L = slotLayer(p, i);
        Brush fill = palette.frozen[L] ? hatchedLayerBrush(palette, L) : solidLayerBrush(palette, L);
        // A hidden layer fills only 11 by 11 pixels at the top left. The outline drawn next keeps
        // the full size, and its empty brush leaves the fill visible.
        int w = palette.hidden[L] ? HIDDEN_SQUARE : b.width, h = palette.hidden[L] ? HIDDEN_SQUARE : b.height;
        drawRectangle(s, b.left, b.top, b.left + w, b.top + h, fill, nullPen);
        drawRectangle(s, b.left, b.top, b.left + b.width, b.top + b.height, Brush{}, black);
    }
    const SlotBox& m = SLOTS[selected];
    drawRectangle(s, m.markerLeft, m.top, m.markerLeft + MARKER_WIDTH, m.top + m.height, selectedBrush, nullPen);
    // Released last, after the final rectangle that uses a layer brush.
    releaseLayerBrushes(palette);
}

}  // namespace

// Edges count as inside: slot 0 takes x 10 to 30 and y 166 to 188. A click in the gap at x 31 or
// 32 gives -1.
int floatToolSlotAt(int x, int y)
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const SlotBox& b = SLOTS[i];
        if (x >= b.left && x <= b.left + b.width && y >= b.top && y <= b.top + b.height) return i;
    }
    return -1;
}

// Sets every tool button on or off, so a mode outside the table leaves all of them unchecked. The
// repaint then moves the bar.
void refreshToolButtons(PainterState& p)
{
    Panel* panel = p.panels[PANEL_FLOAT_TOOL];
    if (!panel) return;
    for (int mode = 0; mode <= TOOL_HIDE; ++mode)
        checkControl(panel, TOOL_BUTTONS[mode].id, p.engine.tools.toolMode == mode);
    invalidatePanel(panel);
}

// The handlers hold p by reference, so it must outlive the returned events.
PanelEvents floatToolEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_FLOAT_TOOL);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.mouseDown = [&p](MouseButton b, int x, int y) { mouseDown(p, b, x, y); };
    ev.paint = [&p](Surface& s) { paint(p, s); };
    return ev;
}
