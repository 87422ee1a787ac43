// SPDX-License-Identifier: GPL-3.0-or-later
// The perspective of the 1000 x 1000-point model at 1280 x 800: MakeView, DrawAll and the full
// redraw, with triangles per second, from three views: Default (the whole model, as on load),
// LowEye5m (the eye 5 m over the ground a quarter in from the south-west corner, looking
// north-east 5 degrees down) and LowEye200m (the same place 200 m over the ground, 8 degrees
// down, no far plane). The argument is the number of threads (0: as many as the engine takes on
// this machine). The whole set finishes within a minute with --benchmark_min_time=0.05.
// BM_FarPlane500 redraws the same low eye with a far plane of 500 m over the 1000 x 1000 and the
// 2000 x 2000-point model (argument: the side), whose cost should follow the ground in view.
// BM_Peer* time the full redraw and, in the same run, the same picture drawn by OpenGL on the
// software rasteriser with as many threads (arguments 1, 2, 8): ours, theirs and the ratio.
// TS_BENCH_VIEW_MODEL names another model to view instead of the generated one.
#include "bench/bench_models.h"
#ifdef TS_GL_PEER
#include "bench/gl_peer.h"
#endif
#include "engine/palette.h"
#include "engine/parallel.h"
#include "engine/perspective.h"
#include "engine/model_load.h"
#include "model/model_store.h"
#include "platform/core/messages.h"
#include "viewer/view_file.h"
#include "engine/viewer_messages.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <vector>

