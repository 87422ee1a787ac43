// SPDX-License-Identifier: GPL-3.0-or-later
// Index: sizing and view triangles; reload; the three loads; LoadModel.
#include "engine/model_load.h"

#include "engine/model_messages.h"
#include "platform/core/file_map.h"
#include "platform/core/trace.h"

#include <cerrno>

namespace {
// Loads a terrain model into the store and brings what depends on it up to date: furniture, array
// sizes, view triangles, statistics and colours. LoadModel picks a reader by file name; the text
// formats are scanned, sized and then filled in one function, while the binary format takes its
// points and triangles from two files. The loads leave work behind through the flags reloadPending
// and viewTrianglesStale, which CheckReload and PrepareView act on and clear. Furniture has to be
// reloaded before the arrays are sized, because its totals are part of the size.
int32_t furnitureObjects(const ViewParts& p) { return p.furniture ? p.furniture->count : 0; }

void reloadFurniture(const ViewParts& p)
{
    if (p.furniture && p.reloadFurniture) ReloadFurniture(*p.furniture);
}

void computeLegendStatistics(ModelStore& s, const ViewParts& p)
{
    // Cleared first so that figures of an earlier model do not mix with the new ones. The flag
    // below is set even when the parts hold no statistics, so the step counts as done either way.
    if (p.statistics) {
        ClearStatistics(*p.statistics);
        ComputeStatistics(s, p.settings, *p.statistics);
    }
    s.statisticsComputed = true;
}

void computeBaseColours(ModelStore& s, const ViewParts& p)
{
    // Without the colour option nothing is computed, yet the step is still marked as done.
    if (p.colour) ComputeBaseColours(s, p.settings);
    s.baseColoursComputed = true;
}

void computeShading(ModelStore& s, const ViewParts& p)
{
    if (p.colour) ComputeShading(s, p.settings);
    s.shadingComputed = true;
}

// A reading error shown; the store keeps no part of the model.
bool refuse(ModelStore& s, const ModelError& e)
{
    // For an error marked secondPass this call ends the process, so the lines after it run only
    // for first-pass errors.
    showModelError(e);
    forgetModel(s);
    return false;
}

// Runs the full sequence when a reload is pending, and otherwise only rebuilds stale view
// triangles. `colour` can switch the colour steps off but not on: they also need p.colour.
void reload(ModelStore& s, const ViewParts& p, bool colour)
{
    traceLog("\nCheck reload");
    if (s.reloadPending) {
        reloadFurniture(p);
        // the model's points stay as the load placed them (growing the arrays carries them)
        if (SizeViewArrays(s, p.furniture)) {
            BuildViewTriangles(s, p);
            computeLegendStatistics(s, p);
            // The copy shares the settings, furniture and statistics with p, as those are
            // references and pointers; only the flag differs.
            ViewParts colours = p;
            colours.colour = p.colour && colour;
            computeBaseColours(s, colours);
            computeShading(s, colours);
        } else {
            s.nViewTriangles = 0;
        }
        // Set after a failed sizing too, so the next call does not repeat the attempt; a new one
        // needs reloadPending set again.
        s.statisticsComputed = s.baseColoursComputed = s.shadingComputed = true;
        s.viewTrianglesStale = false;
        s.reloadPending = false;
        traceLog("\nreload applied in perspective\n");
    } else if (s.viewTrianglesStale) {
        BuildViewTriangles(s, p);
    }
    traceLogf("\nPoints %d trys %d", s.nPoints, s.nViewTriangles);
}
}

// ---- Sizing and view triangles

bool SizeViewArrays(ModelStore& s, const FurnitureTable* furniture)
{
    // The totals are read at this moment, so a furniture table that changes later needs another
    // call before its objects are placed. Without a table both totals are 0.
    StoreFault f = sizeStoreArrays(s, furniture ? furniturePointTotal(*furniture) : 0,
                                   furniture ? furnitureTriangleTotal(*furniture) : 0);
    showStoreFault(f);
    return f == StoreFault::None;
}

void BuildViewTriangles(ModelStore& s, const ViewParts& p)
{
    traceLog("\nLoad Model Furniture\n");
    // Goes back to the model's own points, so that furniture points of an earlier build are not
    // counted again on each rebuild.
    s.pointsUsed = s.modelPointsUsed;
    s.nViewTriangles = CollectActiveTriangles(s);
    traceLogf("\nViewing triangles %d loaded", s.nViewTriangles);
    // A count above 0 also proves that the furniture pointer is not null, which the dereference
    // relies on.
    if (p.settings.show.Furniture && furnitureObjects(p) > 0) PlaceFurniture(*p.furniture, s, p.settings);
    s.viewTrianglesStale = false;
}

