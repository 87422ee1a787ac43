// SPDX-License-Identifier: GPL-3.0-or-later
// Following the painter on the 2M-triangle model: one look at an unchanged triangle file (the
// whole file read and compared with the store), one look after the painter changed one layer
// (the look, the colours and one redraw at 1280 x 800), and a memcpy of the file's bytes as the
// floor of one pass over that memory.
#include "bench/bench_models.h"
#include "engine/parallel.h"
#include "engine/perspective.h"
#include "platform/core/messages.h"
#include "viewer/follow_painter.h"
#include "viewer/view_file.h"
#include "engine/viewer_messages.h"
#include "viewer/viewer_state.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// A copy of the benchmark model, so the edits never touch the shared one.
std::string followedModel()
{
    namespace fs = std::filesystem;
    std::string source = benchModel("ut1");
    fs::path dir = fs::path(TS_BENCH_DATA_DIR) / "follow";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path tri = dir / fs::path(source).filename();
    fs::copy_file(source, tri, fs::copy_options::overwrite_existing, ec);
    fs::copy_file(pointsFileName(source), dir / fs::path(pointsFileName(source)).filename(),
                  fs::copy_options::overwrite_existing, ec);
    return tri.string();
}

ViewerState& followed()
{
    static ViewerState* v = [] {
        auto* s = new ViewerState;
        setMessageEcho(true);
        useViewerMessages();
        applyDisplayDefaults(s->settings, s->store);
        if (!loadViewerModel(*s, followedModel(), {})) return s;
        ResetView(s->settings, s->store);
        s->settings.show.layer = true;
        CheckReload(s->store, viewParts(*s));
        recomputeColours(*s);
        s->persp.clientWidth = 1280;
        s->persp.clientHeight = 800;
        resizeSurface(s->persp.perspBitmap, 1280, 800);
        return s;
    }();
    return *v;
}

// Arg: the engine's threads (0: the hardware's, at most 8).
void BM_FollowLookNoChange(benchmark::State& state)
{
    SetEngineThreads(int(state.range(0)));
    ViewerState& v = followed();
    if (v.store.nTriangles < 1) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        if (followPainter(v)) {
            state.SkipWithError("a change where there was none");
            break;
        }
    }
    state.counters["triangles"] = v.store.nTriangles;
    state.counters["threads"] = EngineThreads();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(v.store.nTriangles) * 32);
    SetEngineThreads(0);
}

void BM_FollowLookOneLayerChangedAndRedraw(benchmark::State& state)
{
    ViewerState& v = followed();
    if (v.store.nTriangles < 1) {
        state.SkipWithError("load failed");
        return;
    }
    int fd = open(v.store.modelPath.c_str(), O_WRONLY | O_CLOEXEC);
    const int32_t edited = v.store.nTriangles / 2;
    const off_t at = off_t(edited) * 32 + off_t(offsetof(TriangleRecord, layer));
    for (auto _ : state) {
        state.PauseTiming();
        // the benchmark runs this function more than once: toggle what the store holds now
        uint8_t layer = v.store.mTriangles[edited].layer == 100 ? 130 : 100;
        bool written = pwrite(fd, &layer, 1, at) == 1;
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("cannot write the copy");
            break;
        }
        if (!followPainter(v)) {
            state.SkipWithError("the change was not seen");
            break;
        }
        RedrawPerspective(v.persp, v.store, v.settings, v.view, v.palette, true);
    }
    close(fd);
}

void BM_MemcpyTriangleFileBytes(benchmark::State& state)
{
    size_t n = benchFileBytes(benchModel("ut1"));
    std::vector<char> from(n, 1), to(n, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

}  // namespace

// the look runs on worker threads: wall time is what the idle step waits
BENCHMARK(BM_FollowLookNoChange)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowLookOneLayerChangedAndRedraw)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyTriangleFileBytes)->Unit(benchmark::kMillisecond);
