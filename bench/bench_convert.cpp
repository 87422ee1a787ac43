// SPDX-License-Identifier: GPL-3.0-or-later
// The converter on large inputs: an elevation grid exact and simplified (with the triangle count
// a right-triangle hierarchy needs at the same bound beside it), a million surveyed points with
// ten thousand breakline segments, and a LandXML surface of a million points. Peak memory is
// reported against the bytes written. Inputs are generated once into the bench-data folder.
#include "convert/conversion.h"
#include "convert/grid_source.h"
#include "convert/landxml_reader.h"
#include "convert/model_writers.h"

#include <benchmark/benchmark.h>
#include <gdal.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

std::string dataPath(const std::string& name)
{
    std::filesystem::create_directories(TS_BENCH_DATA_DIR);
    return std::string(TS_BENCH_DATA_DIR) + "/" + name;
}

double ground(double x, double y)
{
    return 120 + 40 * std::sin(x / 310) * std::cos(y / 370) + 6 * std::sin(x / 47 + y / 63) + 0.8 * std::sin(x / 7.3) * std::cos(y / 5.9);
}

// An n x n GeoTIFF of 1 m cells in a projected system.
std::string gridFile(int n)
{
    std::string path = dataPath("grid" + std::to_string(n) + ".tif");
    if (std::filesystem::exists(path)) return path;
    initGdal();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), n, n, 1, GDT_Float32, nullptr);
    double gt[6] = {500000, 1, 0, 5600000 + n, 0, -1};
    GDALSetGeoTransform(ds, gt);
    GDALSetProjection(ds, wktOfEpsg(25832).c_str());
    std::vector<float> row(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) row[size_t(c)] = float(ground(c, r));
        if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, r, n, 1, row.data(), n, 1, GDT_Float32, 0, 0) != CE_None)
            break;
    }
    GDALClose(ds);
    return path;
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double fileMegabytes(std::initializer_list<std::string> paths)
{
    double bytes = 0;
    for (const auto& p : paths)
        if (std::filesystem::exists(p)) bytes += double(std::filesystem::file_size(p));
    return bytes / (1024.0 * 1024.0);
}

// Triangles of a longest-edge bisection hierarchy over a (2^k + 1)-point square of the grid that
// meets the bound at every cell centre, as the simplified model must: a triangle splits while
// any centre inside lies further than the bound from its plane. The error is kept at the
// hypotenuse midpoint that both triangles of a diamond share, with their descendants', so the
// splits leave no cracks.
int64_t rightTriangleCount(const std::vector<double>& z, int gridSize, int stride, double maxError)
{
    const int tile = gridSize - 1;
    auto h = [&](int x, int y) { return z[size_t(y) * size_t(stride) + size_t(x)]; };
    std::vector<float> errors(size_t(gridSize) * size_t(gridSize), 0.f);
    const int64_t numTriangles = int64_t(tile) * tile * 2 - 2, numParents = numTriangles - int64_t(tile) * tile;
    for (int64_t i = numTriangles - 1; i >= 0; --i) {
        int64_t id = i + 2;
        int ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
        if (id & 1) bx = by = cx = tile;
        else ax = ay = cy = tile;
        while ((id >>= 1) > 1) {
            int mx = (ax + bx) >> 1, my = (ay + by) >> 1;
            if (id & 1) { bx = ax; by = ay; ax = cx; ay = cy; }
            else { ax = bx; ay = by; bx = cx; by = cy; }
            cx = mx;
            cy = my;
        }
        int mx = (ax + bx) >> 1, my = (ay + by) >> 1;
        size_t middle = size_t(my) * size_t(gridSize) + size_t(mx);
        // every centre of the triangle against its plane
        double area = double(bx - ax) * (cy - ay) - double(by - ay) * (cx - ax), za = h(ax, ay), zb = h(bx, by),
               zc = h(cx, cy), e = 0;
        for (int y = std::min({ay, by, cy}); y <= std::max({ay, by, cy}); ++y)
            for (int x = std::min({ax, bx, cx}); x <= std::max({ax, bx, cx}); ++x) {
                double wa = (double(bx - x) * (cy - y) - double(by - y) * (cx - x)) / area;
                double wb = (double(cx - x) * (ay - y) - double(cy - y) * (ax - x)) / area;
                double wc = 1 - wa - wb;
                if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
                e = std::max(e, std::fabs(wa * za + wb * zb + wc * zc - h(x, y)));
            }
        errors[middle] = std::max(errors[middle], float(e));
        if (i < numParents) {
            size_t left = size_t((ay + cy) >> 1) * size_t(gridSize) + size_t((ax + cx) >> 1);
            size_t right = size_t((by + cy) >> 1) * size_t(gridSize) + size_t((bx + cx) >> 1);
            errors[middle] = std::max({errors[middle], errors[left], errors[right]});
        }
    }
    int64_t count = 0;
    std::vector<std::array<int, 6>> stack = {{0, 0, tile, tile, tile, 0}, {tile, tile, 0, 0, 0, tile}};
    while (!stack.empty()) {
        auto [ax, ay, bx, by, cx, cy] = stack.back();
        stack.pop_back();
        int mx = (ax + bx) >> 1, my = (ay + by) >> 1;
        if (std::abs(ax - cx) + std::abs(ay - cy) > 1 && errors[size_t(my) * size_t(gridSize) + size_t(mx)] > maxError) {
            stack.push_back({cx, cy, ax, ay, mx, my});
            stack.push_back({bx, by, cx, cy, mx, my});
        } else {
            ++count;
        }
    }
    return count;
}

