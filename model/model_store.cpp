// SPDX-License-Identifier: GPL-3.0-or-later
// Index: helpers; sizing and the binary steps; view triangles; reading.
#include "model/model_store.h"

#include "platform/core/trace.h"

#include <algorithm>
#include <cmath>

namespace {
// The view triangle of model triangle i: only these fields, so colours already computed for the
// same entry survive a rebuild that does not recompute them.
inline void setModelViewTriangle(ModelStore& s, int32_t entry, int32_t record)
{
    // entry is not checked against the array here: callers keep it below the size of vTriangles.
    ViewTriangle& v = s.vTriangles[entry];
    const TriangleRecord& t = s.mTriangles[size_t(record)];
    for (int k = 0; k < 3; ++k) v.corner[k] = t.vertex[k];
    // Leads from the view entry back to its model record. The two numbers differ as soon as an
    // inactive triangle has been skipped.
    v.sourceIndex = record;
    v.isFurniture = 0;
    v.furnitureIndex = 0;
}
}

void forgetModel(ModelStore& s)
{
    // Only counts and derived state are reset. The arrays and maxPoints and maxTrys stay, so
    // sizeStoreArrays can reuse the room for the next model; the paths and the format stay too.
    s.nPoints = s.nTriangles = s.modelPointsUsed = s.pointsUsed = s.nViewTriangles = 0;
    s.offsetEast = s.offsetNorth = 0;
    for (int k = 0; k < 3; ++k) s.minimum[k] = s.maximum[k] = 0;
    // Clearing these marks results of the previous model as not computed.
    s.statisticsComputed = s.baseColoursComputed = s.shadingComputed = false;
    s.viewBlocks = ViewBlocks{};
    s.furnitureSources.clear();
}

void beginModel(ModelStore& s, ModelFormat format, const std::string& path)
{
    // Comes first so that nothing of the old model's counts, offsets or extents shows through if
    // reading the new one fails.
    forgetModel(s);
    s.format = format;
    s.modelPath = path;
    // Only a binary model has its points in a second file; clearing the path otherwise keeps the
    // previous model's name from lingering.
    if (format == ModelFormat::Binary) s.pointsPath = pointsFileName(path);
    else s.pointsPath.clear();
}

