// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/grid_source.h"

#include <gdal.h>
#include <ogr_srs_api.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

// Reads an elevation raster through GDAL, turns it into a triangle model, and names coordinate
// systems. readElevationGrid fills an ElevationGrid with levels and cell centres in the target
// system, marking cells without a value as NaN. gridToModel then consumes that grid: it numbers
// the valid cells as points, joins them into triangles and hands the result to computeNeighbours.
// The system travels beside the data as WKT, produced by wktOf for grids and EPSG codes alike.
// GDAL needs its drivers registered before a raster is opened, so readElevationGrid starts with
// initGdal.
void initGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // The quiet handler prints nothing, but GDAL still records the message, and that record is
        // what lastGdalError reads.
        CPLSetErrorHandler(CPLQuietErrorHandler);  // errors are reported through our messages
    });
}

namespace {

// GDAL keeps its last message until it is reset or replaced, so readElevationGrid clears it first;
// otherwise the reason given for one raster could belong to an earlier one. The fallback covers
// failures for which GDAL recorded no text.
std::string lastGdalError(const char* fallback)
{
    const char* m = CPLGetLastErrorMsg();
    return m && *m ? std::string(m) : std::string(fallback);
}

// Lets a unique_ptr own a GDAL system handle, so the early returns below need no clean-up of their
// own. The pointer is held as void*, which is why uses of it cast back to OGRSpatialReferenceH.
struct SrsDeleter {
    void operator()(void* s) const { OSRDestroySpatialReference(OGRSpatialReferenceH(s)); }
};
using Srs = std::unique_ptr<void, SrsDeleter>;

std::string wktOf(OGRSpatialReferenceH srs)
{
    char* wkt = nullptr;
    const char* options[] = {"FORMAT=WKT1_ESRI", nullptr};
    // the .prj beside a model is read by GIS programs, which take the ESRI form
    if (OSRExportToWktEx(srs, &wkt, options) != OGRERR_NONE || !wkt) {
        // The pointer is about to be overwritten by the second export, so whatever the first one
        // allocated is released here.
        CPLFree(wkt);
        if (OSRExportToWkt(srs, &wkt) != OGRERR_NONE) return "";
    }
    std::string s = wkt ? wkt : "";
    CPLFree(wkt);
    return s;
}

// Metres per unit of a level unit name as rasters write them; 0 when unknown.
double verticalUnitFactor(std::string unit)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char gives for bytes above 127.
    for (char& c : unit) c = char(tolower((unsigned char)c));
    // A raster that states no unit counts as metres here; readElevationGrid tests for the empty
    // name again before it applies a factor.
    if (unit.empty() || unit == "m" || unit == "metre" || unit == "meter" || unit == "metres" || unit == "meters")
        return 1;
    if (unit == "ft" || unit == "foot" || unit == "feet" || unit == "international foot") return 0.3048;
    // The survey foot is 1200/3937 = 0.3048006 m. Taking it for 0.3048 would shift a level of 1000
    // ft by about 0.6 mm.
    if (unit == "us-ft" || unit == "ftus" || unit == "us survey foot" || unit == "us_survey_foot" ||
        unit == "foot_us")
        return 1200.0 / 3937.0;
    if (unit == "cm" || unit == "centimetre" || unit == "centimeter") return 0.01;
    if (unit == "mm" || unit == "millimetre" || unit == "millimeter") return 0.001;
    return 0;
}

}  // namespace

// Goes through wktOf, so the text has the same form as the one stored with a grid's model.
std::string wktOfEpsg(int code)
{
    Srs srs(OSRNewSpatialReference(nullptr));
    if (OSRImportFromEPSG(OGRSpatialReferenceH(srs.get()), code) != OGRERR_NONE) return "";
    return wktOf(OGRSpatialReferenceH(srs.get()));
}

