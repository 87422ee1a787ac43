// The painter's 256 layer colours: 76 fixed entries and 180 shaded ones in 12 groups of 15 by
// colour scheme, the frozen and hidden flags per layer, brushes per drawing pass and the colour
// chart geometry.
#pragma once

#include <cstdint>

#include "platform/core/surface.h"

// Scheme flags, in priority order grey, all hues, red, blue, green.
struct ColourScheme {
    bool grey = false;
    bool allHues = false;
    bool red = false;
    bool blue = false;
    bool green = true;
};

struct LayerPalette {
    Colour layerColours[256] = {};
    // The same colours as a device palette: version 0x300, 256 entries of R, G, B, flags 0.
    uint8_t logicalPalette[4 + 256 * 4] = {};
    bool devicePaletteValid = false;  // a device palette was made since the last rebuild
    bool frozen[256] = {};            // cannot be changed by a tool; stops flood fill
    bool hidden[256] = {};            // not drawn
    int currentLayer = 0;             // the layer the tools write
    ColourScheme scheme;
    // Per drawing pass, created on first use and discarded at the end of the pass.
    Brush brushCache[256] = {};
    Brush hatchCache[256] = {};
};

// Building the table
// Fills the colours from the scheme flags (grey, else all hues, else red, else blue, else green,
// which then sets the green flag), applies the fixed entries and rebuilds the logical palette.
void selectColourScheme(LayerPalette& p);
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
