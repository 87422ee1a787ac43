// SPDX-License-Identifier: GPL-3.0-or-later
// The layer names panel: ten layers a page with their names, textures and frozen and hidden
// flags; paging, the job's and the library's layer files, reset, replacing one layer by
// another in every triangle, renumbering, and the swatches of the page.
#include <cstdio>

#include "lang/tramb_controls.h"
#include "painter/command_ids.h"
#include "painter/painter_settings.h"
#include "painter/startup.h"
#include "painter/windows/panels.h"
#include "painter_engine/data_files.h"
#include "painter_engine/renumber.h"
#include "painter_engine/table_edits.h"
#include "painter_engine/painter_tools.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"
#include "platform/gui/dialogs.h"

namespace {

constexpr int READ_TITLE = 463, SAVE_TITLE = 464;
// The command id that this panel's Undo sends to the tool panel when that panel exists.
constexpr int FLOAT_TOOL_UNDO = 322;

// Pairs a help command with the message string it shows; the default case of command searches the
// table.
struct HelpRow {
    int command, string;
};
constexpr HelpRow HELP[] = {{981, 490}, {982, 491}, {983, 494}, {984, 493}, {985, 492}};

// The registry places New writes: rectangles the reader refuses, so the template's are used.
struct ResetPlace {
    const char* name;
    int corner;
};
constexpr ResetPlace RESET_PLACES[] = {{"LayerNamesPos", 0},  {"AxisPos", 10},      {"DepthCtlPos", 20},
                                       {"DepthTablePos", 30}, {"SmallPlanPos", 40}, {"AreaTablePos", 50},
                                       {"VolumeTablePos", 0}};

// Twelve swatches: ten for the rows, then the target layer and the current layer. SWATCH_PITCH is
// used only when the second name field cannot be measured.
constexpr int SWATCH = 20, SWATCH_PITCH = 24, SWATCHES = 12;

// May be null, so callers that need the panel test the result.
Panel* panelOf(PainterState& p) { return p.panels[PANEL_LAYER_NAMES]; }

void repaint(PainterState& p)
{
    if (panelOf(p)) invalidatePanel(panelOf(p));
}

void refreshTables(PainterState& p)
{
    if (p.panelShown[PANEL_AREA_TABLE]) refreshAreaTable(p);
    if (p.panelShown[PANEL_VOLUME_TABLE]) refreshVolumeTable(p);
}

// The area table is updated through its own command, and only while it is both created and shown.
void updateAreaTable(PainterState& p)
{
    if (p.panelShown[PANEL_AREA_TABLE] && p.panels[PANEL_AREA_TABLE])
        sendCommandToPanel(p.panels[PANEL_AREA_TABLE], AREA_TABLE_UPDATE_FROM_NAMES);
}

// The controls are read before the first layer moves, because readLayerPage works out each row's
// layer from firstNameLayer. Read afterwards, the typed names would land on the layers of the new
// page.
void page(PainterState& p, int id)
{
    readLayerPage(p);
    int& first = p.firstNameLayer;
    switch (id) {
    case NAMES_PAGE_UP: case NAMES_MENU_PAGE_UP: first -= LAYER_PAGE_ROWS; break;
    case NAMES_PAGE_DOWN: case NAMES_MENU_PAGE_DOWN: first += LAYER_PAGE_ROWS; break;
    case NAMES_LINE_UP: case NAMES_MENU_LINE_UP: first -= 1; break;
    case NAMES_LINE_DOWN: case NAMES_MENU_LINE_DOWN: first += 1; break;
    case NAMES_MENU_TOP: first = 0; break;
    case NAMES_MENU_BOTTOM: first = LAST_FIRST_NAME_LAYER; break;
    default: break;
    }
    // Each step may overshoot and is cut back here: page up from layer 4 gives 4 - 10 = -6, which
    // becomes 0.
    first = std::clamp(first, 0, LAST_FIRST_NAME_LAYER);
    p.layerNamesStatus = "*";
    refreshLayerPage(p);
    repaint(p);
    p.engine.view.repaintPending = true;
}

// Serves four commands, reading or saving, for the job or the library. The page is read before the
// dialog opens, so a save includes what was just typed, and the page and tables are refreshed even
// when the dialog is cancelled.
void layerFile(PainterState& p, int id)
{
    p.layerNamesStatus = "-";
    // looking up the current job must not move the open model's job fields
    std::string keepPath = p.jobPath, keepName = p.jobName;
    char keepRun = p.runName;
    painter::locateCurrentJob(p);
    p.jobPath = keepPath, p.jobName = keepName, p.runName = keepRun;
    readLayerPage(p);
    // Two flags cover the four commands: NAMES_SAVE_LIBRARY sets both, NAMES_READ_JOB neither.
    bool library = id == NAMES_READ_LIBRARY || id == NAMES_SAVE_LIBRARY, save = id == NAMES_SAVE_JOB || id == NAMES_SAVE_LIBRARY;
    std::string folder = library ? p.libraryPath : p.jobPath;
    // The working directory moves to the folder of the chosen kind for the dialog; the last line
    // of the function sets it to the job's folder, also after a cancel.
    if (!folder.empty()) changeDirectory(folder);
    FileDialogRequest r;
    r.owner = p.mainWindow;
    r.save = save;
    r.title = moduleString(save ? SAVE_TITLE : READ_TITLE);
    r.filters = {{"Layer Files (*.ol)", "*.ol*"}, {"Parameter Files (*.ot?)", "*.ot*"}, {"Allfiles", "*.*"}};
    r.initialName = library ? libraryFile(p.libraryPath, LIBRARY_LAYER_FILE) : layerFileName(p.jobPath, p.jobName, p.runName);
    // Saving asks before replacing a file, while reading accepts only a file that exists.
    r.flags = save ? unsigned(OverwritePrompt) : unsigned(PathMustExist | FileMustExist);
    std::string chosen;
    // Cleared before the dialog, so a cancel leaves an empty status instead of the "-" set above.
    p.layerNamesStatus.clear();
    if (chooseFile(r, chosen) && !chosen.empty()) {
        if (save) {
            writeLayerFile(chosen, p.regions, p.settings, p.clock);
            p.layerNamesStatus = "Saving <" + chosen + ">";
        } else {
            readLayerFile(chosen, p.libraryPath, p.regions);
            p.layerNamesStatus = "Reading <" + chosen + ">";
        }
        traceLog("\noutput <");
        traceLog(chosen.c_str());
        traceLog("> layer names\n");
    }
    // Has to follow the file work, since it copies both the layer names and the new status into
    // the controls.
    refreshLayerPage(p);
    repaint(p);
    refreshRangePanels(p);
    refreshTables(p);
    p.engine.view.repaintPending = true;
    if (!p.jobPath.empty()) changeDirectory(p.jobPath);
}

// Resets all 256 layers, not just the page on show, together with the ranges and the stored window
// places. The first layer of the page stays where it was.
void resetNames(PainterState& p)
{
    p.layerNamesStatus = "New";
    traceLog("\nReset layer names\n");
    for (int L = 0; L < 256; ++L) {
        char name[16];
        // The number is padded to three digits: layer 7 becomes "try007". The longest name,
        // "try255", fits the buffer with room to spare.
        snprintf(name, sizeof name, "try%3.3d", L);
        p.regions.layers[L].name = name;
        p.regions.layers[L].texture = 0;
        p.engine.palette.frozen[L] = p.engine.palette.hidden[L] = false;
    }
    // the reset names and ranges are kept like typed ones
    p.settings.layerNamesChanged = p.settings.parametersChanged = true;
    installDefaultRanges(p.ranges);
    refreshRangePanels(p);
    // The corner serves as both left and top with no size, so DepthCtlPos is written as {20, 20,
    // 0, 0}.
    for (const ResetPlace& r : RESET_PLACES) writeWindowPosition(r.name, {r.corner, r.corner, 0, 0});
    // The place held in memory is cleared too; NAMES_OKAY fills it again from the panel.
    p.panelRemembered[PANEL_LAYER_NAMES] = {};
    refreshLayerPage(p);
    refreshTables(p);
    p.engine.view.repaintPending = true;
    p.copyPending = true;
    refreshGeometryUnlessBusy(p);
}

// Replace and renumber change triangles as one undo group; the plan follows.
void afterLayerEdit(PainterState& p)
{
    // Both flags are set before requestRedraw is called.
    p.engine.view.repaintPending = true;
    p.engine.view.geometryDirty = true;
    updateAreaTable(p);
    requestRedraw(p.engine.view);
    repaint(p);
}

void command(PainterState& p, int id)
{
    PainterEngine& e = p.engine;
    switch (id) {
    case NAMES_PAGE_UP: case NAMES_PAGE_DOWN: case NAMES_LINE_UP: case NAMES_LINE_DOWN: case NAMES_MENU_PAGE_UP: case NAMES_MENU_PAGE_DOWN:
    case NAMES_MENU_LINE_UP: case NAMES_MENU_LINE_DOWN: case NAMES_MENU_TOP: case NAMES_MENU_BOTTOM:
        page(p, id);
        break;
    case NAMES_READ_JOB: case NAMES_READ_LIBRARY: case NAMES_SAVE_JOB: case NAMES_SAVE_LIBRARY: layerFile(p, id); break;
    case NAMES_NEW: resetNames(p); break;
    case NAMES_REPLACE:
        // Reading first stores the typed values; the refresh then shows them as stored, with names
        // cut by cutLayerName.
        readLayerPage(p);
        refreshLayerPage(p);
        // Nothing is replaced when both layers are the same, when no model is loaded, or during a
        // drag.
        if (e.palette.currentLayer == p.targetLayer || !p.modelLoaded || e.tools.dragging) break;
        // The masks keep both layer numbers within 0 to 255.
        replaceLayer(e.model, e.tools, e.palette.currentLayer & 255, p.targetLayer & 255);
        afterLayerEdit(p);
        break;
    case NAMES_RENUMBER_FORWARD:
    case NAMES_RENUMBER_BACK:
        if (!p.modelLoaded || e.tools.dragging) break;
        // The two directions differ only in the table passed. The back table also supplies the
        // second colour of the swatches in paint.
        renumberLayers(e.model, e.tools, id == NAMES_RENUMBER_FORWARD ? forwardRenumber : backRenumber);
        afterLayerEdit(p);
        if (id == NAMES_RENUMBER_BACK) {
            p.layerNamesStatus = "#";
            p.copyPending = true;
            refreshGeometryUnlessBusy(p);
        }
        refreshLayerPage(p);
        break;
    case NAMES_TWO_COLOURS:
        // Switches only if the panel has the swatch frame; without it paint draws no swatches at
        // all.
        if (hasControl(panelOf(p), NAMES_SWATCH_FRAME)) p.twoColourSwatches = !p.twoColourSwatches;
        p.layerNamesStatus = "#";
        p.copyPending = true;
        refreshLayerPage(p);
        repaint(p);
        break;
    case NAMES_TARGET:
        readLayerPage(p);
        // The target is taken from the current layer, so the usual order is to pick a layer, set
        // it as target, then make another layer current and replace.
        p.targetLayer = e.palette.currentLayer & 255;
        refreshLayerPage(p);
        repaint(p);
        break;
    case NAMES_UNDO:
        readLayerPage(p);
        refreshLayerPage(p);
        // The undo goes through the tool panel when it exists and otherwise straight to the
        // painter command. The area table is updated after either path.
        if (p.panels[PANEL_FLOAT_TOOL]) sendCommandToPanel(p.panels[PANEL_FLOAT_TOOL], FLOAT_TOOL_UNDO);
        else runPainterCommand(p, PC_UNDO);
        updateAreaTable(p);
        break;
    case NAMES_OKAY:
        readLayerPage(p);
        refreshLayerPage(p);
        if (panelOf(p)) {
            // The rectangle is taken before the panel is hidden, then stored under the same name
            // that resetNames overwrites.
            p.panelRemembered[PANEL_LAYER_NAMES] = panelRect(panelOf(p));
            writeWindowPosition("LayerNamesPos", p.panelRemembered[PANEL_LAYER_NAMES]);
        }
        showPanel(panelOf(p), false);
        layerChanged(p);
        setPanelShown(p, PANEL_LAYER_NAMES, false);
        p.layerNamesStatus.clear();
        e.view.repaintPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    // Neither command reads the controls, so text typed since the last read is not stored. Values
    // already taken in by paging or another command stay.
    case NAMES_CANCEL:
    case NAMES_EXIT:
        showPanel(panelOf(p), false);
        setPanelShown(p, PANEL_LAYER_NAMES, false);
        p.layerNamesStatus.clear();
        p.copyPending = true;
        if (id == NAMES_EXIT) e.view.repaintPending = true;
        refreshGeometryUnlessBusy(p);
        break;
    // An id found in neither the switch nor the help table does nothing.
    default:
        for (const HelpRow& h : HELP)
            if (h.command == id) showInfo("%s", moduleText(h.string).c_str());
        break;
    }
}

void paint(PainterState& p, Surface& s)
{
    Panel* panel = panelOf(p);
    WindowRect frame;
    // The frame gives the horizontal place of the swatches, so without it there is nothing to
    // draw.
    if (!panel || !controlRect(panel, NAMES_SWATCH_FRAME, frame)) return;
    LayerPalette& pal = p.engine.palette;
    WindowRect firstName;
    // the rows' swatches beside their names, then the target and the current layer below
    int top0 = controlRect(panel, NAMES_NAME, firstName) ? firstName.top + (firstName.height() - SWATCH) / 2 : frame.top;
    WindowRect second;
    // Measuring the distance between two name fields keeps the swatches level with their rows.
    // With fields at y 40 and 66 the pitch is 26, and the fourth swatch lies 78 pixels below the
    // first.
    int pitch = controlRect(panel, NAMES_NAME + 1, second) ? second.top - firstName.top : SWATCH_PITCH;
    int left = frame.left + (frame.width() - SWATCH) / 2;
    for (int i = 0; i < SWATCHES; ++i) {
        // Indexes 0 to 9 follow the page, 10 is the target and 11 the current layer. With the page
        // starting at layer 20, index 3 shows layer 23.
        int L = i < LAYER_PAGE_ROWS ? p.firstNameLayer + i : i == LAYER_PAGE_ROWS ? p.targetLayer : pal.currentLayer;
        if (L < 0 || L > 255) L = 0;
        int top = top0 + pitch * i;
        drawRectangle(s, left, top, left + SWATCH, top + SWATCH, solidLayerBrush(pal, L), solidPen(rgb(0, 0, 0)));
        if (p.twoColourSwatches) {
            int half = left + SWATCH / 2;
            // Covers the right half with the colour of the layer's entry in backRenumber, one
            // pixel inside the edges so that the black outline survives.
            drawRectangle(s, half, top + 1, left + SWATCH - 1, top + SWATCH - 1, solidLayerBrush(pal, backRenumber[L]),
                          nullPen);
            drawLine(s, half, top, half, top + SWATCH, solidPen(rgb(0, 0, 0)));
        }
    }
    releaseLayerBrushes(pal);
}

}  // namespace