// Gives "unknown" for an empty text and "unreadable" for one GDAL cannot parse, so the two cases
// stay apart in messages. The code comes from epsgCodeOf, which parses the text again into a
// handle of its own, leaving this one as it was read.
std::string describeSystem(const std::string& wkt)
{
    if (wkt.empty()) return "unknown";
    Srs srs(OSRNewSpatialReference(nullptr));
    auto h = OGRSpatialReferenceH(srs.get());
    if (OSRSetFromUserInput(h, wkt.c_str()) != OGRERR_NONE) return "unreadable";
    const char* name = OSRGetName(h);
    std::string text = name ? name : "unnamed";
    int code = epsgCodeOf(wkt);
    if (code > 0) text += " (EPSG:" + std::to_string(code) + ")";
    return text;
}

// Tries the cheap way first: the authority written in the WKT, or added by GDAL's own
// identification. Failing that, it searches the database. Zero stands for empty, unreadable and
// unmatched texts alike.
int epsgCodeOf(const std::string& wkt)
{
    if (wkt.empty()) return 0;
    Srs srs(OSRNewSpatialReference(nullptr));
    auto h = OGRSpatialReferenceH(srs.get());
    if (OSRSetFromUserInput(h, wkt.c_str()) != OGRERR_NONE) return 0;
    // The return value can be ignored because the authority and code are tested just below,
    // whether they were added here or already present.
    OSRAutoIdentifyEPSG(h);
    const char* auth = OSRGetAuthorityName(h, nullptr);
    const char* code = OSRGetAuthorityCode(h, nullptr);
    if (!auth || !code || strcmp(auth, "EPSG") != 0) {
        // an ESRI-form WKT names its system only by name: ask the database for the best match
        int matches = 0;
        int* confidence = nullptr;
        OGRSpatialReferenceH* found = OSRFindMatches(h, nullptr, &matches, &confidence);
        int result = 0;
        // GDAL sorts the matches by falling confidence, so looking at the first is enough. The
        // tests before confidence[0] keep it from being read when nothing was found.
        if (found && matches > 0 && confidence[0] >= 70) {
            const char* a = OSRGetAuthorityName(found[0], nullptr);
            const char* c = OSRGetAuthorityCode(found[0], nullptr);
            if (a && c && strcmp(a, "EPSG") == 0) result = atoi(c);
        }
        // Both arrays were allocated by GDAL and are released whether or not a match was accepted;
        // the code was already copied into result.
        OSRFreeSRSArray(found);
        CPLFree(confidence);
        return result;
    }
    return atoi(code);
}

