// SPDX-License-Identifier: GPL-3.0-or-later
// The panel framework: the table of panels, creation from the module, showing by flags,
// docking to the main window, refreshing from the state record, places in the settings.
#include "painter/windows/panels.h"

#include "painter/language.h"
#include "painter/painter_settings.h"
#include "painter/windows/pointer_info.h"
#include "painter/windows/small_plan.h"
#include "painter_engine/table_edits.h"
#include "platform/core/decimal.h"
#include "platform/core/env.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/accelerators.h"
#include "platform/gui/loop.h"

namespace {

// Showing the range table starts from the stored ranges of the mode.
void showRangePage(PainterState& p)
{
    loadWorkingRanges(p.ranges);
    refreshRangePage(p);
}

// Showing the area table recomputes its areas.
void showAreaTable(PainterState& p)
{
    p.engine.model.areasChanged = true;
    refreshAreaTable(p);
}

// One row per panel, in the order the panels are created. A panel file of its own plugs its
// events and its refresh in here.
struct PanelKind {
    PanelId id;
    const char* templateName;
    const char* positionValue;          // settings value of its place; nullptr: docked or none
    bool PainterPanelFlags::*fileFlag;         // its flag in the parameter file; nullptr: none
    PanelEvents (*events)(PainterState&);  // nullptr: only the shared behaviour
    void (*refresh)(PainterState&);        // fills its controls; nullptr: nothing to fill yet
};

const PanelKind PANEL_KINDS[] = {
    {PANEL_SELECT_COLOUR, "SelectColour", nullptr, nullptr, selectColourEvents, refreshSelectColour},
    {PANEL_VIEWING, "Viewing", nullptr, &PainterPanelFlags::view, viewingEvents, refreshViewing},
    {PANEL_FLOAT_TOOL, "FloatTool", nullptr, nullptr, floatToolEvents, refreshToolButtons},
    {PANEL_LAYER_NAMES, "LayerNames", "LayerNamesPos", &PainterPanelFlags::layerNames, layerNamesEvents, refreshLayerPage},
    {PANEL_DEPTH_CTL, "DepthCtl", "DepthCtlPos", &PainterPanelFlags::depthCtl, depthCtlEvents, refreshDepthCtl},
    {PANEL_DEPTH_TABLE, "DepthTable", "DepthTablePos", &PainterPanelFlags::depthTable, depthTableEvents, showRangePage},
    {PANEL_AREA_TABLE, "AreaTable", "AreaTablePos", &PainterPanelFlags::area, areaTableEvents, showAreaTable},
    {PANEL_VOLUME_TABLE, "VolumeTable", "VolumeTablePos", &PainterPanelFlags::volume, volumeTableEvents, refreshVolumeTable},
    {PANEL_LEGEND, "Legend", "LegendPos", &PainterPanelFlags::legend, legendEvents, refreshSchemeButtons},
    {PANEL_AXIS3D, "Axis3d", "AxisPos", &PainterPanelFlags::axis3d, axis3dEvents, refreshAxis3d},
    {PANEL_PALETTE_STRIP, "Pal", nullptr, nullptr, paletteStripEvents, nullptr},
};
static_assert(std::size(PANEL_KINDS) == PANEL_COUNT);

const PanelKind& kindOf(PanelId id)
{
    for (const PanelKind& k : PANEL_KINDS)
        if (k.id == id) return k;
    return PANEL_KINDS[0];
}

// The order showPanels goes through them (the pointer information comes last).
constexpr PanelId SHOW_ORDER[] = {PANEL_PALETTE_STRIP, PANEL_FLOAT_TOOL, PANEL_VIEWING,   PANEL_SELECT_COLOUR,
                                  PANEL_LEGEND,        PANEL_AXIS3D,     PANEL_DEPTH_CTL, PANEL_DEPTH_TABLE,
                                  PANEL_AREA_TABLE,    PANEL_VOLUME_TABLE, PANEL_LAYER_NAMES};
static_assert(std::size(SHOW_ORDER) == PANEL_COUNT);
// The order refreshPanels goes through them; the display options panel too, as its flag
// comes from the parameter file like the others'.
constexpr PanelId REFRESH_ORDER[] = {PANEL_SELECT_COLOUR, PANEL_FLOAT_TOOL, PANEL_AXIS3D, PANEL_DEPTH_CTL,
                                     PANEL_DEPTH_TABLE, PANEL_LAYER_NAMES, PANEL_LEGEND, PANEL_AREA_TABLE,
                                     PANEL_VOLUME_TABLE, PANEL_VIEWING};

// A place smaller than this is a first-run or reset value, not one the user chose.
constexpr int MIN_REMEMBERED = 10;

WindowRect toWindowRect(const PanelRect& r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }
PanelRect toPanelRect(const WindowRect& r) { return {r.left, r.top, r.right, r.bottom}; }

void showOne(PainterState& p, PanelId id)
{
    Panel* panel = p.panels[id];
    if (!panel) return;
    if (p.panelShown[id]) {
        if (kindOf(id).refresh) kindOf(id).refresh(p);
        showPanel(panel, true);
        if (p.panelPlacePending[id]) {
            // only a shown window has its frame, which the remembered rectangle includes
            p.panelPlacePending[id] = false;
            placeRemembered(p, id);
        }
        raisePanel(panel);
        updatePanelNow(panel);
    } else {
        showPanel(panel, false);
    }
}

}  // namespace

