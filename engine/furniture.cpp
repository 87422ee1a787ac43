// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture objects.
//
//   loading ............ ReloadFurniture, readFlightText
//   placing ............ furniturePointTotal, furnitureTriangleTotal, PlaceFurniture,
//                        refreshFurniture, dropFurnitureTriangles, rebuildFurnitureTriangles
//   editing ............ addFurniture, deleteFurniture, stepFurnitureFlight
//   flights ............ startFurnitureFlights, advanceFurnitureFlights
#include "engine/furniture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/store_access.h"
#include "engine/view_geometry.h"
#include "model/model_files.h"
#include "engine/model_load.h"
#include "engine/model_messages.h"
#include "platform/core/file_map.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"

namespace {

// The degree factor the placement has always used (a little off pi / 180; kept so objects
// stand where they always stood).
constexpr double kPlaceDegToRad = 0.017453292519444445;
// An object file with more records than this is refused: the store counts in int32 with room
// for the model beside it.
constexpr size_t kMaxObjectRecords = INT32_MAX / 4;
// fgets into a 512-byte buffer: a longer line is read as several.
constexpr size_t kFlightLineChars = 511;
// The flight's room grows by this many way points, with two spare as it always had.
constexpr int32_t kFlightGrowth = 10, kFlightSpare = 2;

// An unset file name: nothing to load and nothing to report.
bool unsetName(const std::string& name) { return name == "none" || name.empty(); }

void dropGeometry(FurnitureObject& o)
{
    // Flags and counts go back to zero together with the arrays, since the totals and
    // PlaceFurniture trust an object's counts once both flags are set.
    o.pointsLoaded = o.trianglesLoaded = false;
    o.nObjPoints = o.nObjTriangles = 0;
    // Swapping with an empty temporary gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<PointRecord>().swap(o.points);
    std::vector<TriangleRecord>().swap(o.triangles);
}

// Forgets the way points and rewinds the flight. The object's place, bearing and tilt are not
// touched, so it stays where the flight last put it.
void dropFlight(FurnitureObject& o)
{
    o.flightLoaded = false;
    o.flightPosition = o.flightCount = o.flightCapacity = 0;
    o.flightClock = 0;
    std::vector<WayPoint>().swap(o.wayPoints);
}

// Reads `path` whole into `out` as records of T; false after the message.
template <typename T>
bool readRecords(const std::string& path, int32_t least, int stringId, std::vector<T>& out, int32_t& count)
{
    FileMap map;
    if (!mapFileRead(path.c_str(), map)) {
        showFileError(path.c_str());
        return false;
    }
    // The division rounds down, so bytes after the last whole record are ignored.
    size_t records = map.size / sizeof(T);
    bool ok = false;
    // The upper limit is tested first, so the cast to int32_t in the next test cannot overflow.
    if (records > kMaxObjectRecords) {
        showError("%s: %s", path.c_str(), moduleString(2013).c_str());
    } else if (int32_t(records) < least) {
        showError("%s: %s", path.c_str(), moduleString(stringId).c_str());
    } else {
        // An allocation failure is caught here rather than let out, so that the mapping is still
        // released below.
        try {
            out.resize(records);
            memcpy(out.data(), map.data, records * sizeof(T));
            count = int32_t(records);
            ok = true;
        } catch (const std::bad_alloc&) {
            showError("%s: %s", path.c_str(), moduleString(2013).c_str());
        }
    }
    unmapFile(map);
    return ok;
}

// Loads both files or neither: the object needs at least 4 points and 1 triangle, and a failure in
// the second file also discards the points already read. An unset name leaves the object empty
// without a message.
void loadGeometry(FurnitureObject& o, int index)
{
    dropGeometry(o);
    if (unsetName(o.terrainfile)) return;
    if (!isTriangleFileName(o.terrainfile)) {
        showError("%s: %s", o.terrainfile.c_str(), moduleString(2017).c_str());
        return;
    }
    o.trianglePath = o.terrainfile;
    o.pointsPath = pointsFileName(o.terrainfile);
    if (!readRecords(o.pointsPath, 4, 2015, o.points, o.nObjPoints)) {
        dropGeometry(o);
        return;
    }
    traceLogf("\nPoints %d file <%s> has %d points", index, o.pointsPath.c_str(), o.nObjPoints);
    o.pointsLoaded = true;
    if (!readRecords(o.trianglePath, 1, 2016, o.triangles, o.nObjTriangles)) {
        dropGeometry(o);
        return;
    }
    o.trianglesLoaded = true;
    traceLogf("\nTriangles %d file <%s> has %d triangle", index, o.trianglePath.c_str(), o.nObjTriangles);
}

void loadFlight(FurnitureObject& o, int index)
{
    dropFlight(o);
    // The word "none" has four characters and so passes the length test; unsetName is what turns
    // it away.
    if (!o.options.fly || o.flightfile.size() < 4 || unsetName(o.flightfile)) return;
    FileMap map;
    if (!mapFileRead(o.flightfile.c_str(), map)) return;  // no flight, no message
    // readFlightText appends to what the object holds and counts from flightCount, so it relies on
    // the dropFlight above. When it fails part way, the points read so far are dropped below.
    bool ok = readFlightText(map.data, map.size, o);
    unmapFile(map);
    if (!ok || o.flightCount < 1) {
        dropFlight(o);
        return;
    }
    o.flightLoaded = true;
    traceLogf("\nFlights %d from file <%s>", index, o.flightfile.c_str());
}

// Stored point of object point d (already less the reference point).
struct Placement {
    bool rotate;
    double sinB, cosB, sinT, cosT;
    double east, north, level;  // added after the turn: place less the store offsets, level raised
};

Placement placementOf(const FurnitureObject& o, const ModelStore& store)
{
    Placement p;
    // With both angles exactly zero, placePoint skips the turn and only adds the shifts.
    p.rotate = !(o.bear == 0 && o.tilt == 0);
    const double B = o.bear * kPlaceDegToRad, T = o.tilt * kPlaceDegToRad;
    p.sinB = std::sin(B);
    p.cosB = std::cos(B);
    p.sinT = std::sin(T);
    p.cosT = std::cos(T);
    // Store coordinates are site coordinates less the store offsets, so the object's place is
    // reduced by the same offsets to land beside the model. Levels have no such offset here.
    p.east = o.place.east - store.offsetEast;
    p.north = o.place.north - store.offsetNorth;
    p.level = o.height + o.place.level;
    return p;
}

// The tilt shears the east-level plane (east shortened, level lowered), then the bearing turns.
inline PointRecord placePoint(const Placement& p, double dx, double dy, double dz)
{
    double xr = dx, yr = dy, zr = dz;
    if (p.rotate) {
        // The level is taken from the untilted dx. With tilt 30 and dx 10, the point drops by 5
        // and its east distance shortens to about 8.66. The bearing then turns clockwise seen from
        // above: at bearing 90 a point 1 to the east ends 1 to the south.
        zr = dz - dx * p.sinT;
        const double xt = dx * p.cosT;
        xr = xt * p.cosB + dy * p.sinB;
        yr = dy * p.cosB - xt * p.sinB;
    }
    return {xr + p.east, yr + p.north, zr + p.level};
}

// The vertex numbers come straight from a file and are used as array indexes, so negative ones are
// refused as well as those past the end.
bool cornersInside(const TriangleRecord& t, int32_t nPoints)
{
    for (int k = 0; k < 3; ++k)
        if (t.vertex[k] < 0 || t.vertex[k] >= nPoints) return false;
    return true;
}

// Index of the first furniture view triangle: the furniture always follows the model's.
int32_t furnitureStart(const ModelStore& store)
{
    // Scanning back from the end costs only as many steps as there are furniture triangles,
    // however large the model. It depends on nothing being appended after the furniture.
    const ViewTriangle* vt = storeViewTriangles(store);
    int32_t k = storeViewTriangleCount(store);
    while (k > 0 && vt[k - 1].isFurniture) --k;
    return k;
}

// Totals are summed in 64 bits and held at INT32_MAX, so many large objects cannot wrap to a small
// or negative count.
int32_t clampedTotal(int64_t n) { return int32_t(std::min<int64_t>(n, INT32_MAX)); }

}  // namespace

