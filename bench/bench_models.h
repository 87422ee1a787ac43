// SPDX-License-Identifier: GPL-3.0-or-later
// Generated models for the benchmarks, made on first use into the build's bench-data folder and
// reused by later runs. The binary model is 1000 x 1000 points (about 2 million triangles); the text
// formats hold at most 99999 points (5-column corner fields), so their model is 316 x 316 points.
#pragma once

#include "tools/terrain_gen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

constexpr int BENCH_BINARY_SIDE = 1000;
constexpr int BENCH_TEXT_SIDE = 316;

// Path of the benchmark model in `format` ("ut1", "cm1" or "dtm"); generated when missing.
// Ends the program with a message when the model cannot be written.
inline std::string benchModel(const std::string& format)
{
    const bool binary = format == "ut1";
    const int side = binary ? BENCH_BINARY_SIDE : BENCH_TEXT_SIDE;
    std::filesystem::path dir = TS_BENCH_DATA_DIR;
    std::string base = (dir / ("terrain" + std::to_string(side))).string();
    std::string path = base + "." + format;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && (!binary || std::filesystem::exists(base + ".up1", ec))) return path;
    std::filesystem::create_directories(dir, ec);
    TerrainRequest req;
    req.columns = req.rows = side;
    req.spacing = 2;
    TerrainGrid grid;
    std::string error;
    bool ok = makeTerrain(req, grid, error);
    if (ok) {
        if (binary) ok = writeBinaryPair(grid, req, path, error);
        else if (format == "cm1") ok = writeCmModel(grid, path, error);
        else ok = writeDtmModel(grid, path, error);
    }
    if (!ok) {
        fprintf(stderr, "bench: cannot make %s: %s\n", path.c_str(), error.c_str());
        std::exit(2);
    }
    return path;
}

// The binary model of side x side points (a multiple of BENCH_BINARY_SIDE, same spacing) whose
// south-west block is the benchmark model and whose other blocks mirror their neighbours, so an
// eye over the south-west sees the same ground in each size. Generated when missing.
inline std::string benchMirroredModel(int side)
{
    if (side == BENCH_BINARY_SIDE) return benchModel("ut1");
    std::filesystem::path dir = TS_BENCH_DATA_DIR;
    std::string base = (dir / ("mirrored" + std::to_string(side))).string();
    std::string path = base + ".ut1";
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && std::filesystem::exists(base + ".up1", ec)) return path;
    std::filesystem::create_directories(dir, ec);
    TerrainRequest small;
    small.columns = small.rows = BENCH_BINARY_SIDE;
    small.spacing = 2;
    TerrainGrid tile, grid;
    std::string error;
    bool ok = makeTerrain(small, tile, error);
    TerrainRequest req = small;
    req.columns = req.rows = side;
    if (ok) {
        // index into the tile, folded back at each of its edges
        auto fold = [](int i) {
            const int n = BENCH_BINARY_SIDE, period = 2 * (n - 1);
            int k = i % period;
            return k < n ? k : period - k;
        };
        req.csvHeights.resize(size_t(side) * size_t(side));
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                req.csvHeights[size_t(side - 1 - j) * side + i] =
                    double(tile.levelCm[size_t(fold(j)) * BENCH_BINARY_SIDE + fold(i)]) / 100;
        ok = makeTerrain(req, grid, error) && writeBinaryPair(grid, req, path, error);
    }
    if (!ok) {
        fprintf(stderr, "bench: cannot make %s: %s\n", path.c_str(), error.c_str());
        std::exit(2);
    }
    return path;
}

inline size_t benchFileBytes(const std::string& path)
{
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : size_t(n);
}
