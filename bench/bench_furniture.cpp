// SPDX-License-Identifier: GPL-3.0-or-later
// Furniture, legend and printing on the 1000 x 1000-point model (about 2 million triangles):
// one furniture flight frame (the furniture part of the view triangles placed and coloured
// again), ComputeStatistics, and one A4 page at 300 dpi drawn and written as a PDF file.
#include "bench/bench_models.h"
#include "engine/furniture.h"
#include "engine/palette.h"
#include "engine/statistics.h"
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "platform/core/pdf_file.h"
#include "viewer/print_page.h"
#include "viewer/view_file.h"
#include "engine/viewer_messages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Times furniture flight, statistics and PDF printing on one shared scene, with a memcpy of the
// same bytes as a yardstick for the statistics. The first benchmark to call scene() loads the
// model, writes a small object and its flight to disk, brings them in as furniture and computes
// the colours; later calls get the same Scene. The flight, statistics and print benchmarks check
// ok first and skip when the setup stopped early. What a flight run changes in the scene stays
// there for the benchmarks run after it.
constexpr int kObjectSide = 40;  // object grid points a side: 2 x 39 x 39 = 3042 triangles

// A small grid object and a 10-point flight across the model, written into the bench data.
std::string objectFile(std::string& flight)
{
    const std::string base = std::string(TS_BENCH_DATA_DIR) + "/object";
    flight = base + ".hf1";
    std::ofstream points(base + ".up1", std::ios::binary), triangles(base + ".ut1", std::ios::binary);
    const PointRecord reserved{0, 0, 0};
    // Three zero records take up indices 0 to 2, so the grid's own points start at index 3; the
    // face corners below count on that offset.
    for (int k = 0; k < 3; ++k) points.write(reinterpret_cast<const char*>(&reserved), sizeof reserved);
    for (int j = 0; j < kObjectSide; ++j)
        for (int i = 0; i < kObjectSide; ++i) {
            const PointRecord p{double(i), double(j), double((i * j) % 7)};
            points.write(reinterpret_cast<const char*>(&p), sizeof p);
        }
    for (int j = 0; j + 1 < kObjectSide; ++j)
        for (int i = 0; i + 1 < kObjectSide; ++i) {
            // Corners of one grid cell: for i = j = 0 they are a = 3, b = 4, c = 44 and d = 43.
            // Both loops stop one short of the side, so the largest corner index is 1602, the last
            // of the 1603 point records.
            const int a = 3 + j * kObjectSide + i, b = a + 1, c = a + kObjectSide + 1, d = a + kObjectSide;
            const int faces[2][3] = {{a, b, c}, {a, c, d}};
            for (const auto& t : faces) {
                TriangleRecord r{};
                for (int k = 0; k < 3; ++k) {
                    r.neighbour[k] = -1;
                    r.vertex[k] = t[k];
                }
                r.flags = 1;
                triangles.write(reinterpret_cast<const char*>(&r), sizeof r);
            }
        }
    // Both streams close as the function returns, so the files are complete before the caller uses
    // the object. The flight file is only named here: its rows need the loaded model's offset, so
    // scene() writes them.
    return base + ".ut1";
}

// What the benchmarks share. parts() hands out pointers to members, so a Scene must not move or go
// away while a ViewParts made from it is in use.
struct Scene {
    ModelStore store;
    ViewSettings settings;
    Palette pal;
    ViewState view;
    FurnitureTable furniture;
    ModelStatistics statistics;
    ViewParts parts() { return {settings, &furniture, &statistics, true}; }
    int objectTriangles = 0;
    bool ok = false;
};