// ---- loading

bool readFlightText(const uint8_t* data, size_t size, FurnitureObject& o)
{
    // Numbers of the last accepted line, which fill in what a shorter line omits: "1,2,3,90,5"
    // followed by "4,5,6" gives 4,5,6,90,5. Before the first accepted line they are zeros.
    double last[5] = {0, 0, 0, 0, 0};
    size_t pos = 0;
    std::string line;
    while (pos < size) {
        // one fgets: up to the line feed, or kFlightLineChars characters
        size_t end = pos;
        while (end < size && end - pos < kFlightLineChars && data[end] != '\n') ++end;
        // The line feed is taken with its line only if it fits in the 511 characters; otherwise it
        // is left to be read next as an empty line. Either way each pass consumes at least one
        // byte, so the loop ends.
        if (end < size && data[end] == '\n' && end - pos < kFlightLineChars) ++end;
        line.assign(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end;
        double v[5] = {last[0], last[1], last[2], last[3], last[4]};
        // Blank lines, headings and lines with fewer than three leading numbers are skipped. What
        // they did convert went into v alone, so `last` still holds the previous good line.
        if (sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4]) < 3) continue;
        // "nan" or "inf" would carry into every later way point and the object's placement
        if (!std::all_of(v, v + 5, [](double x) { return std::isfinite(x); })) continue;
        std::copy(v, v + 5, last);
        try {
            // flightCapacity leaves out the two spare places: the first point reserves 12 and sets
            // 10, and the eleventh raises it to 20 and reserves 22.
            if (o.flightCount == 0) {
                o.wayPoints.reserve(size_t(kFlightGrowth + kFlightSpare));
                o.flightCapacity = kFlightGrowth;
            } else if (o.flightCount >= o.flightCapacity) {
                // Thrown before the addition could overflow, so this limit ends in the same
                // message as a real allocation failure.
                if (o.flightCapacity > INT32_MAX - kFlightGrowth - kFlightSpare) throw std::bad_alloc();
                o.flightCapacity += kFlightGrowth;
                o.wayPoints.reserve(size_t(o.flightCapacity + kFlightSpare));
            }
            o.wayPoints.push_back({v[0], v[1], v[2], v[3], v[4]});
        } catch (const std::bad_alloc&) {
            showError("%s", o.flightCount == 0 ? "can not load flight path of furniture"
                                               : "can not realloc flight path of furniture");
            return false;
        }
        // Counted only after the push succeeded, which keeps flightCount equal to the number of
        // stored way points.
        ++o.flightCount;
    }
    return true;
}

