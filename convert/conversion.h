// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion from a source file to a target file, the formats taken from the names: what
// the terrain-convert program runs and what the programs' Open runs for a source format.
#pragma once

#include "convert/point_file.h"
#include "convert/terrain_model.h"

#include <string>
#include <vector>

enum class SourceKind { Unknown, JobPair, Raster, PointText, LandXml, Obj, Ply };
enum class TargetKind { Unknown, JobPair, LandXml, Obj, Ply, Glb, GeoTiff, PointCsv };

SourceKind sourceKindOf(const std::string& path);
TargetKind targetKindOf(const std::string& path);
// Whether a file the programs are asked to open is a source that must be converted first.
bool isConvertibleSource(const std::string& path);

struct ConvertOptions {
    int targetEpsg = 0;                 // --crs EPSG:N
    std::vector<PointColumn> columns;   // --columns
    std::string breaklines, boundary;   // --breaklines, --boundary
    double maxEdge = 0, merge = 0;      // --max-edge, --merge
    std::string surface;                // --surface
    double maxError = 0;                // --max-error: > 0 makes a simplified grid model
    double cell = 0;                    // --cell of a GeoTIFF written
};

// Stages and their share of the work; `advance` returns false to cancel the conversion.
struct ConvertProgress {
    void* context = nullptr;
    void (*stage)(void* context, const char* name) = nullptr;
    bool (*advance)(void* context, double fraction) = nullptr;
};

// Reads any source into a model with its neighbours. `notes` gets what the user should know
// (merged points, crossings, invisible faces left out).
bool readSource(const std::string& source, const ConvertOptions& options, const ConvertProgress& progress,
                TerrainModel& m, std::vector<std::string>& notes, std::string& error);
// Writes the model in the target's format; nothing is left at the target's name on failure.
bool writeTarget(const TerrainModel& m, const std::string& target, const ConvertOptions& options,
                 const ConvertProgress& progress, std::string& error);
// Both, with the stages reported.
bool convertFile(const std::string& source, const std::string& target, const ConvertOptions& options,
                 const ConvertProgress& progress, std::vector<std::string>& notes, std::string& error);

// What --info prints for a model or a source: counts, extents and the coordinate system.
bool describeFile(const std::string& path, const ConvertOptions& options, std::string& text, std::string& error);