// ---- Reload

void CheckReload(ModelStore& s, const ViewParts& p) { reload(s, p, true); }

void PrepareView(ModelStore& s, const ViewParts& p, Palette& palette)
{
    // Colours are left out here because they are computed below, after the palette is built;
    // otherwise the work would be done twice.
    reload(s, p, false);
    if (s.nViewTriangles < 1) BuildViewTriangles(s, p);
    BuildPalette(p.settings, palette);
    ComputeBaseColours(s, p.settings);
    ComputeShading(s, p.settings, palette);
}

// ---- The three loads

namespace {
// Eye over the centre at the top level, looking north: where a text model's view starts.
void setTextModelViewDefaults(ModelStore& s, ViewSettings& v, double driveSpeed)
{
    // Works from the store's extents, so it may run only after the records have been filled in.
    // With x from 200 to 1000 the eye stands at 600; the move step is 2% of the extents' diagonal.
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

// Goes over the bytes twice: the scan yields the counts for sizing the arrays, then fillTextModel
// stores the records. `data` must stay unchanged and readable until the second pass ends.
bool loadTextModelBytes(ModelStore& s, const ViewParts& p, const std::string& path, const uint8_t* data,
                        size_t size, bool dtm)
{
    installViewerFallbackStrings();
    beginModel(s, dtm ? ModelFormat::Dtm : ModelFormat::Cm, path);
    TextModelScan scan;
    ModelError e = dtm ? scanDtmModel(path.c_str(), data, size, scan) : scanCmModel(path.c_str(), data, size, scan);
    if (e.failed()) return refuse(s, e);
    StoreFault room = takeTextCounts(s, scan.sizes);
    if (room != StoreFault::None) {
        showStoreFault(room);
        forgetModel(s);
        return false;
    }
    // a DTM's objects are read once its structure is known, before its records
    if (dtm) reloadFurniture(p);
    if (!SizeViewArrays(s, p.furniture)) {
        forgetModel(s);
        return false;
    }
    // Makes the next CheckReload or PrepareView take the full branch of reload for a DTM.
    if (dtm) s.reloadPending = s.viewTrianglesStale = true;
    e = fillTextModel(s, data, size, scan);
    if (e.failed()) return refuse(s, e);
    ViewSettings& v = p.settings;
    // The light direction is set before computeShading, which passes these settings on.
    v.ltpitch = kStartLightPitch;
    v.ltbear = kStartLightBearing;
    computeLegendStatistics(s, p);
    computeBaseColours(s, p);
    computeShading(s, p);
    setTextModelViewDefaults(s, v, dtm ? 30 : 10);
    if (!dtm) v.aboveGround = 2;
    return true;
}

// `points`: the points file's bytes, read once the arrays have room for them.
bool finishBinaryLoad(ModelStore& s, const ViewParts& p, const uint8_t* points)
{
    // The capacities are kept (arrays never shrink); SizeViewArrays grows them when this model needs more.
    ViewSettings& v = p.settings;
    // Objects first, then sizes, then points: the sizing counts the furniture, and CopyModelPoints
    // needs the arrays to have their room.
    reloadFurniture(p);
    if (!SizeViewArrays(s, p.furniture)) {
        s.nViewTriangles = 0;
        s.pointsUsed = 0;
        traceLog("\nFailed   ....  check\n");
        return false;
    }
    ComputeModelExtents(s, points);
    CopyModelPoints(s, points);
    // Statistics and colours are not computed in this function; the pending reload does that
    // later.
    s.reloadPending = s.viewTrianglesStale = true;
    if (v.defaultViewOnLoad) {
        v.ltpitch = kStartLightPitch;
        v.ltbear = kStartLightBearing;
        v.aboveGround = 5;
        DisplaySwitches& d = v.show;
        d.Shade = d.grid = d.aspect = d.Furniture = true;
        d.cont = d.edge = d.brk = d.ridge = d.stream = d.flow = d.layer = d.height = d.grey = false;
    }
    double diagonal = extentsDiagonal(s);
    // Steps follow the model's size: a diagonal of 2000 gives a move step of 40 and a gspace of
    // 20, and a level range of 40 gives a cspace of 1. A level model gives a cspace of 0.
    v.moveStep = 0.02 * diagonal;
    v.gspace = 0.01 * diagonal;
    v.cspace = 0.025 * (s.maximum[2] - s.minimum[2]);
    traceLog(" phase 2");
    return true;
}

// Tests the bare file name, but puts the whole path in the message.
bool checkTriangleName(const std::string& path)
{
    if (isTriangleFileName(fileNameOnly(path))) return true;
    ModelError e;
    e.fault = ModelFault::NotTriangleFile;
    e.format = ModelFormat::Binary;
    e.file = path;
    showModelError(e);
    return false;
}

// The open failure of `path` as the reader reports it.
ModelError cannotOpen(const std::string& path, ModelFormat format)
{
    ModelError e;
    e.fault = ModelFault::CannotOpen;
    e.format = format;
    e.file = path;
    // Taken from the failed call, so this function must run before other work can overwrite errno.
    e.errorNumber = errno;
    return e;
}

bool loadBinaryModelFile(ModelStore& s, const ViewParts& p, const std::string& path)
{
    if (!checkTriangleName(path)) return false;
    beginModel(s, ModelFormat::Binary, path);
    // The points stay mapped until they are copied into the sized arrays; the triangle file
    // only while its records are copied, so the two maps and the copies never all count at once.
    FileMap points;
    if (!mapFileRead(s.pointsPath.c_str(), points)) {
        showModelError(cannotOpen(s.pointsPath, ModelFormat::Binary));
        return false;
    }
    // Only the size of the points file is used here; its contents are read in finishBinaryLoad.
    ModelError e = takeBasePoints(s, points.size);
    if (!e.failed()) {
        FileMap triangles;
        if (mapFileRead(path.c_str(), triangles)) {
            e = takeTriangles(s, triangles.data, triangles.size);
            unmapFile(triangles);
        } else {
            e = cannotOpen(path, ModelFormat::Binary);
        }
    }
    if (e.failed()) {
        unmapFile(points);
        return refuse(s, e);
    }
    bool ok = finishBinaryLoad(s, p, points.data);
    // The map has to last until here, as finishBinaryLoad reads the extents and the points
    // straight from it.
    unmapFile(points);
    return ok;
}

bool loadTextModelFile(ModelStore& s, const ViewParts& p, const std::string& path, bool dtm)
{
    FileMap map;
    if (!mapFileRead(path.c_str(), map)) return refuse(s, cannotOpen(path, dtm ? ModelFormat::Dtm : ModelFormat::Cm));
    bool ok = loadTextModelBytes(s, p, path, map.data, map.size, dtm);
    unmapFile(map);
    return ok;
}
}

bool loadCmModelBytes(ModelStore& s, const ViewParts& p, const std::string& path, const uint8_t* data, size_t size)
{
    return loadTextModelBytes(s, p, path, data, size, false);
}

bool loadDtmModelBytes(ModelStore& s, const ViewParts& p, const std::string& path, const uint8_t* data, size_t size)
{
    return loadTextModelBytes(s, p, path, data, size, true);
}

bool loadBinaryModelBytes(ModelStore& s, const ViewParts& p, const std::string& trianglePath,
                          const uint8_t* triangles, size_t triangleBytes, const uint8_t* points,
                          size_t pointBytes)
{
    installViewerFallbackStrings();
    if (!checkTriangleName(trianglePath)) return false;
    beginModel(s, ModelFormat::Binary, trianglePath);
    ModelError e = takeBasePoints(s, pointBytes);
    if (!e.failed()) e = takeTriangles(s, triangles, triangleBytes);
    if (e.failed()) return refuse(s, e);
    // Only the pointer is passed on, so `points` must really hold the pointBytes that
    // takeBasePoints was told of.
    return finishBinaryLoad(s, p, points);
}

// ---- LoadModel

bool LoadModel(ModelStore& s, const ViewParts& p, const std::string& path)
{
    installViewerFallbackStrings();
    traceLog("\nload Orvel file here\n");
    std::string name = fileNameOnly(path);
    std::string flight = flightFileName(path);
    traceLogf("<%s>", flight.c_str());
    ModelFormat format = modelFormatOf(name);
    if (format == ModelFormat::Unknown) {
        ModelError e;
        e.fault = ModelFault::UnknownFormat;
        e.file = name;
        showModelError(e);
        return false;
    }
    // Set before the reader runs, so the name changes even if the load then fails; an unknown
    // format leaves it as it was.
    p.settings.flightFile = flight;
    switch (format) {
    case ModelFormat::Binary: {
        bool ok = loadBinaryModelFile(s, p, path);
        traceLogf("\n help %d\n", ok ? 1 : 0);
        traceLog("help\n");
        return ok;
    }
    case ModelFormat::Cm: return loadTextModelFile(s, p, path, false);
    case ModelFormat::Dtm: return loadTextModelFile(s, p, path, true);
    default: return false;
    }
}
