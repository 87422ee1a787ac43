// SPDX-License-Identifier: GPL-3.0-or-later
// Breaklines and boundaries from any line or polygon layer GDAL's vector drivers read (DXF,
// GeoPackage, shapefile, GeoJSON, ...), or from the text forms of point_file.h.
#pragma once

#include "convert/point_file.h"

#include <string>
#include <vector>

// Every line of every layer (polygon rings count as lines); levels NaN where the data has none.
bool readFeatureLines(const std::string& path, std::vector<FeatureLine>& lines, std::string& error);
// Breaklines: a text file by its extension, else through the vector drivers.
bool readBreaklines(const std::string& path, std::vector<FeatureLine>& lines, std::string& error);
// The boundary: the first polygon or closed line of the file.
bool readBoundary(const std::string& path, FeatureLine& boundary, std::string& error);
