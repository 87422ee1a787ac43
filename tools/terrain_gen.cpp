// SPDX-License-Identifier: GPL-3.0-or-later
// Index: surface; CSV; triangles; number text; writers.
#include "tools/terrain_gen.h"

#include "model/model_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Builds a grid terrain from a request and writes it as a binary pair or as CM or DTM text.
// Heights come from a formula or from a CSV, which has to be read before makeTerrain runs.
// makeTerrain rounds sizes and levels to whole centimetres once, and the writers work from those
// integers, which keeps the formats in agreement. Triangles are not stored: terrainTriangle
// computes a record from its index whenever a writer asks. Points run west to east, row by row
// from the south, and makeTerrain, terrainTriangle and the writers all depend on that order.
constexpr int MAX_GRID_POINTS = 20000;        // per side
constexpr int64_t MAX_TEXT_POINTS = 99999;    // corner fields are 5 columns
constexpr int64_t MAX_TEXT_TRIANGLES = 999999;  // CM count field is 6 columns
constexpr int64_t MAX_DIGITS = 2147483647;    // the readers accumulate digit strings in 32 bits

// Rounds to the nearest centimetre. Truncation would lose one at times: 0.29 * 100 is slightly
// below 29 in binary and would become 28.
int64_t toCm(double metres) { return int64_t(std::llround(metres * 100.0)); }

// ---- Surface: hills, a ridge, a valley and a flat plateau over the unit square
double generatedLevel(double u, double v)
{
    // u runs from 0 in the west to 1 in the east, v from 0 in the south to 1 in the north. The
    // terms add up, so features overlap smoothly.
    double z = 150;
    z += 40 * std::exp(-((u - 0.30) * (u - 0.30) + (v - 0.70) * (v - 0.70)) / 0.020);  // hill
    z += 25 * std::exp(-((u - 0.65) * (u - 0.65) + (v - 0.25) * (v - 0.25)) / 0.015);  // hill
    z += 6 * std::sin(6.3 * u) * std::cos(5.1 * v);                                   // rolling ground
    // East-west distance from a slanting crest line, at u = 0.85 on the south side and 0.75 on the
    // north. The factor min(1, v * 2) lets the ridge rise from nothing at v = 0 to its full 30 at
    // v = 0.5.
    double ridge = u - (0.85 - 0.1 * v);
    z += 30 * std::exp(-ridge * ridge / 0.003) * std::min(1.0, v * 2);                // north-south ridge
    // Distance from the valley's axis, which climbs from v = 0.35 in the west to 0.55 in the east.
    double valley = v - (0.45 + 0.2 * (u - 0.5));
    z -= 25 * std::exp(-valley * valley / 0.004);                                     // east-west valley
    // Has to stay last: it overwrites the sum instead of adding to it, so the disc is exactly
    // level.
    double du = u - 0.22, dv = v - 0.22;
    if (du * du + dv * dv < 0.12 * 0.12) z = 170;                                     // plateau
    return z;
}
}

bool makeTerrain(const TerrainRequest& req, TerrainGrid& g, std::string& error)
{
    // At least two points each way are needed later too: the surface formula divides by columns -
    // 1 and rows - 1, and minmax_element needs levels to look at.
    if (req.columns < 2 || req.rows < 2 || req.columns > MAX_GRID_POINTS || req.rows > MAX_GRID_POINTS) {
        error = "grid size must be 2 to 20000 points each way";
        return false;
    }
    g = TerrainGrid{};
    g.columns = req.columns;
    g.rows = req.rows;
    g.spacingCm = toCm(req.spacing);
    // Tested after rounding: 0.004 becomes 0 and is refused, since all points of the grid would
    // coincide.
    if (g.spacingCm < 1) {
        error = "spacing must be at least 0.01";
        return false;
    }
    g.originEastCm = toCm(req.originEast);
    g.originNorthCm = toCm(req.originNorth);
    size_t n = size_t(g.columns) * size_t(g.rows);
    if (!req.csvHeights.empty() && req.csvHeights.size() != n) {
        error = "CSV heights do not match the grid size";
        return false;
    }
    g.levelCm.resize(n);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.columns; ++i) {
            // CSV rows start in the north but j counts from the south, so the row is mirrored:
            // with 3 rows, j = 0 reads CSV row 2.
            double z = req.csvHeights.empty()
                           ? generatedLevel(double(i) / (g.columns - 1), double(j) / (g.rows - 1))
                           : req.csvHeights[size_t(g.rows - 1 - j) * g.columns + i];
            g.levelCm[size_t(j) * g.columns + i] = toCm(z);
        }
    auto [lo, hi] = std::minmax_element(g.levelCm.begin(), g.levelCm.end());
    // The lowest level is also the zero from which terrainTriangle counts its layers.
    g.minLevelCm = *lo;
    g.maxLevelCm = *hi;
    return true;
}

