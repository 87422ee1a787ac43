// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's 256 layer colours: 76 fixed entries and 180 shaded ones in 12 groups of 15 by
// colour scheme, the frozen and hidden flags per layer, brushes per drawing pass and the colour
// chart geometry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/surface.h"

// Scheme flags, in priority order grey, all hues, red, blue, green.
struct ColourScheme {
    bool grey = false;
    bool allHues = false;
    bool red = false;
    bool blue = false;
    bool green = true;
    bool file = false;  // the pen file's colours lie over layers 32.. (with grey)
};

// Layers the pen colours fill: 32 up to 254, later lines writing 254 again.
constexpr int PEN_FIRST_LAYER = 32, PEN_LAST_LAYER = 254;

struct LayerPalette {
    Colour layerColours[256] = {};
    // The same colours as a device palette: version 0x300, 256 entries of R, G, B, flags 0.
    uint8_t logicalPalette[4 + 256 * 4] = {};
    bool devicePaletteValid = false;  // a device palette was made since the last rebuild
    bool frozen[256] = {};            // cannot be changed by a tool; stops flood fill
    bool hidden[256] = {};            // not drawn
    int currentLayer = 0;             // the layer the tools write
    ColourScheme scheme;
    // The pen file's colours for layers 32.. in order, kept so every rebuild lays them again.
    std::vector<Colour> penColours;
    std::string penFileName = "plot1.pen";
    // Per drawing pass, created on first use and discarded at the end of the pass.
    Brush brushCache[256] = {};
    Brush hatchCache[256] = {};
};

// Building the table
// Fills the colours from the scheme flags (grey, else all hues, else red, else blue, else green,
// which then sets the green flag), applies the fixed entries and rebuilds the logical palette.
void selectColourScheme(LayerPalette& p);
// Reads the colours of a pen file: after each line's first comma
// "%ld,%ld,%lf,%ld,%ld,%ld, %ld", the fourth to sixth values (clamped to 0..255) of every line
// with at least six. At most the 223 colours of layers 32..254, later lines replacing the
// last. False when the file cannot be opened (`colours` emptied).
bool readPenColours(const std::string& fileName, std::vector<Colour>& colours);
// Start of a drawing pass: the palette is "realised" and both brush caches are emptied.
void realisePalette(LayerPalette& p);
// End of a drawing pass.
void releaseLayerBrushes(LayerPalette& p);
// Without a device palette this is always the layer's RGB.
Colour layerColourRef(const LayerPalette& p, int layer);
Brush solidLayerBrush(LayerPalette& p, int layer);
Brush hatchedLayerBrush(LayerPalette& p, int layer);
// The fill of a layer in the plan: hatched when frozen, null when hidden.
Brush layerFillBrush(LayerPalette& p, int layer);

// Colour chart of the colour dialog, in dialog units times the scale.
struct ChartSwatch {
    int left, top, width, height;
    int layer;
};
// All painted swatches in drawing order; returns the count.
int colourChartSwatches(double scale, ChartSwatch* out, int capacity);
void drawColourChart(Surface& s, LayerPalette& p, double scale);
