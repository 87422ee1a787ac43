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
void readSelectColour(PainterState& p);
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

// ---- Shared by the panel files -------------------------------------------------------

// The behaviour every panel shares: close hides and clears the flag, destruction clears it,
// a move repaints the uncovered plan.
PanelEvents commonPanelEvents(PainterState& p, PanelId id);
// refreshGeometry of the open model unless something is drawing.
void refreshGeometryUnlessBusy(PainterState& p);
// Gives the keyboard focus back to the main window.
void focusMainWindow(PainterState& p);
