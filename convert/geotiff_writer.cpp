// SPDX-License-Identifier: GPL-3.0-or-later
// A GeoTIFF elevation grid sampled from the triangles: what GIS programs take from a model.
#include "convert/grid_source.h"
#include "convert/job_pair.h"
#include "convert/model_writers.h"

#include <gdal.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace {
// Samples the model's active triangles at the cell centres of a north-up grid and has GDAL store
// the levels as a compressed GeoTIFF. Cells start at the value below and keep it where no triangle
// covers their centre. GDAL writes to a temporary name, and the file takes its real name only
// after it has closed without an error.
constexpr float NO_DATA = -32767.0f;
}

bool writeGeoTiff(const TerrainModel& m, const std::string& path, double cell, std::string& error)
{
    initGdal();
    if (m.points.empty() || m.triangles.empty()) {
        error = path + ": the model has no triangle";
        return false;
    }
    double low[3], high[3];
    modelExtent(m, low, high);
    const double minX = low[0], maxX = high[0], minY = low[1], maxY = high[1];
    // Without a cell size, the extent is shared out at about one cell per point, but never below
    // 0.001. An extent of 100 by 100 with 400 points gives sqrt(10000 / 400) = 5.
    if (!(cell > 0)) cell = std::max(1e-3, std::sqrt((maxX - minX) * (maxY - minY) / double(m.points.size())));
    // cells on whole multiples of the cell size, so grids of one job line up
    double x0 = std::floor(minX / cell) * cell, y1 = std::ceil(maxY / cell) * cell;
    // With a cell of 5 and east from 12 to 31, x0 is 10 and ceil(21 / 5) gives 5 columns, reaching
    // 35.
    double columns = std::ceil((maxX - x0) / cell), rows = std::ceil((y1 - minY) / cell);
    columns = std::max(columns, 1.0);
    rows = std::max(rows, 1.0);
    // Checked while the counts are still doubles, before they are narrowed to int and the grid is
    // allocated.
    if (columns * rows > 1.0e9) {
        error = path + ": a cell of " + std::to_string(cell) + " makes too many cells: give a larger --cell";
        return false;
    }
    const int W = int(columns), H = int(rows);
    std::vector<float> z(size_t(W) * size_t(H), NO_DATA);
    for (const auto& t : m.triangles) {
        if (!triangleActive(t)) continue;
        const PointRecord &a = m.points[size_t(t.vertex[0])], &b = m.points[size_t(t.vertex[1])],
                          &c = m.points[size_t(t.vertex[2])];
        double area = planArea2(a, b, c);
        // The weights below divide by this area.
        if (area <= 0) continue;
        // Centres lie half a cell in, hence the 0.5. With x0 10 and cell 5, a triangle from 12 to
        // 24 gives columns -1 to 3, clamped to 0 to 3; the weights decide which centres are
        // inside.
        int c0 = std::max(0, int(std::floor((std::min({a.x, b.x, c.x}) - x0) / cell - 0.5)));
        int c1 = std::min(W - 1, int(std::ceil((std::max({a.x, b.x, c.x}) - x0) / cell - 0.5)));
        int r0 = std::max(0, int(std::floor((y1 - std::max({a.y, b.y, c.y})) / cell - 0.5)));
        int r1 = std::min(H - 1, int(std::ceil((y1 - std::min({a.y, b.y, c.y})) / cell - 0.5)));
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col) {
                PointRecord p{x0 + (col + 0.5) * cell, y1 - (r + 0.5) * cell, 0};
                double wa = planArea2(b, c, p) / area, wb = planArea2(c, a, p) / area, wc = 1 - wa - wb;
                // The small tolerance keeps centres on a shared edge from being missed by both
                // triangles through rounding.
                if (wa < -1e-12 || wb < -1e-12 || wc < -1e-12) continue;
                z[size_t(r) * size_t(W) + size_t(col)] = float(wa * a.z + wb * b.z + wc * c.z);
            }
    }
    FileSetWriter w;
    int fd = beginFile(w, path);
    if (fd < 0) {
        error = w.error;
        return false;
    }
    close(fd);  // GDAL writes the file by its name
    // Marks the descriptor as closed, since it was closed just above.
    w.entries.back().fd = -1;
    std::string temp = w.entries.back().temp;
    CPLErrorReset();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    char** options = nullptr;
    options = CSLSetNameValue(options, "COMPRESS", "DEFLATE");
    options = CSLSetNameValue(options, "PREDICTOR", "3");
    options = CSLSetNameValue(options, "TILED", "YES");
    GDALDatasetH ds = driver ? GDALCreate(driver, temp.c_str(), W, H, 1, GDT_Float32, options) : nullptr;
    CSLDestroy(options);
    bool ok = ds != nullptr;
    if (ok) {
        // The origin is the top left corner, and the cell height is negative because rows run
        // south.
        double gt[6] = {x0, cell, 0, y1, 0, -cell};
        GDALSetGeoTransform(ds, gt);
        if (!m.crsWkt.empty()) GDALSetProjection(ds, m.crsWkt.c_str());
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        GDALSetRasterNoDataValue(band, NO_DATA);
        GDALSetRasterUnitType(band, "m");
        ok = GDALRasterIO(band, GF_Write, 0, 0, W, H, z.data(), W, H, GDT_Float32, 0, 0) == CE_None;
        GDALClose(ds);
        // Closing flushes data still held by GDAL, so a write error may show only now.
        ok = ok && CPLGetLastErrorType() < CE_Failure;
    }
    if (!ok) {
        const char* msg = CPLGetLastErrorMsg();
        error = path + ": the GeoTIFF could not be written" + (msg && *msg ? std::string(": ") + msg : std::string());
        abandonFiles(w);
        return false;
    }
    // the same rename as every other target
    if (!commitFiles(w)) {
        error = w.error;
        abandonFiles(w);
        return false;
    }
    return true;
}