// Copies the page's controls into the layers at firstNameLayer and after. Call it before anything
// that moves the page or rewrites the controls, or the typed values are lost.
void readLayerPage(PainterState& p)
{
    Panel* panel = panelOf(p);
    if (!panel) return;
    LayerPalette& pal = p.engine.palette;
    for (int r = 0; r < LAYER_PAGE_ROWS; ++r) {
        int L = p.firstNameLayer + r;
        if (L < 0 || L > 255) continue;
        LayerRegion& g = p.regions.layers[L];
        g.name = cutLayerName(controlText(panel, NAMES_NAME + r));
        std::string texture = controlText(panel, NAMES_TEXTURE + r);
        // An empty texture field keeps the old number instead of setting 0.
        if (!texture.empty()) g.texture = int32_t(readInteger(texture.c_str()));
        pal.frozen[L] = controlChecked(panel, NAMES_FROZEN + r);
        pal.hidden[L] = controlChecked(panel, NAMES_HIDDEN + r);
    }
    // Marked as changed on every read, even if no value differs, so turning a page is enough.
    p.settings.layerNamesChanged = true;
    p.settings.parametersChanged = true;
}

void refreshLayerPage(PainterState& p)
{
    Panel* panel = panelOf(p);
    if (!panel) return;
    // The rows below index the layers without a check of their own and depend on this clamp.
    p.firstNameLayer = std::clamp(p.firstNameLayer, 0, LAST_FIRST_NAME_LAYER);
    const LayerPalette& pal = p.engine.palette;
    for (int r = 0; r < LAYER_PAGE_ROWS; ++r) {
        int L = p.firstNameLayer + r;
        const LayerRegion& g = p.regions.layers[L];
        setControlInt(panel, NAMES_NUMBER + r, L);
        setControlText(panel, NAMES_NAME + r, g.name);
        setControlInt(panel, NAMES_TEXTURE + r, g.texture);
        checkControl(panel, NAMES_FROZEN + r, pal.frozen[L]);
        checkControl(panel, NAMES_HIDDEN + r, pal.hidden[L]);
    }
    // Functions that set layerNamesStatus rely on this call to bring it onto the panel.
    setControlText(panel, NAMES_STATUS, p.layerNamesStatus);
    invalidatePanel(panel);
}

PanelEvents layerNamesEvents(PainterState& p)
{
    PanelEvents ev = commonPanelEvents(p, PANEL_LAYER_NAMES);
    ev.command = [&p](int id, int code) {
        if (code == NotifyClicked) command(p, id);
    };
    ev.paint = [&p](Surface& s) { paint(p, s); };
    // The handler only stores the new status; the control shows it at the next refreshLayerPage.
    ev.moved = [&p] {
        p.layerNamesStatus = "#";
        p.copyPending = true;
        refreshGeometryUnlessBusy(p);
    };
    return ev;
}
