// SPDX-License-Identifier: GPL-3.0-or-later
// Elevation grids read through GDAL: every raster it reads becomes a model of one point per cell
// centre and two triangles per cell of four valid corners, in a metric system.
#pragma once

#include "convert/terrain_model.h"

#include <string>
#include <vector>

struct GridOptions {
    int targetEpsg = 0;  // 0: a projected grid keeps its system, a geographic one goes to its UTM zone
};

// The grid as read: values in metres (no-data as NaN), cell centres in the target system.
struct ElevationGrid {
    int columns = 0, rows = 0;
    std::vector<double> x, y, z;  // rows * columns, row 0 as the raster stores it
    std::string crsWkt;
    double cellSize = 0;          // of the raster, in its own units
};

// Reads band 1 of the raster; refuses, naming the file and why, one GDAL cannot read, one
// without a georeference, and levels in a unit it does not know or that mixes with the system's.
bool readElevationGrid(const std::string& path, const GridOptions& options, ElevationGrid& grid, std::string& error);
// The exact model: the shorter diagonal in 3-D, the south-west to north-east one on a tie.
// Releases the grid's arrays as it goes, so a large grid is not held twice.
bool gridToModel(ElevationGrid& grid, TerrainModel& m, std::string& error);
// The WKT of an EPSG code, or "" when the code is unknown.
std::string wktOfEpsg(int code);
// The EPSG code of a system's WKT, 0 when it has none.
int epsgCodeOf(const std::string& wkt);
// A one-line description of a system's WKT: its name and EPSG code when it has one.
std::string describeSystem(const std::string& wkt);
// Makes sure GDAL's drivers are registered (once per process).
void initGdal();
