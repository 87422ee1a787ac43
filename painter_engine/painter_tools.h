// Painting tools: pick, paint, brush, flood, freeze and hide; the section walk along a line,
// picking a model point under the cursor (also in a rotated view), the undo stack with its
// groups, the layer history, and the mouse behaviour of the main plan.
#pragma once

#include <cstdint>
#include <vector>

#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_view.h"
#include "platform/core/surface.h"

enum ToolMode { TOOL_PICK = 0, TOOL_PAINT = 1, TOOL_BRUSH = 2, TOOL_FLOOD = 3, TOOL_FREEZE = 4, TOOL_HIDE = 5 };

struct UndoEntry {
    int32_t triangle;
    int32_t group;  // 0 for the first change of an operation
    uint8_t previousLayer;
};

constexpr int HISTORY_FREEZE = 9;
constexpr int HISTORY_HIDE = 10;
struct LayerHistoryEntry {
    int kind;  // 0..7 a colour slot of the tool panel, 9 a freeze, 10 a hide
    int layer;
};

constexpr int SLOT_COUNT = 8;

struct PainterTools {
    int toolMode = TOOL_PICK;
    std::vector<UndoEntry> undoStack;  // top at the back
    int32_t undoGroup = 0;
    std::vector<LayerHistoryEntry> layerHistory;  // top at the back
    std::vector<int32_t> floodStack;
    int selectedSlot = 0;
    int slotLayer[SLOT_COUNT] = {128, 31, 8, 12, 15, 18, 21, 24};

    // Mouse state of the main plan
    bool dragging = false;
    int pressX = 0, pressY = 0;  // paint: the press point
    int prevX = 0, prevY = 0;    // brush: the previous point
    bool bandShown = false;      // paint: the rubber band is on the bitmap
    int bandX = 0, bandY = 0;    // its far corner
};

// Everything the tools and the plan drawing work on; the painter state holds one.
struct PainterEngine {
    PainterModel model;
    PainterView view;
    LayerPalette palette;
    PainterTools tools;
    Surface plan;      // the plan bitmap
    Surface overview;  // the overview bitmap
    bool incrementalOpen = false;
    std::vector<IPoint> planScreen;  // screen position of every point during one drawing
    // Drainage steps of the plan drawing (set by the drainage module).
    void (*drawDrainageEdges)(PainterEngine& e, Surface& s, int32_t triangle) = nullptr;
    void (*drawFlowArrow)(PainterEngine& e, Surface& s, int32_t triangle) = nullptr;
    void (*onShowBitmap)(PainterEngine& e) = nullptr;  // copy the plan bitmap to the window
};

// Recording a change
// Records an undo entry and writes `layer` unless the triangle's layer is frozen or already
// `layer`; sets `modified` and the areas and volumes flags. True when the layer changed.
bool changeLayer(PainterModel& m, PainterTools& tools, const LayerPalette& p, int32_t triangle, int layer);
// The same without the frozen check (renumbering, classes).
bool forceLayer(PainterModel& m, PainterTools& tools, int32_t triangle, int layer);
// `changeLayer` to the current layer, and the triangle filled into the plan bitmap at once.
bool setLayer(PainterEngine& e, int32_t triangle);
// Undoes the last operation (down to its group-0 entry); false when the stack was empty.
bool undo(PainterEngine& e);
// A new model: the undo stack is emptied without applying it.
void clearUndo(PainterTools& tools);

// Locating
// Section records along the line (loaded coordinates) into m.sections; returns the count.
int sectionAlong(PainterModel& m, double x1, double y1, double x2, double y2);
// The model point under a screen point: false when there is none.
bool pickModelPoint(PainterEngine& e, int sx, int sy, int32_t& triangle, double& x, double& y, double& z);
// 1 and currentLayer := the layer under the point, or 0.
int pickLayer(PainterEngine& e, int sx, int sy);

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

// Mouse behaviour in the main plan (the window delivers the events)
void plotLeftDown(PainterEngine& e, int sx, int sy);
void plotMouseMove(PainterEngine& e, int sx, int sy, bool leftHeld);
void plotLeftUp(PainterEngine& e, int sx, int sy);