// Loads only what is not loaded yet, so a changed file is not read again until its object's flags
// are cleared. An object whose files failed is tried again, with its message, at the next reload.
void ReloadFurniture(FurnitureTable& table)
{
    installViewerFallbackStrings();
    traceLog("\nReload furniture");
    const int n = std::min<int>(table.count, int(table.objects.size()));
    for (int i = 0; i < n; ++i) {
        FurnitureObject& o = table.objects[size_t(i)];
        if (!o.pointsLoaded || !o.trianglesLoaded) loadGeometry(o, i);
        traceLogf("\nFurniture %d has %d points and %d triangles", i, o.nObjPoints, o.nObjTriangles);
        if (!o.flightLoaded) loadFlight(o, i);
        traceLogf("\nObject %d Flight has %d way points at %d\n", i, o.flightCount, o.flightPosition);
    }
    traceLog("\nReload complete");
}

// ---- placing

int32_t furniturePointTotal(const FurnitureTable& t)
{
    int64_t n = 0;
    const int count = std::min<int>(t.count, int(t.objects.size()));
    for (int i = 0; i < count; ++i) {
        const FurnitureObject& o = t.objects[size_t(i)];
        // Half-loaded objects are left out, the same test PlaceFurniture makes, so the total
        // covers the points it may place.
        if (o.pointsLoaded && o.trianglesLoaded) n += o.nObjPoints;
    }
    return clampedTotal(n);
}

// An upper bound for placing: PlaceFurniture also drops inactive triangles, those with bad corners
// and those not facing up.
int32_t furnitureTriangleTotal(const FurnitureTable& t)
{
    int64_t n = 0;
    const int count = std::min<int>(t.count, int(t.objects.size()));
    for (int i = 0; i < count; ++i) {
        const FurnitureObject& o = t.objects[size_t(i)];
        if (o.pointsLoaded && o.trianglesLoaded) n += o.nObjTriangles;
    }
    return clampedTotal(n);
}

