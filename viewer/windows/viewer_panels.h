// The main window's eight modeless panels as windows: made from the language module's
// templates, shown and hidden by their flags, kept at their places across a language change.
// What each panel shows and does comes with the panels themselves.
#pragma once

#include "platform/gui/window.h"

struct ViewerState;
struct Panel;

// In the order the loop offers them keys.
enum class ViewerPanel { Move, LightSource, Layers, Parameters, Driving, Printer, Furniture, Legend };
constexpr int kViewerPanelCount = 8;

// Destroys the panels there are and makes them again from the module loaded last, at the
// places the old ones had; does nothing while the main window does not exist.
void createPanels(ViewerState& v);
void destroyPanels(ViewerState& v);
// Shows or hides each panel by its flag, and the plan window by planShown.
void placePanels(ViewerState& v);
// Shows the panel, brings it to the front and sets its flag.
void showViewerPanel(ViewerState& v, ViewerPanel which);
Panel* viewerPanel(const ViewerState& v, ViewerPanel which);
// The flag that says whether the panel is shown (the printer panel has none: nullptr).
bool* panelFlag(ViewerState& v, ViewerPanel which);
