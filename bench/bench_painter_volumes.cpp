// SPDX-License-Identifier: GPL-3.0-or-later
// Classes, areas, volumes and drainage on the 1000 x 1000-point model with ten layers of twenty
// slices each: classifyDrainage, computeLayerAreas, computeVolumes (items: triangle-slice
// evaluations) and every classification mode; each beside a memcpy of the bytes it reads.
#include "bench/bench_models.h"
#include "bench/bench_shared.h"
#include "painter/painter_messages.h"
#include "painter_engine/areas_volumes.h"
#include "painter_engine/classes.h"
#include "painter_engine/drainage.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_palette.h"
#include "painter_engine/painter_tools.h"
#include "platform/core/messages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Layers are numbered from 0: a triangle's layer is its index times BENCH_LAYERS over the triangle
// count, so of 2 000 000 triangles number 1 000 000 gets layer 5. The result is stored in a
// uint8_t, which limits BENCH_LAYERS to 256.
constexpr int BENCH_LAYERS = 10;
// Must be at least 2, as the slice levels are spaced by a division by BENCH_SLICES - 1.
constexpr int BENCH_SLICES = 20;

// Classification and drainage edit the triangle file in place: work on a copy; the generated
// model itself serves as the reference of the depth and reference modes.
struct Paths {
    std::string model, refTriangles, refPoints;
};
const Paths& volumeModel()
{
    // Filled on the first call and kept to the end of the run, so the returned reference stays
    // valid and the copy is made once.
    static Paths p;
    if (!p.model.empty()) return p;
    std::string src = benchModel("ut1");
    std::string srcBase = src.substr(0, src.size() - 4);
    std::filesystem::path dir = std::filesystem::path(TS_BENCH_DATA_DIR) / "volumes";
    std::filesystem::create_directories(dir);
    std::string base = (dir / "classes").string();
    auto copy = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(src, base + ".ut1", copy);
    std::filesystem::copy_file(srcBase + ".up1", base + ".up1", copy);
    p.model = base + ".ut1";
    // The reference paths name the generated pair itself, so edits to the working copy do not
    // reach the surface it is compared with.
    p.refTriangles = src;
    p.refPoints = srcBase + ".up1";
    return p;
}

// One loaded model with its regions, ranges and tools, shared by the benchmarks below through
// bench(). What one of them changes here is what the next one finds.
struct BenchVolumes {
    PainterModel m;
    PainterTools tools;
    LayerPalette palette;
    RangeTable ranges;
    RegionTable regions;
    bool ok = false;
    BenchVolumes()
    {
        setMessageEcho(true);
        usePainterMessages();
        ok = loadModelFiles(m, volumeModel().model.c_str()) && prepareModel(m);
        if (!ok) return;
        // ten layers in bands of triangle index, twenty levels across each layer's range
        for (int32_t t = 0; t < m.nTriangles; ++t) m.triangles[t].layer = uint8_t(int64_t(t) * BENCH_LAYERS / m.nTriangles);
        // The areas are computed after the layers are assigned and before the slices are laid out,
        // because the slice levels below are taken from each layer's lowest and highest level.
        resetRegions(regions);
        computeLayerAreas(regions, m);
        for (int L = 0; L < BENCH_LAYERS; ++L) {
            LayerRegion& g = regions.layers[L];
            // Room for the slices has to exist before their levels are written by index.
            ensureSliceCapacity(g, BENCH_SLICES);
            g.sliceCount = BENCH_SLICES;
            // Slice 0 lies on the lowest level and slice 19 on the highest: for a layer from 100
            // to 119 the spacing is 1 and slice 5 lies at 105.
            for (int k = 0; k < BENCH_SLICES; ++k)
                g.slices[size_t(k)].level = g.lowestLevel + (g.highestLevel - g.lowestLevel) * k / (BENCH_SLICES - 1);
        }
        installDefaultRanges(ranges);
    }
    ~BenchVolumes() { releaseModel(m); }
    size_t triangleBytes() const { return size_t(m.nTriangles) * sizeof(TriangleRecord); }
    size_t pointBytes() const { return size_t(m.nPoints) * sizeof(PointRecord); }
};

// Built by the first benchmark that calls it, ahead of its timed loop, so the set-up is not part
// of a timing; destroyed at program exit.
BenchVolumes& bench()
{
    static BenchVolumes b;
    return b;
}

void BM_ClassifyDrainage(benchmark::State& state)
{
    BenchVolumes& b = bench();
    if (!b.ok) return state.SkipWithError("model not loaded");
    // Nothing is reset between iterations: each pass works on the records as the one before left
    // them.
    for (auto _ : state) classifyDrainage(b.m);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes() + b.pointBytes()));
}
BENCHMARK(BM_ClassifyDrainage)->Unit(benchmark::kMillisecond);

void BM_ComputeLayerAreas(benchmark::State& state)
{
    BenchVolumes& b = bench();
    if (!b.ok) return state.SkipWithError("model not loaded");
    for (auto _ : state) computeLayerAreas(b.regions, b.m);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes() + b.pointBytes()));
}
BENCHMARK(BM_ComputeLayerAreas)->Unit(benchmark::kMillisecond);

void BM_ComputeVolumes(benchmark::State& state)
{
    BenchVolumes& b = bench();
    if (!b.ok) return state.SkipWithError("model not loaded");
    // The constructor has already computed the areas, so their flag is lowered once, while
    // volumesChanged is raised again before each pass to ask for the volumes anew.
    b.m.areasChanged = false;
    for (auto _ : state) {
        b.m.volumesChanged = true;
        computeVolumes(b.regions, b.m);
    }
    // every valid triangle is evaluated against each slice of its layer
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.m.nTriangles) * BENCH_SLICES);
    // The model's bytes count once for each pass, however many slices a triangle is evaluated
    // against.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes() + b.pointBytes()));
}
BENCHMARK(BM_ComputeVolumes)->Unit(benchmark::kMillisecond);

void BM_MemcpyModel(benchmark::State& state)
{
    BenchVolumes& b = bench();
    if (!b.ok) return state.SkipWithError("model not loaded");
    benchMemcpyFloor(state, b.triangleBytes() + b.pointBytes());
}
BENCHMARK(BM_MemcpyModel)->Unit(benchmark::kMillisecond);

void BM_Classify(benchmark::State& state)
{
    BenchVolumes& b = bench();
    if (!b.ok) return state.SkipWithError("model not loaded");
    // The benchmark's argument, 0 to 4, is the classification mode itself. Both reference paths
    // are passed in every mode.
    b.ranges.applyMode = int(state.range(0));
    const Paths& p = volumeModel();
    for (auto _ : state) {
        applyClasses(b.ranges, b.m, b.tools, b.palette, p.refTriangles.c_str(), p.refPoints.c_str());
        // The undo record is emptied so that it does not grow over the iterations, with the clock
        // stopped so that only applyClasses is timed.
        state.PauseTiming();
        b.tools.undoStack.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.m.nTriangles));
    // The last branch takes every value above 3, so a further mode needs its own label here as
    // well as a wider DenseRange below.
    state.SetLabel(state.range(0) == 0   ? "reference"
                   : state.range(0) == 1 ? "depth"
                   : state.range(0) == 2 ? "level"
                   : state.range(0) == 3 ? "slope"
                                         : "aspect");
}
BENCHMARK(BM_Classify)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
