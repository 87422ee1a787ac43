// SPDX-License-Identifier: GPL-3.0-or-later
// What each of the viewer's panels does with its buttons, clicks and paint, one file each
// (panel_move.cpp, panel_parameters.cpp, panel_layers.cpp, panel_light.cpp, panel_driving.cpp).
// createPanels binds them; the close box and the shared steps stay in viewer_panels.cpp.
#pragma once

#include "platform/gui/panels.h"

struct ViewerState;

void bindMovePanel(ViewerState& v, PanelEvents& ev);
void bindParametersPanel(ViewerState& v, PanelEvents& ev);
void bindLayersPanel(ViewerState& v, PanelEvents& ev);
void bindLightPanel(ViewerState& v, PanelEvents& ev);
void bindDrivingPanel(ViewerState& v, PanelEvents& ev);

// Shared steps of the panels' buttons.
// The main window takes the keyboard focus back.
void focusMainWindow(ViewerState& v);
// A command sent to the main window as its menu would, then the focus back to it.
void sendToMainWindow(ViewerState& v, int command);
// The plan drawn again when its window is shown.
void redrawPlanWhenShown(ViewerState& v);