// ---- CSV

bool readHeightsCsv(const std::string& path, TerrainRequest& req, std::string& error)
{
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    std::vector<double> heights;
    // -1 means no row has been read yet; the first row then fixes the width for the others.
    int columns = -1, rows = 0;
    char buffer[1 << 16];
    std::string line;
    bool ok = true;
    int lineNumber = 0;
    while (ok) {
        line.clear();
        bool any = false;
        // A line longer than the buffer arrives in pieces and is joined until its newline. The
        // last line may lack one; any then tells it from the end of the file.
        while (fgets(buffer, sizeof buffer, f)) {
            any = true;
            line += buffer;
            if (!line.empty() && line.back() == '\n') break;
        }
        if (!any) break;
        // Blank lines are counted too, so the number in a message matches the line in the file.
        ++lineNumber;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        int count = 0;
        const char* p = line.c_str();
        for (;;) {
            char* end = nullptr;
            double z = strtod(p, &end);
            // end == p catches a missing value: 1,,2 stops with "not a number at value 2". strtod
            // also accepts inf and nan, which isfinite refuses.
            if (end == p || !std::isfinite(z)) {
                error = path + ": line " + std::to_string(lineNumber) + ": not a number at value " +
                        std::to_string(count + 1);
                ok = false;
                break;
            }
            heights.push_back(z);
            ++count;
            p = end;
            while (*p == ' ' || *p == '\t') ++p;
            if (*p == '\0') break;
            // Two numbers parted only by a space end up here, so "1 2" is an error and not two
            // values.
            if (*p != ',') {
                error = path + ": line " + std::to_string(lineNumber) + ": expected ',' after value " +
                        std::to_string(count);
                ok = false;
                break;
            }
            ++p;
        }
        if (!ok) break;
        if (columns < 0) columns = count;
        if (count != columns) {
            error = path + ": line " + std::to_string(lineNumber) + ": expected " + std::to_string(columns) +
                    " values, found " + std::to_string(count);
            ok = false;
            break;
        }
        ++rows;
    }
    fclose(f);
    if (!ok) return false;
    if (rows < 2 || columns < 2) {
        error = path + ": a CSV grid needs at least 2 rows of 2 values";
        return false;
    }
    // The request is changed only now, so a failed read leaves it as it was. The upper size limit
    // is left to makeTerrain.
    req.csvHeights = std::move(heights);
    req.columns = columns;
    req.rows = rows;
    return true;
}

// ---- Triangles
//
// Cell (i, j) has corners p00 (i, j), p10 (i+1, j), p01 (i, j+1), p11 (i+1, j+1) and is split on the
// diagonal p00-p11 into A = (p00, p10, p11) and B = (p00, p11, p01), both anticlockwise:
//
//   p01 ---- p11        A: edge 0 right   -> B(i+1, j) edge 1
//    |  B  /  |            edge 1 diagonal -> B(i, j) edge 2
//    |   /  A |            edge 2 bottom  -> B(i, j-1) edge 0
//   p00 ---- p10        B: edge 0 top -> A(i, j+1) edge 2; edge 1 left -> A(i-1, j) edge 0
//
// Triangle index: 2 * (j * (columns - 1) + i), B one more.

int64_t terrainPointCount(const TerrainGrid& g) { return int64_t(g.columns) * g.rows; }
int64_t terrainTriangleCount(const TerrainGrid& g) { return 2 * int64_t(g.columns - 1) * (g.rows - 1); }

