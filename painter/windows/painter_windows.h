// SPDX-License-Identifier: GPL-3.0-or-later
// tramb's windows over the one painter state: start-up and the message loop, the main window
// (paint through timer 600, the six tools by mouse, keys, menu ticks, the title), the command
// table, and the call points of the panels, the small plan and the pointer information
// window, which live in files of their own.
//
//   Start      startPainter, finalCleanup, saveWindowPositions, systemClose
//   Picture    PlanPictureOptions, runPainterPlan (plan_picture.cpp)
//   Main       createMainWindow, redrawHooks, layerChanged, mainWindowTitle, closeMainWindow
//   Commands   PainterCommand, painterCommands, runPainterCommand, tickMenuPopup
//   Input      painterKeyDown, painterCharacter, painterMouseDown/Up/Move, painterWheel
//   Panels     createPanels, destroyPanels, showPanels, placePanels, refreshPanels, ... (panels.cpp)
//   Small plan createSmallPlan, toggleSmallPlan, armSmallPlanTimer (small_plan.cpp)
//   Pointer    createPointerInfo, togglePointerInfo, updatePointerInfo, writeVolumeTableText,
//              openWrittenTable (pointer_info.cpp)
#pragma once

#include <string>

#include "painter/painter_state.h"
#include "platform/gui/window.h"

// ---- Start and end -------------------------------------------------------------------------

// The whole program with a window: returns the exit status (1 when the model cannot be
// settled, loaded or prepared; else the quit request's, 0).
int startPainter(int argc, char** argv);
// Start-up up to the message loop into `p`: false with the exit status when the loop is not
// to run (tests drive the windows from here).
bool openPainterWindows(PainterState& p, int argc, char** argv, int& status);
// The clean-up, at most once: positions, timers, windows hidden, model released, language
// written, trace closed. Every handler returns at once after it.
void finalCleanup(PainterState& p);
// Millimetres per pixel of the display into the view; 1.0 each when it cannot say.
void askDisplayResolution(PainterView& v);
// "MainPos" and the shown panels' and small plan's rectangles.
void saveWindowPositions(PainterState& p);
// The system close (close box, SIGTERM, session end): the backup pair when modified and the
// changed files, then clean-up and the quit request. `mayAsk`: a failed write asks whether to
// close anyway (a signal cannot be asked).
void systemClose(PainterState& p, bool mayAsk);

// ---- The plan as a picture (plan_picture.cpp) -------------------------------------------------

struct PlanPictureOptions {
    std::string modelPath, outPath;
    int width = 800, height = 600;
    bool haveBearing = false, haveTilt = false;
    double bearing = 0, tilt = 0;
};
// tramb --plan: the model opened as start-up opens it and its plan drawn as the main window
// draws it at a client of the given size, written as PNG. Exit status 0 or 2.
int runPainterPlan(int argc, char** argv, const PlanPictureOptions& o);

// ---- Main window ---------------------------------------------------------------------------

constexpr int TIMER_REPAINT = 600;      // main window, 250 ms
constexpr int TIMER_SMALL_PLAN = 601;   // small plan
constexpr int REPAINT_PERIOD_MS = 250;
constexpr int MIN_CLIENT = 5;           // a smaller client is not drawn

// Creates the hidden main window titled "Corvanis V3.01 - %s", its cursors and accelerators.
TopWindow* createMainWindow(PainterState& p);
// Wires the engine's redraw hooks to the main window's timers and copies.
void installRedrawHooks(PainterState& p);
// After tool, freeze, hide and slot changes: the slot follows the layer, the panels that show
// layers refresh, and a redraw is requested.
void layerChanged(PainterState& p);
// The one way the windows choose a layer: the engine's selection with `parts` (SELECT_HISTORY,
// SELECT_SLOT), then with `refresh` what layerChanged does.
void selectLayer(PainterState& p, int layer, unsigned parts, bool refresh);
// The title shown after each full paint.
std::string mainWindowTitle(const PainterState& p);
// The refresh that ends most commands: repaintPending, and refreshGeometry unless busy.
void refreshPlan(PainterState& p, bool onlyWhenIdle = true);
// Ends a paint or brush stroke, or a zoom drag, as a release at the last pointer position.
void endMouseStroke(PainterState& p);
// The tool's cursor on the main window.
void setToolCursor(PainterState& p);

