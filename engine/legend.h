// SPDX-License-Identifier: GPL-3.0-or-later
// The legend: what the colours of the perspective mean. The palette's groups with the level
// range and share of each height band, the slope scale with its shares, the aspect wheel with
// its shares and a north arrow, the model's file and size, and the exaggeration. Laid out in
// legend units on 750 x 375, drawn at a scale (1 on the screen) into a Surface.
#pragma once

#include "engine/palette.h"
#include "engine/statistics.h"
#include "model/model_store.h"
#include "platform/core/surface.h"

constexpr int kLegendWidth = 750, kLegendHeight = 375;  // legend units

// Everything a legend drawing reads.
struct LegendInputs {
    const ModelStore& store;  // file name, counts, level range
    const ViewSettings& settings;  // exag, palette choice, the black system pen
    const Palette& palette;
    const ModelStatistics& statistics;
};

// Draws the legend with its top-left corner at (left, top), every legend coordinate multiplied
// by `scale` and rounded down; text is 13 units high. Does not compute the statistics.
void DrawLegend(Surface& surface, const LegendInputs& in, double scale, int left = 0, int top = 0);

// A printed legend page: the scale that fits 750 x 375 units into the page less 10 mm on each
// side, the area centred, filled with palette entry 2, the legend drawn and framed in black.
// `widthMm`, `heightMm` are the page's size; returns the scale used (0: the page is too small).
double DrawLegendPage(Surface& page, int widthMm, int heightMm, const LegendInputs& in);
