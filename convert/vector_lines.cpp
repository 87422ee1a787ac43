// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/vector_lines.h"

#include "convert/grid_source.h"

#include <gdal.h>
#include <ogr_api.h>
#include <cpl_error.h>

#include <cmath>

namespace {

// Reads lines through GDAL's vector drivers or from text files, chosen by the file name.
// readFeatureLines walks layers and features, and addGeometry takes each geometry apart
// recursively into plain vertex lists tagged with their origin for later messages. Breaklines use
// all the lines found, while a boundary uses a single one.
void addGeometry(OGRGeometryH g, const std::string& where, std::vector<FeatureLine>& lines)
{
    if (!g) return;
    // Flattening strips the Z and M marks from the type, so lines with levels match the same two
    // constants.
    OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(g));
    if (type == wkbLineString || type == wkbLinearRing) {
        FeatureLine line;
        line.where = where;
        bool has3d = OGR_G_Is3D(g);
        int n = OGR_G_GetPointCount(g);
        for (int i = 0; i < n; ++i)
            line.vertices.push_back({OGR_G_GetX(g, i), OGR_G_GetY(g, i), has3d ? OGR_G_GetZ(g, i) : NAN});
        // A line needs two vertices; shorter ones are dropped without an error.
        if (line.vertices.size() >= 2) lines.push_back(std::move(line));
        return;
    }
    // polygons, multi-lines and collections: their rings and parts in order
    int parts = OGR_G_GetGeometryCount(g);
    // A geometry without parts, such as a point, adds nothing here. The parts stay owned by their
    // parent and must not be freed.
    for (int i = 0; i < parts; ++i) addGeometry(OGR_G_GetGeometryRef(g, i), where, lines);
}

}  // namespace

bool readFeatureLines(const std::string& path, std::vector<FeatureLine>& lines, std::string& error)
{
    initGdal();
    // Clears any older message, so the text reported below belongs to this open.
    CPLErrorReset();
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) {
        const char* m = CPLGetLastErrorMsg();
        error = path + ": not a line file that can be read" + (m && *m ? std::string(": ") + m : std::string());
        return false;
    }
    for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(ds, l);
        OGR_L_ResetReading(layer);
        OGRFeatureH f;
        while ((f = OGR_L_GetNextFeature(layer)) != nullptr) {
            std::string where = path + ": layer " + OGR_L_GetName(layer) + " feature " +
                                std::to_string((long long)OGR_F_GetFID(f));
            // The geometry belongs to the feature, so its vertices must be copied before the
            // feature is destroyed.
            addGeometry(OGR_F_GetGeometryRef(f), where, lines);
            OGR_F_Destroy(f);
        }
    }
    GDALClose(ds);
    if (lines.empty()) {
        error = path + ": no line in the file";
        return false;
    }
    // A NaN level passes because it means the level is missing; an infinite one is refused.
    for (const auto& line : lines)
        for (const auto& v : line.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::isinf(v.z)) {
                error = line.where + ": a vertex that is not a finite number";
                return false;
            }
    return true;
}

bool readBreaklines(const std::string& path, std::vector<FeatureLine>& lines, std::string& error)
{
    if (!isPointTextName(path)) return readFeatureLines(path, lines, error);
    std::vector<uint8_t> bytes;
    // Parsing runs only if the reading succeeded, so the error from the first failed step is kept.
    return readFileBytes(path, bytes, error) && parseBreaklineText(path, bytes.data(), bytes.size(), lines, error);
}

bool readBoundary(const std::string& path, FeatureLine& boundary, std::string& error)
{
    if (isPointTextName(path)) {
        std::vector<uint8_t> bytes;
        return readFileBytes(path, bytes, error) && parseBoundaryText(path, bytes.data(), bytes.size(), boundary, error);
    }
    std::vector<FeatureLine> lines;
    if (!readFeatureLines(path, lines, error)) return false;
    // The first line with three or more vertices wins. For a polygon that is its outer ring, which
    // OGR lists first, so holes are not used.
    for (auto& l : lines)
        if (l.vertices.size() >= 3) {
            boundary = std::move(l);
            return true;
        }
    error = path + ": no polygon in the file";
    return false;
}
