// SPDX-License-Identifier: GPL-3.0-or-later
// Model statistics for the legend: the share of the model's plan area in each of twelve level
// bands, slope classes and aspect sectors. Computed once after a load (or when the legend finds
// them cleared), never on a legend paint.
#pragma once

#include <cstdint>

#include "model/model_store.h"
#include "engine/view_settings.h"

constexpr int kStatisticBands = 12;

struct ModelStatistics {
    int32_t level[kStatisticBands] = {};   // 12 equal bands from the lowest level to the highest + 0.1
    int32_t slope[kStatisticBands] = {};   // class 0 flat .. 11 steepest (and overhanging)
    int32_t aspect[kStatisticBands] = {};  // 30-degree sectors by bearing, 0 from north to 30 east
    bool computed = false;
};

// Percentages of the plan area of the model's triangles with an anticlockwise plan and a usable
// normal. Furniture never counts; a level outside the model's range falls in the end band and a
// corner that is not a finite number leaves its triangle out. With no area counted the
// percentages keep their values. Sets `computed`.
void ComputeStatistics(const ModelStore& store, const ViewSettings& settings, ModelStatistics& stats);
// Zeroes the three arrays (the legend panel does so before it recomputes).
void ClearStatistics(ModelStatistics& stats);
