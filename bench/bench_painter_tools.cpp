// SPDX-License-Identifier: GPL-3.0-or-later
// The painter engine on the 1000 x 1000-point model: load and prepare, geometry refresh in plan
// and tilted, the plan drawing at 1280 x 800 in plan and tilted, a flood over the whole model and 100 000 location
// walks along a random path; each beside a memcpy of the bytes it passes over. The save of the
// backup pair beside the same bytes written from memory.
#include "bench/bench_models.h"
#include "bench/bench_shared.h"
#include "painter/painter_messages.h"
#include "painter_engine/painter_model.h"
#include "painter_engine/painter_plan.h"
#include "painter_engine/painter_tools.h"
#include "painter_engine/painter_view.h"
#include "platform/core/messages.h"
#include "platform/core/temp_file.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// The tools edit the triangle file in place: work on a copy of the generated model.
std::string paintModel()
{
    // The path is set last, after both copies are made. copy_file throws on an error, so a failed
    // copy leaves it empty and the next call starts again; after a success the later benchmarks of
    // the run open the same two files without copying them again.
    static std::string path;
    if (!path.empty()) return path;
    std::string src = benchModel("ut1");
    std::filesystem::path dir = std::filesystem::path(TS_BENCH_DATA_DIR) / "painter";
    std::filesystem::create_directories(dir);
    std::string base = (dir / "paint").string();
    // Cutting the four characters of ".ut1" leaves the stem that both files of the pair share:
    // "m.ut1" gives "m", from which "m.up1" is built.
    std::string srcBase = src.substr(0, src.size() - 4);
    // Without this option copy_file fails on the files left by an earlier run; with it each run
    // starts from the generated model, whatever was painted before.
    auto copy = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(src, base + ".ut1", copy);
    std::filesystem::copy_file(srcBase + ".up1", base + ".up1", copy);
    path = base + ".ut1";
    return path;
}

// Each benchmark builds its own engine ahead of its timed loop, so loading and the first geometry
// refresh stay out of the timing. The destructor releases the model on every path, also when the
// constructor returned early with ok false.
struct BenchEngine {
    PainterEngine e;
    bool ok = false;
    BenchEngine(int width = 1280, int height = 800)
    {
        setMessageEcho(true);
        usePainterMessages();
        // The && keeps prepareModel from running on a model that did not load.
        ok = loadModelFiles(e.model, paintModel().c_str()) && prepareModel(e.model);
        if (!ok) return;
        selectColourScheme(e.palette);
        initViewFromModel(e.view, e.model);
        setBitmapSize(e.view, width, height);
        fitScale(e.view, e.model);
        refreshGeometry(e.view, e.model);
        // ok is assigned a second time, so it ends true only when the model was prepared and the
        // plan bitmap was created as well.
        ok = createPlanBitmap(e);
    }
    ~BenchEngine() { releaseModel(e.model); }
    // The count is widened before the multiplication, so the product is formed in size_t and not
    // in the type of the count.
    size_t triangleBytes() const { return size_t(e.model.nTriangles) * sizeof(TriangleRecord); }
    size_t pointBytes() const { return size_t(e.model.nPoints) * sizeof(PointRecord); }
};