// ---- Commands ------------------------------------------------------------------------------

using PainterCommandTest = bool (*)(const PainterState& p, int id);
// How a menu item shows the state: ticked when `checked` says so, greyed unless `enabled`
// says so; an unset test leaves that side alone.
struct PainterCommandRule {
    PainterCommandTest checked = nullptr;
    PainterCommandTest enabled = nullptr;
};
struct PainterCommand {
    int id;  // painter/command_ids.h
    void (*run)(PainterState& p, int id);
    PainterCommandRule rule = {};
};
// One row per command id of the main menu and the accelerators.
const PainterCommand* painterCommands(int& count);
// Runs the row of `id`; false when there is none.
bool runPainterCommand(PainterState& p, int id);
// The check marks and greying of a popup of the main menu, by position, from the table.
void tickMenuPopup(PainterState& p, int position);
// The tool state of a new model and the first run: slots, display options, layer 0, pick.
void resetToolState(PainterState& p);

// ---- Panels (panels.cpp; the panels themselves in panels.h) ---------------------------------

// Closes and creates every panel from the current module, keeping the visibility flags.
void createPanels(PainterState& p);
void destroyPanels(PainterState& p);
// Shows the panels whose flags are set (each refreshed first) and hides the others; with
// `withRefresh` also the geometry refresh and the small plan.
void showPanels(PainterState& p, bool withRefresh = false);
// Docks the FloatTool panel, palette strip, SelectColour panel, pointer information and
// Viewing panel to the main window, then showPanels(true).
void placePanels(PainterState& p);
// Fills every panel from the state; ends with requestRedraw.
void refreshPanels(PainterState& p);
// The panels that show layers or ranges, after layerChanged.
void refreshLayerPanels(PainterState& p);
// The area and volume tables, at once after every requestRedraw.
void refreshTablePanels(PainterState& p);
// Flips the panel of a show-or-hide command (the depth pair has showDepthPair).
void togglePanelCommand(PainterState& p, PanelId panel);
// What the depth panels send: the table's Refresh (kept hidden when it is), the page into the
// working ranges, the page from them, the control panel read and filled again.
void resetDepthTableCommand(PainterState& p);
void storeDepthTableCommand(PainterState& p);
void refillDepthTableCommand(PainterState& p);
void refillDepthControlCommand(PainterState& p);
// The shown panels' rectangles, into the settings store.
void savePanelPositions(PainterState& p);
// Hides every panel, clearing their flags but the palette strip's and FloatTool's (207).
void resetPanelPositions(PainterState& p);
// The menus of the LayerNames and VolumeTable panels from the current module.
void setPanelMenus(PainterState& p);

// ---- Small plan (small_plan.cpp) -----------------------------------------------------------

void createSmallPlan(PainterState& p);
void destroySmallPlan(PainterState& p);
// Command 223.
void toggleSmallPlan(PainterState& p);
// Timer 601 from now (re-armed when armed already).
void armSmallPlanTimer(PainterState& p, int ms);
void hideSmallPlan(PainterState& p);
// Refits the overview to the model (a new model, a language swap).
void fitOverview(PainterState& p);
// "SmallPlanPos" while shown.
void saveSmallPlanPosition(PainterState& p);

// ---- Pointer information and exports (pointer_info.cpp) ------------------------------------

void createPointerInfo(PainterState& p);
void destroyPointerInfo(PainterState& p);
// Command 205 and the key M.
void togglePointerInfo(PainterState& p);
// Every mouse move over the plan while the window is shown.
void updatePointerInfo(PainterState& p, int x, int y);
// Command 237.
void writeVolumeTableText(PainterState& p);
// Command 238.
void openWrittenTable(PainterState& p);
