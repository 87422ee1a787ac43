// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's table panels offscreen on the 1000 x 1000-point model with ten painted layers
// of twenty slices each: the area table refreshed with its areas recomputed, the volume table
// with its volumes recomputed, the level ranges generated from the model's limits, and Apply
// of the level classes; each beside a memcpy of the model's bytes.
#include "bench/bench_models.h"
#include "bench/bench_shared.h"
#include "painter/windows/painter_windows.h"
#include "painter/windows/panels.h"
#include "painter_engine/table_edits.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/gui/loop.h"
#include "platform/gui/test_mode.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Times the painter's table and range code in one painter started offscreen. Each benchmark asks
// painter() for it; the first call starts it, paints the layers and sets the slices, and a
// benchmark skips itself when that start failed. They share its model, regions and range table, so
// what one leaves behind is there for the next: ranges stored by the generating benchmark serve
// the applying one, which makes its own when it finds none.
constexpr int LAYERS = 10, SLICES = 20;

std::string jobFolder()
{
    static const std::string dir = benchJobFolder("painter_tables", "tables");
    return dir;
}

// The painter started once, ten layers painted in bands, twenty slices each, both tables shown.
PainterState* painter()
{
    // started is set before anything can fail, so a failed start is remembered: later calls return
    // null at once and do not start the application a second time.
    static bool started = false, ok = false;
    static PainterState& p = *new PainterState;  // the whole run's, like the program's own
    if (started) return ok ? &p : nullptr;
    started = true;
    // Static because Qt keeps referring to argc and argv for as long as the application object
    // lives.
    static int argc = 3;
    static char a0[] = "tramb", a1[] = "-k", a2[] = "tables.ut1";
    static char* argv[] = {a0, a1, a2, nullptr};
    std::string dir = jobFolder();
    // Environment and folder are set before the application starts: Qt picks its platform plugin
    // at that point, and the relative name tables.ut1 is looked up from the current folder.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    changeDirectory(dir);
    startGuiApplication(argc, argv, true);
    setDialogTestMode(true);
    setMessageEcho(true);
    int status = 0;
    ok = openPainterWindows(p, argc, argv, status);
    if (!ok) return nullptr;
    PainterModel& m = p.engine.model;
    // Equal bands in file order: of 2,000,000 triangles, number 1,000,000 gets layer 5 and the
    // last gets 9. The product is taken in 64 bits so that it cannot overflow on a larger model.
    for (int32_t t = 0; t < m.nTriangles; ++t) m.triangles[t].layer = uint8_t(int64_t(t) * LAYERS / m.nTriangles);
    computeLayerAreas(p.regions, m);
    for (int L = 0; L < LAYERS; ++L) {
        LayerRegion& g = p.regions.layers[L];
        ensureSliceCapacity(g, SLICES);
        g.sliceCount = SLICES;
        // Slice levels are evenly spaced with both ends included, hence the division by SLICES -
        // 1: a layer from 10 to 29 gets 10, 11 and so on up to 29. The layer limits are read here,
        // after computeLayerAreas.
        for (int k = 0; k < SLICES; ++k)
            g.slices[size_t(k)].level = g.lowestLevel + (g.highestLevel - g.lowestLevel) * k / (SLICES - 1);
    }
    p.engine.palette.currentLayer = 3;
    runPainterCommand(p, 235);
    runPainterCommand(p, 236);
    // Lets the events of opening the tables run now, outside any timed loop.
    processEventsFor(200);
    return &p;
}

size_t modelBytes(const PainterState& p)
{
    return size_t(p.engine.model.nTriangles) * sizeof(TriangleRecord) + size_t(p.engine.model.nPoints) * sizeof(PointRecord);
}

void BM_AreaTableRefresh(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    for (auto _ : state) {
        // Set again in each iteration, so that every refresh has areas to recompute and not just a
        // table to fill.
        p->engine.model.areasChanged = true;
        refreshAreaTable(*p);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(modelBytes(*p)));
}
BENCHMARK(BM_AreaTableRefresh)->Unit(benchmark::kMillisecond);

void BM_VolumeTableRefresh(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    for (auto _ : state) {
        p->engine.model.volumesChanged = true;
        refreshVolumeTable(*p);
    }
    // An item is one triangle against one slice, while the bytes below count the model once.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(p->engine.model.nTriangles) * SLICES);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(modelBytes(*p)));
}
BENCHMARK(BM_VolumeTableRefresh)->Unit(benchmark::kMillisecond);

void BM_GenerateLevelRanges(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    RangeTable& t = p->ranges;
    t.applyMode = APPLY_LEVEL;
    for (auto _ : state) {
        // Clearing the flag and the edit count makes each iteration compute the limits and build
        // the ranges from nothing.
        t.limitsComputed = false;
        t.count[RANGE_EDIT] = 0;
        computeRangeLimits(t, p->engine.model);
        generateRanges(t);
    }
    storeWorkingRanges(t);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(modelBytes(*p)));
}
BENCHMARK(BM_GenerateLevelRanges)->Unit(benchmark::kMillisecond);

void BM_ApplyLevelClasses(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    RangeTable& t = p->ranges;
    t.applyMode = APPLY_LEVEL;
    // True when this benchmark runs alone, for instance under a filter; the ranges are then made
    // before the clock starts.
    if (t.count[RANGE_LEVEL] == 0) {
        computeRangeLimits(t, p->engine.model);
        t.count[RANGE_EDIT] = 0;
        generateRanges(t);
        storeWorkingRanges(t);
    }
    for (auto _ : state) {
        applyDepthClasses(*p);
        // The undo stack is emptied off the clock, so entries do not pile up over the iterations
        // and the clearing is not measured.
        state.PauseTiming();
        p->engine.tools.undoStack.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(p->engine.model.nTriangles));
}
BENCHMARK(BM_ApplyLevelClasses)->Unit(benchmark::kMillisecond);

void BM_MemcpyModel(benchmark::State& state)
{
    // The painter is needed here only for the size of its model.
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    size_t bytes = modelBytes(*p);
    benchMemcpyFloor(state, bytes);
}
BENCHMARK(BM_MemcpyModel)->Unit(benchmark::kMillisecond);

}  // namespace
