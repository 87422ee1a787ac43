// SPDX-License-Identifier: GPL-3.0-or-later
// The painter engine's records: the tools' state (mode, undo stack, layer history, mouse state)
// and PainterEngine, everything the tools and the plan drawing work on. The painter state holds
// one engine; the functions over it are declared by the modules that use it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_view.h"
#include "painter_engine/plan_bands.h"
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

// One triangle of the flood's depth-first walk and the next of its edges to look across.
struct FloodFrame {
    int32_t triangle;
    int nextEdge;
};

struct PainterTools {
    int toolMode = TOOL_PICK;
    std::vector<UndoEntry> undoStack;  // top at the back
    int32_t undoGroup = 0;
    std::vector<LayerHistoryEntry> layerHistory;  // top at the back
    std::vector<FloodFrame> floodStack;  // empty between fills; its room is kept for the next
    int selectedSlot = 0;
    int slotLayer[SLOT_COUNT] = {128, 31, 8, 12, 15, 18, 21, 24};

    // Mouse state of the main plan
    bool dragging = false;
    int pressX = 0, pressY = 0;  // paint: the press point
    int prevX = 0, prevY = 0;    // brush: the previous point
    bool bandShown = false;      // paint: the rubber band is on the bitmap
    int bandX = 0, bandY = 0;    // its far corner
};

// What the screen positions of the points were computed for: the view points (their storage
// and the refresh that wrote them) and the screen transform.
struct PlanScreenKey {
    const PointRecord* points = nullptr;
    size_t count = 0;
    uint64_t viewStamp = 0;
    double cx = 0, cy = 0, scaleX = 0, scaleY = 0;
    int pixCx = 0, pixCy = 0;
    bool operator==(const PlanScreenKey&) const = default;
};

struct PainterEngine {
    PainterModel model;
    PainterView view;
    LayerPalette palette;
    PainterTools tools;
    Surface plan;      // the plan bitmap
    Surface overview;  // the overview bitmap
    bool incrementalOpen = false;
    std::vector<IPoint> planScreen;  // screen position of every point in the view of planScreenKey
    PlanScreenKey planScreenKey;
    PlanBands bands;                   // scratch of the drawing on several threads
    bool fillsDeferred = false;        // a tool holds its fills until it ends
    std::vector<int32_t> deferredFills;
    std::function<void(PainterEngine& e)> onShowBitmap;  // copy the plan bitmap to the window
};