// Appends each loaded object's placed points after the model's points and its usable triangles
// after the current view triangles. It does not remove furniture placed earlier, so the caller
// must first cut nViewTriangles back to the model's, or the objects appear twice.
void PlaceFurniture(FurnitureTable& table, ModelStore& store, const ViewSettings& settings)
{
    const int count = std::min<int>(table.count, int(table.objects.size()));
    if (!settings.show.Furniture || count < 1) {
        store.furnitureSources.clear();
        return;
    }
    // The smaller array sets the room, so an index below it is inside both.
    const int64_t pointRoom = int64_t(std::min(store.points.size(), store.tPoints.size()));
    const int64_t triangleRoom = int64_t(std::min(store.vTriangles.size(), store.triMap.size()));
    // With modelPointsUsed 100 the first object starts at 101; if it has 50 points, the next
    // starts at 151.
    int64_t next = int64_t(std::max(store.modelPointsUsed, 0)) + 1;
    int64_t nView = std::clamp<int64_t>(store.nViewTriangles, 0, triangleRoom);
    store.furnitureSources.assign(size_t(count), FurnitureSource{});
    for (int i = 0; i < count; ++i) {
        FurnitureObject& o = table.objects[size_t(i)];
        if (!o.pointsLoaded || !o.trianglesLoaded) continue;
        const int32_t nPts = std::min<int32_t>(o.nObjPoints, int32_t(o.points.size()));
        const int32_t nTri = std::min<int32_t>(o.nObjTriangles, int32_t(o.triangles.size()));
        // This borrows the object's triangle array without copying it, so the entry must be
        // cleared before that array is released or replaced. Entries keep the table's numbering,
        // even for objects that are skipped.
        store.furnitureSources[size_t(i)] = {o.triangles.data(), nTri};
        // An object is placed whole or not at all; one that does not fit is passed over, and a
        // smaller one after it may still fit.
        if (nPts < 1 || next + nPts > pointRoom || next + nPts > INT32_MAX) {
            traceLogf("\nfurniture %d left out: no room for its %d points", i, nPts);
            continue;
        }
        o.offsetEast = store.offsetEast;
        o.offsetNorth = store.offsetNorth;
        const EdgeMasks m = FurnitureEdgeMasks({o.options.show, o.options.shade, o.options.edge, o.options.contour,
                                                o.options.grid, o.options.breakline, o.options.flow});
        o.drawMask = m.draw;
        o.anyLines = m.anyLines;
        o.breaklineMask = m.breakline;
        o.streamMask = m.stream;
        o.ridgeMask = m.ridge;

        const Placement p = placementOf(o, store);
        const int32_t base = int32_t(next);
        PointRecord* to = store.points.data() + base;
        for (int32_t k = 0; k < nPts; ++k) {
            const PointRecord& q = o.points[size_t(k)];
            to[k] = placePoint(p, q.x - o.east, q.y - o.north, q.z - o.level);
        }
        for (int32_t k = 0; k < nTri && nView < triangleRoom; ++k) {
            const TriangleRecord& t = o.triangles[size_t(k)];
            // The corner test must come before the corners are read from `to` just below.
            if (!triangleActive(t) || !cornersInside(t, nPts)) continue;
            const PointRecord &a = to[t.vertex[0]], &b = to[t.vertex[1]], &c = to[t.vertex[2]];
            // Twice the signed area in plan, after placing. Corners (0,0), (1,0), (0,1) give 1 and
            // are kept; the reverse order gives -1 and is dropped, as are upright triangles and
            // any with a coordinate that is not a number. A tilt beyond 90 degrees mirrors the
            // plan and so turns triangles over.
            const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (!(cross > 0)) continue;
            ViewTriangle& v = store.vTriangles[size_t(nView++)];
            v = ViewTriangle{};
            for (int c = 0; c < 3; ++c) v.corner[c] = base + t.vertex[c];  // inside the object's points
            // The number within the object's own triangle list, to be used with the
            // furnitureSources entry of the same object.
            v.sourceIndex = k;
            v.isFurniture = 1;
            v.furnitureIndex = uint16_t(i);
        }
        next += nPts;
        store.pointsUsed = int32_t(next);
        traceLogf("\nfurniture load %d max points %d trys %d", i, store.maxPoints, store.maxTrys);
    }
    store.nViewTriangles = int32_t(nView);
}

