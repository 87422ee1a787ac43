// The painter's 256 layer colours: 76 fixed entries and 180 shaded ones in 12 groups of 15 by
// colour scheme, the frozen and hidden flags per layer, brushes per drawing pass, the layer
// selection panel's cells, the colour chart geometry and the two renumbering tables.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/surface.h"

struct PainterModel;
struct PainterTools;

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

// Layer selection panel
struct PanelCell {
    int left, top;
    int layer;    // the layer of a colour cell, -1 for a command cell
    int command;  // 0..3 for the command cells, -1 for a colour cell
};
constexpr int PANEL_CELL_COUNT = 79;  // 75 colour cells and 4 command cells
constexpr int PANEL_CELL_W = 20;
constexpr int PANEL_CELL_H = 16;
const PanelCell* layerPanelCells();  // PANEL_CELL_COUNT entries
// Index of the cell hit by (x, y), strictly inside; -1 for none.
int layerPanelHit(int x, int y);
// Draws the cells and the current layer's swatch.
void drawLayerPanel(Surface& s, LayerPalette& p);
enum class PanelButton { Left, Right };
// A click in the panel: the layer selection, thaw, freeze, hide or unhide, the commands.
// Returns true when a frozen flag changed (the plan must be redrawn).
bool clickLayerPanel(LayerPalette& p, PainterTools& tools, int x, int y, PanelButton button);

// Colour chart of the colour dialog, in dialog units times the scale.
struct ChartSwatch {
    int left, top, width, height;
    int layer;
};
// All painted swatches in drawing order; returns the count.
int colourChartSwatches(double scale, ChartSwatch* out, int capacity);
void drawColourChart(Surface& s, LayerPalette& p, double scale);

// Renumbering between the older numbering (16 shades per group) and the current one (15).
using RenumberTable = std::array<uint8_t, 256>;
extern const RenumberTable forwardRenumber;
extern const RenumberTable backRenumber;
// Maps every triangle's layer through the table, every change recorded as one undo group;
// returns the number of triangles changed.
int renumberLayers(PainterModel& m, PainterTools& tools, const RenumberTable& table);
