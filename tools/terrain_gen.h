// SPDX-License-Identifier: GPL-3.0-or-later
// Generated terrain models: a regular grid of points in centimetres, two triangles per cell, written
// as the binary pair, the CM text model and the DTM text model. Used by mktin, tests and benchmarks.
#pragma once

#include "model/model_types.h"

#include <cstdint>
#include <string>
#include <vector>

struct TerrainRequest {
    int columns = 60, rows = 60;                        // grid points east and north
    double spacing = 5;                                 // metres between points, kept to centimetres
    double originEast = 2345000, originNorth = 6789000;  // the south-west point
    std::vector<double> csvHeights;                     // rows x columns, first row the northern; empty: generated
    std::vector<int> breakColumns;                      // north-south grid lines made breaklines
    std::vector<int> breakRows;                         // east-west grid lines made breaklines
    double layerBand = 0;                               // > 0: layer by mean level in bands of this height
    int inactiveEvery = 0;                              // > 0: every n-th triangle inactive
};

// All coordinates in whole centimetres, so every format writes the same numbers exactly.
struct TerrainGrid {
    int columns = 0, rows = 0;
    int64_t originEastCm = 0, originNorthCm = 0, spacingCm = 0;
    std::vector<int64_t> levelCm;  // rows x columns, row 0 the southern
    int64_t minLevelCm = 0, maxLevelCm = 0;
};

// Checks the terrain request and computes the heights; false with `error` set on a bad request.
bool makeTerrain(const TerrainRequest& req, TerrainGrid& grid, std::string& error);
// Reads a CSV grid of heights into req.csvHeights and sets its size; false with `error`.
bool readHeightsCsv(const std::string& path, TerrainRequest& req, std::string& error);

int64_t terrainPointCount(const TerrainGrid& g);
int64_t terrainTriangleCount(const TerrainGrid& g);
// Triangle t with binary vertex indexes (points from record 3), neighbours, flags and layer.
TriangleRecord terrainTriangle(const TerrainGrid& g, const TerrainRequest& req, int64_t t);

// Writers; each false with `error` when the model does not fit the format or a file fails.
// The binary pair: `trianglePath` and its points file beside it; records 0..2 of the points file are zeros.
bool writeBinaryPair(const TerrainGrid& g, const TerrainRequest& req, const std::string& trianglePath,
                     std::string& error);
bool writeCmModel(const TerrainGrid& g, const std::string& path, std::string& error);
bool writeDtmModel(const TerrainGrid& g, const std::string& path, std::string& error);
// Whether a text format can hold the grid (5-column corner fields: at most 99999 points).
bool fitsTextFormat(const TerrainGrid& g, std::string& why);