void dropFurnitureTriangles(ModelStore& store)
{
    store.nViewTriangles = furnitureStart(store);
    store.pointsUsed = std::min(store.pointsUsed, store.modelPointsUsed);
    store.furnitureSources.clear();
}

bool refreshFurniture(FurnitureTable& table, ModelStore& store, ViewSettings& settings)
{
    // The view triangles and borrowed arrays go first, because the reload may release or replace
    // the arrays they refer to.
    dropFurnitureTriangles(store);
    ReloadFurniture(table);
    if (store.nTriangles < 1) return true;  // no model yet: the load places the objects
    if (!SizeViewArrays(store, &table)) {
        // Without room for the view arrays the whole view is emptied, the model's triangles
        // included, so nothing half built is left to draw.
        store.nViewTriangles = 0;
        store.pointsUsed = 0;
        return false;
    }
    BuildViewTriangles(store, ViewParts{settings, &table});
    // The view triangles are new, so results computed for the old ones no longer apply.
    store.baseColoursComputed = store.shadingComputed = store.statisticsComputed = false;
    return true;
}

// The cheap path for objects that only moved: the model's view triangles keep their colours, and
// only those from `first` on are placed, coloured and shaded again. It does not load files or size
// the view arrays, so refreshFurniture must have done that.
void rebuildFurnitureTriangles(FurnitureTable& table, ModelStore& store, const ViewSettings& settings,
                               const Palette& palette)
{
    const int32_t first = furnitureStart(store);
    store.nViewTriangles = first;
    store.pointsUsed = store.modelPointsUsed;
    PlaceFurniture(table, store, settings);
    if (store.nViewTriangles == first) return;
    ComputeBaseColours(store, settings, first);
    ComputeShading(store, settings, palette, first);
}

void furnitureDrawOptions(const FurnitureTable& table, std::vector<FurnitureDrawOptions>& out)
{
    const int count = std::clamp<int>(table.count, 0, int(table.objects.size()));
    // One entry per object, so an object's furnitureIndex also finds its options here. The clamp
    // above keeps a negative count from becoming a huge size.
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const FurnitureOptions& o = table.objects[size_t(i)].options;
        // Filled by position: the order must match the fields of FurnitureDrawOptions.
        out[size_t(i)] = {o.show, o.shade, o.edge, o.contour, o.grid, o.breakline, o.flow};
    }
}

// ---- editing

bool addFurniture(FurnitureTable& table, int& current)
{
    if (table.count >= table.capacity && !growFurnitureTable(table, table.count)) {
        traceLog("\nfurniture memory allocation fails\n");
        return false;
    }
    traceLog("\nadd\n");
    if (table.count >= int(table.objects.size())) return false;
    // The new object takes the old count as its index: with 3 objects, current becomes 3 and the
    // count 4. On the failures above, both are left as they were.
    current = table.count++;
    NewFurniture(table.objects[size_t(current)], current);
    return true;
}

bool deleteFurniture(FurnitureTable& table, int index, ModelStore& store, ViewSettings& settings)
{
    traceLog("\ndelete\n");
    const int count = std::min<int>(table.count, int(table.objects.size()));
    if (index < 0 || index >= count) return false;
    // no view triangle may point into the arrays released below
    dropFurnitureTriangles(store);
    releaseFurnitureFiles(table.objects[size_t(index)]);
    // Deleting 1 of 0 to 3 moves 2 to 1 and 3 to 2, so any index kept elsewhere above the deleted
    // one is now one too high. The vacated last slot is then reset to a fresh object.
    for (int k = index; k + 1 < count; ++k) table.objects[size_t(k)] = std::move(table.objects[size_t(k + 1)]);
    table.objects[size_t(count - 1)] = FurnitureObject{};
    table.count = count - 1;
    refreshFurniture(table, store, settings);
    return true;
}