// Works from cheap checks to costly reading: open, size, units, target system, then levels, then
// positions. A failure in the later steps leaves the grid partly filled, so its content counts
// only when this returns true.
bool readElevationGrid(const std::string& path, const GridOptions& options, ElevationGrid& grid, std::string& error)
{
    initGdal();
    CPLErrorReset();
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) {
        error = path + ": not a raster that can be read: " + lastGdalError("unknown format");
        return false;
    }
    // Closes the dataset on every return below. The band handle and the projection text belong to
    // the dataset, so it has to stay open while they are used.
    struct Closer {
        GDALDatasetH d;
        ~Closer() { GDALClose(d); }
    } closer{ds};
    if (GDALGetRasterCount(ds) < 1) {
        error = path + ": the raster has no band";
        return false;
    }
    double gt[6];
    // The six numbers map a column and row to a position: x = gt[0] + column * gt[1] + row *
    // gt[2], and y likewise from gt[3] to gt[5]. Whole numbers give cell corners, halves give
    // centres.
    if (GDALGetGeoTransform(ds, gt) != CE_None) {
        error = path + ": the raster has no georeference (no position of its cells)";
        return false;
    }
    const int W = GDALGetRasterXSize(ds), H = GDALGetRasterYSize(ds);
    // Triangles join cell centres, so two columns and two rows are the least that form a square.
    if (W < 2 || H < 2) {
        error = path + ": a grid of " + std::to_string(W) + " x " + std::to_string(H) + " cells makes no triangle";
        return false;
    }
    // Two triangles per cell have to stay within 32-bit counts. The limit is 1073741815 cells:
    // 32767 x 32767 passes, 32768 x 32768 is refused. The product is taken in 64 bits, as it could
    // overflow an int.
    if (int64_t(W) * H > int64_t(INT32_MAX) / 2 - 8) {
        error = path + ": too many cells for a triangle file";
        return false;
    }
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    Srs source(OSRNewSpatialReference(nullptr));
    auto src = OGRSpatialReferenceH(source.get());
    const char* wkt = GDALGetProjectionRef(ds);
    // A missing or unreadable system is not an error by itself: without a requested target the
    // grid keeps its raw coordinates and the model gets no system.
    bool hasSystem = wkt && *wkt && OSRSetFromUserInput(src, wkt) == OGRERR_NONE;
    // The geotransform gives east or longitude first, while some EPSG definitions put latitude
    // first. Without this setting such coordinates would be read swapped.
    if (hasSystem) OSRSetAxisMappingStrategy(src, OAMS_TRADITIONAL_GIS_ORDER);

    double vertical = verticalUnitFactor(GDALGetRasterUnitType(band));
    if (vertical == 0) {
        error = path + ": levels in an unknown unit \"" + std::string(GDALGetRasterUnitType(band)) + "\"";
        return false;
    }

    // the target system: the grid's own when projected, else the UTM zone of its centre
    Srs target(OSRNewSpatialReference(nullptr));
    auto dst = OGRSpatialReferenceH(target.get());
    bool reproject = false;
    // A requested target wins even when the grid is already projected. It needs a source system,
    // since there is nothing to convert from otherwise.
    if (options.targetEpsg > 0) {
        if (OSRImportFromEPSG(dst, options.targetEpsg) != OGRERR_NONE) {
            error = "--crs EPSG:" + std::to_string(options.targetEpsg) + ": not a known system";
            return false;
        }
        if (!hasSystem) {
            error = path + ": the raster has no coordinate system to convert to EPSG:" +
                    std::to_string(options.targetEpsg);
            return false;
        }
        reproject = true;
    } else if (hasSystem && OSRIsGeographic(src)) {
        // Half the width and height give the middle of the raster, also for a rotated one. With
        // gt[0] = 10, gt[1] = 0.001, gt[2] = 0 and W = 1000, cx is 10.5.
        double cx = gt[0] + gt[1] * W / 2 + gt[2] * H / 2, cy = gt[3] + gt[4] * W / 2 + gt[5] * H / 2;
        Srs wgs(OSRNewSpatialReference(nullptr));
        auto w = OGRSpatialReferenceH(wgs.get());
        OSRImportFromEPSG(w, 4326);
        OSRSetAxisMappingStrategy(w, OAMS_TRADITIONAL_GIS_ORDER);
        // The zone is defined by WGS 84 longitude in degrees, and the grid may use another datum,
        // so its centre is converted before the zone is worked out.
        OGRCoordinateTransformationH toWgs = OCTNewCoordinateTransformation(src, w);
        double lon = cx, lat = cy, h0 = 0;
        if (toWgs) {
            OCTTransform(toWgs, 1, &lon, &lat, &h0);
            OCTDestroyCoordinateTransformation(toWgs);
        }
        // Written as a negated range so that NaN, and the infinite values GDAL gives for a failed
        // point, are refused as well.
        if (!(lon >= -180 && lon <= 180 && lat >= -80 && lat <= 84)) {
            error = path + ": the grid's centre is outside the UTM zones: give a system with --crs";
            return false;
        }
        // Longitude 10.5 gives floor(190.5 / 6) + 1 = 32, so EPSG:32632 in the north and
        // EPSG:32732 in the south. Longitude 180 would give 61 and is held at 60.
        int zone = std::min(60, int(std::floor((lon + 180) / 6)) + 1);
        OSRImportFromEPSG(dst, (lat >= 0 ? 32600 : 32700) + zone);
        reproject = true;
    }
    if (reproject) OSRSetAxisMappingStrategy(dst, OAMS_TRADITIONAL_GIS_ORDER);

    // levels follow the horizontal unit of the model's system
    OGRSpatialReferenceH out = reproject ? dst : (hasSystem ? src : nullptr);
    double horizontal = 1;
    if (out && OSRIsProjected(out)) horizontal = OSRGetLinearUnits(out, nullptr);
    if (horizontal <= 0) horizontal = 1;
    std::string unitName = GDALGetRasterUnitType(band);
    // A system in feet is accepted with levels in the same foot or with no stated unit. The
    // tolerance of 1e-9 also tells the international foot from the survey foot, which differ by
    // about 6e-7 m.
    if (std::fabs(horizontal - 1) > 1e-12 && !unitName.empty() && std::fabs(vertical - horizontal) > 1e-9) {
        error = path + ": mixed units: the system is not in metres and the levels are in \"" + unitName +
                "\": give a metric system with --crs";
        return false;
    }
    // Levels in feet over a metric system get 0.3048 / 1, so 100 becomes 30.48. Levels in the same
    // foot as the system get 1 and stay in feet. Without a unit name the levels are kept as they
    // are.
    double levelFactor = unitName.empty() ? 1 : vertical / horizontal;

    grid.columns = W;
    grid.rows = H;
    // The length of one step along a row; hypot makes it right for a rotated raster too.
    grid.cellSize = std::hypot(gt[1], gt[4]);
    grid.crsWkt = out ? wktOf(out) : std::string();
    const size_t cells = size_t(W) * size_t(H);
    grid.x.resize(cells);
    grid.y.resize(cells);
    grid.z.resize(cells);
    int hasNoData = 0;
    double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    int hasScale = 0, hasOffset = 0;
    double scale = GDALGetRasterScale(band, &hasScale), offset = GDALGetRasterOffset(band, &hasOffset);
    if (!hasScale) scale = 1;
    if (!hasOffset) offset = 0;
    // Reads about 4 million cells per call: a raster 10000 wide goes in blocks of 419 rows. A row
    // wider than a block is still read whole, one at a time.
    const int rowsPerBlock = std::max(1, int((1 << 22) / std::max(1, W)));
    for (int r0 = 0; r0 < H; r0 += rowsPerBlock) {
        int n = std::min(rowsPerBlock, H - r0);
        double* z = grid.z.data() + size_t(r0) * size_t(W);
        if (GDALRasterIO(band, GF_Read, 0, r0, W, n, z, W, n, GDT_Float64, 0, 0) != CE_None) {
            error = path + ": row " + std::to_string(r0 + 1) + " cannot be read: " + lastGdalError("read error");
            return false;
        }
    }
    for (size_t i = 0; i < cells; ++i) {
        double& v = grid.z[i];
        // The no-data value is compared before scale and offset, as it is given in stored values.
        // NaN does not equal itself, so a NaN no-data value needs its own test.
        if ((hasNoData && (v == noData || (std::isnan(noData) && std::isnan(v)))) || !std::isfinite(v))
            v = NAN;
        else
            v = (v * scale + offset) * levelFactor;
    }
    OGRCoordinateTransformationH ct = reproject ? OCTNewCoordinateTransformation(src, dst) : nullptr;
    if (reproject && !ct) {
        error = path + ": no transformation to the target system: " + lastGdalError("unknown");
        return false;
    }
    for (int r = 0; r < H; ++r) {
        double* x = grid.x.data() + size_t(r) * size_t(W);
        double* y = grid.y.data() + size_t(r) * size_t(W);
        for (int c = 0; c < W; ++c) {
            x[c] = gt[0] + gt[1] * (c + 0.5) + gt[2] * (r + 0.5);
            y[c] = gt[3] + gt[4] * (c + 0.5) + gt[5] * (r + 0.5);
        }
        if (ct) {
            // One flag per cell of the row. The levels are not passed to the transformation, so
            // only x and y change, in place.
            std::vector<int> ok(size_t(W), 0);
            if (!OCTTransformEx(ct, W, x, y, nullptr, ok.data())) {
                // The transformation is a raw handle, so this return has to release it itself.
                OCTDestroyCoordinateTransformation(ct);
                error = path + ": row " + std::to_string(r + 1) + " cannot be transformed";
                return false;
            }
            // A cell whose position could not be converted loses its level, and gridToModel then
            // treats it like a cell without data.
            for (int c = 0; c < W; ++c)
                if (!ok[size_t(c)]) grid.z[size_t(r) * size_t(W) + size_t(c)] = NAN;
        }
    }
    if (ct) OCTDestroyCoordinateTransformation(ct);
    return true;
}

