// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's model: the triangle file mapped shared and edited in place, the points and
// breaklines mapped read only, the working arrays derived from them, the revert baseline,
// the location walk and the height in a triangle. Single-threaded, owned by the painter state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_types.h"
#include "platform/core/file_map.h"

// One record of a breakline file: 12 bytes; the third field is not read.
struct BreaklineRecord {
    int32_t from;
    int32_t to;
    int32_t extra;
};
static_assert(sizeof(BreaklineRecord) == 12);

// One triangle to draw and the sum of its three point depths (farthest first after sorting).
struct DrawEntry {
    int32_t triangle;
    double depth;
};

// One crossing of a section line with the triangulation.
struct SectionRecord {
    double x, y, z;
    double chainage;  // distance from the section's start along the line
    int32_t triangle;
    int32_t layer;
    int32_t flags;  // the triangle's flags byte
};

// The painter's crossing-edge flag: a flood barrier while breaklines are shown, marked by a blob.
constexpr uint8_t EDGE_CROSSING = 2;

constexpr int32_t NOT_FOUND = -1;          // result of a failed location walk
constexpr int SECTION_INITIAL_CAPACITY = 62;
constexpr int SECTION_GROWTH = 64;

struct PainterModel {
    // File names: derived from the triangle file name; the save-as pair is replaced by the user.
    std::string triangleFile;
    std::string pointsFile;
    std::string breaklineFile;
    std::string backupTriangleFile;
    std::string backupPointsFile;
    std::string saveAsTriangleFile;
    std::string saveAsPointsFile;

    FileMap triangleMap;   // read-write, shared: layer edits are edits of the file
    FileMap pointsMap;     // read only
    FileMap breaklineMap;  // read only, optional

    TriangleRecord* triangles = nullptr;  // into triangleMap
    int32_t nTriangles = 0;
    const PointRecord* points = nullptr;  // into pointsMap (loaded, unrotated coordinates)
    int32_t nPoints = 0;
    const BreaklineRecord* breaklines = nullptr;  // into breaklineMap
    int32_t nBreaklines = 0;

    // Working arrays (nt = nTriangles, np = nPoints), allocated anew on every load.
    std::vector<PointRecord> viewPoints;     // np: x, y in view coordinates, z as loaded
    std::vector<double> pointDepth;          // np: depth in the rotated view, 0 in plan
    uint64_t viewStamp = 0;                  // new whenever viewPoints are written
    std::vector<DrawEntry> drawList;         // nt: front triangles, sorted farthest first
    int32_t drawCount = 0;                   // entries of drawList in use
    std::vector<DrawEntry> drawScratch;      // room for sorting drawList
    std::vector<SectionRecord> sections;     // capacity + 2 records
    int32_t sectionCount = 0;
    int32_t sectionCapacity = 0;
    std::vector<uint8_t> oldLayers;          // nt: revert baseline (layers at load or last save)
    std::vector<uint8_t> negTry;             // nt: valid and facing the viewer
    std::vector<double> trySlope;            // nt: gradient, rise over run
    std::vector<double> trySlopeFact;        // nt: true surface area / plan area
    std::vector<uint8_t> backPaint;          // nt: 1 = painting, brushing, rectangles skip it
    std::vector<uint8_t> backPoly;           // nt: 1 = not filled, flood fill must not enter
    std::vector<int32_t> plotOrder;          // nt: 1-based drawing rank, 0 = not drawn
    std::vector<uint8_t> visited;            // nt: marks of the current stroke or fill
    std::vector<uint8_t> clipCodes;          // np: clip code in the main plan
    std::vector<uint8_t> planClipCodes;      // np: clip code in the overview plan
    // nt: 1 for a valid triangle of zero or negative plan area; such triangles are left out
    // of location, painting, flooding and measurement so that nothing divides by their area.
    std::vector<uint8_t> degenerate;
    int32_t degenerateCount = 0;

    // Extents over points 3..np-1 (loaded coordinates).
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    double xRange = 0, yRange = 0, zRange = 0;
    double xCentre = 0, yCentre = 0;

    int32_t currentTriangle = 0;  // start of the next location walk
    bool modified = false;        // a recorded layer change since load, save or revert
    bool areasChanged = false;    // layer areas must be recomputed
    bool volumesChanged = false;  // layer volumes must be recomputed
    int pointerInfoDigits = 0;    // added to the pointer information's width count
    bool tailCut = false;         // the zero-filled tail of the triangle file was cut off
};

