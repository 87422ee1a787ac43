// SPDX-License-Identifier: GPL-3.0-or-later
// The model out to other programs (LandXML, OBJ, PLY, binary glTF, GeoTIFF, CSV points) and
// the mesh forms back in. Every writer puts its file in place only when it is complete.
#pragma once

#include "convert/terrain_model.h"

#include <array>
#include <string>
#include <vector>

// The offset the programs show a model at: the middle of its east and north extents.
void modelOffset(const TerrainModel& m, double& east, double& north);

bool writeLandXml(const TerrainModel& m, const std::string& path, std::string& error);
// Vertices relative to the model offset, the offset in a comment; x east, y north, z level.
bool writeObj(const TerrainModel& m, const std::string& path, std::string& error);
bool writePly(const TerrainModel& m, const std::string& path, std::string& error);
// Metres, y up, one primitive per layer in the layer's colour, the offset in the node translation.
bool writeGlb(const TerrainModel& m, const std::string& path, std::string& error);
// Levels sampled from the triangles at the centre of every cell of `cell` metres (0: about one
// cell per point), no-data outside the model.
bool writeGeoTiff(const TerrainModel& m, const std::string& path, double cell, std::string& error);
bool writePointCsv(const TerrainModel& m, const std::string& path, std::string& error);

// A triangle mesh as OBJ and PLY files hold it, in real coordinates.
struct MeshFile {
    std::vector<PointRecord> points;
    std::vector<std::array<int32_t, 3>> faces;
    std::vector<int> faceLines;    // OBJ line or PLY record of each face, for messages
    std::vector<uint8_t> layers;   // per face when the file has them
    bool recordNumbers = false;    // faceLines count records, not lines
};
bool readObjFile(const std::string& path, MeshFile& mesh, std::string& error);
bool readPlyFile(const std::string& path, MeshFile& mesh, std::string& error);
bool parseObjText(const std::string& name, const uint8_t* data, size_t size, MeshFile& mesh, std::string& error);
bool parsePlyBytes(const std::string& name, const uint8_t* data, size_t size, MeshFile& mesh, std::string& error);
// The mesh as a model: refused, naming the face, when it folds over itself (no 2.5-D surface).
bool meshToModel(const std::string& name, MeshFile& mesh, TerrainModel& m, std::string& error);

// A simplified model of a grid: points inserted greedily where the surface is furthest from the
// grid until every cell centre lies within `maxError`; Delaunay triangles; holes kept.
struct ElevationGrid;
bool simplifyGrid(ElevationGrid& grid, double maxError, TerrainModel& m, std::string& error);