// Expects at least two columns and rows, as readElevationGrid ensures. The grid's arrays are gone
// afterwards, even when this returns false.
bool gridToModel(ElevationGrid& g, TerrainModel& m, std::string& error)
{
    const int W = g.columns, H = g.rows;
    // Maps a cell to its point number; -1 marks a cell without a level, so points are numbered
    // without gaps.
    std::vector<int32_t> index(size_t(W) * size_t(H), -1);
    m.points.clear();
    m.triangles.clear();
    size_t valid = 0;
    for (size_t i = 0; i < index.size(); ++i) valid += !std::isnan(g.z[i]);
    m.points.reserve(valid);
    for (size_t i = 0; i < index.size(); ++i)
        if (!std::isnan(g.z[i])) {
            index[i] = int32_t(m.points.size());
            m.points.push_back({g.x[i], g.y[i], g.z[i]});
        }
    // Swapping with an empty vector gives the memory back, which clear() would not do. The points
    // hold the values from here on.
    std::vector<double>().swap(g.x);
    std::vector<double>().swap(g.y);
    std::vector<double>().swap(g.z);
    m.triangles.reserve(size_t(W - 1) * size_t(H - 1) * 2);
    auto at = [&](int r, int c) { return index[size_t(r) * size_t(W) + size_t(c)]; };
    // Squared length in 3-D; comparing two diagonals needs no square root.
    auto d2 = [&](int32_t a, int32_t b) {
        const PointRecord &p = m.points[size_t(a)], &q = m.points[size_t(b)];
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
    };
    // Gives the triangles one direction of turning by swapping two corners when the plan area is
    // negative, as happens when rows run the other way. Corners in one line give zero area and no
    // triangle.
    auto add = [&](int32_t a, int32_t b, int32_t c) {
        double area = planArea2(m.points[size_t(a)], m.points[size_t(b)], m.points[size_t(c)]);
        if (area > 0)
            m.triangles.push_back(modelTriangle(a, b, c));
        else if (area < 0)
            m.triangles.push_back(modelTriangle(a, c, b));
    };
    for (int r = 0; r + 1 < H; ++r)
        for (int c = 0; c + 1 < W; ++c) {
            int32_t p00 = at(r, c), p01 = at(r, c + 1), p10 = at(r + 1, c), p11 = at(r + 1, c + 1);
            // One missing corner drops both triangles of the square, which leaves a hole rather
            // than a guessed slope.
            if (p00 < 0 || p01 < 0 || p10 < 0 || p11 < 0) continue;
            // rows run north to south in most rasters: p10-p01 joins south-west and north-east
            if (d2(p10, p01) <= d2(p00, p11)) {
                add(p10, p11, p01);
                add(p10, p01, p00);
            } else {
                add(p00, p10, p11);
                add(p00, p11, p01);
            }
        }
    if (m.triangles.empty()) {
        error = "no cell of the grid has four corners with values: no triangle can be made";
        return false;
    }
    m.crsWkt = g.crsWkt;
    // Releases the cell map before the neighbour search, so the two do not take up memory
    // together.
    std::vector<int32_t>().swap(index);
    return computeNeighbours(m, error);
}