// A triangle that takes part in drawing, painting and measurement: in range, flagged valid and
// of positive plan area.
inline bool triangleUsable(const PainterModel& m, int32_t t)
{
    return t >= 0 && t < m.nTriangles && (m.triangles[t].flags & 1) &&
           (m.degenerate.empty() || !m.degenerate[size_t(t)]);
}
// The marks of the triangles left out of the model, or nullptr when there are none (the usual
// case, so a pass over every triangle pays nothing for them).
inline const uint8_t* outOfModelMarks(const PainterModel& m)
{
    return m.degenerateCount > 0 && m.degenerate.size() >= size_t(m.nTriangles) ? m.degenerate.data() : nullptr;
}
// triangleUsable for a triangle index known to be in range, given the marks of outOfModelMarks;
// `Marked` says whether there are any, so a pass over a model without them tests only the flag.
template <bool Marked>
inline bool inModel(const TriangleRecord& r, const uint8_t* marks, int32_t t)
{
    return (r.flags & 1) && !(Marked && marks[t]);
}
// A vertex index that may be read from the points.
inline bool pointInRange(const PainterModel& m, int32_t p) { return p >= 0 && p < m.nPoints; }
// All three vertices readable.
inline bool verticesInRange(const PainterModel& m, const TriangleRecord& t)
{
    return pointInRange(m, t.vertex[0]) && pointInRange(m, t.vertex[1]) && pointInRange(m, t.vertex[2]);
}

// Names
// True with the job base name (the name less its last four characters) and run character;
// false after "\"%s\": Not a valid UT file name".
bool checkTriangleFileName(const char* name, std::string& jobBase, char& runChar);
// The other names from a triangle file name: false when there is no dot at index 3 or later
// followed by exactly three characters.
bool deriveModelFileNames(const std::string& name, PainterModel& m);

// Loading and preparing: true when done, false after an error message.
bool loadModelFiles(PainterModel& m, const char* triangleFileName);
// Marks viewPoints as written anew: a stamp no model had before.
void touchViewPoints(PainterModel& m);
bool prepareModel(PainterModel& m);
// Layers of a fresh triangulation (all 0) carried over by centroid from the backup pair.
void recoverLayers(PainterModel& m, const char* backupTriangleName, const char* backupPointsName);
void computeTriangleSlopes(PainterModel& m);
// At plan bitmap creation: with 5 or more triangles, cut the count at the first record whose
// neighbour[0] and neighbour[1] are both 0 (zero-filled space at the end of the file).
void cutTriangleTail(PainterModel& m);
// Unmaps and closes the files and frees the working arrays.
void releaseModel(PainterModel& m);

// Location and height
// The triangle containing (x, y) by the neighbour walk from `start` over any triangulation;
// NOT_FOUND when the walk steps off the model, meets a bad index or takes more steps than there
// are triangles.
int32_t locateTriangleIn(const TriangleRecord* tris, int32_t nTris, const PointRecord* pts, int32_t nPts,
                         double x, double y, int32_t start);
// The walk on the model from its current triangle; the current triangle follows the result
// (0 after a failure). A triangle of non-positive area found by the walk counts as not found.
int32_t locateTriangle(PainterModel& m, double x, double y);
// z of the triangle's plane at (x, y); false (z untouched) for a triangle of non-positive area
// or bad vertex indexes.
bool heightAt(const PainterModel& m, int32_t triangle, double x, double y, double& z);

// Saving and the baseline
// Writes full copies of the mapped triangles and points. Writes to a temporary name and renames,
// so a failure leaves the previous files intact: shows the message and returns false.
bool saveModelFiles(PainterModel& m, const char* triangleName, const char* pointsName);
// The save command: the backup pair, "Saved ..." info, `modified` cleared, baseline moved.
bool saveModel(PainterModel& m);
// "Save as": the user's triangle name and the points name beside it (the two letters after the
// last dot become "up"); the save-as pair remembers them. False after the message.
bool saveModelAs(PainterModel& m, const std::string& triangleName);
// Writes the baseline back into every triangle's layer (clears `modified`).
void revertLayers(PainterModel& m);
// Copies every triangle's layer into the baseline.
void takeBaseline(PainterModel& m);
// msync of the triangle map: before anything copies the file.
bool flushTriangles(PainterModel& m);

// Sections: room for one more record (grows by 64); false after the message when memory fails.
bool reserveSection(PainterModel& m);