double extentsDiagonal(const ModelStore& s)
{
    double dx = s.maximum[0] - s.minimum[0], dy = s.maximum[1] - s.minimum[1],
           dz = s.maximum[2] - s.minimum[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// ---- Sizing and the binary steps

StoreFault sizeStoreArrays(ModelStore& s, int32_t extraPoints, int32_t extraTriangles)
{
    // Summed in 64 bits so that too large a request can be detected below instead of overflowing.
    // With 1000 points used and 20 extra, 1024 are needed.
    int64_t needPoints = int64_t(s.modelPointsUsed) + 4 + extraPoints;
    int64_t needTrys = int64_t(s.nTriangles) + 4 + extraTriangles;
    traceLogf("\n\nMakeView calculates %lld points and %lld trys", (long long)needPoints, (long long)needTrys);
    // A large negative extra can bring the need below 1. In either case all four arrays are
    // released and both maxima zeroed, so no stale capacity is trusted later.
    if (needPoints < 1 || needTrys < 1 || needPoints > INT32_MAX || needTrys > INT32_MAX) {
        s.points.release();
        s.tPoints.release();
        s.vTriangles.release();
        s.triMap.release();
        s.maxPoints = s.maxTrys = 0;
        return needPoints > INT32_MAX || needTrys > INT32_MAX ? StoreFault::Points : StoreFault::NoRoom;
    }
    // The arrays only grow: when the present room suffices, they are kept with their contents.
    if (needPoints > s.maxPoints) {
        // The model's points exist only here: carry them into the larger array.
        StoreArray<PointRecord> grown;
        bool ok = grown.obtain(size_t(needPoints));
        if (ok) {
            // Bounded by what the old array holds, by what the model uses and by the new size, so
            // neither side of the copy is overrun. A negative count is treated as 0.
            size_t keep = std::min({s.points.size(), size_t(std::max(s.modelPointsUsed, 0)), grown.size()});
            if (keep) memcpy(grown.data(), s.points.data(), keep * sizeof(PointRecord));
        }
        // The old arrays go whether or not the larger one was obtained, so after
        // StoreFault::Points the model's points are lost and it has to be read again.
        s.points.release();
        s.tPoints.release();
        if (!ok) {
            s.maxPoints = 0;
            return StoreFault::Points;
        }
        // The old array was just released, so the swap hands the new memory to the store and
        // leaves grown with nothing to free.
        std::swap(s.points.items, grown.items);
        std::swap(s.points.count, grown.count);
        // points and tPoints share maxPoints, so if one can't be had the other is released too.
        // The contents of tPoints are not carried over.
        if (!s.tPoints.obtain(size_t(needPoints))) {
            s.points.release();
            s.maxPoints = 0;
            return StoreFault::TPoints;
        }
        // Set only when both arrays have this size; the next call relies on it to skip the
        // allocation.
        s.maxPoints = int32_t(needPoints);
    }
    traceLogf("\nMakeview %d max points and %d used points", s.maxPoints, s.nPoints);
    // Unlike the points, view triangles are not copied when the arrays grow, so they have to be
    // collected again afterwards.
    if (needTrys > s.maxTrys) {
        s.triMap.release();
        if (!s.vTriangles.obtain(size_t(needTrys))) {
            s.maxTrys = 0;
            return StoreFault::VTriangles;
        }
        if (!s.triMap.obtain(size_t(needTrys))) {
            s.vTriangles.release();
            s.maxTrys = 0;
            return StoreFault::TriMap;
        }
        s.maxTrys = int32_t(needTrys);
    }
    traceLogf("\nMakeview max trys %d used\n", s.maxTrys);
    return StoreFault::None;
}

namespace {
// Record i of a points file held in memory at any alignment.
inline PointRecord pointRecordAt(const uint8_t* bytes, size_t i)
{
    PointRecord p;
    memcpy(&p, bytes + i * sizeof(PointRecord), sizeof p);
    return p;
}
}

void ComputeModelExtents(ModelStore& s, const uint8_t* pointBytes)
{
    const int32_t n = s.nPoints;
    // With fewer than four records there is no model point: offsets and extents keep the values
    // they had.
    if (n >= 4 && pointBytes) {
        // records 0..2 are reserved; the first model point sets both bounds
        const PointRecord first = pointRecordAt(pointBytes, 3);
        double loX = first.x, loY = first.y, loZ = first.z, hiX = loX, hiY = loY, hiZ = loZ;
        // Selects, not branches: levels vary too much for prediction. Same result as replacing the
        // minimum when below it, else the maximum when above it (a NaN replaces neither).
        for (int32_t i = 4; i < n; ++i) {
            const PointRecord p = pointRecordAt(pointBytes, size_t(i));
            const double x = p.x, y = p.y, z = p.z;
            loX = x < loX ? x : loX;
            hiX = x > hiX ? x : hiX;
            loY = y < loY ? y : loY;
            hiY = y > hiY ? y : hiY;
            loZ = z < loZ ? z : loZ;
            hiZ = z > hiZ ? z : hiZ;
        }
        // The offset is the middle of the box, which keeps the stored coordinates small. With x
        // from 1000 to 3000, offsetEast is 2000 and the stored extent runs from -1000 to 1000.
        s.offsetEast = (loX + hiX) / 2;
        s.offsetNorth = (loY + hiY) / 2;
        s.minimum[0] = loX - s.offsetEast;
        s.maximum[0] = hiX - s.offsetEast;
        s.minimum[1] = loY - s.offsetNorth;
        s.maximum[1] = hiY - s.offsetNorth;
        // Heights have no offset and keep their file values, matching CopyModelPoints.
        s.minimum[2] = loZ;
        s.maximum[2] = hiZ;
    }
    traceLogf("\nExtents model %d points %.2f %.2f", s.nPoints, s.offsetEast, s.offsetNorth);
}

void CopyModelPoints(ModelStore& s, const uint8_t* pointBytes)
{
    // The smallest of the three counts bounds both the read and the write, so points must be sized
    // before this call; null bytes copy nothing.
    size_t n = pointBytes ? std::min({size_t(std::max(s.modelPointsUsed, 0)), size_t(std::max(s.nPoints, 0)),
                                      s.points.size()})
                          : 0;
    // Taken from the store, so ComputeModelExtents has to run first; otherwise the points and the
    // extents would not share one origin.
    const double e = s.offsetEast, north = s.offsetNorth;
    PointRecord* to = s.points.data();
    for (size_t i = 0; i < n; ++i) {
        const PointRecord p = pointRecordAt(pointBytes, i);
        // Records 0 to 2 are shifted as well, though they played no part in the extents. Positions
        // are kept, so the vertex indices of the triangles stay valid.
        to[i] = {p.x - e, p.y - north, p.z};
    }
    traceLogf("\nLoading %d model points with offset", s.modelPointsUsed);
}

// ---- View triangles and reload

int32_t CollectActiveTriangles(ModelStore& s)
{
    int32_t n = std::min<int64_t>(s.nTriangles, int64_t(s.mTriangles.size()));
    int32_t room = int32_t(s.vTriangles.size());
    int32_t count = 0;
    // Active triangles are packed without gaps: if records 0 and 2 are active and 1 is not,
    // entries 0 and 1 get sources 0 and 2. The loop stops when the room is used up.
    for (int32_t i = 0; i < n && count < room; ++i)
        if (triangleActive(s.mTriangles[size_t(i)])) setModelViewTriangle(s, count++, i);
    traceLogf("\nLoading %d visible trys from %d", count, s.nTriangles);
    BuildViewBlocks(s, count);
    return count;
}

// ---- Reading


namespace {
void copyExtents(ModelStore& s, const Extents& e)
{
    for (int k = 0; k < 3; ++k) {
        s.minimum[k] = e.minimum[k];
        s.maximum[k] = e.maximum[k];
    }
}

ModelError storeError(ModelFault f, const std::string& path)
{
    ModelError e;
    e.fault = f;
    e.format = ModelFormat::Binary;
    e.file = path;
    return e;
}
}

StoreFault takeTextCounts(ModelStore& s, const TextModelSizes& sizes)
{
    // A text model has no reserved records, so all three point counts start equal.
    s.nPoints = s.modelPointsUsed = s.pointsUsed = sizes.nPoints;
    s.nTriangles = sizes.nTriangles;
    s.offsetEast = sizes.offsetEast;
    s.offsetNorth = sizes.offsetNorth;
    // Only the triangle records get room here. sizeStoreArrays reads the counts just set and has
    // to size points and vTriangles before fillTextModel writes to them.
    return s.mTriangles.fit(size_t(sizes.nTriangles)) ? StoreFault::None : StoreFault::MTriangles;
}

ModelError fillTextModel(ModelStore& s, const uint8_t* data, size_t size, const TextModelScan& scan)
{
    // Collected in a local, so a failed read leaves the store's extents as they were.
    Extents extents;
    const char* path = s.modelPath.c_str();
    ModelError e = s.format == ModelFormat::Dtm
                       ? fillDtmModel(path, data, size, scan, s.points.data(), s.mTriangles.data(), extents)
                       : fillCmModel(path, data, size, scan, s.points.data(), s.mTriangles.data(), extents);
    // The arrays may be partly overwritten at this point, but no view triangles have been made
    // from them.
    if (e.failed()) return e;
    copyExtents(s, extents);
    // one view triangle per text triangle, all active
    for (int32_t i = 0; i < s.nTriangles; ++i) setModelViewTriangle(s, i, i);
    s.nViewTriangles = s.nTriangles;
    BuildViewBlocks(s, s.nViewTriangles);
    return e;
}

ModelError takeBasePoints(ModelStore& s, size_t pointBytes)
{
    // s.nPoints is set even when the count is refused. takeTriangles checks vertices against it,
    // so this step comes first.
    ModelFault f = countPointRecords(pointBytes, s.nPoints);
    if (f != ModelFault::None) return storeError(f, s.pointsPath);
    traceLogf("\nBase points file <%s> has %d points", s.pointsPath.c_str(), s.nPoints);
    return {};
}

ModelError takeTriangles(ModelStore& s, const uint8_t* data, size_t size)
{
    ModelFault f = countTriangleRecords(size, s.nTriangles);
    // Room is asked for only once the count is accepted.
    if (f == ModelFault::None && !s.mTriangles.fit(size_t(s.nTriangles))) f = ModelFault::OutOfMemory;
    if (f != ModelFault::None) return storeError(f, s.modelPath);
    const size_t records = size_t(s.nTriangles);
    // Copy and check in slices that stay in cache; a vertex outside the points file is refused.
    constexpr size_t SLICE = 2048;
    for (size_t first = 0; first < records; first += SLICE) {
        // The last slice may be shorter: 5000 records go as 2048, 2048 and 904.
        size_t n = std::min(SLICE, records - first);
        TriangleRecord* to = s.mTriangles.data() + first;
        // Copying first also lets the check run on properly aligned records, whatever the
        // alignment of the file bytes.
        memcpy(to, data + first * sizeof(TriangleRecord), n * sizeof(TriangleRecord));
        int32_t bad = firstBadVertexTriangle(to, int32_t(n), s.nPoints);
        if (bad >= 0) {
            ModelError e = storeError(ModelFault::CornerOutOfRange, s.modelPath);
            for (int k = 0; k < 3; ++k) e.corner[k] = to[bad].vertex[k];
            // Vertices in a binary file are 0-based, so with 100 points the highest allowed is 99.
            e.limit = s.nPoints - 1;
            // bad counts within the slice, so its start is added back: with first 2048 and bad 5,
            // the message names triangle 2054, counted from 1.
            e.item = int(first) + bad + 1;
            return e;
        }
    }
    traceLogf("\nTriangle file <%s> has %d triangles", s.modelPath.c_str(), s.nTriangles);
    // Reached only when every triangle has passed. Until then modelPointsUsed keeps its earlier
    // value, so a refused file doesn't announce its points as usable.
    s.modelPointsUsed = s.pointsUsed = s.nPoints;
    return {};
}