void BM_GridExact(benchmark::State& state)
{
    int n = int(state.range(0));
    std::string source = gridFile(n), target = dataPath("exact.ut1");
    ConvertOptions options;
    for (auto _ : state) {
        std::vector<std::string> notes;
        std::string error;
        if (!convertFile(source, target, options, {}, notes, error)) state.SkipWithError(error.c_str());
    }
    double files = fileMegabytes({target, dataPath("exact.up1"), dataPath("exact.prj")});
    state.counters["files_MB"] = files;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_per_file"] = peakMegabytes() / files;
    state.counters["triangles"] = double(2) * (n - 1) * (n - 1);
}
BENCHMARK(BM_GridExact)->Arg(1025)->Arg(4097)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridSimplified(benchmark::State& state)
{
    int n = int(state.range(0));
    std::string source = gridFile(n), target = dataPath("simple.ut1");
    ConvertOptions options;
    options.maxError = 0.5;
    for (auto _ : state) {
        std::vector<std::string> notes;
        std::string error;
        if (!convertFile(source, target, options, {}, notes, error)) state.SkipWithError(error.c_str());
    }
    TerrainModel m;
    std::string error;
    std::vector<std::string> notes;
    readSource(target, {}, {}, m, notes, error);
    state.counters["triangles"] = double(m.triangles.size());
    // the hierarchy over the same heights, as the GeoTIFF holds them
    ElevationGrid g;
    readElevationGrid(source, {}, g, error);
    state.counters["hierarchy_triangles"] = double(rightTriangleCount(g.z, n, n, 0.5));
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_GridSimplified)->Arg(1025)->Arg(4097)->Unit(benchmark::kMillisecond)->Iterations(1);

// A million points in a jittered lattice over 1 km, and 100 lines of 100 segments each, two
// families that cross each other.
void surveyFiles(std::string& points, std::string& breaklines)
{
    points = dataPath("survey1m.csv");
    breaklines = dataPath("breaklines10k.csv");
    if (std::filesystem::exists(points) && std::filesystem::exists(breaklines)) return;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    FILE* f = fopen(points.c_str(), "w");
    fputs("east,north,level,code\n", f);
    for (int i = 0; i < 1000; ++i)
        for (int j = 0; j < 1000; ++j) {
            double x = i + jitter(random), y = j + jitter(random);
            fprintf(f, "%.3f,%.3f,%.3f,GR\n", 400000 + x, 5300000 + y, ground(x, y));
        }
    fclose(f);
    f = fopen(breaklines.c_str(), "w");
    fputs("line,east,north,level\n", f);
    for (int l = 0; l < 100; ++l)
        for (int k = 0; k <= 100; ++k) {
            // fifty lines running east, fifty running north: each pair crosses once
            double along = 5 + k * 9.9, across = 10.25 + (l % 50) * 19.7;
            double x = l < 50 ? along : across, y = l < 50 ? across : along;
            fprintf(f, "b%d,%.3f,%.3f,%.3f\n", l, 400000 + x, 5300000 + y, ground(x, y));
        }
    fclose(f);
}

void BM_SurveyWithBreaklines(benchmark::State& state)
{
    std::string points, breaklines;
    surveyFiles(points, breaklines);
    ConvertOptions options;
    options.breaklines = breaklines;
    std::string target = dataPath("survey.ut1");
    for (auto _ : state) {
        std::vector<std::string> notes;
        std::string error;
        if (!convertFile(points, target, options, {}, notes, error)) state.SkipWithError(error.c_str());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_SurveyWithBreaklines)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string landXmlFile()
{
    std::string path = dataPath("surface1m.xml");
    if (std::filesystem::exists(path)) return path;
    TerrainModel m;
    const int n = 1000;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m.points.push_back({400000.0 + c, 5300000.0 + r, std::round(ground(c, r) * 1000) / 1000});
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            int32_t a = r * n + c;
            m.triangles.push_back(modelTriangle(a, a + 1, a + n + 1));
            m.triangles.push_back(modelTriangle(a, a + n + 1, a + n));
        }
    std::string error;
    writeLandXml(m, path, error);
    return path;
}

void BM_LandXmlRead(benchmark::State& state)
{
    std::string path = landXmlFile();
    for (auto _ : state) {
        LandXmlSurface s;
        std::vector<std::string> names;
        std::string error;
        if (!readLandXmlFile(path, "", s, names, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(s.faces.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LandXmlRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
