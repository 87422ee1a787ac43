// SPDX-License-Identifier: GPL-3.0-or-later
// Painting tools: pick, paint, brush, flood, freeze and hide; the section walk along a line,
// picking a model point under the cursor (also in a rotated view), the undo stack with its
// groups, the layer history, and the mouse behaviour of the main plan.
#pragma once

#include <cstdint>

#include "painter_engine/painter_engine.h"

// Recording a change
// Records an undo entry and writes `layer` unless the triangle's layer is frozen or already
// `layer`; sets `modified` and the areas and volumes flags. True when the layer changed.
bool changeLayer(PainterModel& m, PainterTools& tools, const LayerPalette& p, int32_t triangle, int layer);
// The same without the frozen check (renumbering, classes).
bool forceLayer(PainterModel& m, PainterTools& tools, int32_t triangle, int layer);
// `changeLayer` to the current layer, and the triangle filled into the plan bitmap at once.
bool setLayer(PainterEngine& e, int32_t triangle);
// Undoes the last operation (down to its group-0 entry) and requests a redraw; false when the
// stack was empty (the redraw is requested all the same).
bool undo(PainterEngine& e);
// A new model: the undo stack is emptied without applying it.
void clearUndo(PainterTools& tools);

// Locating
// Section records along the line (loaded coordinates) into m.sections; returns the count.
int sectionAlong(PainterModel& m, double x1, double y1, double x2, double y2);
// The model point under a screen point: false when there is none.
bool pickModelPoint(PainterEngine& e, int sx, int sy, int32_t& triangle, double& x, double& y, double& z);
// The layer of the usable triangle under the point, -1 for none; the triangle becomes the
// model's current one (0 for none).
int layerAt(PainterEngine& e, int sx, int sy);
// True with currentLayer := the layer under the point; false when there is none.
bool pickLayer(PainterEngine& e, int sx, int sy);

// Selecting a layer: besides making it current, each caller names the parts it wants.
enum SelectParts : unsigned {
    SELECT_HISTORY = 1,  // recorded in the layer history under the selected slot
    SELECT_SLOT = 2,     // the selected slot takes the layer
};
// Makes layer L (masked to 0..255) the current one with `parts`. True when it was another.
bool selectLayer(LayerPalette& p, PainterTools& tools, int L, unsigned parts);

// Tools
void beginStroke(PainterEngine& e);
void brushSegment(PainterEngine& e, int sx0, int sy0, int sx1, int sy1);
void paintRectangle(PainterEngine& e, int x0, int y0, int x1, int y1);
// Returns the number of triangles changed.
int floodAt(PainterEngine& e, int sx, int sy);
void freezeAt(PainterEngine& e, int sx, int sy);
void hideAt(PainterEngine& e, int sx, int sy);

// Layer history
void pushLayerHistory(PainterTools& tools, int kind, int layer);
// Undoes the last entry: 1 for a freeze or hide, 0 for a selection (or an empty history).
int oops(PainterTools& tools, LayerPalette& p);
// Closing the tool panel: the freezes and hides on top of the history are dropped.
void dropFreezeHideHistory(PainterTools& tools);

// What a pointer action changed, for the window to act on.
struct ActionResult {
    bool layerChanged = false;    // the current layer or the layers' states: the layer panels follow
    bool visibilityChanged = false;  // a layer was frozen or hidden
    bool redraw = false;          // the whole plan is drawn again
    bool capture = false;         // a stroke began: the pointer is held until its release
    bool release = false;         // the stroke ended: the pointer is let go
    bool refresh = false;         // the plan's geometry is refreshed and drawn again
    bool refreshWhenIdle = false; // ... but not while a drawing is under way
};

// Mouse behaviour in the main plan (the window delivers the events)
ActionResult plotLeftDown(PainterEngine& e, int sx, int sy);
ActionResult plotMouseMove(PainterEngine& e, int sx, int sy, bool leftHeld);
ActionResult plotLeftUp(PainterEngine& e, int sx, int sy);
// A character key over the main plan: the views and display options it changes (the keys of
// menu commands are the window's).
ActionResult plotCharacter(PainterEngine& e, char32_t c);