namespace {
bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}

// Works out one record from its index; t must lie from 0 to terrainTriangleCount - 1. With 3
// columns there are 2 cells a row, so t = 5 gives c = 2, i = 0, j = 1 and is a B triangle with
// corners 6, 10 and 9.
TriangleRecord terrainTriangle(const TerrainGrid& g, const TerrainRequest& req, int64_t t)
{
    const int64_t cells = g.columns - 1;
    const int64_t c = t / 2, i = c % cells, j = c / cells;
    const bool a = (t % 2) == 0;
    // The 3 skips the reserved records at the start of the points file.
    auto pointIndex = [&](int64_t pi, int64_t pj) { return int32_t(3 + pj * g.columns + pi); };
    auto cellA = [&](int64_t ci, int64_t cj) { return int32_t(2 * (cj * cells + ci)); };
    TriangleRecord r{};
    for (int k = 0; k < 3; ++k) r.edgeFlags[k] = EDGE_DRAWN;
    if (a) {
        r.vertex[0] = pointIndex(i, j);
        r.vertex[1] = pointIndex(i + 1, j);
        r.vertex[2] = pointIndex(i + 1, j + 1);
        // cellA gives the A triangle of a cell and one more is its B. -1 marks the outer border.
        r.neighbour[0] = i + 1 < cells ? cellA(i + 1, j) + 1 : -1;
        r.neighbourEdge[0] = 1;
        r.neighbour[1] = cellA(i, j) + 1;
        r.neighbourEdge[1] = 2;
        r.neighbour[2] = j > 0 ? cellA(i, j - 1) + 1 : -1;
        r.neighbourEdge[2] = 0;
        // Each inner grid line is marked from both sides: column K is edge 0 of A in cell K - 1
        // and edge 1 of B in cell K. Both must be set or the two triangles would disagree about
        // their shared edge.
        if (contains(req.breakColumns, int(i + 1))) r.edgeFlags[0] |= EDGE_BREAKLINE;
        if (contains(req.breakRows, int(j))) r.edgeFlags[2] |= EDGE_BREAKLINE;
    } else {
        r.vertex[0] = pointIndex(i, j);
        r.vertex[1] = pointIndex(i + 1, j + 1);
        r.vertex[2] = pointIndex(i, j + 1);
        r.neighbour[0] = j + 1 < g.rows - 1 ? cellA(i, j + 1) : -1;
        r.neighbourEdge[0] = 2;
        r.neighbour[1] = i > 0 ? cellA(i - 1, j) : -1;
        r.neighbourEdge[1] = 0;
        r.neighbour[2] = cellA(i, j);
        r.neighbourEdge[2] = 1;
        if (contains(req.breakRows, int(j + 1))) r.edgeFlags[0] |= EDGE_BREAKLINE;
        if (contains(req.breakColumns, int(i))) r.edgeFlags[1] |= EDGE_BREAKLINE;
    }
    // The branches fill in the partner edge without regard to the border, so it is cleared here
    // where there is no neighbour.
    for (int k = 0; k < 3; ++k)
        if (r.neighbour[k] < 0) r.neighbourEdge[k] = 0;
    // A mean level 12.5 m above the lowest point with bands of 5 m gives floor(2.5), layer 2.
    // Layers stop at 255 because the field is one byte.
    if (req.layerBand > 0) {
        int64_t sum = 0;
        for (int k = 0; k < 3; ++k) sum += g.levelCm[size_t(r.vertex[k] - 3)];
        double above = (double(sum) / 3 - double(g.minLevelCm)) / 100.0;
        r.layer = uint8_t(std::clamp(int(std::floor(above / req.layerBand)), 0, 255));
    }
    // With N = 3 the triangles 2, 5 and 8 are inactive; with N = 1 all of them are.
    r.flags = (req.inactiveEvery > 0 && t % req.inactiveEvery == req.inactiveEvery - 1) ? 0 : 1;
    return r;
}

// ---- Number text

