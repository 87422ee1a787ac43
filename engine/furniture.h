// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture objects: small triangle models placed into the terrain, each with its position,
// rotation, drawing options and an optional flight path. Here the records and the list as the
// parameter file keeps them; loading, placing and drawing build on these records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "engine/draw_context.h"
#include "engine/palette.h"
#include "model/model_store.h"
#include "model/model_types.h"
#include "engine/view_settings.h"

// [SECTION] Records

// One way point of a flight: the place moves and the object turns along them, one per second.
struct WayPoint {
    double east = 0, north = 0, level = 0, bear = 0, tilt = 0;
};

// Where the reference point is put (real coordinates), and the place description along the path
// that the panel shows and the flight motion reads.
struct FurniturePlace {
    double east = 0, north = 0, level = 0;
    double chain = 0, distance = 0, offset = 0, time = 0;
};

// The thirteen options of an object; a new object has all on but `flow`.
struct FurnitureOptions {
    bool show = true, shade = true, edge = true, contour = true, grid = true, breakline = true;
    bool flow = false;
    bool fly = true, rotate = true, tilt = true, terrain = true, grade = true, repeat = true;
};

// Field sizes of the record, terminating zero included: texts are cut to one less.
constexpr size_t FURNITURE_NAME_BYTES = 64;
constexpr size_t FURNITURE_PATH_BYTES = 260;

struct FurnitureObject {
    // reference point in the object's own file coordinates; it is put at the place
    double east = 0, north = 0, level = 0;
    double bear = 0;    // degrees: the object's north axis is turned to this bearing (clockwise)
    double tilt = 0;    // degrees of tilt about the object's north axis
    double height = 0;  // raise above the place level
    FurniturePlace place;
    double offsetEast = 0, offsetNorth = 0;  // the store offsets when the object was last placed
    FurnitureOptions options;

    // loaded state: what the object's files gave, released when a file changes
    bool pointsLoaded = false, trianglesLoaded = false, flightLoaded = false;
    int32_t nObjPoints = 0, nObjTriangles = 0;
    int32_t flightPosition = 0, flightCount = 0, flightCapacity = 0;
    double flightClock = 0;  // seconds into the flight, advanced by the wall time of each step
    int32_t groundSearch = 0;  // where the last ground search under the place ended
    std::vector<TriangleRecord> triangles;
    std::vector<PointRecord> points;
    std::vector<WayPoint> wayPoints;

    std::string terrainfile = "none";  // the object's triangle file (`.ut?`)
    std::string flightfile = "none";   // its flight file (`.hf?`)
    std::string trianglePath, pointsPath;  // derived from terrainfile when it loads
    std::string name;                  // at most FURNITURE_NAME_BYTES - 1 bytes

    // edge masks of the drawing: draw mask, any-lines flag, breakline, stream and ridge masks
    uint8_t drawMask = 0, anyLines = 0, breaklineMask = 0, streamMask = 0, ridgeMask = 0;
};

// The furniture list. `objects` is the room (never shrinks); `capacity` counts fewer than the
// room, as the list has always kept two spare records; `count` objects are in use.
struct FurnitureTable {
    std::vector<FurnitureObject> objects = std::vector<FurnitureObject>(6);
    int count = 0;
    int capacity = 2;
};

// [SECTION] Operations on the data

// More objects than this in one list are refused; a file asking for more gets this many.
constexpr int FURNITURE_MAX_OBJECTS = 4096;

// Drops the object's loaded files and clears its loaded-state counters.
inline void releaseFurnitureFiles(FurnitureObject& o)
{
    o.pointsLoaded = o.trianglesLoaded = o.flightLoaded = false;
    o.nObjPoints = o.nObjTriangles = 0;
    o.flightPosition = o.flightCount = o.flightCapacity = 0;
    std::vector<TriangleRecord>().swap(o.triangles);
    std::vector<PointRecord>().swap(o.points);
    std::vector<WayPoint>().swap(o.wayPoints);
}

// Record `index` (0-based) to the new-object defaults, named "Object%d" with the 1-based index.
inline void NewFurniture(FurnitureObject& o, int index)
{
    o = FurnitureObject{};
    char name[32];
    snprintf(name, sizeof name, "Object%d", index + 1);
    o.name = name;
}

