// SPDX-License-Identifier: GPL-3.0-or-later
// Areas and volumes of the 256 layer regions: plan area and level range of each layer, and
// per slice level the plan area, true surface area and volume below (air) and above (soil).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PainterModel;

// One horizontal level of a region and what lies below (air) and above (soil) it.
struct Slice {
    double level = 0;
    double areaAir = 0;
    double areaSoil = 0;
    double surfaceAir = 0;
    double surfaceSoil = 0;
    double volumeAir = 0;
    double volumeSoil = 0;
};

constexpr int LAYER_NAME_MAX = 255;

struct LayerRegion {
    std::string name;              // at most LAYER_NAME_MAX characters
    int32_t texture = 0;
    int32_t empty = 1;             // 1 while the layer has no valid triangle
    int32_t selectedSlice = 0;     // kept within 0 .. sliceCount
    int32_t firstShownSlice = 0;
    int32_t sliceCount = 0;
    int32_t sliceCapacity = 0;     // 0: no table yet
    double area = 0;               // plan area
    double lowestLevel = 0;
    double highestLevel = 0;
    std::vector<Slice> slices;     // ascending by level; sliceCapacity + 1 entries once grown
};

struct RegionTable {
    LayerRegion layers[256];
    double totalArea = 0;          // plan area of all valid triangles
    double volumeIncrement = 0;    // spacing of generated levels
    double extraHeight = 0;        // generated levels reach this far above the highest level
    bool tidy = false;             // generation drops slices outside the layer's levels
    bool generate = false;         // slice levels are generated automatically
    bool generateRequest = false;  // the next computeVolumes generates levels
};

// Start values: names try000..try255, texture 0, no slices, every region empty.
void resetRegions(RegionTable& r);

// Area, lowest and highest level and empty flag of every layer, and the total; clears
// the model's areasChanged flag.
void computeLayerAreas(RegionTable& r, PainterModel& m);
// A layer without a table gets two slices (lowest and highest level), count 2; a request
// of n slices with n >= capacity grows the capacity to n + 2. False when memory fails
// (the layer then has no slices).
bool ensureSliceCapacity(LayerRegion& region, int n);
// Merges generated levels into the layer's slices, sorts and tidies them. May set the
// volume increment to 1.0 when it is 0.005 or less.
void generateSlices(RegionTable& r, int layer);
// Fills every slice of every layer from the triangles in one pass; clears volumesChanged.
void computeVolumes(RegionTable& r, PainterModel& m);

// Text of a slice value for the volume table panel.
std::string formatSliceValue(double value);

// The accumulation for one triangle and one level, exposed for tests: a2 is twice the plan
// area, f the surface factor, z0..z2 the heights relative to the level. Adds unscaled sums
// (areas x2, volumes x6) into `s`.
void accumulateSlice(Slice& s, double a2, double f, double z0, double z1, double z2);