void BM_LoadPrepare(benchmark::State& state)
{
    // Fetched ahead of the loop, so that copying the model files is not timed.
    std::string path = paintModel();
    size_t bytes = 0;
    for (auto _ : state) {
        PainterModel m;
        if (!loadModelFiles(m, path.c_str()) || !prepareModel(m)) {
            state.SkipWithError("load failed");
            break;
        }
        // The sizes of the two mappings are read while the model is still held; releaseModel comes
        // after them, inside the timed loop, so its cost is part of the result.
        bytes = m.triangleMap.size + m.pointsMap.size;
        state.counters["triangles"] = m.nTriangles;
        releaseModel(m);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_LoadPrepare)->Unit(benchmark::kMillisecond);

void BM_LoadPrepare_memcpy(benchmark::State& state)
{
    BenchEngine b;
    benchMemcpyFloor(state, b.triangleBytes() + b.pointBytes());
}
BENCHMARK(BM_LoadPrepare_memcpy)->Unit(benchmark::kMillisecond);

// Shared body of the plan and tilted runs. The constructor has refreshed the geometry once
// already; the angles set here are first used by the refresh inside the loop.
void refresh(benchmark::State& state, double bearing, double tilt)
{
    BenchEngine b;
    if (!b.ok) return state.SkipWithError("load failed");
    b.e.view.bearing = bearing, b.e.view.tilt = tilt;
    for (auto _ : state) {
        // Raised before each call, so that every iteration asks for a full refresh and not just
        // the first.
        b.e.view.geometryDirty = true;
        refreshGeometry(b.e.view, b.e.model);
        benchmark::DoNotOptimize(b.e.model.drawCount);
    }
    state.counters["drawn"] = b.e.model.drawCount;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes() + b.pointBytes()));
}
// BENCHMARK registers a function that takes only the state, so the two angles are bound in small
// wrappers like these.
void BM_RefreshGeometryPlan(benchmark::State& state) { refresh(state, 0, 0); }
void BM_RefreshGeometryTilted(benchmark::State& state) { refresh(state, 30, 40); }
BENCHMARK(BM_RefreshGeometryPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshGeometryTilted)->Unit(benchmark::kMillisecond);

void BM_RefreshGeometry_memcpy(benchmark::State& state)
{
    BenchEngine b;
    benchMemcpyFloor(state, b.triangleBytes() + b.pointBytes());
}
BENCHMARK(BM_RefreshGeometry_memcpy)->Unit(benchmark::kMillisecond);

// The geometry is refreshed once for the new angles before the loop, which leaves drawPlan alone
// in the timing.
void drawPlanIn(benchmark::State& state, double bearing, double tilt)
{
    BenchEngine b;
    if (!b.ok) return state.SkipWithError("load failed");
    b.e.view.bearing = bearing, b.e.view.tilt = tilt;
    b.e.view.geometryDirty = true;
    refreshGeometry(b.e.view, b.e.model);
    for (auto _ : state) {
        drawPlan(b.e);
        benchmark::DoNotOptimize(b.e.plan.pixels.data());
    }
    state.counters["parts"] = b.e.bands.parts;
    // Only the triangle records are counted here, the same amount that BM_DrawPlan_memcpy copies,
    // so the two rates can be compared.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes()));
}
void BM_DrawPlan(benchmark::State& state) { drawPlanIn(state, 0, 0); }
void BM_DrawPlanTilted(benchmark::State& state) { drawPlanIn(state, 30, 40); }
BENCHMARK(BM_DrawPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlanTilted)->Unit(benchmark::kMillisecond);

void BM_DrawPlan_memcpy(benchmark::State& state)
{
    BenchEngine b;
    benchMemcpyFloor(state, b.triangleBytes());
}
BENCHMARK(BM_DrawPlan_memcpy)->Unit(benchmark::kMillisecond);

void BM_FloodWholeModel(benchmark::State& state)
{
    BenchEngine b;
    if (!b.ok) return state.SkipWithError("load failed");
    b.e.view.options.breaklines = false;  // nothing stops the fill but the boundary
    // Starting at 100 makes the first flood paint layer 101, the second 100, the third 101 and so
    // on. With one fixed layer, floods after the first would meet triangles that already carry it.
    int layer = 100, changed = 0;
    for (auto _ : state) {
        b.e.palette.currentLayer = layer = layer == 100 ? 101 : 100;
        // Emptied before each stroke so that the undo record does not build up from one iteration
        // to the next; this small cost is inside the timing.
        b.e.tools.undoStack.clear();
        beginStroke(b.e);
        changed = floodAt(b.e, b.e.view.pixCx, b.e.view.pixCy);
        benchmark::DoNotOptimize(changed);
    }
    state.counters["changed"] = changed;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes()));
    // Runs once, after the timing. The painting went into the copied model, which paintModel hands
    // to later benchmarks without a new copy.
    revertLayers(b.e.model);
}
BENCHMARK(BM_FloodWholeModel)->Unit(benchmark::kMillisecond);

