// SPDX-License-Identifier: GPL-3.0-or-later
// The painter's main window offscreen on the 1000 x 1000-point model, client 1280 x 800: from
// the expiry of timer 600 to the picture (plan and tilted), a copy-only repaint, a brush move
// while busy, a flood click with its incremental fill and one present, and start-up to the
// first plan on the window; each beside a memcpy of the picture or of the model's bytes.
#include "bench/bench_models.h"
#include "bench/bench_shared.h"
#include "painter/windows/painter_windows.h"
#include "platform/core/env.h"
#include "platform/core/messages.h"
#include "platform/gui/loop.h"
#include "platform/gui/test_mode.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int CLIENT_W = 1280, CLIENT_H = 800;

std::string jobFolder()
{
    static const std::string dir = benchJobFolder("painter_window", "paint");
    return dir;
}

// The painter started once for the whole run, its client at 1280 x 800.
PainterState* painter()
{
    static bool started = false;
    static bool ok = false;
    static PainterState& p = *new PainterState;  // the whole run's, like the program's own
    if (started) return ok ? &p : nullptr;
    started = true;
    static int argc = 3;
    static char a0[] = "tramb", a1[] = "-k", a2[] = "paint.ut1";
    static char* argv[] = {a0, a1, a2, nullptr};
    std::string dir = jobFolder();
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    changeDirectory(dir);
    startGuiApplication(argc, argv, true);
    setDialogTestMode(true);
    setMessageEcho(true);
    int status = 0;
    ok = openPainterWindows(p, argc, argv, status);
    if (!ok) return nullptr;
    int extraH = 0;
    WindowRect r = windowRect(p.mainWindow);
    extraH = r.height() - p.clientHeight;
    setWindowPlacement(p.mainWindow, {0, 0, CLIENT_W + (r.width() - p.clientWidth), CLIENT_H + extraH});
    processEventsFor(400);
    return &p;
}

// What the expiry does: the bitmap marked for drawing, the window painted at once.
void expireAndPaint(PainterState& p)
{
    p.engine.view.repaintPending = true;
    invalidateWindow(p.mainWindow, true);
    updateWindowNow(p.mainWindow);
}

void timerToPicture(benchmark::State& state, double bearing, double tilt)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    PainterView& v = p->engine.view;
    v.bearing = bearing, v.tilt = tilt;
    v.geometryDirty = true;
    refreshGeometry(v, p->engine.model);
    processEventsFor(350);
    long draws = p->drawPlanCount;
    for (auto _ : state) expireAndPaint(*p);
    if (p->drawPlanCount - draws != long(state.iterations())) state.SkipWithError("a paint did not draw");
    state.counters["client"] = p->clientWidth * 10000.0 + p->clientHeight;
    state.counters["drawn"] = p->engine.model.drawCount;
    v.bearing = v.tilt = 0;
    v.geometryDirty = true;
    refreshGeometry(v, p->engine.model);
    processEventsFor(350);
}
void BM_TimerToPicturePlan(benchmark::State& state) { timerToPicture(state, 0, 0); }
void BM_TimerToPictureTilted(benchmark::State& state) { timerToPicture(state, 30, 40); }
BENCHMARK(BM_TimerToPicturePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerToPictureTilted)->Unit(benchmark::kMillisecond);

void BM_CopyOnlyRepaint(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    long draws = p->drawPlanCount;
    for (auto _ : state) {
        p->copyPending = true;
        invalidateWindow(p->mainWindow, false);
        updateWindowNow(p->mainWindow);
    }
    if (p->drawPlanCount != draws) state.SkipWithError("a copy drew the plan");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p->engine.plan.pixels.size() * sizeof(Colour)));
}
BENCHMARK(BM_CopyOnlyRepaint)->Unit(benchmark::kMillisecond);

void BM_CopyOnlyRepaint_memcpy(benchmark::State& state)
{
    size_t bytes = size_t(CLIENT_W) * CLIENT_H * sizeof(Colour);
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_CopyOnlyRepaint_memcpy)->Unit(benchmark::kMillisecond);

// One pointer move of a brush stroke across the middle of the plan: no full redraw meanwhile.
void BM_BrushMove(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    sendCommand(p->mainWindow, 243);
    int y = p->clientHeight / 2, x = 100;
    simulateMouseDown(p->mainWindow, MouseButton::Left, x, y);
    long draws = p->drawPlanCount;
    for (auto _ : state) {
        x = x >= p->clientWidth - 100 ? 100 : x + 7;
        simulateMouseMove(p->mainWindow, x, y + (x % 40) - 20, MouseLeftHeld);
    }
    if (p->drawPlanCount != draws) state.SkipWithError("a full redraw ran while busy");
    simulateMouseUp(p->mainWindow, MouseButton::Left, x, y);
    sendCommand(p->mainWindow, 219);  // undo the stroke
    sendCommand(p->mainWindow, 244);
    processEventsFor(350);
}
BENCHMARK(BM_BrushMove)->Unit(benchmark::kMillisecond);

// A flood click that fills the whole model (no barriers), alternating two layers.
void BM_FloodClick(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    DisplayOptions keep = p->engine.view.options;
    p->engine.view.options.breaklines = false;
    p->engine.view.options.catchment = false;
    sendCommand(p->mainWindow, 241);
    int layer = 0;
    size_t changed = 0;
    for (auto _ : state) {
        p->engine.palette.currentLayer = 100 + (layer ^= 1);
        simulateMouseDown(p->mainWindow, MouseButton::Left, p->clientWidth / 2, p->clientHeight / 2);
        simulateMouseUp(p->mainWindow, MouseButton::Left, p->clientWidth / 2, p->clientHeight / 2);
        changed = p->engine.tools.undoStack.size();
        p->engine.tools.undoStack.clear();  // the undo record would grow across iterations
    }
    state.counters["changed"] = double(changed);
    p->engine.view.options = keep;
    sendCommand(p->mainWindow, 244);
    processEventsFor(350);
    state.counters["triangles"] = p->engine.model.nTriangles;
}
BENCHMARK(BM_FloodClick)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FloodClick_memcpy(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    size_t bytes = size_t(p->engine.model.nTriangles) * sizeof(TriangleRecord);
    std::vector<char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FloodClick_memcpy)->Unit(benchmark::kMillisecond);

// Start-up on the model to the first plan on the window, the 250 ms of timer 600 included;
// run last, as each iteration closes the painter and starts it again.
void BM_StartToPlan(benchmark::State& state)
{
    PainterState* p = painter();
    if (!p) return state.SkipWithError("the painter did not start");
    static char a0[] = "tramb", a1[] = "-k", a2[] = "paint.ut1";
    static char* argv[] = {a0, a1, a2, nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        finalCleanup(*p);
        destroyWindow(p->mainWindow);
        p->mainWindow = nullptr;
        processEvents();
        state.ResumeTiming();
        int status = 0;
        if (!openPainterWindows(*p, 3, argv, status)) return state.SkipWithError("the painter did not start again");
        while (p->drawPlanCount == 0) processEventsFor(2);
    }
}
BENCHMARK(BM_StartToPlan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
