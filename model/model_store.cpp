// SPDX-License-Identifier: GPL-3.0-or-later
// Index: helpers; sizing and the binary steps; view triangles and reload; the three loads; LoadModel.
#include "model/model_store.h"

#include "platform/core/messages.h"
#include "model/viewer_strings.h"
#include "platform/core/file_map.h"
#include "platform/core/strings.h"
#include "platform/core/trace.h"

#include <algorithm>
#include <cmath>

namespace {
// Room kept below INT32_MAX so that the model plus 4 plus furniture still counts in an int32.
constexpr int64_t MAX_RECORDS = INT32_MAX / 2;

// Hooks; a missing one does nothing.
void reloadFurniture(ModelStore& s, ViewSettings& v)
{
    if (s.hooks.reloadFurniture) s.hooks.reloadFurniture(s.hooks.context, s, v);
}
int32_t furniturePoints(const ModelStore& s)
{
    return s.hooks.furniturePointCount ? s.hooks.furniturePointCount(s.hooks.context) : 0;
}
int32_t furnitureTriangles(const ModelStore& s)
{
    return s.hooks.furnitureTriangleCount ? s.hooks.furnitureTriangleCount(s.hooks.context) : 0;
}
int32_t furnitureObjects(const ModelStore& s)
{
    return s.hooks.furnitureObjectCount ? s.hooks.furnitureObjectCount(s.hooks.context) : 0;
}
void computeLegendStatistics(ModelStore& s, ViewSettings& v)
{
    if (s.hooks.computeLegendStatistics) s.hooks.computeLegendStatistics(s.hooks.context, s, v);
    s.statisticsComputed = true;
}
void computeBaseColours(ModelStore& s, ViewSettings& v)
{
    if (s.hooks.computeBaseColours) s.hooks.computeBaseColours(s.hooks.context, s, v);
    s.baseColoursComputed = true;
}
void computeShading(ModelStore& s, ViewSettings& v)
{
    if (s.hooks.computeShading) s.hooks.computeShading(s.hooks.context, s, v);
    s.shadingComputed = true;
}

const char* outOfMemory()
{
    static std::string text;
    text = moduleString(2013);
    return text.c_str();
}

// Forgets the model: a failed or starting load leaves no view triangle pointing at records of the
// old model, and a new model never inherits the old one's colours or statistics. The arrays stay
// (they only grow), so reloading a model of the same size touches no new memory.
void resetModel(ModelStore& s)
{
    s.nPoints = s.nTriangles = s.modelPointsUsed = s.pointsUsed = s.nViewTriangles = 0;
    s.offsetEast = s.offsetNorth = 0;
    for (int k = 0; k < 3; ++k) s.minimum[k] = s.maximum[k] = 0;
    s.statisticsComputed = s.baseColoursComputed = s.shadingComputed = false;
    s.viewBlocks = ViewBlocks{};
}

// The view triangle of model triangle i: only these fields, so colours already computed for the
// same entry survive a rebuild that does not recompute them.
inline void setModelViewTriangle(ModelStore& s, int32_t entry, const TriangleRecord* t)
{
    ViewTriangle& v = s.vTriangles[entry];
    v.pointBase = 0;
    for (int k = 0; k < 3; ++k) v.corner[k] = t->vertex[k];
    v.source = t;
    v.isFurniture = 0;
    v.furnitureIndex = 0;
}
}

