// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the perspective picture and every user input of the viewer (menus and keys
// through the command table, arrow keys, mouse aiming, the wheel, dropped files), its title and
// its menu check marks.
//
//   Window    createMainWindow, destroyMainWindow steps (the window's destroyed handler)
//   Picture   redrawPerspectiveNow, resizePerspectiveNow, relayout
//   Title     setTitle, titleText
//   Input     pixelAngles, arrowKey, mouseAimDown/Move/Up, wheelStep, dropFiles
//   Menus     updateMenuState, updateAllMenuStates
//   Loading   loadModelInWindows, finishModelLoad, applyViewOnLoad
#pragma once

#include <string>
#include <vector>

struct ViewerState;

// Creates the main window at v.mainWindowRect (or the default place, 640 x 480) and runs its
// creation steps: display defaults, "Pos_PlanWindow", the language module, the panels.
bool createMainWindow(ViewerState& v);

// The perspective now: the redraw clears redrawPending; no busy cursor during a drag.
void redrawPerspectiveNow(ViewerState& v, bool duringDrag = false);
// A new picture of the client size, drawn in full, and a repaint.
void resizePerspectiveNow(ViewerState& v);
// viewChanged; panels and the plan window by their flags; a new picture; the plan redrawn;
// both windows repainted; the focus to the main window.
void relayout(ViewerState& v);

// "%s - %s [%d %s, %d %s] %.3f" (or with flights) from the file name part of `name`; the title
// string alone when no model is loaded.
std::string titleText(const ViewerState& v, const std::string& name);
void setTitle(ViewerState& v, const std::string& name);

// Pitch and bearing (degrees) of the ray through client pixel (x, y) for a view at `pitch`,
// `bearing`.
void pixelAngles(const ViewerState& v, double pitch, double bearing, int x, int y, double& rayPitch,
                 double& rayBearing);
// Left, Right, Up, Down (virtual keys); other keys do nothing.
void arrowKey(ViewerState& v, int virtualKey);
void mouseAimDown(ViewerState& v, int x, int y);
void mouseAimMove(ViewerState& v, int x, int y);
void mouseAimUp(ViewerState& v, int x, int y);
// One step towards (delta < 0) or away (delta > 0) along the line of sight.
void wheelStep(ViewerState& v, int delta);
void dropFiles(ViewerState& v, const std::vector<std::string>& files);

// Check marks and greying of the menu bar's popup at `position`; all of them at once.
void updateMenuState(ViewerState& v, int position);
void updateAllMenuStates(ViewerState& v);

// Loads `name` as the model of the windows (after a chosen or dropped file): title, default or
// saved view, plan and perspective; the title alone and an empty picture when it fails.
bool loadModelInWindows(ViewerState& v, const std::string& name);
// View triangles ready after a load (a pending reload completed, or built).
void finishModelLoad(ViewerState& v);
// The view of a model just loaded: the default view, or the job's single-view file.
void applyViewOnLoad(ViewerState& v);
