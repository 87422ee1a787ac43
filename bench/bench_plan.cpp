// SPDX-License-Identifier: GPL-3.0-or-later
// The plan view of the 1000 x 1000-point model (about 2 million triangles) at 1280 x 800: the
// whole plan (picture, copy to the screen, marker), the plan with every triangle edge, and one
// eye-marker move, each beside a memcpy of the bytes it must at least pass over. The plan's
// argument is the number of threads (0: as many as the engine takes on this machine).
#include "bench/bench_models.h"
#include "engine/palette.h"
#include "engine/parallel.h"
#include "engine/plan_view.h"
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "viewer/view_file.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 800;

struct Scene {
    ModelStore store;
    ViewSettings settings;
    Palette pal;
    ViewState view;  // the default screen's pixel size
    PlanView pv;
    Surface screen;
    bool ok = false;
    PlanInputs in() const { return {store, settings, view, pal}; }
};

// Loaded and coloured once, as start-up does with the default view on load.
Scene& scene()
{
    static Scene* sc = [] {
        auto* s = new Scene;
        setMessageEcho(true);
        applyDisplayDefaults(s->settings, s->store);
        if (!LoadModel(s->store, {s->settings}, benchModel("ut1"))) return s;
        ResetView(s->settings, s->store);
        CheckReload(s->store, {s->settings});
        BuildPalette(s->settings, s->pal);
        ComputeBaseColours(s->store, s->settings);
        ComputeShading(s->store, s->settings, s->pal);
        s->ok = resizeSurface(s->screen, kWidth, kHeight) && ResizePlan(s->pv, kWidth, kHeight, s->in());
        return s;
    }();
    return *sc;
}

void setCounters(benchmark::State& state, Scene& s)
{
    state.counters["threads"] = EngineThreads();
    state.counters["triangles/s"] =
        benchmark::Counter(double(s.store.nViewTriangles), benchmark::Counter::kIsIterationInvariantRate);
}

void redrawPlan(benchmark::State& state, bool edges)
{
    SetEngineThreads(int(state.range(0)));
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model not loaded");
    const DisplaySwitches shown = s.settings.show;
    s.settings.show.edge = edges;
    for (auto _ : state) {
        s.pv.trail.count = 0;  // the same marker every time
        RedrawPlan(s.pv, s.screen, s.in());
        benchmark::ClobberMemory();
    }
    s.settings.show = shown;
    setCounters(state, s);
    SetEngineThreads(0);
}

// The eye steps to and fro across the middle of the model, as driving moves it.
void moveMarker(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model not loaded");
    RedrawPlan(s.pv, s.screen, s.in());
    Camera& cam = s.settings.camera;
    const double* mn = s.store.minimum;
    const double* mx = s.store.maximum;
    const double x0 = 0.5 * (mn[0] + mx[0]), y0 = 0.5 * (mn[1] + mx[1]);
    int step = 0;
    long area = 0;
    for (auto _ : state) {
        cam.eyeX = x0 + 4 * (step % 50);
        cam.eyeY = y0 + 2 * (step % 50);
        cam.bear = 7.0 * step;
        ++step;
        WindowRect r;
        EyeMoved(s.pv, s.screen, s.in(), s.settings, false, r);
        area += long(r.right - r.left) * (r.bottom - r.top);
        benchmark::ClobberMemory();
    }
    state.counters["trail"] = s.pv.trail.count;
    state.counters["changed px"] = double(area) / double(state.iterations());
}

// floors: the bytes of points and view triangles, and the screen picture once
void memcpyBytes(benchmark::State& state, size_t n)
{
    std::vector<char> from(n, 1), to(n, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void BM_RedrawPlan(benchmark::State& s) { redrawPlan(s, false); }
void BM_RedrawPlanEdges(benchmark::State& s) { redrawPlan(s, true); }
void BM_MoveEyeMarker(benchmark::State& s) { moveMarker(s); }
void BM_MemcpyPlanBytes(benchmark::State& state)
{
    Scene& s = scene();
    memcpyBytes(state, s.store.points.size() * sizeof(PointRecord) +
                           size_t(s.store.nViewTriangles) * (sizeof(ViewTriangle) + sizeof(TriangleRecord)));
}
void BM_MemcpyScreen(benchmark::State& state) { memcpyBytes(state, size_t(kWidth) * kHeight * sizeof(Colour)); }

}  // namespace

BENCHMARK(BM_RedrawPlan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawPlanEdges)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveEyeMarker)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemcpyPlanBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);