// Makes room for `n` objects when n is not below the capacity: room for n + 8 records, capacity
// n + 6 (both computed in 64 bits; n is at most FURNITURE_MAX_OBJECTS). False, with the table
// as it was, when n is out of range or the room cannot be had.
inline bool growFurnitureTable(FurnitureTable& t, int64_t n)
{
    if (n < t.capacity) return true;
    if (n < 0 || n > FURNITURE_MAX_OBJECTS) return false;
    int64_t room = n + 8, capacity = n + 6;
    try {
        if (int64_t(t.objects.size()) < room) t.objects.resize(size_t(room));
    } catch (const std::bad_alloc&) {
        return false;
    }
    t.capacity = int(capacity);
    return true;
}

// [SECTION] Loading
// Loads every object's files that are not loaded yet: its points and triangles from
// `terrainfile`, its flight from `flightfile` when the fly option is on. A file that fails
// shows its message and leaves the object without geometry (or without flight); an object whose
// terrain file is "none" is skipped without a message, and so is a flight file "none".
void ReloadFurniture(FurnitureTable& table);
// Way points of a flight file's text: every line (up to 511 characters) with at least three
// of "%lf,%lf,%lf,%lf,%lf" adds one; a missing fourth or fifth value repeats the line before.
// False with "can not load flight path of furniture" when no room could be had.
bool readFlightText(const uint8_t* data, size_t size, FurnitureObject& o);

// [SECTION] Placing into the store
// Points and triangles of all objects whose files are loaded (what SizeViewArrays makes room for).
int32_t furniturePointTotal(const FurnitureTable& table);
int32_t furnitureTriangleTotal(const FurnitureTable& table);
// Puts every loaded object's points after the model's (from modelPointsUsed + 1) and appends its
// active, anticlockwise triangles to the view triangles. An object that does not fit the store's
// arrays is left out, and a triangle with a corner outside its object's points is skipped, so
// placing never writes past the room. Nothing when the Furniture switch is off.
void PlaceFurniture(FurnitureTable& table, ModelStore& store, const ViewSettings& settings);
// After any change to the list or to an object's files: loads what is missing, sizes the store's
// arrays for it (this table's counts), and builds the view triangles again, so none of them
// points into released arrays. Base colours and shading are marked for recomputing. False when the arrays could not
// be had (message shown; no view triangles).
bool refreshFurniture(FurnitureTable& table, ModelStore& store, ViewSettings& settings);
// Takes the furniture triangles out of the view triangles (they are always the last ones), so
// an object's arrays can be released safely before the next refresh.
void dropFurnitureTriangles(ModelStore& store);
// The furniture part of the view triangles only, placed again and coloured: what a flight frame
// needs. The model part is left as it is.
void rebuildFurnitureTriangles(FurnitureTable& table, ModelStore& store, const ViewSettings& settings,
                               const Palette& palette);
// Per-object drawing options for DrawAll and the plan, one per object in use.
void furnitureDrawOptions(const FurnitureTable& table, std::vector<FurnitureDrawOptions>& out);

// [SECTION] Editing the list (the panel's commands; each leaves the view triangles valid)
// Adds a new object after the last and makes it current; false when the list cannot grow.
bool addFurniture(FurnitureTable& table, int& current);
// Removes object `index`: its files are released, the following objects move down and the
// vacated last slot is emptied; the view triangles are rebuilt at once. False for a bad index.
bool deleteFurniture(FurnitureTable& table, int index, ModelStore& store, ViewSettings& settings);
// One way point on (+1) or back (-1), wrapping; the place takes that way point. False when the
// object has no flight loaded.
bool stepFurnitureFlight(FurnitureObject& o, int direction);

// [SECTION] Flights
// Starts every object's flight clock at 0 (the Fly Furniture command).
void startFurnitureFlights(FurnitureTable& table);
// One motion step of the flights: every flying object's clock advances by `wallSeconds` (the
// wall time since the last step), its place and turn follow its way points, with the terrain,
// rotate and grade options; then the furniture part of the view triangles is rebuilt. Returns
// false when a flight without repeat has ended (the flights stop), true while they go on.
bool advanceFurnitureFlights(FurnitureTable& table, ModelStore& store, const ViewSettings& settings,
                             const Palette& palette, double wallSeconds);
