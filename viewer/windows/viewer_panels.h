// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's eight modeless panels: made from the language module's templates, docked to
// the main window, shown and hidden by their flags, filled from the state and read back by their
// buttons. Each panel's own fields and buttons live in its file (panel_move.cpp, ...).
//
//   Panels   createPanels, destroyPanels, placePanels, showPanels, showViewerPanel, hideViewerPanel
//   Docking  DockedPanel, dockPanels
//   Fields   setNumberField, setIntegerField, getNumberField, getIntegerField
//   Filling  fillParametersPanel, fillFramesField, fillLayersPanel, fillLightPanel, fillDrivingPanel, refreshPanel
#pragma once

#include <string>

#include "platform/gui/window.h"
#include "viewer/panel_fields.h"

struct ViewerState;
struct Panel;

// In the order the loop offers them keys.
enum class ViewerPanel { Move, LightSource, Layers, Parameters, Driving, Printer, Furniture, Legend };
constexpr int kViewerPanelCount = 8;

// ---- Panels ----------------------------------------------------------------------------------

// Destroys the panels there are and makes them again from the module loaded last: the docked
// ones at their docked places, the others where they stood; the visible ones shown again.
// Does nothing while the main window does not exist.
void createPanels(ViewerState& v);
void destroyPanels(ViewerState& v);
// Docks the five docked panels to the main window and shows or hides them by their flags, and
// the plan window by planShown.
void placePanels(ViewerState& v);
// Every panel by its flag: filled first, then shown and brought to the front, or hidden.
void showPanels(ViewerState& v);
// Fills the panel, shows it, brings it to the front and sets its flag.
void showViewerPanel(ViewerState& v, ViewerPanel which);
// Hides the panel and clears its flag.
void hideViewerPanel(ViewerState& v, ViewerPanel which);
Panel* viewerPanel(const ViewerState& v, ViewerPanel which);
// The flag that says whether the panel is shown (the printer panel has none: nullptr).
bool* panelFlag(ViewerState& v, ViewerPanel which);

// ---- Docking ---------------------------------------------------------------------------------

// The five docked panels, in the order dockPanels takes and gives them.
enum DockedPanel { DockLayers, DockLight, DockMove, DockParameters, DockDriving, kDockedCount };
// Outer rectangles of the docked panels against the main window's outer rectangle `main`; each
// keeps the width and height it has in `sizes` (a panel that does not exist has size 0).
void dockPanels(const WindowRect& main, const WindowRect sizes[kDockedCount], WindowRect placed[kDockedCount]);

// ---- Fields ----------------------------------------------------------------------------------

// "%.3f" or "invalid". A field is written only when its text changes, and never while a motion
// runs and someone types in it (it has the keyboard focus).
void setNumberField(const ViewerState& v, Panel* p, int id, double value);
void setIntegerField(const ViewerState& v, Panel* p, int id, long value);
void setFieldText(const ViewerState& v, Panel* p, int id, const std::string& text);
FieldValue getNumberField(const Panel* p, int id);
FieldValue getIntegerField(const Panel* p, int id);
// Shows the names of fields that held no number, when there are any.
void reportFields(const FieldReport& report);

// ---- Filling ---------------------------------------------------------------------------------

// Eye, bearing, pitch, height above ground, Fly and Frames; with `viewFields` also focal
// length, far clip plane and vertical scale.
void fillParametersPanel(ViewerState& v, bool viewFields);
// The Frames field alone (each motion frame).
void fillFramesField(ViewerState& v);
void fillLayersPanel(ViewerState& v);
void fillLightPanel(ViewerState& v);
void fillDrivingPanel(ViewerState& v);
// The panel's fill, for the commands that change what a panel shows.
void refreshPanel(ViewerState& v, ViewerPanel which);