// The setup runs once, as the initialiser of a static pointer that is never freed. A step that
// fails returns the unfinished Scene with ok still false, and later calls get that same Scene
// without trying again.
Scene& scene()
{
    static Scene* sc = [] {
        auto* s = new Scene;
        setMessageEcho(true);
        useViewerMessages();
        applyDisplayDefaults(s->settings, s->store);
        if (!LoadModel(s->store, s->parts(), benchModel("ut1"))) return s;
        ResetView(s->settings, s->store);
        CheckReload(s->store, s->parts());
        // one object flying across the middle of the model
        std::string flight;
        const std::string object = objectFile(flight);
        {
            // Ten rows whose first column runs from offsetEast - 200 to offsetEast + 160 and whose
            // fourth runs from 0 to 81. The inner block closes the stream, so the rows are written
            // out before refreshFurniture is called.
            std::ofstream f(flight);
            for (int k = 0; k < 10; ++k)
                f << s->store.offsetEast - 200 + 40 * k << "," << s->store.offsetNorth << ",0," << 9 * k << ",0\n";
        }
        int current = 0;
        addFurniture(s->furniture, current);
        FurnitureObject& o = s->furniture.objects[size_t(current)];
        o.terrainfile = object;
        o.flightfile = flight;
        o.options.repeat = true;
        if (!refreshFurniture(s->furniture, s->store, s->settings)) return s;
        // Colours come after refreshFurniture, once the object is in the store, and the palette
        // comes before ComputeShading, which takes it as input.
        BuildPalette(s->settings, s->pal);
        ComputeBaseColours(s->store, s->settings);
        ComputeShading(s->store, s->settings, s->pal);
        s->objectTriangles = o.nObjTriangles;
        // Metres per pixel at 96 pixels to the inch: 0.0254 / 96, about 0.00026.
        s->view.metresPerPixelX = s->view.metresPerPixelY = 25.4e-3 / 96;
        s->ok = o.flightLoaded;
        return s;
    }();
    return *sc;
}

void BM_FurnitureFlightFrame(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no model or object");
        return;
    }
    // Started outside the loop, so that an iteration times one advance of 0.04 and no setup.
    startFurnitureFlights(s.furniture);
    for (auto _ : state) benchmark::DoNotOptimize(advanceFurnitureFlights(s.furniture, s.store, s.settings, s.pal, 0.04));
    state.counters["objectTriangles"] = s.objectTriangles;
    state.counters["viewTriangles"] = s.store.nViewTriangles;
}

void BM_ComputeStatistics(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no model");
        return;
    }
    for (auto _ : state) {
        ComputeStatistics(s.store, s.settings, s.statistics);
        benchmark::DoNotOptimize(s.statistics.level[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * s.store.nViewTriangles);
    // The same sum as in the memcpy benchmark below; the two must stay equal for their byte rates
    // to be comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(s.store.nViewTriangles) * sizeof(ViewTriangle) +
                                                          int64_t(s.store.pointsUsed) * sizeof(PointRecord)));
}

// The floor: one pass over the bytes the statistics read (view triangles and points).
void BM_MemcpyStatisticsBytes(benchmark::State& state)
{
    Scene& s = scene();
    const size_t bytes = size_t(s.store.nViewTriangles) * sizeof(ViewTriangle) + size_t(s.store.pointsUsed) * sizeof(PointRecord);
    // Filling both vectors here touches their memory before the clock starts, so the loop times
    // the copy and not the first use of the pages.
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_PrintA4PageToPdf(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no model");
        return;
    }
    ensureHeadlessGui();
    const PaperSize& a4 = *paperSizeNamed("a4");
    int w, h;
    paperPixels(a4, 300, w, h);
    // Built once and handed to each page by pointer, so the vector must outlive the loop and not
    // be resized in it.
    std::vector<FurnitureDrawOptions> options;
    furnitureDrawOptions(s.furniture, options);
    const std::string out = std::string(TS_BENCH_DATA_DIR) + "/page.pdf";
    for (auto _ : state) {
        // A new surface for each iteration: obtaining the page's memory and filling it with white
        // are part of the measured time.
        Surface page;
        resizeSurface(page, w, h);
        fillSurface(page, rgb(255, 255, 255));
        PerspectivePrint p{.store = s.store, .settings = s.settings, .view = s.view, .palette = s.pal};
        p.furniture = options.data();
        p.nFurniture = int(options.size());
        p.clientWidth = 1280;
        p.clientHeight = 800;
        p.when = 0;
        PrintedPicture placed;
        // The page size goes in as whole millimetres, turned back from pixels: 300 pixels are one
        // inch, 25.4 mm.
        if (!drawPerspectivePage(page, int(w * 25.4 / 300), int(h * 25.4 / 300), p, placed) ||
            !writePdfFile(out, a4, 300, {&page}, "Scenor Perspective")) {
            state.SkipWithError("the page was not printed");
            return;
        }
    }
}

}  // namespace

BENCHMARK(BM_FurnitureFlightFrame)->Unit(benchmark::kMillisecond);
// Wall time, because the default CPU time covers the main thread only and would leave out work
// done on other threads.
BENCHMARK(BM_ComputeStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyStatisticsBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintA4PageToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