double extentsDiagonal(const ModelStore& s)
{
    double dx = s.maximum[0] - s.minimum[0], dy = s.maximum[1] - s.minimum[1],
           dz = s.maximum[2] - s.minimum[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// ---- Sizing and the binary steps

bool SizeViewArrays(ModelStore& s)
{
    int64_t needPoints = int64_t(s.modelPointsUsed) + 4 + furniturePoints(s);
    int64_t needTrys = int64_t(s.nTriangles) + 4 + furnitureTriangles(s);
    traceLogf("\n\nMakeView calculates %lld points and %lld trys", (long long)needPoints, (long long)needTrys);
    if (needPoints < 1 || needTrys < 1 || needPoints > INT32_MAX || needTrys > INT32_MAX) {
        s.points.release();
        s.tPoints.release();
        s.vTriangles.release();
        s.triMap.release();
        s.maxPoints = s.maxTrys = 0;
        if (needPoints > INT32_MAX || needTrys > INT32_MAX)
            showError("scenor: VAlloc points: %s", outOfMemory());
        return false;
    }
    if (needPoints > s.maxPoints) {
        // A text model's points exist only here: carry them into the larger array.
        StoreArray<PointRecord> grown;
        bool ok = grown.obtain(size_t(needPoints));
        if (ok && s.format != ModelFormat::Binary) {
            size_t keep = std::min({s.points.size(), size_t(std::max(s.modelPointsUsed, 0)), grown.size()});
            if (keep) memcpy(grown.data(), s.points.data(), keep * sizeof(PointRecord));
        }
        s.points.release();
        s.tPoints.release();
        if (!ok) {
            s.maxPoints = 0;
            showError("scenor: VAlloc points: %s", outOfMemory());
            return false;
        }
        std::swap(s.points.items, grown.items);
        std::swap(s.points.count, grown.count);
        if (!s.tPoints.obtain(size_t(needPoints))) {
            s.points.release();
            s.maxPoints = 0;
            showError("scenor: VAalloc tPoints: %s", outOfMemory());
            return false;
        }
        s.maxPoints = int32_t(needPoints);
    }
    traceLogf("\nMakeview %d max points and %d used points", s.maxPoints, s.nPoints);
    if (needTrys > s.maxTrys) {
        s.triMap.release();
        if (!s.vTriangles.obtain(size_t(needTrys))) {
            s.maxTrys = 0;
            showError("scenor: VAlloc vTriangles: %s", outOfMemory());
            return false;
        }
        if (!s.triMap.obtain(size_t(needTrys))) {
            s.vTriangles.release();
            s.maxTrys = 0;
            showError("scenor: VAlloc triMap: %s", outOfMemory());
            return false;
        }
        s.maxTrys = int32_t(needTrys);
    }
    traceLogf("\nMakeview max trys %d used\n", s.maxTrys);
    return true;
}

void ComputeModelExtents(ModelStore& s)
{
    int32_t n = std::min<int64_t>(s.nPoints, int64_t(s.basePoints.size()));
    if (n >= 4) {
        const PointRecord* p = s.basePoints.data();
        // records 0..2 are reserved; the first model point sets both bounds
        double loX = p[3].x, loY = p[3].y, loZ = p[3].z, hiX = loX, hiY = loY, hiZ = loZ;
        // Selects, not branches: levels vary too much for prediction. Same result as replacing the
        // minimum when below it, else the maximum when above it (a NaN replaces neither).
        for (int32_t i = 4; i < n; ++i) {
            const double x = p[i].x, y = p[i].y, z = p[i].z;
            loX = x < loX ? x : loX;
            hiX = x > hiX ? x : hiX;
            loY = y < loY ? y : loY;
            hiY = y > hiY ? y : hiY;
            loZ = z < loZ ? z : loZ;
            hiZ = z > hiZ ? z : hiZ;
        }
        s.offsetEast = (loX + hiX) / 2;
        s.offsetNorth = (loY + hiY) / 2;
        s.minimum[0] = loX - s.offsetEast;
        s.maximum[0] = hiX - s.offsetEast;
        s.minimum[1] = loY - s.offsetNorth;
        s.maximum[1] = hiY - s.offsetNorth;
        s.minimum[2] = loZ;
        s.maximum[2] = hiZ;
    }
    traceLogf("\nExtents model %d points %.2f %.2f", s.nPoints, s.offsetEast, s.offsetNorth);
}

void CopyModelPoints(ModelStore& s)
{
    size_t n = std::min({size_t(std::max(s.modelPointsUsed, 0)), s.basePoints.size(), s.points.size()});
    const double e = s.offsetEast, north = s.offsetNorth;
    const PointRecord* from = s.basePoints.data();
    PointRecord* to = s.points.data();
    for (size_t i = 0; i < n; ++i) to[i] = {from[i].x - e, from[i].y - north, from[i].z};
    traceLogf("\nLoading %d model points with offset", s.modelPointsUsed);
}

// ---- View triangles and reload

int32_t CollectActiveTriangles(ModelStore& s)
{
    int32_t n = std::min<int64_t>(s.nTriangles, int64_t(s.mTriangles.size()));
    int32_t room = int32_t(s.vTriangles.size());
    int32_t count = 0;
    for (int32_t i = 0; i < n && count < room; ++i)
        if (triangleActive(s.mTriangles[size_t(i)])) setModelViewTriangle(s, count++, &s.mTriangles[size_t(i)]);
    traceLogf("\nLoading %d visible trys from %d", count, s.nTriangles);
    BuildViewBlocks(s, count);
    return count;
}

void BuildViewTriangles(ModelStore& s, ViewSettings& v)
{
    traceLog("\nLoad Model Furniture\n");
    s.pointsUsed = s.modelPointsUsed;
    s.nViewTriangles = CollectActiveTriangles(s);
    traceLogf("\nViewing triangles %d loaded", s.nViewTriangles);
    if (v.show.Furniture && furnitureObjects(s) > 0 && s.hooks.placeFurniture)
        s.hooks.placeFurniture(s.hooks.context, s, v);
    s.viewTrianglesStale = false;
}

void CheckReload(ModelStore& s, ViewSettings& v)
{
    traceLog("\nCheck reload");
    if (s.reloadPending) {
        reloadFurniture(s, v);
        if (SizeViewArrays(s)) {
            if (s.format == ModelFormat::Binary) {
                ComputeModelExtents(s);
                CopyModelPoints(s);
            }
            BuildViewTriangles(s, v);
            computeLegendStatistics(s, v);
            computeBaseColours(s, v);
            computeShading(s, v);
        } else {
            s.nViewTriangles = 0;
        }
        s.statisticsComputed = s.baseColoursComputed = s.shadingComputed = true;
        s.viewTrianglesStale = false;
        s.reloadPending = false;
        traceLog("\nreload applied in perspective\n");
    } else if (s.viewTrianglesStale) {
        BuildViewTriangles(s, v);
    }
    traceLogf("\nPoints %d trys %d", s.nPoints, s.nViewTriangles);
}

// ---- The three loads

namespace {
// Eye over the centre at the top level, looking north: where a text model's view starts.
void setTextModelViewDefaults(ModelStore& s, ViewSettings& v, double driveSpeed)
{
    v.camera.eyeX = (s.minimum[0] + s.maximum[0]) / 2;
    v.camera.eyeY = (s.minimum[1] + s.maximum[1]) / 2;
    v.camera.eyeZ = s.maximum[2];
    v.camera.bear = 0;
    v.camera.pitch = 0;
    v.moveStep = 0.02 * extentsDiagonal(s);
    v.cspace = 1;
    v.gspace = 10;
    v.driveView = 0;
    v.curveRadius = 0;
    v.driveSpeed = driveSpeed;
}

// One view triangle per text triangle, all active.
void fillTextViewTriangles(ModelStore& s)
{
    for (int32_t i = 0; i < s.nTriangles; ++i) setModelViewTriangle(s, i, &s.mTriangles[size_t(i)]);
    s.nViewTriangles = s.nTriangles;
    BuildViewBlocks(s, s.nViewTriangles);
}

void copyExtents(ModelStore& s, const Extents& e)
{
    for (int k = 0; k < 3; ++k) {
        s.minimum[k] = e.minimum[k];
        s.maximum[k] = e.maximum[k];
    }
}

struct TextLoad {
    ModelStore& store;
    ViewSettings& settings;
    bool dtm;
};

bool prepareTextModel(void* context, const TextModelSizes& sizes, PointRecord*& points,
                      TriangleRecord*& triangles)
{
    TextLoad& load = *static_cast<TextLoad*>(context);
    ModelStore& s = load.store;
    s.nPoints = s.modelPointsUsed = s.pointsUsed = sizes.nPoints;
    s.nTriangles = sizes.nTriangles;
    s.offsetEast = sizes.offsetEast;
    s.offsetNorth = sizes.offsetNorth;
    if (!s.mTriangles.fit(size_t(sizes.nTriangles))) {
        showError("scenor: VAlloc mTriangles: %s", outOfMemory());
        return false;
    }
    if (load.dtm) reloadFurniture(s, load.settings);
    if (!SizeViewArrays(s)) {
        s.nViewTriangles = 0;
        return false;
    }
    if (load.dtm) s.reloadPending = s.viewTrianglesStale = true;
    points = s.points.data();
    triangles = s.mTriangles.data();
    return true;
}

bool loadTextModelBytes(ModelStore& s, ViewSettings& v, const std::string& path, const uint8_t* data,
                        size_t size, bool dtm)
{
    installViewerFallbackStrings();
    resetModel(s);
    s.format = dtm ? ModelFormat::Dtm : ModelFormat::Cm;
    s.modelPath = path;
    s.pointsPath.clear();
    TextLoad load{s, v, dtm};
    TextModelSink sink{&load, prepareTextModel};
    Extents extents;
    bool ok = dtm ? readDtmModel(path.c_str(), data, size, sink, extents)
                  : readCmModel(path.c_str(), data, size, sink, extents);
    if (!ok) {
        resetModel(s);
        return false;
    }
    copyExtents(s, extents);
    fillTextViewTriangles(s);
    v.ltpitch = -60;
    v.ltbear = 135;
    if (dtm || !s.statisticsComputed) computeLegendStatistics(s, v);
    if (dtm || !s.baseColoursComputed) computeBaseColours(s, v);
    computeShading(s, v);
    setTextModelViewDefaults(s, v, dtm ? 30 : 10);
    if (!dtm) v.aboveGround = 2;
    return true;
}

// The binary load in its steps, so the file version can map each file in turn.
void beginBinaryLoad(ModelStore& s, const std::string& trianglePath)
{
    resetModel(s);
    s.format = ModelFormat::Binary;
    s.modelPath = trianglePath;
    s.pointsPath = pointsFileName(trianglePath);
}

bool takeBasePoints(ModelStore& s, const uint8_t* data, size_t size)
{
    const char* path = s.pointsPath.c_str();
    size_t records = size / sizeof(PointRecord);
    if (records > size_t(MAX_RECORDS)) {
        showError("%s: %s", path, outOfMemory());
        return false;
    }
    s.nPoints = int32_t(records);
    if (s.nPoints < 4) {
        showError("%s: %s", path, moduleString(2015).c_str());
        return false;
    }
    if (!s.basePoints.fit(records)) {
        showError("%s: %s", path, outOfMemory());
        return false;
    }
    memcpy(s.basePoints.data(), data, records * sizeof(PointRecord));
    traceLogf("\nBase points file <%s> has %d points", path, s.nPoints);
    return true;
}

bool takeTriangles(ModelStore& s, const uint8_t* data, size_t size)
{
    const char* path = s.modelPath.c_str();
    size_t records = size / sizeof(TriangleRecord);
    if (records > size_t(MAX_RECORDS)) {
        showError("%s: %s", path, outOfMemory());
        return false;
    }
    s.nTriangles = int32_t(records);
    if (s.nTriangles < 1) {
        showError("%s: %s", path, moduleString(2016).c_str());
        return false;
    }
    if (!s.mTriangles.fit(records)) {
        showError("%s: %s", path, outOfMemory());
        return false;
    }
    // Copy and check in slices that stay in cache; a vertex outside the points file is refused.
    constexpr size_t SLICE = 2048;
    for (size_t first = 0; first < records; first += SLICE) {
        size_t n = std::min(SLICE, records - first);
        TriangleRecord* to = s.mTriangles.data() + first;
        memcpy(to, data + first * sizeof(TriangleRecord), n * sizeof(TriangleRecord));
        int32_t bad = firstBadVertexTriangle(to, int32_t(n), s.nPoints);
        if (bad >= 0) {
            const TriangleRecord& t = to[bad];
            showError("%s: %s <%d, %d, %d>: 0..%d (triangle #%d)", path, moduleString(2019).c_str(),
                      t.vertex[0], t.vertex[1], t.vertex[2], s.nPoints - 1, int(first) + bad + 1);
            return false;
        }
    }
    traceLogf("\nTriangle file <%s> has %d triangles", path, s.nTriangles);
    return true;
}

bool finishBinaryLoad(ModelStore& s, ViewSettings& v)
{
    s.modelPointsUsed = s.pointsUsed = s.nPoints;
    // The capacities are kept (arrays never shrink); SizeViewArrays grows them when this model needs more.
    bool furniture = v.show.Furniture;
    v.show.Furniture = true;
    reloadFurniture(s, v);
    v.show.Furniture = furniture;
    if (!SizeViewArrays(s)) {
        s.nViewTriangles = 0;
        s.pointsUsed = 0;
        traceLog("\nFailed   ....  check\n");
        return false;
    }
    ComputeModelExtents(s);
    CopyModelPoints(s);
    s.reloadPending = s.viewTrianglesStale = true;
    if (v.defaultViewOnLoad) {
        v.ltpitch = -60;
        v.ltbear = 135;
        v.aboveGround = 5;
        DisplaySwitches& d = v.show;
        d.Shade = d.grid = d.aspect = d.Furniture = true;
        d.cont = d.edge = d.brk = d.ridge = d.stream = d.flow = d.layer = d.height = d.grey = false;
    }
    double diagonal = extentsDiagonal(s);
    v.moveStep = 0.02 * diagonal;
    v.gspace = 0.01 * diagonal;
    v.cspace = 0.025 * (s.maximum[2] - s.minimum[2]);
    traceLog(" phase 2");
    return true;
}

bool checkTriangleName(const std::string& path)
{
    if (isTriangleFileName(fileNameOnly(path))) return true;
    showError("%s: %s", path.c_str(), moduleString(2017).c_str());
    return false;
}

bool loadBinaryModelFile(ModelStore& s, ViewSettings& v, const std::string& path)
{
    if (!checkTriangleName(path)) return false;
    beginBinaryLoad(s, path);
    FileMap map;
    if (!mapFileRead(s.pointsPath.c_str(), map)) {
        showFileError(s.pointsPath.c_str());
        return false;
    }
    bool ok = takeBasePoints(s, map.data, map.size);
    unmapFile(map);
    if (ok) {
        if (mapFileRead(path.c_str(), map)) {
            ok = takeTriangles(s, map.data, map.size);
            unmapFile(map);
        } else {
            showFileError(path.c_str());
            ok = false;
        }
    }
    if (!ok) {
        resetModel(s);
        return false;
    }
    return finishBinaryLoad(s, v);
}

bool loadTextModelFile(ModelStore& s, ViewSettings& v, const std::string& path, bool dtm)
{
    FileMap map;
    if (!mapFileRead(path.c_str(), map)) {
        resetModel(s);
        showFileError(path.c_str());
        return false;
    }
    bool ok = loadTextModelBytes(s, v, path, map.data, map.size, dtm);
    unmapFile(map);
    return ok;
}
}

bool loadCmModelBytes(ModelStore& s, ViewSettings& v, const std::string& path, const uint8_t* data, size_t size)
{
    return loadTextModelBytes(s, v, path, data, size, false);
}

bool loadDtmModelBytes(ModelStore& s, ViewSettings& v, const std::string& path, const uint8_t* data, size_t size)
{
    return loadTextModelBytes(s, v, path, data, size, true);
}

bool loadBinaryModelBytes(ModelStore& s, ViewSettings& v, const std::string& trianglePath,
                          const uint8_t* triangles, size_t triangleBytes, const uint8_t* points,
                          size_t pointBytes)
{
    installViewerFallbackStrings();
    if (!checkTriangleName(trianglePath)) return false;
    beginBinaryLoad(s, trianglePath);
    if (!takeBasePoints(s, points, pointBytes) || !takeTriangles(s, triangles, triangleBytes)) {
        resetModel(s);
        return false;
    }
    return finishBinaryLoad(s, v);
}

// ---- LoadModel

bool LoadModel(ModelStore& s, ViewSettings& v, const std::string& path)
{
    installViewerFallbackStrings();
    traceLog("\nload Orvel file here\n");
    std::string name = fileNameOnly(path);
    std::string flight = flightFileName(path);
    traceLogf("<%s>", flight.c_str());
    ModelFormat format = modelFormatOf(name);
    if (format == ModelFormat::Unknown) {
        showError("%s: %s", name.c_str(), moduleString(2025).c_str());
        return false;
    }
    v.flightFile = flight;
    switch (format) {
    case ModelFormat::Binary: {
        bool ok = loadBinaryModelFile(s, v, path);
        traceLogf("\n help %d\n", ok ? 1 : 0);
        traceLog("help\n");
        return ok;
    }
    case ModelFormat::Cm: return loadTextModelFile(s, v, path, false);
    case ModelFormat::Dtm: return loadTextModelFile(s, v, path, true);
    default: return false;
    }
}
