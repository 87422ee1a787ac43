// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's model load: the readers fill the store, then the steps that follow a load run in
// their order over the parts they work on (furniture, statistics, colours, view settings).
//
//   Parts    ViewParts
//   Loading  LoadModel, loadCmModelBytes, loadDtmModelBytes, loadBinaryModelBytes
//   Reload   SizeViewArrays, BuildViewTriangles, CheckReload, PrepareView
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/furniture.h"
#include "engine/palette.h"
#include "engine/statistics.h"
#include "engine/view_settings.h"
#include "model/model_store.h"

// What the load steps work on beside the store; owned by the caller. The viewer passes all of
// its own (viewParts); a bare model (tests, fuzzing, benchmarks) passes the settings alone.
struct ViewParts {
    ViewSettings& settings;
    FurnitureTable* furniture = nullptr;     // none: no furniture is loaded, counted or placed
    ModelStatistics* statistics = nullptr;   // none: the legend's statistics are not kept
    bool colour = false;                     // base colours and shading after a load and a reload
    bool reloadFurniture = true;             // false: the objects are counted and placed as loaded
};

// Loads the model named by `path`, the reader chosen by the extension of the name. On failure:
// shows the message, returns false, and the store holds no usable model (counts 0). The
// settings get the derived flight file name and the view settings that a load resets.
bool LoadModel(ModelStore& store, const ViewParts& parts, const std::string& path);
// The same loads over bytes already in memory (fuzzing, tests): `path` names the file in messages.
bool loadCmModelBytes(ModelStore& store, const ViewParts& parts, const std::string& path,
                      const uint8_t* data, size_t size);
bool loadDtmModelBytes(ModelStore& store, const ViewParts& parts, const std::string& path,
                       const uint8_t* data, size_t size);
bool loadBinaryModelBytes(ModelStore& store, const ViewParts& parts, const std::string& trianglePath,
                          const uint8_t* triangles, size_t triangleBytes, const uint8_t* points,
                          size_t pointBytes);

// Grows the store's arrays to the model plus 4 plus the furniture's points and triangles; false
// after the message when they cannot be had.
bool SizeViewArrays(ModelStore& store, const FurnitureTable* furniture);
// Active model triangles, then the furniture when the Furniture switch is on; sets nViewTriangles.
void BuildViewTriangles(ModelStore& store, const ViewParts& parts);
// Completes a pending reload (furniture, arrays, extents, view triangles, statistics, and the
// colours when the parts ask for them), or rebuilds stale view triangles.
void CheckReload(ModelStore& store, const ViewParts& parts);
// The steps that follow a load and the job's files, in order: the reload without colours, view
// triangles when there are none, the palette, then base colours and shading once.
void PrepareView(ModelStore& store, const ViewParts& parts, Palette& palette);