void placeRemembered(PainterState& p, PanelId id)
{
    Panel* panel = p.panels[id];
    const PanelRect& r = p.panelRemembered[id];
    // a layout's place was read before the frame was known: its size is the layout's own, and
    // sizing it as an outer rectangle would cut the panel's bottom row by the frame
    if (p.panelPlaceFromLayout[id]) movePanel(panel, int(r.left), int(r.top));
    else setPanelRect(panel, toWindowRect(r));
    p.panelPlaceFromLayout[id] = false;
    p.panelRemembered[id] = toPanelRect(panelRect(panel));
}

// ---- Table ---------------------------------------------------------------------------------

const char* panelTemplateName(PanelId id) { return kindOf(id).templateName; }
const char* panelPositionValue(PanelId id) { return kindOf(id).positionValue; }

// ---- Shared --------------------------------------------------------------------------------

std::string labelLiteral(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

void refreshGeometryUnlessBusy(PainterState& p)
{
    if (p.engine.view.busy || !p.modelLoaded) return;
    refreshGeometry(p.engine.view, p.engine.model);
}

void focusMainWindow(PainterState& p)
{
    if (p.mainWindow) focusWindow(p.mainWindow);
}

void setNumberField(Panel* panel, int id, double value) { setControlText(panel, id, fieldDecimalText(value)); }

double numberField(Panel* panel, int id, double held)
{
    double read;
    if (!readDecimal(controlText(panel, id).c_str(), read)) return 0;
    return settingUnlessTyped(read, held);
}

PanelEvents commonPanelEvents(PainterState& p, PanelId id)
{
    PanelEvents ev;
    ev.closeRequested = [&p, id] {
        if (id == PANEL_FLOAT_TOOL) dropFreezeHideHistory(p.engine.tools);
        showPanel(p.panels[id], false);
        setPanelShown(p, id, false);
        p.copyPending = true;
    };
    ev.destroyed = [&p, id] {
        setPanelShown(p, id, false);
        p.engine.view.repaintPending = true;
    };
    ev.moved = [&p] {
        p.copyPending = true;
        // the plan is repainted where the panel uncovered it
        if (!p.engine.view.busy && !p.repaintTimerRunning) refreshGeometryUnlessBusy(p);
    };
    return ev;
}

void setPanelShown(PainterState& p, PanelId id, bool shown)
{
    p.panelShown[id] = shown;
    if (bool PainterPanelFlags::*flag = kindOf(id).fileFlag) p.settings.panels.*flag = shown;
}

// ---- Framework -----------------------------------------------------------------------------

void destroyPanels(PainterState& p)
{
    for (Panel*& panel : p.panels) {
        Panel* going = panel;
        panel = nullptr;  // its handlers see it gone
        destroyPanel(going);
    }
}

void createPanels(PainterState& p)
{
    // 1. the flags, for restorePanelFlags after the swap
    for (int i = 0; i < PANEL_COUNT; ++i) p.savedPanelShown[i] = p.panelShown[i];
    p.savedSmallPlanShown = p.smallPlanShown;
    p.savedPointerInfoShown = p.pointerInfoShown;

    // 2. the places the settings hold
    bool stored[PANEL_COUNT] = {};
    for (const PanelKind& k : PANEL_KINDS)
        if (k.positionValue) stored[k.id] = readWindowPosition(k.positionValue, p.panelRemembered[k.id]);

    // 3. the panels of the old module go, so none stays alive and routed
    destroyPanels(p);
    if (p.pointerInfoWindow && windowVisible(p.pointerInfoWindow)) {
        showWindow(p.pointerInfoWindow, false);
        p.pointerLastX = p.pointerLastY = 0;
    }
    if (p.smallPlanWindow && windowVisible(p.smallPlanWindow)) showWindow(p.smallPlanWindow, false);
    // the small plan is made from the module's template too
    destroySmallPlan(p);
    createSmallPlan(p);

    // 4. title of the pointer information
    if (p.pointerInfoWindow) setWindowTitle(p.pointerInfoWindow, moduleString(475));

    // 5. every panel, hidden, owned by the main window
    const Module& module = p.language.module.resources;
    for (const PanelKind& k : PANEL_KINDS) {
        const DialogTemplate* t = findDialog(module, k.templateName);
        if (!t) continue;  // a module without the template has no such panel
        p.panelPlacePending[k.id] = false;
        p.panelPlaceFromLayout[k.id] = false;
        PanelEvents ev = k.events ? k.events(p) : commonPanelEvents(p, k.id);
        p.panels[k.id] = createPanel(*t, p.mainWindow, ev);
        if (p.panels[k.id]) showPanel(p.panels[k.id], false);
    }
    // every panel takes the keys typed into it before the key table, in the loop's order
    std::vector<Panel*> routing;
    for (Panel* panel : p.panels)
        if (panel) routing.push_back(panel);
    setRoutingPanels(routing);

    // 6. controls, and the template's places where the settings hold none
    refreshSelectColour(p);
    refreshViewing(p);
    for (const PanelKind& k : PANEL_KINDS)
        if (k.positionValue && !stored[k.id] && p.panels[k.id]) {
            p.panelRemembered[k.id] = toPanelRect(panelRect(p.panels[k.id]));
            p.panelPlaceFromLayout[k.id] = true;
        }

    // 7. the remembered places; the 3-D axis panel goes to its place in any case
    for (const PanelKind& k : PANEL_KINDS) {
        if (!k.positionValue || !p.panels[k.id]) continue;
        const PanelRect& r = p.panelRemembered[k.id];
        bool usable = r.right - r.left > MIN_REMEMBERED && r.bottom - r.top > MIN_REMEMBERED;
        if (!usable && k.id != PANEL_AXIS3D) continue;
        writeWindowPosition(k.positionValue, r);
        setPanelRect(p.panels[k.id], toWindowRect(r));
        p.panelPlacePending[k.id] = true;
    }
    // a first run puts the panels at their templates' places, on top of each other and of the
    // main window: each without a place of its own goes beside the ones before it
    std::vector<WindowRect> settled;
    if (p.mainWindow) settled.push_back(windowRect(p.mainWindow));
    for (const PanelKind& k : PANEL_KINDS)
        if (k.positionValue && stored[k.id] && p.panels[k.id]) settled.push_back(panelRect(p.panels[k.id]));
    for (const PanelKind& k : PANEL_KINDS) {
        if (!k.positionValue || stored[k.id] || !p.panels[k.id]) continue;
        WindowRect now = panelRect(p.panels[k.id]);
        WindowRect apart = placeApart(now, settled, screenRect());
        settled.push_back(apart);
        if (apart.left == now.left && apart.top == now.top) continue;
        setPanelRect(p.panels[k.id], apart);
        p.panelRemembered[k.id] = toPanelRect(apart);
    }
    placeSmallPlan(p);
    recordSmallPlanRect(p);

    // 8. the palette strip's fixed size at its present corner
    if (Panel* strip = p.panels[PANEL_PALETTE_STRIP]) {
        WindowRect r = panelRect(strip);
        p.panelRemembered[PANEL_PALETTE_STRIP] = {r.left, r.top, r.left + PALETTE_STRIP_WIDTH,
                                                  r.top + PALETTE_STRIP_HEIGHT};
    }

    // 9. the whole model in view
    PainterView& v = p.engine.view;
    if (p.modelLoaded) {
        v.cx = p.engine.model.xCentre;
        v.cy = p.engine.model.yCentre;
        v.w = v.fullW;
        v.h = v.fullH;
    }

    // 10.
    for (Panel* panel : p.panels) updatePanelNow(panel);
    p.repositionPanels = true;
    v.repaintPending = true;
    p.copyPending = true;
    if (p.mainWindow) {
        invalidateWindow(p.mainWindow);
        updateWindowNow(p.mainWindow);
    }
}

void restorePanelFlags(PainterState& p)
{
    for (int i = 0; i < PANEL_COUNT; ++i) setPanelShown(p, PanelId(i), p.savedPanelShown[i]);
    setSmallPlanShown(p, p.savedSmallPlanShown);
    setPointerInfoShown(p, p.savedPointerInfoShown);
}

void showPanels(PainterState& p, bool withRefresh)
{
    for (PanelId id : SHOW_ORDER) showOne(p, id);
    if (p.pointerInfoWindow) {
        showWindow(p.pointerInfoWindow, p.pointerInfoShown);
        if (p.pointerInfoShown) raiseWindow(p.pointerInfoWindow);
    }
    if (!withRefresh) return;
    p.engine.view.repaintPending = true;
    refreshGeometryUnlessBusy(p);
    showSmallPlan(p, p.smallPlanShown);
}

void placePanels(PainterState& p)
{
    p.repositionPanels = false;
    if (!p.mainWindow) return;
    // the panels are shown before they move: a window never shown has no frame yet, so its
    // size read back would not match the place it is moved to
    showPanels(p, false);
    WindowRect M = windowRect(p.mainWindow);
    int cw = 0, ch = 0;
    clientSize(p.mainWindow, cw, ch);
    int H = M.height() - ch;  // title and menu bar above the client area

    auto size = [](Panel* panel, int& w, int& h) {
        WindowRect r = panelRect(panel);
        w = r.width(), h = r.height();
    };
    // where the formula lays one docked window over an earlier one (a small main window), the
    // later goes beside it, so nothing covers the palette strip or a button
    std::vector<WindowRect> docked;
    WindowRect screen = screenRect();
    auto dock = [&](int left, int top, int w, int h) {
        WindowRect r = dockApart({left, top, left + w, top + h}, docked, screen);
        docked.push_back(r);
        return r;
    };
    int toolW = 0, toolH = 0, infoW = 0, infoH = 0;
    if (Panel* tool = p.panels[PANEL_FLOAT_TOOL]) {
        size(tool, toolW, toolH);
        WindowRect r = dock(M.right - toolW - 1, M.top + H - 2, toolW, toolH);
        movePanel(tool, r.left, r.top);
    }
    if (Panel* strip = p.panels[PANEL_PALETTE_STRIP]) {
        WindowRect r = dock(M.left, M.bottom - PALETTE_STRIP_HEIGHT, PALETTE_STRIP_WIDTH, PALETTE_STRIP_HEIGHT);
        setPanelRect(strip, r);
        p.panelRemembered[PANEL_PALETTE_STRIP] = {r.left, r.top, r.right, r.bottom};
    }
    if (Panel* select = p.panels[PANEL_SELECT_COLOUR]) {
        int w, h;
        size(select, w, h);
        WindowRect r = dock(M.left, M.bottom - PALETTE_STRIP_HEIGHT - h, w, h);
        movePanel(select, r.left, r.top);
    }
    if (p.pointerInfoWindow) {
        WindowRect now = windowRect(p.pointerInfoWindow);
        infoW = now.width(), infoH = now.height();
        setWindowPlacement(p.pointerInfoWindow, dock(M.right - infoW - 2, M.bottom - infoH - 2, infoW, infoH));
    }
    if (Panel* view = p.panels[PANEL_VIEWING]) {
        int w, h;
        size(view, w, h);
        WindowRect r = dock(M.right - w - toolW, M.bottom - infoH - h, w, h);
        movePanel(view, r.left, r.top);
    }
    for (Panel* panel : p.panels) updatePanelNow(panel);
    if (p.smallPlanShown && p.smallPlanWindow) {
        updateWindowNow(p.smallPlanWindow);
        raiseWindow(p.smallPlanWindow);
        p.engine.view.overviewRedrawWanted = true;
        if (!timerArmed(p.smallPlanWindow, TIMER_SMALL_PLAN)) armSmallPlanTimer(p, SMALL_PLAN_INTERVAL_MS);
    }
    showPanels(p, true);
}

void refreshPanels(PainterState& p)
{
    PainterView& v = p.engine.view;
    p.copyPending = true;
    v.repaintPending = true;
    p.ready = true;
    if (p.modelLoaded) fitScale(v, p.engine.model);
    if (!p.jobPath.empty()) changeDirectory(p.jobPath);
    // the display options start again whatever a parameter file held
    resetToolState(p);
    v.geometryDirty = true;

    // the parameter file's panel flags are in force from here
    for (const PanelKind& k : PANEL_KINDS)
        if (k.fileFlag) p.panelShown[k.id] = p.settings.panels.*k.fileFlag;
    p.smallPlanShown = p.settings.panels.plan;
    p.pointerInfoShown = p.settings.panels.info;
    // the ranges and mode just read are the working set and the radios, shown or not
    loadWorkingRanges(p.ranges);
    p.depthModeButtonsStale = true;

    for (PanelId id : REFRESH_ORDER) {
        showOne(p, id);
        if (id == PANEL_SELECT_COLOUR && p.panelShown[id]) layerChanged(p);
    }
    showPointerInfo(p, p.pointerInfoShown);
    if (p.smallPlanShown && p.smallPlanWindow) fitOverview(p);
    showSmallPlan(p, p.smallPlanShown);
    requestRedraw(v);
    for (Panel* panel : p.panels) updatePanelNow(panel);
    if (p.mainWindow) updateWindowNow(p.mainWindow);
    refreshGeometryUnlessBusy(p);
}

void savePanelPositions(PainterState& p)
{
    for (const PanelKind& k : PANEL_KINDS) {
        if (!k.positionValue || !p.panels[k.id] || !panelVisible(p.panels[k.id])) continue;
        p.panelRemembered[k.id] = toPanelRect(panelRect(p.panels[k.id]));
        writeWindowPosition(k.positionValue, p.panelRemembered[k.id]);
    }
}

void refreshLayerPanels(PainterState& p)
{
    refreshSelectColour(p);
    refreshViewing(p);
    refreshToolButtons(p);
    // every shown panel that shows layers or ranges paints them again; the range table keeps
    // what was typed into its page
    constexpr PanelId SHOWING_LAYERS[] = {PANEL_DEPTH_CTL,    PANEL_DEPTH_TABLE,   PANEL_AREA_TABLE,
                                          PANEL_VOLUME_TABLE, PANEL_LAYER_NAMES,   PANEL_SELECT_COLOUR,
                                          PANEL_LEGEND,       PANEL_PALETTE_STRIP, PANEL_FLOAT_TOOL};
    for (PanelId id : SHOWING_LAYERS) {
        if (!p.panelShown[id] || !p.panels[id]) continue;
        if (id == PANEL_DEPTH_TABLE) {
            readRangePage(p);
            refreshRangePage(p);
        } else if (id == PANEL_AREA_TABLE) {
            refreshAreaTable(p);
        } else if (kindOf(id).refresh) {
            kindOf(id).refresh(p);
        }
        invalidatePanel(p.panels[id]);
    }
}

void refreshTablePanels(PainterState& p)
{
    // the figures are recomputed once their flags say so, and never in the middle of a stroke
    if (p.engine.tools.dragging || p.zoomDragging) return;
    const PainterModel& m = p.engine.model;
    bool areas = m.areasChanged, volumes = m.volumesChanged;
    if (areas && p.panelShown[PANEL_AREA_TABLE] && p.panels[PANEL_AREA_TABLE]) refreshAreaTable(p);
    if (volumes && p.panelShown[PANEL_VOLUME_TABLE] && p.panels[PANEL_VOLUME_TABLE]) refreshVolumeTable(p);
}

void togglePanelCommand(PainterState& p, PanelId panel)
{
    bool show = !p.panelShown[panel];
    if (show && panel == PANEL_AREA_TABLE) p.engine.model.areasChanged = true;
    if (show && panel == PANEL_VOLUME_TABLE) traceLog(" set panel volume start\n");
    if (!show && panel == PANEL_FLOAT_TOOL) dropFreezeHideHistory(p.engine.tools);
    setPanelShown(p, panel, show);
    showOne(p, panel);
}

void resetDepthTableCommand(PainterState& p)
{
    p.settings.parametersChanged = true;
    if (p.panels[PANEL_DEPTH_TABLE]) sendCommandToPanel(p.panels[PANEL_DEPTH_TABLE], 1300);
    if (!p.panelShown[PANEL_DEPTH_TABLE]) showPanel(p.panels[PANEL_DEPTH_TABLE], false);
}

void storeDepthTableCommand(PainterState& p)
{
    readRangePage(p);
    if (storeWorkingRanges(p.ranges)) p.settings.parametersChanged = true;
    p.settings.layerNamesChanged = true;
}

void refillDepthTableCommand(PainterState& p)
{
    refreshRangePage(p);
    if (p.panels[PANEL_DEPTH_TABLE]) invalidatePanel(p.panels[PANEL_DEPTH_TABLE]);
}

void refillDepthControlCommand(PainterState& p)
{
    readDepthCtl(p);
    refreshDepthCtl(p);
    if (p.panels[PANEL_DEPTH_CTL]) updatePanelNow(p.panels[PANEL_DEPTH_CTL]);
}

void resetPanelPositions(PainterState& p)
{
    for (int i = 0; i < PANEL_COUNT; ++i)
        setPanelShown(p, PanelId(i), i == PANEL_PALETTE_STRIP || i == PANEL_FLOAT_TOOL);
    showPanels(p);
}

void setPanelMenus(PainterState& p)
{
    const Module& module = p.language.module.resources;
    setPanelMenu(p.panels[PANEL_LAYER_NAMES], findMenu(module, "LAYERMENU"));
    setPanelMenu(p.panels[PANEL_VOLUME_TABLE], findMenu(module, "VOLUMEMENU"));
}
