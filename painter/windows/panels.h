// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's panels: made from the language module's templates, shown by their flags,
// docked to the main window, filled from the state record and read back by their OK and
// Apply buttons (a panel keeps nothing of its own); their places kept in the settings.
// The colour selection, tool, display options and palette strip panels are here in full;
// the other panels get the shared behaviour until their own files give them more.
//
//   Table         panelTemplateName, panelPositionValue
//   Framework     restorePanelFlags, setPanelShown (the main window's call points, createPanels,
//                 showPanels, placePanels, refreshPanels, ..., are in painter_windows.h)
//   SelectColour  refreshSelectColour, readSelectColour, selectColourEvents
//   Viewing       refreshViewing, readViewing, viewingEvents
//   FloatTool     refreshToolButtons, floatToolEvents, floatToolSlotAt
//   Palette strip paletteStripCellAt, paletteStripEvents
//   LayerNames    readLayerPage, refreshLayerPage, layerNamesEvents
//   Depth pair    refreshDepthCtl, readDepthCtl, refreshRangePage, readRangePage,
//                 refreshRangePanels, showDepthPair, depthCtlEvents, depthTableEvents
//   Axis3d        refreshAxis3d, readAxis3d, axis3dEvents
//   Tables        refreshAreaTable, areaTableEvents, refreshVolumeTable, readVolumeTable,
//                 volumeTableEvents, refreshTableFigures
//   Legend        refreshSchemeButtons, legendEvents, readPenFileColours
#pragma once

#include "painter/painter_state.h"
#include "painter/windows/painter_windows.h"
#include "platform/gui/panels.h"

// ---- Table -------------------------------------------------------------------------------

// The template each panel is made from ("SelectColour", ..., "Pal").
const char* panelTemplateName(PanelId id);
// The settings value of its place ("LegendPos", ...), nullptr for the docked panels.
const char* panelPositionValue(PanelId id);

// ---- Framework ---------------------------------------------------------------------------

// createPanels (re)makes every panel, the small plan and the pointer information's title from
// the current module. Panels made before are destroyed, not hidden, so none stays alive and
// routed after a language switch; the flags are kept for restorePanelFlags; places come from
// the settings, else the template. A template the module lacks gives no panel.
// After a language swap: the flags createPanels kept.
void restorePanelFlags(PainterState& p);
// A panel's flag, kept in step with the parameter file's panel flags.
void setPanelShown(PainterState& p, PanelId id, bool shown);

// ---- Colour selection (SelectColour) ----------------------------------------------------

void refreshSelectColour(PainterState& p);
bool readSelectColour(PainterState& p);  // false after its message: the layer typed is not 0..255
PanelEvents selectColourEvents(PainterState& p);

// ---- Display options (Viewing) ---------------------------------------------------------

void refreshViewing(PainterState& p);
void readViewing(PainterState& p);
PanelEvents viewingEvents(PainterState& p);

// ---- Tools (FloatTool) ----------------------------------------------------------------

void refreshToolButtons(PainterState& p);
// The colour slot under client pixel (x, y), edges included; -1 for none.
int floatToolSlotAt(int x, int y);
PanelEvents floatToolEvents(PainterState& p);

// ---- Palette strip (Pal) -------------------------------------------------------------

constexpr int PALETTE_STRIP_WIDTH = 470, PALETTE_STRIP_HEIGHT = 26;
// The layer of the cell under (x, y), strictly inside its 12 x 12 box; -1 for none.
int paletteStripCellAt(int x, int y);
// Draws the 76 cells, each framed in black.
void drawPaletteStrip(Surface& s, const LayerPalette& palette);
PanelEvents paletteStripEvents(PainterState& p);

// ---- Layer names (LayerNames) ---------------------------------------------------------

constexpr int LAYER_PAGE_ROWS = 10, LAST_FIRST_NAME_LAYER = 246;
// The page's names, textures and flags into the layer records (names cut to 255 bytes).
void readLayerPage(PainterState& p);
void refreshLayerPage(PainterState& p);
PanelEvents layerNamesEvents(PainterState& p);

// ---- Depth control and range table (DepthCtl, DepthTable) ------------------------------

void refreshDepthCtl(PainterState& p);
void readDepthCtl(PainterState& p);
void refreshRangePage(PainterState& p);
void readRangePage(PainterState& p);
// The working set reloaded, then both panels and the layer names page refreshed where shown.
void refreshRangePanels(PainterState& p);
// Commands 229 (the table) and 230 (the control): flips the panel, placing and showing its
// companion beside it when that was hidden.
void showDepthPair(PainterState& p, PanelId id);
// A panel shown for the first time goes to its remembered place (the layout's keeps its size).
void placeRemembered(PainterState& p, PanelId id);
// The reference pair "JOB.utR" / "JOB.upR", a relative job taken from the job folder.
void referenceModelNames(const PainterState& p, std::string& triangles, std::string& points);
// Apply of the depth control: runs the classes of the mode as one undo group. False (after
// a message) when the reference model of modes 0 and 1 cannot be opened.
bool applyDepthClasses(PainterState& p);
PanelEvents depthCtlEvents(PainterState& p);
PanelEvents depthTableEvents(PainterState& p);

// ---- 3-D axis (Axis3d) ------------------------------------------------------------------

void refreshAxis3d(PainterState& p);
void readAxis3d(PainterState& p);
PanelEvents axis3dEvents(PainterState& p);

// ---- Area and volume tables (AreaTable, VolumeTable) -------------------------------------

constexpr double ACTIVE_AREA = 0.01;        // a layer with more plan area than this is active
constexpr int AREA_TABLE_UPDATE_FROM_NAMES = 1512;
void refreshAreaTable(PainterState& p);
PanelEvents areaTableEvents(PainterState& p);
void refreshVolumeTable(PainterState& p);
// Settings and the typed slot level; true when a level was typed.
bool readVolumeTable(PainterState& p);
PanelEvents volumeTableEvents(PainterState& p);

// ---- Colour scheme (Legend) ------------------------------------------------------------

void refreshSchemeButtons(PainterState& p);
PanelEvents legendEvents(PainterState& p);
// The pen file's colours as the scheme's: the grey scheme first, then the file's colours over
// layers 32.. kept with the file flag. False when the file cannot be opened.
bool readPenFileColours(PainterState& p, const std::string& fileName);

// ---- Shared by the panel files -------------------------------------------------------

// The behaviour every panel shares: close hides and clears the flag, destruction clears it,
// a move repaints the uncovered plan.
PanelEvents commonPanelEvents(PainterState& p, PanelId id);
// A name shown in a label: its '&' stay characters, not the mark of a key.
std::string labelLiteral(const std::string& text);
// refreshGeometry of the open model unless something is drawing.
void refreshGeometryUnlessBusy(PainterState& p);
// Gives the keyboard focus back to the main window.
void focusMainWindow(PainterState& p);
// Writes `value` into a number field with three decimals.
void setNumberField(Panel* panel, int id, double value);
// The number a field holds: `held` while its text still reads as `held` (so reading a panel
// back keeps the digits the field does not show), 0 when the text begins with no number.
double numberField(Panel* panel, int id, double held);