// Moves the object one way point on or back, wrapping at the ends: of 5 points, forward from 4
// goes to 0 and back from 0 goes to 4. Only the place changes, not bearing or tilt, and the view
// triangles stay as they are until the caller rebuilds them.
bool stepFurnitureFlight(FurnitureObject& o, int direction)
{
    const int32_t n = std::min<int32_t>(o.flightCount, int32_t(o.wayPoints.size()));
    if (!o.flightLoaded || n < 1) return false;
    int32_t k = o.flightPosition + (direction < 0 ? -1 : 1);
    if (k >= n) k = 0;
    if (k < 0) k = n - 1;
    o.flightPosition = k;
    const WayPoint& w = o.wayPoints[size_t(k)];
    o.place.east = w.east;
    o.place.north = w.north;
    o.place.level = w.level;
    return true;
}

// ---- flights

void startFurnitureFlights(FurnitureTable& table)
{
    for (FurnitureObject& o : table.objects) o.flightClock = 0;
}

// Moves each flying object along its way points, one per second, then rebuilds the furniture.
// False as soon as one flight without repeat has ended, even if others are still under way; true
// when no object flies.
bool advanceFurnitureFlights(FurnitureTable& table, ModelStore& store, const ViewSettings& settings,
                             const Palette& palette, double wallSeconds)
{
    bool flying = true;
    // A negative or non-finite time counts as zero, so the flights hold still instead of running
    // back.
    const double step = std::isfinite(wallSeconds) && wallSeconds > 0 ? wallSeconds : 0;
    const int count = std::min<int>(table.count, int(table.objects.size()));
    for (int k = 0; k < count; ++k) {
        FurnitureObject& o = table.objects[size_t(k)];
        const int32_t n = std::min<int32_t>(o.flightCount, int32_t(o.wayPoints.size()));
        if (!o.options.fly || !o.flightLoaded || n < 1) continue;
        // The object's start time: until its clock gets there u is negative and the object waits
        // at its first way point.
        const double t0 = std::isfinite(o.place.time) ? o.place.time : 0;
        // a step past the end (a slow frame) ends the flight like one that lands on its last second
        const double clock = o.flightClock + step;
        o.flightClock = clock;
        const double u = clock - t0;
        const double whole = std::trunc(u);
        // Limited before the cast, since converting a double outside the integer's range is
        // undefined.
        int64_t i = whole > double(INT32_MAX) ? INT32_MAX : whole < -1.0 ? -1 : int64_t(whole);
        WayPoint at;
        // With start time 2 and clock 5.25, u is 3.25 and i is 3, so the result is 0.75 of way
        // point 3 plus 0.25 of way point 4. The test is on u because -0.5 truncates to 0 and would
        // otherwise be blended to a place before the first point.
        if (u >= 0 && i + 1 < n) {
            const double a = u - double(i), b = double(i + 1) - u;
            const WayPoint &p = o.wayPoints[size_t(i)], &q = o.wayPoints[size_t(i + 1)];
            at = {a * q.east + b * p.east, a * q.north + b * p.north, a * q.level + b * p.level,
                  a * q.bear + b * p.bear, a * q.tilt + b * p.tilt};
        } else {
            i = std::max<int64_t>(i, 0);
            // Of 5 way points the last is reached at u = 4. The clock is reset whether or not the
            // flight repeats, so the next call starts it from the beginning.
            if (i + 1 >= n) {
                i = n - 1;
                o.flightClock = 0;
                if (!o.options.repeat) flying = false;
            }
            at = o.wayPoints[size_t(i)];
        }
        o.place.east = at.east;
        o.place.north = at.north;
        o.place.level = at.level;
        // With the option off the angle is set to 0, not left at its former value.
        o.bear = o.options.rotate ? at.bear : 0;
        o.tilt = o.options.grade ? at.tilt : 0;
        if (o.options.terrain) {
            // Starts from the way point's level, which stays in force if no ground is found. The
            // lookup works in store coordinates, hence the offsets taken off.
            double level = o.place.level;
            if (GroundLevelAt(store, o.place.east - store.offsetEast, o.place.north - store.offsetNorth, level,
                              o.groundSearch))
                o.place.level = level;
        }
        traceLogf("watching %d x %.2f %.2f %.2f %.1f %.1f", k, o.place.east, o.place.north, o.place.level, o.bear,
                  o.tilt);
    }
    // Done once after all objects have moved, because placing rebuilds every object's triangles
    // together.
    rebuildFurnitureTriangles(table, store, settings, palette);
    return flying;
}
