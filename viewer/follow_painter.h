// SPDX-License-Identifier: GPL-3.0-or-later
// Following the painter: the painter writes layers straight into the job's triangle file through
// a shared mapping (no file-change event), so the viewer reads the file's layer bytes and active
// flags now and then, takes what differs into the store and recolours; a file of another size or
// one that cannot be read is opened again as Open would, keeping the view.
//
//   State     FollowPainter (FileStamp and stampOf are the platform's)
//   Compare   takeTriangleBytes, scanTriangleFile
//   Follow    followPainter, reopenFollowedModel
//   Setting   readFollowPainterSetting, writeFollowPainterSetting
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/file_read.h"

struct ModelStore;
struct ViewerState;

struct FollowPainter {
    bool enabled = true;      // the "Follow Painter" switch, kept per user
    bool due = false;         // the second's timer fired: look at the next idle moment
    bool checking = false;    // a look is running (a message box may run the loop meanwhile)
    bool failedKnown = false; // the last reopen failed on the files as stamped: said once
    FileStamp failedStamps[2];  // triangle file, points file
    std::vector<uint8_t> buffer;  // reading chunks, one slice per part; grown once
};

// What one look found.
enum class FollowResult { Same, Changed, Reopen };
struct FollowScan {
    FollowResult result = FollowResult::Same;
    int32_t layersChanged = 0;  // triangles whose layer the store took
    int32_t activeChanged = 0;  // triangles whose active flag the store took
};

// [SECTION] Compare
// Triangle records `first` .. `first + count - 1` of the file in `records` (32 bytes each): the
// store takes each layer and active flag that differs and counts them. The caller keeps the
// range inside nTriangles.
void takeTriangleBytes(ModelStore& store, int32_t first, const uint8_t* records, int32_t count, FollowScan& scan);
// Reads the store's triangle file (never locking it) and takes what differs; Reopen when the
// file cannot be read or holds another number of records. Reads in parallel slices into
// `buffer`; a file cut short while it is read gives Reopen, never a fault.
FollowScan scanTriangleFile(ModelStore& store, std::vector<uint8_t>& buffer);

// [SECTION] Follow
// One look while a binary model is open and following is on: the store takes the new layers,
// then the view triangles (when active flags changed), the legend statistics, the base colours
// and the shading follow and the trace gets a line. True when the picture must be drawn again.
bool followPainter(ViewerState& v);
// Loads the model's files into a fresh store and takes it only when the load succeeds, so a
// failed reopen leaves the model and the picture as they were; the view settings stay. The
// load's message is shown once per state of the file.
bool reopenFollowedModel(ViewerState& v);
// Moves the model of `from` (counts, extents, arrays, names, flags) into `to` and the old one
// into `from`.
void takeModel(ModelStore& to, ModelStore& from);

// [SECTION] Setting
// "FollowPainter" ("%ld", 1 on, 0 off) of the viewer's key; absent or unreadable keeps `on`.
void readFollowPainterSetting(bool& on);
void writeFollowPainterSetting(bool on);
