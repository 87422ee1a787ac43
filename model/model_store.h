// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's model store: one terrain model with its extents and offsets, and the working arrays
// that the view computation and the drawing fill for each view. Reading fills it and reports
// what went wrong; the engine's load (engine/model_load.h) adds furniture, colours and the view.
// A plain struct: a test makes a fresh store with `ModelStore store;`. Single-threaded, like the
// rest of the viewer.
#pragma once

#include "model/model_files.h"
#include "model/model_types.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---- Arrays

// An array obtained zero-filled in one piece (calloc, so the zeros of a fresh array cost nothing
// until touched) and released whole. Elements are trivially copyable records.
template <typename T>
struct StoreArray {
    T* items = nullptr;
    size_t count = 0;

    StoreArray() = default;
    StoreArray(const StoreArray&) = delete;
    StoreArray& operator=(const StoreArray&) = delete;
    ~StoreArray() { release(); }

    // Releases the old contents and obtains `n` zeroed entries; false (and empty) when memory fails.
    bool obtain(size_t n)
    {
        release();
        if (n == 0) return true;
        items = static_cast<T*>(calloc(n, sizeof(T)));
        if (!items) return false;
        count = n;
        return true;
    }
    // Keeps the array when it already holds `n` entries (contents as they were), else obtains anew.
    bool fit(size_t n) { return count >= n || obtain(n); }
    void release()
    {
        free(items);
        items = nullptr;
        count = 0;
    }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }
    T* data() { return items; }
    const T* data() const { return items; }
    size_t size() const { return count; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
};

// ---- Records

// A point in view space with its clip code, written by the view computation.
struct TransformedPoint {
    double x, y, z;
    uint32_t clipCode;
    int16_t screenX = 0, screenY = 0;  // pixel, when the clip code is 0 and the view kept it
};

// A triangle that may be drawn: an active model triangle or a placed furniture triangle.
struct ViewTriangle {
    int32_t corner[3];             // in points/tPoints: the source's vertexes, plus the object's first
                                   // point for furniture; checked against the points in use when read
    int32_t sourceIndex;           // its record: in mTriangles, or in furniture object furnitureIndex's
                                   // triangles (viewSource finds it)
    uint8_t colour;                // palette index; 0 when the triangle has no usable normal
    uint8_t clip;                  // 1: clip against the view volume before drawing
    uint8_t aspectBase;
    uint8_t heightBase;
    uint8_t layerBase;
    uint8_t isFurniture;
    uint16_t furnitureIndex;
};
// Its depth (the sort key, the sum of the view-space z of its corners) is kept with the view's
// sort items, and its record is named by index rather than pointer: a large model holds tens of
// millions of these.
static_assert(sizeof(ViewTriangle) == 24);

// The triangles of one placed furniture object, which its view triangles index.
struct FurnitureSource {
    const TriangleRecord* records = nullptr;
    int32_t count = 0;
};

// Spatial blocks of the model's view triangles, so that a view passes over whole blocks that lie
// outside it. Made with the view triangles of a load; furniture is never in a block.
struct ViewBlock {
    double lo[3], hi[3];                   // box of its triangles' corners, store coordinates
    int32_t firstTriangle, triangleCount;  // in ViewBlocks::triangles
    int32_t firstPoint, ownPoints;         // in ViewBlocks::points: the points first used here
    int32_t firstShared, sharedPoints;     // in ViewBlocks::shared: points other blocks own
};
struct SharedPoint {
    int32_t point, owner;  // owner: the block that transforms it when that block is seen
};
struct ViewBlocks {
    std::vector<ViewBlock> blocks;
    std::vector<int32_t> triangles;  // view-triangle indexes, block by block, ascending in each
    std::vector<int32_t> points;     // point indexes, block by block
    std::vector<SharedPoint> shared;
    std::vector<int32_t> loose;      // model view triangles in no block: a corner outside the
                                     // model's points or not a finite number
    int32_t covered = 0;             // view triangles 0 .. covered - 1: in a block or loose
    int32_t modelPoints = 0;         // modelPointsUsed when made
    const ViewTriangle* madeFor = nullptr;  // vTriangles when made
    uint64_t generation = 0;                // different for every making, so caches know
};

// ---- The store

struct ModelStore {
    int32_t nPoints = 0;          // as read; the binary model's three reserved records included
    int32_t nTriangles = 0;
    int32_t modelPointsUsed = 0;  // leading entries of points that are the model's
    int32_t pointsUsed = 0;       // model and furniture points in use
    int32_t nViewTriangles = 0;
    int32_t maxPoints = 0;        // capacity of points and tPoints; never shrinks
    int32_t maxTrys = 0;          // capacity of vTriangles and triMap; never shrinks
    double offsetEast = 0, offsetNorth = 0;  // stored + offset = real; levels have none
    double minimum[3] = {0, 0, 0};           // stored coordinates: east, north, level
    double maximum[3] = {0, 0, 0};