namespace {
// Writes `cm` as a decimal with two places, right-aligned in `width` columns; false if it does not fit.
bool formatCentimetres(char* out, int width, int64_t cm)
{
    char tmp[32];
    // The sign is written on its own because -5 / 100 is 0 and would lose it; this way -5 gives
    // -0.05.
    int n = snprintf(tmp, sizeof tmp, "%s%lld.%02lld", cm < 0 ? "-" : "", (long long)(std::llabs(cm) / 100),
                     (long long)(std::llabs(cm) % 100));
    // Must come before the padding: a negative width - n would turn into a huge size. The largest
    // digit string allowed reads 21474836.47. No terminating null is written, so fields can be
    // placed side by side in one line.
    if (n > width || std::llabs(cm) > MAX_DIGITS) return false;
    memset(out, ' ', size_t(width - n));
    memcpy(out + (width - n), tmp, size_t(n));
    return true;
}

// Buffered writer for one file. After a successful open() the caller must end with close() or
// abandon(), as there is no destructor to do it. Write errors are only remembered in failed, and
// close() reports them.
struct Output {
    FILE* f = nullptr;
    std::string path;
    std::string buffer;
    bool failed = false;
    bool open(const std::string& p, std::string& error)
    {
        path = p;
        f = fopen(p.c_str(), "wb");
        if (!f) error = p + ": " + strerror(errno);
        return f != nullptr;
    }
    void put(const void* data, size_t n)
    {
        buffer.append(static_cast<const char*>(data), n);
        if (buffer.size() > (1u << 20)) flush();
    }
    void text(const char* s) { put(s, strlen(s)); }
    void flush()
    {
        if (!buffer.empty() && fwrite(buffer.data(), 1, buffer.size(), f) != buffer.size()) failed = true;
        // Cleared after a failed write too, so the buffer stays small while the caller carries on
        // to close().
        buffer.clear();
    }
    bool close(std::string& error)
    {
        flush();
        // fclose writes out what stdio still holds, so a full disk may show only here.
        if (fclose(f) != 0) failed = true;
        f = nullptr;
        if (failed) {
            error = path + ": " + strerror(errno);
            std::remove(path.c_str());
        }
        return !failed;
    }
    // Ends a file that cannot be completed: no half-written model is left behind.
    void abandon()
    {
        fclose(f);
        f = nullptr;
        std::remove(path.c_str());
    }
};

void writeTextTriangles(Output& out, const TerrainGrid& g)
{
    // A default request will do, because only the corners are used and they depend on the grid
    // alone.
    TerrainRequest plain;
    char line[64];
    for (int64_t t = 0, n = terrainTriangleCount(g); t < n; ++t) {
        TriangleRecord r = terrainTriangle(g, plain, t);
        // The first model point has binary index 3 and text number 1, hence the 2. Five columns
        // hold numbers up to 99999, so callers check fitsTextFormat first.
        snprintf(line, sizeof line, "%5d%5d%5d\n", r.vertex[0] - 2, r.vertex[1] - 2, r.vertex[2] - 2);
        out.text(line);
    }
}

int64_t eastCm(const TerrainGrid& g, int i) { return g.originEastCm + i * g.spacingCm; }
int64_t northCm(const TerrainGrid& g, int j) { return g.originNorthCm + j * g.spacingCm; }
}

// Looks at the counts only and sets why only when it returns false. Whether coordinates fit is
// found field by field during writing.
bool fitsTextFormat(const TerrainGrid& g, std::string& why)
{
    if (terrainPointCount(g) > MAX_TEXT_POINTS) {
        why = "more than 99999 points do not fit the 5-column corner fields of the text formats";
        return false;
    }
    if (terrainTriangleCount(g) > MAX_TEXT_TRIANGLES) {
        why = "more than 999999 triangles do not fit the text formats";
        return false;
    }
    return true;
}

// ---- Writers