// Every allocation of the program is counted, so the view benchmarks can show that a view
// change allocates nothing.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n)
{
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Scene {
    ModelStore store;
    ViewSettings settings;
    Palette pal;
    ViewState view;
    PerspectiveState ps;
    bool ok = false;
};

// Loaded and coloured once, as start-up does with the default view on load.
Scene* loadScene(const std::string& path)
{
    auto* s = new Scene;
    setMessageEcho(true);
    useViewerMessages();
    applyDisplayDefaults(s->settings, s->store);
    if (!LoadModel(s->store, {s->settings}, path)) return s;
    ResetView(s->settings, s->store);
    CheckReload(s->store, {s->settings});
    BuildPalette(s->settings, s->pal);
    ComputeBaseColours(s->store, s->settings);
    ComputeShading(s->store, s->settings, s->pal);
    s->ps.clientWidth = 1280;
    s->ps.clientHeight = 800;
    s->view.semiWidth = 640;
    s->view.semiHeight = 400;
    resizeSurface(s->ps.perspBitmap, 1280, 800);
    s->ok = true;
    return s;
}

Scene& scene()
{
    static Scene* sc = [] {
        const char* other = std::getenv("TS_BENCH_VIEW_MODEL");
        return loadScene(other && *other ? std::string(other) : benchModel("ut1"));
    }();
    return *sc;
}

// The larger model is loaded when first asked for, and the smaller let go of then.
Scene& mirroredScene(int side)
{
    static Scene* sc = nullptr;
    static int loaded = 0;
    if (loaded != side) {
        delete sc;
        sc = loadScene(benchMirroredModel(side));
        loaded = side;
    }
    return *sc;
}

enum class BenchView { Default, LowEye5m, LowEye200m };

// The default view, or the eye over the ground a quarter in from the south-west corner, looking
// north-east and down.
Camera cameraFor(Scene& s, BenchView which)
{
    ViewSettings v = s.settings;
    ResetView(v, s.store);
    Camera c = v.camera;
    if (which == BenchView::Default) return c;
    const double* mn = s.store.minimum;
    const double* mx = s.store.maximum;
    c.eyeX = mn[0] + 0.25 * (mx[0] - mn[0]);
    c.eyeY = mn[1] + 0.25 * (mx[1] - mn[1]);
    double level = mx[2];
    int32_t last = 0;
    GroundLevelAt(s.store, c.eyeX, c.eyeY, level, last);
    const bool high = which == BenchView::LowEye200m;
    c.eyeZ = level - 2 + (high ? 200 : 5);  // GroundLevelAt adds 2
    c.bear = 45;
    c.pitch = high ? -8 : -5;
    if (high) c.farPlane = 0;
    return c;
}

// The eye 5 m over the ground 500 m in from the south-west corner, looking north-east and
// slightly down, seeing 500 m.
Camera farPlaneCamera(Scene& s)
{
    ViewSettings v = s.settings;
    ResetView(v, s.store);
    Camera c = v.camera;
    c.eyeX = s.store.minimum[0] + 500;
    c.eyeY = s.store.minimum[1] + 500;
    double level = s.store.maximum[2];
    int32_t last = 0;
    GroundLevelAt(s.store, c.eyeX, c.eyeY, level, last);
    c.eyeZ = level + 3;  // GroundLevelAt adds 2
    c.bear = 45;
    c.pitch = -5;
    c.farPlane = 500;
    return c;
}

void setCounters(benchmark::State& state, Scene& s)
{
    state.counters["visible"] = s.view.nVisible;
    state.counters["threads"] = EngineThreads();
    state.counters["blocks"] = double(s.store.viewBlocks.blocks.size());
    state.counters["kept"] = double(s.view.keptBlocks.size());
    state.counters["triangles/s"] =
        benchmark::Counter(double(s.store.nViewTriangles), benchmark::Counter::kIsIterationInvariantRate);
}

void makeView(benchmark::State& state, BenchView low)
{
    SetEngineThreads(int(state.range(0)));
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model not loaded");
    Camera c = cameraFor(s, low);
    MakeView(s.store, c, s.view);  // work lists and threads made once
    long made = 0;
    for (auto _ : state) {
        const long before = allocations;
        MakeView(s.store, c, s.view);
        made += allocations - before;
        benchmark::DoNotOptimize(s.store.triMap.data());
    }
    setCounters(state, s);
    state.counters["allocations"] = double(made) / double(state.iterations());
}

void drawAll(benchmark::State& state, BenchView low)
{
    SetEngineThreads(int(state.range(0)));
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model not loaded");
    Camera c = cameraFor(s, low);
    MakeView(s.store, c, s.view);
    // the grid directions each triangle meets are found by the first drawing and kept
    DrawAll(s.ps.perspBitmap, s.store, s.view, s.settings, s.pal, nullptr, 0, &s.ps.scratch);
    for (auto _ : state) {
        fillSurface(s.ps.perspBitmap, s.pal.entry[BACKGROUND_INDEX]);
        DrawAll(s.ps.perspBitmap, s.store, s.view, s.settings, s.pal, nullptr, 0, &s.ps.scratch);
        benchmark::ClobberMemory();
    }
    setCounters(state, s);
}

void fullRedraw(benchmark::State& state, BenchView low)
{
    SetEngineThreads(int(state.range(0)));
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model not loaded");
    s.settings.camera = cameraFor(s, low);
    RedrawPerspective(s.ps, s.store, s.settings, s.view, s.pal, true);  // as the window's frames after the first
    double makeViewMs = 0, drawAllMs = 0;
    for (auto _ : state) {
        RedrawPerspective(s.ps, s.store, s.settings, s.view, s.pal, true);
        benchmark::ClobberMemory();
        makeViewMs += s.ps.lastMakeViewMs;
        drawAllMs += s.ps.lastDrawAllMs;
    }
    setCounters(state, s);
    // the two steps as the redraw timed them, ms per redraw
    state.counters["makeView"] = makeViewMs / double(state.iterations());
    state.counters["drawAll"] = drawAllMs / double(state.iterations());
}

// The eye 5 m over the ground 500 m in from the south-west corner, looking north-east and
// slightly down, seeing 500 m: the same ground in either mirrored model.
void farPlane500(benchmark::State& state)
{
    SetEngineThreads(0);
    Scene& s = mirroredScene(int(state.range(0)));
    if (!s.ok) return state.SkipWithError("model not loaded");
    ResetView(s.settings, s.store);
    s.settings.camera = farPlaneCamera(s);
    double makeViewMs = 0, drawAllMs = 0;
    for (auto _ : state) {
        RedrawPerspective(s.ps, s.store, s.settings, s.view, s.pal, true);
        benchmark::ClobberMemory();
        makeViewMs += s.ps.lastMakeViewMs;
        drawAllMs += s.ps.lastDrawAllMs;
    }
    setCounters(state, s);
    state.counters["makeView"] = makeViewMs / double(state.iterations());
    state.counters["drawAll"] = drawAllMs / double(state.iterations());
}

// The full redraw, then the same picture drawn by OpenGL with as many rasteriser threads.
enum class PeerView { Default, LowEye5m, LowEye200m, FarPlane };
void peer(benchmark::State& state, PeerView which)
{
    const int threads = int(state.range(0));
    SetEngineThreads(threads);
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model not loaded");
    s.settings.camera = which == PeerView::FarPlane   ? farPlaneCamera(s)
                        : which == PeerView::Default  ? cameraFor(s, BenchView::Default)
                        : which == PeerView::LowEye5m ? cameraFor(s, BenchView::LowEye5m)
                                                      : cameraFor(s, BenchView::LowEye200m);
    RedrawPerspective(s.ps, s.store, s.settings, s.view, s.pal, true);
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RedrawPerspective(s.ps, s.store, s.settings, s.view, s.pal, true);
        benchmark::ClobberMemory();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    setCounters(state, s);
    ms /= double(state.iterations());
    state.counters["ours_ms"] = ms;
#ifdef TS_GL_PEER
    const GlPeerResult gl = RunGlPeer(s.store, s.pal, s.view, s.ps.perspBitmap, threads, 5);
    if (!gl.error.empty()) return state.SkipWithError(gl.error.c_str());
    state.counters["gl_ms"] = gl.msPerFrame;
    state.counters["ratio"] = gl.msPerFrame > 0 ? ms / gl.msPerFrame : 0;
    state.counters["samePixels"] = gl.samePixels;  // a check that both drew the same view
#else
    state.SkipWithError("built without the off-screen GL library");
#endif
}

// the floor: one pass over the bytes of points and view triangles
void memcpyScene(benchmark::State& state)
{
    Scene& s = scene();
    size_t n = s.store.points.size() * sizeof(PointRecord) + size_t(s.store.nViewTriangles) * sizeof(ViewTriangle);
    std::vector<char> from(n, 1), to(n, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

void BM_MakeViewDefault(benchmark::State& s) { makeView(s, BenchView::Default); }
void BM_MakeViewLowEye5m(benchmark::State& s) { makeView(s, BenchView::LowEye5m); }
void BM_MakeViewLowEye200m(benchmark::State& s) { makeView(s, BenchView::LowEye200m); }
void BM_DrawAllDefault(benchmark::State& s) { drawAll(s, BenchView::Default); }
void BM_DrawAllLowEye5m(benchmark::State& s) { drawAll(s, BenchView::LowEye5m); }
void BM_DrawAllLowEye200m(benchmark::State& s) { drawAll(s, BenchView::LowEye200m); }
void BM_FullRedrawDefault(benchmark::State& s) { fullRedraw(s, BenchView::Default); }
void BM_FullRedrawLowEye5m(benchmark::State& s) { fullRedraw(s, BenchView::LowEye5m); }
void BM_FullRedrawLowEye200m(benchmark::State& s) { fullRedraw(s, BenchView::LowEye200m); }
void BM_MemcpyViewBytes(benchmark::State& s) { memcpyScene(s); }
void BM_FarPlane500(benchmark::State& s) { farPlane500(s); }
void BM_PeerDefault(benchmark::State& s) { peer(s, PeerView::Default); }
void BM_PeerLowEye5m(benchmark::State& s) { peer(s, PeerView::LowEye5m); }
void BM_PeerLowEye200m(benchmark::State& s) { peer(s, PeerView::LowEye200m); }
void BM_PeerFarPlane(benchmark::State& s) { peer(s, PeerView::FarPlane); }

}  // namespace

BENCHMARK(BM_MakeViewDefault)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeViewLowEye5m)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeViewLowEye200m)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawAllDefault)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawAllLowEye5m)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawAllLowEye200m)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRedrawDefault)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRedrawLowEye5m)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRedrawLowEye200m)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyViewBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarPlane500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerDefault)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerLowEye5m)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerLowEye200m)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerFarPlane)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
