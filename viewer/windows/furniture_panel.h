// SPDX-License-Identifier: GPL-3.0-or-later
// The Furniture panel: one object at a time, its name, files, placement, motion and options;
// add, delete, clear, centre and step through the objects, choose their files, step their
// flights. Every change to the list or to an object's files rebuilds the view triangles at once.
#pragma once

struct ViewerState;

// The current object into the panel's fields ("set"), and the fields back into it ("get").
void setFurniturePanel(ViewerState& v);
void getFurniturePanel(ViewerState& v);
// The panel's buttons (1 OK, 2 Cancel, 750..761).
void furniturePanelCommand(ViewerState& v, int id);