bool writeBinaryPair(const TerrainGrid& g, const TerrainRequest& req, const std::string& trianglePath,
                     std::string& error)
{
    // A grid has fewer than twice as many triangles as points, so half the int32 range for points
    // keeps triangle indexes within int32 as well.
    if (terrainPointCount(g) + 3 > INT32_MAX / 2) {
        error = "too many points for the binary format";
        return false;
    }
    Output points;
    if (!points.open(pointsFileName(trianglePath), error)) return false;
    const PointRecord reserved[3] = {};  // records 0..2 are no model points: zeros
    points.put(reserved, sizeof reserved);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.columns; ++i) {
            PointRecord p{double(eastCm(g, i)) / 100.0, double(northCm(g, j)) / 100.0,
                          double(g.levelCm[size_t(j) * g.columns + i]) / 100.0};
            // Records go out as they lie in memory, here and for the triangles, so changing either
            // struct changes the file format.
            points.put(&p, sizeof p);
        }
    if (!points.close(error)) return false;

    Output triangles;
    if (!triangles.open(trianglePath, error)) return false;
    for (int64_t t = 0, n = terrainTriangleCount(g); t < n; ++t) {
        TriangleRecord r = terrainTriangle(g, req, t);
        triangles.put(&r, sizeof r);
    }
    return triangles.close(error);
}

bool writeCmModel(const TerrainGrid& g, const std::string& path, std::string& error)
{
    if (!fitsTextFormat(g, error)) return false;
    // whole-unit offsets at the centre keep the relative coordinates small
    int64_t offsetEast = (eastCm(g, 0) + eastCm(g, g.columns - 1)) / 200;
    // The sum of both ends over 200 is the centre in whole metres. Ends at 234500000 and 234529500
    // cm give 2345147, and the first point is then written as -147.00.
    int64_t offsetNorth = (northCm(g, 0) + northCm(g, g.rows - 1)) / 200;
    if (std::llabs(offsetEast) > MAX_DIGITS || std::llabs(offsetNorth) > MAX_DIGITS) {
        error = "offsets do not fit the CM header";
        return false;
    }
    Output out;
    if (!out.open(path, error)) return false;
    char line[64];
    snprintf(line, sizeof line, "%6lld%6lld%15lld%15lld\n", (long long)terrainPointCount(g),
             (long long)terrainTriangleCount(g), (long long)offsetEast, (long long)offsetNorth);
    out.text(line);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.columns; ++i) {
            // Three fields of 11 columns fill bytes 0 to 32 and the newline follows at 33. The
            // line is passed on by length, as its old contents are not a matching string.
            if (!formatCentimetres(line, 11, eastCm(g, i) - offsetEast * 100) ||
                !formatCentimetres(line + 11, 11, northCm(g, j) - offsetNorth * 100) ||
                !formatCentimetres(line + 22, 11, g.levelCm[size_t(j) * g.columns + i])) {
                out.abandon();
                error = "a coordinate does not fit the 11-column CM fields";
                return false;
            }
            line[33] = '\n';
            out.put(line, 34);
        }
    writeTextTriangles(out, g);
    return out.close(error);
}

bool writeDtmModel(const TerrainGrid& g, const std::string& path, std::string& error)
{
    if (!fitsTextFormat(g, error)) return false;
    Output out;
    if (!out.open(path, error)) return false;
    out.text("mktin terrain model\n 2\n");
    char line[64];
    int64_t id = 0;
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.columns; ++i) {
            // The number has four columns, so it wraps: 9999 is followed by 0, then 1.
            id = (id + 1) % 10000;
            // Four digits and ten blanks make 14 columns, where the east field starts and
            // overwrites the terminating null.
            snprintf(line, sizeof line, "%4lld%10s", (long long)id, "");
            // Coordinates are absolute here, without the CM model's offsets, so a distant origin
            // can fail in this format and still fit the other.
            if (!formatCentimetres(line + 14, 12, eastCm(g, i)) ||
                !formatCentimetres(line + 26, 12, northCm(g, j)) ||
                !formatCentimetres(line + 38, 12, g.levelCm[size_t(j) * g.columns + i])) {
                out.abandon();
                error = "a coordinate does not fit the 12-column DTM fields (digit string past 2147483647)";
                return false;
            }
            line[50] = '\n';
            out.put(line, 51);
        }
    out.text("-100\n 3\n");
    writeTextTriangles(out, g);
    // Corner numbers start at 1, so a row of zeros cannot be mistaken for a triangle.
    out.text("    0    0    0\n");
    return out.close(error);
}
