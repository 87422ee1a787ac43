// SPDX-License-Identifier: GPL-3.0-or-later
// The edits behind the painter's table panels, as plain functions: the range editor's working
// set (load and store by apply mode, the model's limits and the increments, generation,
// delete, insert, sort, check), the slice edits of a layer's volume table, the area texts,
// and a layer name cut to its field.
//
//   Working set  rangeSetOfMode, loadWorkingRanges, storeWorkingRanges
//   Limits       computeRangeLimits, limitIncrement, normaliseIncrement
//   Row edits    generateRanges, deleteRangeRow, insertRangeRow, sortRanges, checkRanges,
//                stepRangeFocus
//   Slices       deleteSlice, insertSlice, sortSlices, clearSlices, levelTyped
//   Layers       replaceLayer
//   Texts        areaText, areaTotalText, cutLayerName
#pragma once

#include <string>
#include <vector>

#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"

struct PainterModel;
struct PainterTools;

// ---- Working set -----------------------------------------------------------------------------

// The range set a mode edits: depth, level, slope or aspect; -1 for mode 0 (no set).
int rangeSetOfMode(int mode);
// firstRow and focusRow 0; the active mode's rows (colours clamped to 0..255) become the
// working set; mode 0 empties it.
void loadWorkingRanges(RangeTable& t);
// The working set (colours clamped) becomes the active mode's set with its count; false in
// mode 0, which stores nothing.
bool storeWorkingRanges(RangeTable& t);

// ---- Limits ----------------------------------------------------------------------------------

// Level and slope limits over the valid triangles and the increments they give (at most 99
// steps; aspect 15); sets limitsComputed. Nothing with 4 triangles or fewer.
void computeRangeLimits(RangeTable& t, const PainterModel& m);
// 0.001 times ten until the range takes at most 99 steps.
double limitIncrement(double range);
// A typed increment: below 0.01 it is 0.01; over 200 steps it becomes the first of 0.01,
// 0.05, 0.1, 0.5, 1, ... that gives at most 200.
double normaliseIncrement(double increment, double range);

// ---- Row edits of the working set -------------------------------------------------------------

// Rows generated in one run at most; more would only repeat the 256 layers.
constexpr int MAX_GENERATED_RANGES = 1000;
// New rows for the active mode from its limits and increment (split rows, appended rows,
// existing starts kept). Stops when the value no longer grows or after
// MAX_GENERATED_RANGES rows, with `message` saying so. Returns the rows added.
int generateRanges(RangeTable& t, std::string* message = nullptr);
// Removes the focus row (recorded for undo); false when it is not a row of the set.
bool deleteRangeRow(RangeTable& t);
// Inside the set the focus row stands twice; past the end a row follows the last one with
// colour, from and to each one more. Recorded for undo.
void insertRangeRow(RangeTable& t);
// Ascending by from, equal starts in their order; one undo restores the order. False with
// fewer than two rows.
bool sortRanges(RangeTable& t);
// One text per row whose end is not the next row's start: "at Line %d \nfrom %.3f not the
// same as \nto %.3f".
std::vector<std::string> checkRanges(const RangeTable& t);
// Moves the focus by `rows` within 0..count; the first visible row follows unless the focus
// stays in the ten rows after it.
void stepRangeFocus(RangeTable& t, int rows);

// ---- Slices of one layer -----------------------------------------------------------------------

// Removes the selected slice, or the last one when the selection is on or past it.
void deleteSlice(LayerRegion& g);
// The count grows by one. Before the last slice the slices after the selected one move down
// and the new slice takes the typed slot level when `typed` (else the follower stands twice);
// otherwise the slot after the last slice becomes the new last slice.
void insertSlice(LayerRegion& g, bool typed);
// Ascending, strictly increasing levels kept; an empty table takes the slot as its only slice.
void sortSlices(LayerRegion& g);
void clearSlices(LayerRegion& g);
// A level read from a row counts as typed when it differs from the level shown there.
bool levelTyped(double shown, double read);

// ---- Layers ----------------------------------------------------------------------------------

// Every triangle of layer `from` gets layer `to`, as one undo group (frozen or not, as the
// names panel replaces a layer wholly); the number changed.
int replaceLayer(PainterModel& m, PainterTools& tools, int from, int to);

// ---- Texts --------------------------------------------------------------------------------------

// "%.2f" up to 99, "%.1f" up to 1000, above whole units rounded ("%.0f", any size).
std::string areaText(double area);
// "(%d) Area= ..." with the first layer and the total in the same three forms.
std::string areaTotalText(int firstLayer, double total);
// At most LAYER_NAME_MAX bytes, never ending inside a UTF-8 character.
std::string cutLayerName(const std::string& name);
