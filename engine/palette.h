// SPDX-License-Identifier: GPL-3.0-or-later
// Palettes and shading: the 256-entry palette (fixed colours and twelve groups of shades), the
// base colours of each view triangle (by aspect, height, layer) and its shade from the light.
#pragma once

#include <vector>

#include "model/model_types.h"
#include "engine/view_settings.h"
#include "platform/core/surface.h"

struct ModelStore;

constexpr int kGroupFirst = 64;       // first entry of the twelve shade groups
constexpr int kGreyGroupFirst = 48;   // fixed grey group 48..63
constexpr int kFixedTopFirst = 244;   // fixed entries 244..255
constexpr int kPenFirst = 2;          // the pen-file palette's pen colours go from here
constexpr int kPenLast = 254;         // ... up to here at most

struct Palette {
    Colour entry[256] = {};
    int nShades = 15;      // shades per group: 15, or 192 for the grey and pen-file palettes
    bool recreate = true;  // set by every build: brushes are re-made before the next drawing
    std::vector<Colour> pens;  // the pen file's colours, kept here so every rebuild writes them again
};

// [SECTION] Palette
double ClampColourDensity(double density);  // into [0.1, 10]
// Entries 64..243 for the palette choice, then the fixed entries, then the density; with the
// pen-file choice, last, pal.pens into entries 2 upwards (at most to 254) as they stand. Clamps
// s.colourDensity in place.
void BuildPalette(ViewSettings& s, Palette& pal);
// One solid brush per entry; brushes carry the RGB values (there is no device palette).
void MakeBrushes(const Palette& pal, Brush brushes[256]);

// [SECTION] Colouring of the view triangles
// aspectBase, heightBase and layerBase of every view triangle from `first` on.
void ComputeBaseColours(ModelStore& store, const ViewSettings& s, int32_t first = 0);
// colour of every view triangle from `first` on, from the light; reports zero-area triangles
// once with their count and returns that count.
int ComputeShading(ModelStore& store, const ViewSettings& s, const Palette& pal, int32_t first = 0);
// The same with the shade count that BuildPalette gives the palette choice.
int ComputeShading(ModelStore& store, const ViewSettings& s);
int ShadesOf(const PaletteChoice& p);
// Twelve 30-degree sectors by the bearing of (nx, ny), clockwise from north: 1 for 0-30 ...
// 12 for 330-360 (the all-hue aspect colours and the legend's aspect shares).
int twelveSectors(double nx, double ny);  // 192 for the grey and pen-file palettes, else 15