void BM_FloodWholeModel_memcpy(benchmark::State& state)
{
    BenchEngine b;
    benchMemcpyFloor(state, b.triangleBytes());
}
BENCHMARK(BM_FloodWholeModel_memcpy)->Unit(benchmark::kMillisecond);

constexpr int LOCATE_QUERIES = 100000;

void BM_Locate100kRandomWalk(benchmark::State& state)
{
    BenchEngine b;
    if (!b.ok) return state.SkipWithError("load failed");
    PainterModel& m = b.e.model;
    // The same seed gives the same walk on each run with a given standard library, so timings can
    // be compared between runs.
    std::mt19937 rng(42);  // fixed seed
    std::normal_distribution<double> step(0, 3.0);
    std::vector<double> xs(LOCATE_QUERIES), ys(LOCATE_QUERIES);
    double x = m.xCentre, y = m.yCentre;
    for (int i = 0; i < LOCATE_QUERIES; ++i) {
        // Each point is the last one plus a random step with a standard deviation of 3, so
        // successive queries lie close together. The clamp holds the walk inside the model's
        // extent: from xMax - 1 a step of +4 ends at xMax, and the next step starts there.
        x = std::clamp(x + step(rng), m.xMin, m.xMax);
        y = std::clamp(y + step(rng), m.yMin, m.yMax);
        xs[size_t(i)] = x, ys[size_t(i)] = y;
    }
    int found = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports the hits of the last pass, at most 100 000,
        // and not a sum over the iterations.
        found = 0;
        for (int i = 0; i < LOCATE_QUERIES; ++i) found += locateTriangle(m, xs[size_t(i)], ys[size_t(i)]) != NOT_FOUND;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.SetItemsProcessed(int64_t(state.iterations()) * LOCATE_QUERIES);
}
BENCHMARK(BM_Locate100kRandomWalk)->Unit(benchmark::kMillisecond);

// Needs no engine, as the size follows from the constant and the record sizes alone.
void BM_Locate100k_memcpy(benchmark::State& state)
{
    // each query reads about a record and its three points
    benchMemcpyFloor(state, size_t(LOCATE_QUERIES) * (sizeof(TriangleRecord) + 3 * sizeof(PointRecord)));
}
BENCHMARK(BM_Locate100k_memcpy)->Unit(benchmark::kMillisecond);

// The save that Close makes when the model was changed: the backup pair, copied by the kernel
// from the mapped files, beside the same two files written from memory.
void saveBackup(benchmark::State& state, bool fromMemory)
{
    BenchEngine b;
    if (!b.ok) return state.SkipWithError("load failed");
    PainterModel& m = b.e.model;
    // Both returns must have the same type for the lambda's return type to be deduced, hence the
    // bool conversions below. The && writes the points only once the triangles were written.
    auto save = [&] {
        if (!fromMemory) return saveModelFiles(m, m.backupTriangleFile.c_str(), m.backupPointsFile.c_str());
        return bool(replaceFile(m.backupTriangleFile, m.triangles, b.triangleBytes(), {.sync = true})) &&
               bool(replaceFile(m.backupPointsFile, m.points, b.pointBytes(), {.sync = true}));
    };
    for (auto _ : state)
        if (!save()) return state.SkipWithError("save failed");
    // Both variants report the same byte count, so their rates can be set side by side.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.triangleBytes() + b.pointBytes()));
}
void BM_SaveBackupPair(benchmark::State& state) { saveBackup(state, false); }
void BM_SaveBackupPair_fromMemory(benchmark::State& state) { saveBackup(state, true); }
BENCHMARK(BM_SaveBackupPair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBackupPair_fromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
