// SPDX-License-Identifier: GPL-3.0-or-later
// Classes: the range table (depth, slope, aspect, level and the editor's working set side by
// side in one array of rows), the five apply modes that give triangles the layer of the range
// their value falls in, the start ranges and the range editor's undo stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PainterModel;
struct PainterTools;
struct LayerPalette;

enum RangeSet { RANGE_DEPTH, RANGE_SLOPE, RANGE_ASPECT, RANGE_LEVEL, RANGE_EDIT, RANGE_SET_COUNT };

// One row holds one range of every set; a set uses the rows below its own count.
struct RangeRow {
    double from[RANGE_SET_COUNT] = {};
    double to[RANGE_SET_COUNT] = {};
    int32_t colour[RANGE_SET_COUNT] = {};  // the layer given to a matching triangle
    int32_t flag[RANGE_SET_COUNT] = {};    // non-zero: the range is active
};

// One undo entry of the editor's working set. Kinds: 0 or less a value edit, 1 a deletion,
// 2 an insertion, 3 one row of a batch (a sort).
struct RangeEditEntry {
    int kind = 0;
    int row = -1;
    int32_t colour = 0;
    int32_t flag = 0;
    double from = 0;
    double to = 0;
};

enum ApplyMode { APPLY_REFERENCE = 0, APPLY_DEPTH = 1, APPLY_LEVEL = 2, APPLY_SLOPE = 3, APPLY_ASPECT = 4 };

constexpr int RANGE_INITIAL_ROWS = 16;
constexpr int RANGE_ROW_GROWTH = 16;
constexpr int RANGE_SPARE_ROWS = 4;    // rows always kept beyond a set's count
constexpr int RANGE_VISIBLE_ROWS = 10; // rows the editor shows at once

struct RangeTable {
    std::vector<RangeRow> rows = std::vector<RangeRow>(RANGE_INITIAL_ROWS);  // size is the capacity
    int count[RANGE_SET_COUNT] = {};
    double levelIncrement = 0;
    double slopeIncrement = 0;
    double aspectIncrement = 0;
    // The loaded model's limits for the editor; computed once per model.
    bool limitsComputed = false;
    double levelMinimum = 0, levelMaximum = 0;
    double slopeMinimum = 0, slopeMaximum = 0;
    int applyMode = APPLY_REFERENCE;
    int firstRow = 0;  // the editor's first visible row
    int focusRow = 1;  // the editor's selected row
    // The editor's undo stack; its first entry (row -1) is never popped.
    std::vector<RangeEditEntry> undo = {RangeEditEntry{}};
};

// Capacity
inline int rangeCapacity(const RangeTable& t) { return int(t.rows.size()); }
// Grows the shared capacity by 16 rows while `count` exceeds capacity - 4; rows kept.
void ensureRangeRoom(RangeTable& t, int count);

// Start values: five rows in each set, all active, the working set a copy of the depth set,
// mode 0, first visible row 0, selected row 1; the increments are left as they are.
void installDefaultRanges(RangeTable& t);

// Classification. Modes 1..4 skip triangles out of the model (invalid, or of zero or negative
// plan area) and frozen layers and give a matching
// triangle the colour of the first active row with from <= v <= to, as one undo group.
// Mode 0 copies layers from the reference model by centroid (no undo, not `modified`).
// Reference files that cannot be opened or hold no records classify nothing. Returns the
// number of triangles given a layer.
int applyClasses(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                 const char* referenceTriangleName, const char* referencePointsName);
int classifyByReference(PainterModel& m, const char* referenceTriangleName, const char* referencePointsName);
int classifyByDepth(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p,
                    const char* referenceTriangleName, const char* referencePointsName);
int classifyByLevel(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p);
int classifyBySlope(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p);
int classifyByAspect(const RangeTable& t, PainterModel& m, PainterTools& tools, const LayerPalette& p);

// The value of one triangle from its corners (loaded coordinates); false when it has none
// (degenerate for slope, level ground for aspect).
bool triangleSlopeValue(const double a[3], const double b[3], const double c[3], double& v);
bool triangleAspectValue(const double a[3], const double b[3], const double c[3], double& v);
// The index of the first active row of `set` with from <= v <= to, or -1.
int matchRange(const RangeTable& t, RangeSet set, double v);

// The editor's undo of its working set. pushRangeEdit stores the row's current edit values
// (zeros for a row outside the working count); a value edit (kind <= 0) of the row on top is
// not pushed twice (false). undoRangeEdit restores the top entry and returns 1 when a row was
// restored.
bool pushRangeEdit(RangeTable& t, int row, int kind);
int undoRangeEdit(RangeTable& t);