    // Model records: the first nPoints / nTriangles entries are the model's; the arrays are kept
    // between models and grow when a larger one loads. A binary model's points file is read
    // straight into points (less the offsets): no second copy is kept.
    StoreArray<PointRecord> points;        // stored coordinates: model, one free entry, furniture
    StoreArray<TransformedPoint> tPoints;  // one per entry of points; the last view's for the points
                                           // its view triangles use (blocks it passed over keep older ones)
    StoreArray<TriangleRecord> mTriangles;
    StoreArray<ViewTriangle> vTriangles;
    StoreArray<int32_t> triMap;            // indexes into vTriangles in drawing order
    ViewBlocks viewBlocks;                 // made with the model's view triangles
    std::vector<FurnitureSource> furnitureSources;  // by object index, set when they are placed

    ModelFormat format = ModelFormat::Unknown;
    std::string modelPath;   // the triangle file (or the text model)
    std::string pointsPath;  // binary model only

    bool reloadPending = false;
    bool viewTrianglesStale = false;  // the rebuild flag
    bool statisticsComputed = false;
    bool baseColoursComputed = false;
    bool shadingComputed = false;
};

// ---- Reading a model into the store (the engine's load runs these steps in order)

// An array the store could not obtain; the caller words the message.
enum class StoreFault : uint8_t { None, NoRoom, Points, TPoints, VTriangles, TriMap, MTriangles };

// Forgets the model: no view triangle points at records of the old one, and a new model never
// inherits its colours or statistics. The arrays stay (they only grow).
void forgetModel(ModelStore& store);
// A model of `format` named by `path` (the triangle file, or the text model) begins.
void beginModel(ModelStore& store, ModelFormat format, const std::string& path);
// Binary model: the points file's record count, then the triangle file's records into
// mTriangles with every vertex checked against the points; the model's points then count. The
// points themselves follow once the arrays have room (ComputeModelExtents, CopyModelPoints).
ModelError takeBasePoints(ModelStore& store, size_t pointBytes);
ModelError takeTriangles(ModelStore& store, const uint8_t* data, size_t size);
// Text model: the scanned counts and offsets, and room for the triangles.
StoreFault takeTextCounts(ModelStore& store, const TextModelSizes& sizes);
// Text model, once the view arrays have room: the records into points and mTriangles, the
// extents, and one view triangle per triangle.
ModelError fillTextModel(ModelStore& store, const uint8_t* data, size_t size, const TextModelScan& scan);

// ---- Store steps

// Grows points/tPoints and vTriangles/triMap to the model plus 4 plus the extra (furniture)
// points and triangles; never shrinks. NoRoom (arrays released) when the counts do not fit.
StoreFault sizeStoreArrays(ModelStore& store, int32_t extraPoints, int32_t extraTriangles);
// Binary model: extents over the points file's records 3.. and the offsets at their centre.
// `pointBytes` holds nPoints records (any alignment).
void ComputeModelExtents(ModelStore& store, const uint8_t* pointBytes);
// Binary model: the model part of points from the points file's records, less the offsets.
void CopyModelPoints(ModelStore& store, const uint8_t* pointBytes);
// Every active model triangle into vTriangles from entry 0; returns the count.
int32_t CollectActiveTriangles(ModelStore& store);
// Blocks of view triangles 0 .. count - 1 (the model's), about `perBlock` triangles each; none
// when memory fails, and the view is then computed triangle by triangle.
constexpr int32_t kViewBlockTriangles = 4096;  // a few thousand boxes on a large model, each
                                               // small beside the ground a far plane keeps
void BuildViewBlocks(ModelStore& store, int32_t count, int32_t perBlock = kViewBlockTriangles);

// The record of a view triangle; null when its index lies outside the records it names.
inline const TriangleRecord* viewSource(const ModelStore& s, const ViewTriangle& t)
{
    if (t.isFurniture) {
        if (t.furnitureIndex >= s.furnitureSources.size()) return nullptr;
        const FurnitureSource& f = s.furnitureSources[t.furnitureIndex];
        return t.sourceIndex >= 0 && t.sourceIndex < f.count ? f.records + t.sourceIndex : nullptr;
    }
    const int64_t n = std::min<int64_t>(s.nTriangles, int64_t(s.mTriangles.size()));
    return t.sourceIndex >= 0 && t.sourceIndex < n ? &s.mTriangles[size_t(t.sourceIndex)] : nullptr;
}

// The diagonal of the extents (all three coordinates), from which the spacings derive.
double extentsDiagonal(const ModelStore& store);
